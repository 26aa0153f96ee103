#include "IniHelper.h"

#include "GlobalHelper.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// Values are kept as the UTF-8 bytes they are; Qt does the decoding.
#define SI_NO_CONVERSION
#include <SimpleIni.h>
#include <optional>
#include <string>

using namespace Qt::StringLiterals;

namespace IniHelper {

namespace {

enum class LoadResult { Loaded, Missing, Failed };

LoadResult load(const QString &path, CSimpleIniA &ini)
{
    ini.SetUnicode(true);
    ini.SetMultiKey(false);
    // A value holding a line break is written as a here-document instead of
    // spilling into a line of its own that would read as another key.
    ini.SetMultiLine(true);
    const QFileInfo info(path);
    if (!info.exists())
        return LoadResult::Missing;
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        return LoadResult::Failed;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return LoadResult::Failed;
    return ini.LoadData(bytes.constData(), size_t(bytes.size())) < 0 ? LoadResult::Failed : LoadResult::Loaded;
}

// The stored text of a key; nullopt when missing; failed set when unreadable.
std::optional<QString> readValue(const QString &section, const QString &key, const QString &fileName, bool &failed)
{
    CSimpleIniA ini;
    failed = false;
    switch (load(IniPath(fileName), ini)) {
    case LoadResult::Missing:
        return std::nullopt;
    case LoadResult::Failed:
        failed = true;
        return std::nullopt;
    case LoadResult::Loaded:
        break;
    }
    const char *value = ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr);
    if (!value)
        return std::nullopt;
    return QString::fromUtf8(value);
}

bool writeValue(const QString &section, const QString &key, const QString &value, const QString &fileName)
{
    const QString path = IniPath(fileName);
    CSimpleIniA ini;
    if (load(path, ini) == LoadResult::Failed)
        return false;
    if (ini.SetValue(section.toUtf8().constData(), key.toUtf8().constData(), value.toUtf8().constData()) < 0)
        return false;
    std::string text;
    if (ini.Save(text) < 0)
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.data(), qint64(text.size()));
    return file.commit();
}

} // namespace

QString IniPath(const QString &fileName)
{
    return fileName == kConfigFile ? GlobalHelper::DataDir() + u"/Config.ini"_s : fileName;
}

QString ReadIniString(const QString &section, const QString &key, const QString &defaultValue,
                      const QString &fileName)
{
    bool failed = false;
    const auto value = readValue(section, key, fileName, failed);
    if (failed)
        return {};
    return value.value_or(defaultValue);
}

int ReadIniInteger(const QString &section, const QString &key, int defaultValue, const QString &fileName)
{
    bool failed = false;
    const auto value = readValue(section, key, fileName, failed);
    if (failed)
        return -1;
    if (!value)
        return defaultValue;
    bool ok = false;
    const int number = value->trimmed().toInt(&ok);
    return ok ? number : defaultValue;
}

bool ReadIniBool(const QString &section, const QString &key, bool defaultValue, const QString &fileName)
{
    bool failed = false;
    const auto value = readValue(section, key, fileName, failed);
    if (failed)
        return false;
    if (!value)
        return defaultValue;
    bool ok = false;
    const int number = value->trimmed().toInt(&ok);
    return ok ? number != 0 : defaultValue;
}

bool WriteIniString(const QString &section, const QString &key, const QString &value, const QString &fileName)
{
    return writeValue(section, key, value, fileName);
}

bool WriteIniInteger(const QString &section, const QString &key, int value, const QString &fileName)
{
    return writeValue(section, key, QString::number(value), fileName);
}

bool WriteIniBool(const QString &section, const QString &key, bool value, const QString &fileName)
{
    return writeValue(section, key, value ? u"1"_s : u"0"_s, fileName);
}

} // namespace IniHelper
