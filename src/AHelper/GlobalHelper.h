#pragma once

#include <QString>

// Process-wide state: the settings record, the current bank, the table of the
// question last taken from an answer sheet, and where the data folder is.

// In-memory copy of section Main of Data\Config.ini, filled once by LoadSettings.
// Before that every field is zero, false or empty.
struct TSettings
{
    bool AutoNext = false;
    bool AutoAnswer = false;
    bool AutoAnalysis = false;
    QString QuestionName;
    int QuestionSize = 0;
    int QuestionColor = 0; // 0x00BBGGRR
    QString QuestionStyle;
    QString HotkeyPreTest;
    QString HotkeyNextTest;
    QString HotkeyRight;
    QString HotkeyWrong;
    QString HotkeySelectOK;
    QString HotkeyA;
    QString HotkeyB;
    QString HotkeyC;
    QString HotkeyD;
    QString SoftName;
    QString ExamRoom;
    QString ExamNO;
    int Sound = 0;
    bool IsOpenRead = false;
    QString Voice;
    int Volume = 0;
    int Rate = 0;
    bool SheetMarks = false; // a small ✓ or ✗ on right and wrong answer-sheet cells
};

// The bank every practice and exam statement draws its names from.
struct TCurrentBank
{
    int CarID = 0;
    QString TestTable;
    QString ExamTable;
    QString ChapterTable;
    QString SpecialTable;
    QString PicPath; // ends with a separator
};

extern TSettings Settings;
extern TCurrentBank CurrentBank;

// The settings file as every caller names it.
inline const QString kConfigFile = QStringLiteral("Data\\Config.ini");
// The bank database as every caller names it.
inline const QString kDataFile = QStringLiteral("Data\\Data.dll");

// Makes bank carId (1..7) current. Any other id is stored, but the table
// names and the picture folder keep their previous values.
void SetCurrentBank(int carId);
// The names of bank carId (1..7) without making it current; only CarID is
// set for any other id.
TCurrentBank BankOf(int carId);

// True for the catalogue ids 1..7.
bool IsValidCarID(int carId);

// The picture folder of bank carId (1..7), ending with a separator; empty for
// any other id.
QString PicPathOf(int carId);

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

// Reads every key of the settings record from Data\Config.ini, each with its
// default. The key table, in the order the keys are read, lives here alone.
// A settings file that is there but cannot be read (a folder, no permission)
// gives the defaults too, and unreadable is set.
TSettings ReadSettingsFile(bool *unreadable = nullptr);

// Question font sizes outside this range are unreadable or break the layout.
constexpr int kMinQuestionSize = 8;
constexpr int kMaxQuestionSize = 200;
int ClampQuestionSize(int size);
