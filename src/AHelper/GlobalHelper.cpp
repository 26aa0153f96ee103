#include "GlobalHelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include <algorithm>

using namespace Qt::StringLiterals;

TSettings Settings;
TCurrentBank CurrentBank;

namespace {

struct BankNames
{
    const char *base;
    const char *picFolder;
};

// Catalogue ids 1..7 in order.
constexpr BankNames kBanks[] = {
    {"vb_km1_1xiaoche", "Pic1"}, {"vb_km1_2keche", "Pic1"}, {"vb_km1_3huoche", "Pic1"}, {"vb_km1_4motuo", "Pic1"},
    {"vb_km1_5huifu", "Pic1"},   {"vb_km4", "Pic4"},        {"vb_km4_4motuo", "Pic1"},
};

} // namespace

bool IsValidCarID(int carId)
{
    return carId >= 1 && carId <= 7;
}

TCurrentBank BankOf(int carId)
{
    TCurrentBank names;
    names.CarID = carId;
    if (!IsValidCarID(carId))
        return names;
    const QString base = QString::fromLatin1(kBanks[carId - 1].base);
    names.TestTable = base;
    names.ExamTable = base + u"_exam"_s;
    names.ChapterTable = base + u"_chapter"_s;
    names.SpecialTable = base + u"_special"_s;
    names.PicPath = PicPathOf(carId);
    return names;
}

void SetCurrentBank(int carId)
{
    if (!IsValidCarID(carId)) {
        // The other names keep their previous values.
        CurrentBank.CarID = carId;
        return;
    }
    CurrentBank = BankOf(carId);
}

QString PicPathOf(int carId)
{
    if (!IsValidCarID(carId))
        return {};
    return GlobalHelper::DataDir() + u'/' + QString::fromLatin1(kBanks[carId - 1].picFolder) + u'/';
}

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

#include "IniHelper.h"

int ClampQuestionSize(int size)
{
    return std::clamp(size, kMinQuestionSize, kMaxQuestionSize);
}

TSettings ReadSettingsFile(bool *unreadable)
{
    // One read and one parse for all keys.
    const IniHelper::Snapshot file(kConfigFile);
    const bool failed = file.State() == IniHelper::FileState::Unreadable;
    if (unreadable)
        *unreadable = failed;
    // Every key of an unreadable file would read as its failure value (empty,
    // -1, no); the defaults make a usable program instead.
    const auto text = [&](const char *key, const QString &defaultValue) {
        return failed ? defaultValue : file.String(u"Main"_s, QLatin1String(key), defaultValue);
    };
    const auto number = [&](const char *key, int defaultValue) {
        return failed ? defaultValue : file.Integer(u"Main"_s, QLatin1String(key), defaultValue);
    };
    const auto yes = [&](const char *key, bool defaultValue) {
        return failed ? defaultValue : file.Bool(u"Main"_s, QLatin1String(key), defaultValue);
    };
    TSettings s;
    s.AutoNext = yes("AutoNext", true);
    s.AutoAnswer = yes("AutoAnswer", true);
    s.AutoAnalysis = yes("AutoAnalysis", true);
    s.QuestionName = text("QuestionName", u"宋体"_s);
    s.QuestionSize = ClampQuestionSize(number("QuestionSize", 18));
    s.QuestionColor = number("QuestionColor", 16711680);
    s.QuestionStyle = text("QuestionStyle", QString());
    s.HotkeyPreTest = text("HotkeyPreTest", u"←"_s);
    s.HotkeyNextTest = text("HotkeyNextTest", u"→"_s);
    s.HotkeyRight = text("HotkeyRight", u"A"_s);
    s.HotkeyWrong = text("HotkeyWrong", u"B"_s);
    s.HotkeySelectOK = text("HotkeySelectOK", u"O"_s);
    s.HotkeyA = text("HotkeyA", u"A"_s);
    s.HotkeyB = text("HotkeyB", u"B"_s);
    s.HotkeyC = text("HotkeyC", u"C"_s);
    s.HotkeyD = text("HotkeyD", u"D"_s);
    s.SoftName = text("SoftName", u"墨禾驾考"_s);
    s.ExamRoom = text("ExamRoom", u"墨禾考场"_s);
    s.ExamNO = text("ExamNO", u"第 1 考台"_s);
    s.Sound = number("Sound", 0);
    s.IsOpenRead = yes("IsOpenRead", true);
    s.Voice = text("Voice", QString());
    s.Volume = number("Volume", 100);
    s.Rate = number("Rate", 0);
    s.SheetMarks = yes("SheetMarks", true);
    return s;
}
