#include "GlobalHelper.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;

TSettings Settings;
TCurrentBank CurrentBank;
QString CurrentTableName;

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

void SetCurrentBank(int carId)
{
    CurrentBank.CarID = carId;
    if (!IsValidCarID(carId))
        return;
    const BankNames &bank = kBanks[carId - 1];
    const QString base = QString::fromLatin1(bank.base);
    CurrentBank.TestTable = base;
    CurrentBank.ExamTable = base + u"_exam"_s;
    CurrentBank.ChapterTable = base + u"_chapter"_s;
    CurrentBank.SpecialTable = base + u"_special"_s;
    CurrentBank.PicPath = GlobalHelper::DataDir() + u'/' + QString::fromLatin1(bank.picFolder) + u'/';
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

TSettings ReadSettingsFile()
{
    using namespace IniHelper;
    const QString main = u"Main"_s;
    TSettings s;
    s.AutoNext = ReadIniBool(main, u"AutoNext"_s, true, kConfigFile);
    s.AutoAnswer = ReadIniBool(main, u"AutoAnswer"_s, true, kConfigFile);
    s.AutoAnalysis = ReadIniBool(main, u"AutoAnalysis"_s, true, kConfigFile);
    s.QuestionName = ReadIniString(main, u"QuestionName"_s, u"宋体"_s, kConfigFile);
    s.QuestionSize = ReadIniInteger(main, u"QuestionSize"_s, 18, kConfigFile);
    s.QuestionColor = ReadIniInteger(main, u"QuestionColor"_s, 16711680, kConfigFile);
    s.QuestionStyle = ReadIniString(main, u"QuestionStyle"_s, QString(), kConfigFile);
    s.HotkeyPreTest = ReadIniString(main, u"HotkeyPreTest"_s, u"←"_s, kConfigFile);
    s.HotkeyNextTest = ReadIniString(main, u"HotkeyNextTest"_s, u"→"_s, kConfigFile);
    s.HotkeyRight = ReadIniString(main, u"HotkeyRight"_s, u"A"_s, kConfigFile);
    s.HotkeyWrong = ReadIniString(main, u"HotkeyWrong"_s, u"B"_s, kConfigFile);
    s.HotkeySelectOK = ReadIniString(main, u"HotkeySelectOK"_s, u"O"_s, kConfigFile);
    s.HotkeyA = ReadIniString(main, u"HotkeyA"_s, u"A"_s, kConfigFile);
    s.HotkeyB = ReadIniString(main, u"HotkeyB"_s, u"B"_s, kConfigFile);
    s.HotkeyC = ReadIniString(main, u"HotkeyC"_s, u"C"_s, kConfigFile);
    s.HotkeyD = ReadIniString(main, u"HotkeyD"_s, u"D"_s, kConfigFile);
    s.SoftName = ReadIniString(main, u"SoftName"_s, u"墨禾驾考"_s, kConfigFile);
    s.ExamRoom = ReadIniString(main, u"ExamRoom"_s, u"墨禾考场"_s, kConfigFile);
    s.ExamNO = ReadIniString(main, u"ExamNO"_s, u"第 1 考台"_s, kConfigFile);
    s.Sound = ReadIniInteger(main, u"Sound"_s, 0, kConfigFile);
    s.IsOpenRead = ReadIniBool(main, u"IsOpenRead"_s, true, kConfigFile);
    s.Voice = ReadIniString(main, u"Voice"_s, QString(), kConfigFile);
    s.Volume = ReadIniInteger(main, u"Volume"_s, 100, kConfigFile);
    s.Rate = ReadIniInteger(main, u"Rate"_s, 0, kConfigFile);
    return s;
}
