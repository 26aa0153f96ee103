/*
 * Pairs each setting field with its key and default in kKeys. ReadSettingsFile fills a fresh
 * record from one snapshot of the settings file. The Write overloads first change the global
 * Settings and then the one key on disk, so a change lasts for the run even when the file refuses
 * it. nameOf finds a field's key by comparing member pointers.
 */
#include "SettingsStore.h"

#include "DataFolder.h"
#include "IniHelper.h"

#include <algorithm>

using namespace Qt::StringLiterals;

TSettings Settings;

namespace SettingsStore {

namespace {

const QString kSection = u"Main"_s;

// A default always has its field's type.
constexpr Key key(const char *name, bool TSettings::*field, bool defaultValue)
{
    // ReadSettingsFile needs the default to match the field's type: it takes the default with
    // std::get of that type, which throws std::bad_variant_access on a mismatch.
    return {name, field, defaultValue};
}
constexpr Key key(const char *name, int TSettings::*field, int defaultValue)
{
    return {name, field, defaultValue};
}
constexpr Key key(const char *name, QString TSettings::*field, const char16_t *defaultValue)
{
    return {name, field, defaultValue};
}

// ReadSettingsFile reads only these keys, so LastTestID and CurrentCar, which are written below,
// stay outside the record.
constexpr Key kKeys[] = {
    key("AutoNext", &TSettings::AutoNext, true),
    key("AutoAnswer", &TSettings::AutoAnswer, true),
    key("AutoAnalysis", &TSettings::AutoAnalysis, true),
    key("QuestionName", &TSettings::QuestionName, u"宋体"),
    key("QuestionSize", &TSettings::QuestionSize, 18),
    key("QuestionColor", &TSettings::QuestionColor, 16711680),
    key("QuestionStyle", &TSettings::QuestionStyle, u""),
    key("HotkeyPreTest", &TSettings::HotkeyPreTest, u"←"),
    key("HotkeyNextTest", &TSettings::HotkeyNextTest, u"→"),
    key("HotkeyRight", &TSettings::HotkeyRight, u"A"),
    key("HotkeyWrong", &TSettings::HotkeyWrong, u"B"),
    key("HotkeySelectOK", &TSettings::HotkeySelectOK, u"O"),
    key("HotkeyA", &TSettings::HotkeyA, u"A"),
    key("HotkeyB", &TSettings::HotkeyB, u"B"),
    key("HotkeyC", &TSettings::HotkeyC, u"C"),
    key("HotkeyD", &TSettings::HotkeyD, u"D"),
    key("SoftName", &TSettings::SoftName, u"墨禾驾考"),
    key("ExamRoom", &TSettings::ExamRoom, u"墨禾考场"),
    key("ExamNO", &TSettings::ExamNO, u"第 1 考台"),
    key("Sound", &TSettings::Sound, 0),
    key("IsOpenRead", &TSettings::IsOpenRead, true),
    key("Voice", &TSettings::Voice, u""),
    key("Volume", &TSettings::Volume, 100),
    key("Rate", &TSettings::Rate, 0),
    key("SheetMarks", &TSettings::SheetMarks, true),
    key("WrongAutoRemove", &TSettings::WrongAutoRemove, false),
};

// The key of field; every field of the record has one.
template <typename T>
QString nameOf(T TSettings::*field)
{
    // The alternative is checked first because only member pointers of the same type can be
    // compared; a bool field never matches an int entry.
    const auto found = std::find_if(std::begin(kKeys), std::end(kKeys), [field](const Key &k) {
        const auto *candidate = std::get_if<T TSettings::*>(&k.field);
        return candidate && *candidate == field;
    });
    Q_ASSERT_X(found != std::end(kKeys), "SettingsStore", "a field without a key");
    return QLatin1String(found->name);
}

} // namespace

std::span<const Key> Keys()
{
    return kKeys;
}

bool Write(bool TSettings::*field, bool value)
{
    // The return value says only whether the file now holds the value; the settings file reports
    // its failed writes to the user once per run.
    Settings.*field = value;
    return IniHelper::WriteIniBool(kSection, nameOf(field), value, kConfigFile);
}

bool Write(int TSettings::*field, int value)
{
    Settings.*field = value;
    return IniHelper::WriteIniInteger(kSection, nameOf(field), value, kConfigFile);
}

bool Write(QString TSettings::*field, const QString &value)
{
    Settings.*field = value;
    return IniHelper::WriteIniString(kSection, nameOf(field), value, kConfigFile);
}

bool SaveLastTestID(int carId, int number)
{
    // Each bank has its own key: carId 3 writes LastTestID3.
    return IniHelper::WriteIniInteger(kSection, u"LastTestID"_s + QString::number(carId), number, kConfigFile);
}

bool SaveCurrentCar(int carId)
{
    return IniHelper::WriteIniInteger(kSection, u"CurrentCar"_s, carId, kConfigFile);
}

} // namespace SettingsStore

int ClampQuestionSize(int size)
{
    return std::clamp(size, kMinQuestionSize, kMaxQuestionSize);
}

TSettings ReadSettingsFile(bool *unreadable)
{
    using SettingsStore::Key;
    // One read and one parse for all keys.
    const IniHelper::Snapshot file(kConfigFile);
    const bool failed = file.State() == IniHelper::FileState::Unreadable;
    if (unreadable)
        *unreadable = failed;
    // Every key of an unreadable file would read as its failure value (empty,
    // -1, no); the defaults make a usable program instead.
    TSettings s;
    for (const Key &k : SettingsStore::kKeys) {
        const QString name = QLatin1String(k.name);
        if (const auto *field = std::get_if<bool TSettings::*>(&k.field)) {
            const bool defaultValue = std::get<bool>(k.defaultValue);
            // Any non-zero integer reads as true; a value that is not a number, such as "yes",
            // reads as the default.
            s.*(*field) = failed ? defaultValue : file.Bool(SettingsStore::kSection, name, defaultValue);
        } else if (const auto *field = std::get_if<int TSettings::*>(&k.field)) {
            const int defaultValue = std::get<int>(k.defaultValue);
            s.*(*field) = failed ? defaultValue : file.Integer(SettingsStore::kSection, name, defaultValue);
        } else {
            const char16_t *text = std::get<const char16_t *>(k.defaultValue);
            // An empty default becomes a null QString.
            const QString defaultValue = *text ? QString::fromUtf16(text) : QString();
            s.*std::get<QString TSettings::*>(k.field) =
                failed ? defaultValue : file.String(SettingsStore::kSection, name, defaultValue);
        }
    }
    // The clamp brings a hand-edited size outside the bounds back within them; defaults pass
    // through the same clamp.
    s.QuestionSize = ClampQuestionSize(s.QuestionSize);
    return s;
}
