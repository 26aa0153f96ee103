#pragma once

#include <QString>

// Reads and writes single keys of an INI file (UTF-8). Each call opens the file,
// does one read or write and closes it; a write goes to a temporary file that is
// renamed into place, so the file is never left half written.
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

bool WriteIniString(const QString &section, const QString &key, const QString &value, const QString &fileName);
bool WriteIniInteger(const QString &section, const QString &key, int value, const QString &fileName);
bool WriteIniBool(const QString &section, const QString &key, bool value, const QString &fileName);

// The real path a file name stands for.
QString IniPath(const QString &fileName);

} // namespace IniHelper
