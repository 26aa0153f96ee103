#pragma once

#include <QString>

#include <span>
#include <variant>

// The settings of section Main of Data\Config.ini: the in-memory record and
// the key table, each key once with its field and default, from which the
// record is read and through which every change is stored.

// In-memory copy of section Main, filled once by LoadSettings. Before that
// every field is zero, false or empty.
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
    bool WrongAutoRemove = false; // the wrong book's "答对的试题从错题练习中自动去除" tick

    bool operator==(const TSettings &) const = default;
};

extern TSettings Settings;

// Question font sizes outside this range are unreadable or break the layout.
constexpr int kMinQuestionSize = 8;
constexpr int kMaxQuestionSize = 200;
int ClampQuestionSize(int size);

// Reads every key of the table from Data\Config.ini, each with its default.
// A settings file that is there but cannot be read (a folder, no permission)
// gives the defaults too, and unreadable is set.
TSettings ReadSettingsFile(bool *unreadable = nullptr);

namespace SettingsStore {

// One key of section Main: its name, the field it fills and its default.
// Booleans are stored as 1 and 0, numbers in decimal, texts as they are.
struct Key
{
    const char *name;
    std::variant<bool TSettings::*, int TSettings::*, QString TSettings::*> field;
    std::variant<bool, int, const char16_t *> defaultValue;
};

// Every key, in the order ReadSettingsFile reads them.
std::span<const Key> Keys();

// Sets the field of Settings to value and stores it under the field's key.
// True when the file holds the value. On failure the record keeps the new
// value for the rest of the run, the user is told once per run, and
// IniHelper::LastWriteError says why.
bool Write(bool TSettings::*field, bool value);
bool Write(int TSettings::*field, int value);
bool Write(QString TSettings::*field, const QString &value);

// Keys that are not fields of the record, stored the same way.
// Where ordered practice of bank carId stopped (LastTestID<carId>; 0 for none).
bool SaveLastTestID(int carId, int number);
// The bank opened at the next start (CurrentCar).
bool SaveCurrentCar(int carId);

} // namespace SettingsStore
