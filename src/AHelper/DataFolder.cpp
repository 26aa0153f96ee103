#include "DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace GlobalHelper {

QString ProgramDir()
{
    return QCoreApplication::applicationDirPath();
}

QString DataDir()
{
    const QString custom = qEnvironmentVariable("MOHE_DATA_DIR");
    if (!custom.isEmpty())
        return QDir::cleanPath(QDir(custom).absolutePath());
    return ProgramDir() + u"/Data"_s;
}

void KeepToolkitSettingsInDataFolder()
{
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, DataDir());
}

QString ResolvePath(const QString &relativePath)
{
    QString path = relativePath;
    path.replace(u'\\', u'/');
    if (path.startsWith(u"Data/"_s))
        return DataDir() + path.mid(4);
    return ProgramDir() + u'/' + path;
}

} // namespace GlobalHelper
