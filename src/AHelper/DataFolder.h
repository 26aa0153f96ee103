#pragma once

#include <QString>

// Where the program's files are: the program folder, the data folder and the
// names every caller uses for the settings file and the bank. Depends on Qt
// alone, so the file helpers below the settings can use it.

// The settings file as every caller names it.
inline const QString kConfigFile = QStringLiteral("Data\\Config.ini");
// The bank database as every caller names it.
inline const QString kDataFile = QStringLiteral("Data\\Data.dll");

namespace GlobalHelper {

// The folder holding the program file.
QString ProgramDir();
// The data folder: $MOHE_DATA_DIR when set, else Data beside the program.
QString DataDir();
// Maps a program-relative path ("Data\Data.dll") to a real one; "Data\" and
// "Data/" at the start mean the data folder.
QString ResolvePath(const QString &relativePath);
// Qt's file dialogs remember their last folder in a settings file of their
// own; this keeps it in the data folder beside Config.ini instead of the
// user's configuration folder.
void KeepToolkitSettingsInDataFolder();

} // namespace GlobalHelper
