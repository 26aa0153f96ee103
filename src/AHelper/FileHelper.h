#pragma once

#include <QByteArray>
#include <QString>

// Whole-file writes that either land completely or leave the old file as it
// was, with the reason of a failure in Chinese.
namespace FileHelper {

// Writes `bytes` to `path` through a temporary file beside it, renamed into
// place only after the last byte is on disk. Every write and the rename are
// checked. Returns an empty string on success, otherwise why it failed
// ("磁盘空间已满", "文件是只读的", …); the old file is then untouched.
QString SaveWhole(const QString &path, const QByteArray &bytes);

// Why writing `path` failed, from the error number of the call that failed.
QString WriteCause(const QString &path, int error);

} // namespace FileHelper
