#include "FileHelper.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace FileHelper {

QString WriteCause(const QString &path, int error)
{
    const QFileInfo info(path);
    if (info.isDir())
        return u"“%1”是一个文件夹，不是文件"_s.arg(QDir::toNativeSeparators(path));
    switch (error) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return u"磁盘空间已满"_s;
    case EACCES:
    case EPERM:
    case EROFS:
        return u"文件或它所在的文件夹是只读的"_s;
    default:
        break;
    }
    if (info.exists() && !info.isWritable())
        return u"文件是只读的"_s;
    if (!QFileInfo(info.absolutePath()).isWritable())
        return u"文件所在的文件夹是只读的"_s;
    return error ? u"写入出错（%1）"_s.arg(QString::fromLocal8Bit(std::strerror(error))) : u"写入出错"_s;
}

QString SaveWhole(const QString &path, const QByteArray &bytes)
{
    // Unbuffered: a buffered QSaveFile can lose a failed flush and still
    // rename an empty or short file into place on commit().
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return WriteCause(path, errno);
    constexpr qint64 kChunk = 64 * 1024;
    for (qint64 done = 0; done < bytes.size();) {
        errno = 0;
        const qint64 written = file.write(bytes.constData() + done, std::min(kChunk, bytes.size() - done));
        if (written <= 0) {
            const int error = errno ? errno : ENOSPC;
            file.cancelWriting();
            return WriteCause(path, error);
        }
        done += written;
    }
    errno = 0;
    if (!file.commit())
        return WriteCause(path, errno ? errno : EIO);
    return {};
}

} // namespace FileHelper
