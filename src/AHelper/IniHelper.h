#pragma once

#include <QString>

#include <memory>

// Reads and writes single keys of an INI file (UTF-8). A write goes to a
// temporary file that is renamed into place only when every byte reached the
// disk, so a failed write (full disk, read-only file) leaves the old file as it
// was.
//
// A parsed file is kept in memory while the file's bytes stay the same, so a
// write does not parse the file again; Snapshot reads many keys from one read.
//
// The file name "Data\Config.ini" means the settings file in the data folder;
// any other name is used as it is. A missing file or key gives the default; a
// file that exists but cannot be read gives the failure result (empty text, -1,
// false). A value that is present but not a number reads as the default.
namespace IniHelper {

QString ReadIniString(const QString &section, const QString &key, const QString &defaultValue,
                      const QString &fileName);
int ReadIniInteger(const QString &section, const QString &key, int defaultValue, const QString &fileName);
bool ReadIniBool(const QString &section, const QString &key, bool defaultValue, const QString &fileName);

// True when the file holds the value afterwards. A failed write of the
// settings file is told to the user once per run, in Chinese.
bool WriteIniString(const QString &section, const QString &key, const QString &value, const QString &fileName);
bool WriteIniInteger(const QString &section, const QString &key, int value, const QString &fileName);
bool WriteIniBool(const QString &section, const QString &key, bool value, const QString &fileName);

// The real path a file name stands for.
QString IniPath(const QString &fileName);

// Whether the file is missing, readable, or there but unreadable (a folder,
// no permission, a read error).
enum class FileState { Missing, Readable, Unreadable };
FileState StateOf(const QString &fileName);

class IniDocument;

// The file as it is now, read once; its reads follow the rules above.
class Snapshot
{
public:
    explicit Snapshot(const QString &fileName);
    FileState State() const { return m_state; }
    QString String(const QString &section, const QString &key, const QString &defaultValue) const;
    int Integer(const QString &section, const QString &key, int defaultValue) const;
    bool Bool(const QString &section, const QString &key, bool defaultValue) const;

private:
    FileState m_state = FileState::Missing;
    std::shared_ptr<const IniDocument> m_ini;
};

// Why the last failed write failed, in Chinese (e.g. "磁盘空间已满").
QString LastWriteError();

// How often a file was read and parsed in this run (for tests and benchmarks).
int ParseCount();

} // namespace IniHelper
