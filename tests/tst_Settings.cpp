#include "DialogHelper.h"
#include "FileSizeLimit.h"
#include "IniHelper.h"
#include "SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A value of key's type that is not its default, and the text the file holds for it.
struct Changed
{
    QString stored;
    TSettings record; // the record after the write
};

Changed changeOf(const SettingsStore::Key &key, const TSettings &before)
{
    Changed changed{{}, before};
    std::visit(
        [&](auto field) {
            using T = std::remove_cvref_t<decltype(before.*field)>;
            if constexpr (std::is_same_v<T, bool>) {
                changed.record.*field = !std::get<bool>(key.defaultValue);
                changed.stored = changed.record.*field ? u"1"_s : u"0"_s;
            } else if constexpr (std::is_same_v<T, int>) {
                changed.record.*field = std::get<int>(key.defaultValue) + 7;
                changed.stored = QString::number(changed.record.*field);
            } else {
                changed.record.*field = u"改过的 "_s + QLatin1String(key.name);
                changed.stored = changed.record.*field;
            }
        },
        key.field);
    return changed;
}

bool write(const SettingsStore::Key &key, const TSettings &from)
{
    return std::visit([&](auto field) { return SettingsStore::Write(field, from.*field); }, key.field);
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class tst_Settings : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString configPath() const { return m_dir.filePath(u"Config.ini"_s); }

    static void keyRows()
    {
        QTest::addColumn<int>("index");
        const auto keys = SettingsStore::Keys();
        for (int i = 0; i < int(keys.size()); ++i)
            QTest::newRow(keys[i].name) << i;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("MOHE_DATA_DIR", QFile::encodeName(m_dir.path()));
        DialogHelper::SetTestMode(true);
    }

    void init()
    {
        QFile::remove(configPath());
        DialogHelper::SetTestMode(true); // forgets the notices told
        Settings = ReadSettingsFile();
    }

    void cleanup() { QVERIFY(DialogHelper::TakeShown().isEmpty()); }

    // A write changes the record at once and the file under the key's own
    // name, in the form of today's files; a fresh read gives the same record.
    void everyKey_roundTrips_data() { keyRows(); }
    void everyKey_roundTrips()
    {
        QFETCH(int, index);
        const SettingsStore::Key &key = SettingsStore::Keys()[index];
        QVERIFY(IniHelper::WriteIniString(u"Main"_s, u"Author"_s, u"墨禾"_s, configPath()));
        const Changed changed = changeOf(key, Settings);
        QVERIFY(Settings != changed.record);

        QVERIFY(write(key, changed.record));
        QVERIFY(Settings == changed.record);
        QCOMPARE(IniHelper::ReadIniString(u"Main"_s, QLatin1String(key.name), u"<none>"_s, configPath()), changed.stored);
        QCOMPARE(IniHelper::ReadIniString(u"Main"_s, u"Author"_s, QString(), configPath()), u"墨禾"_s);
        QVERIFY(ReadSettingsFile() == changed.record);
    }

    // A write the disk refuses leaves the file as it was and is told once;
    // the record keeps the new value for the rest of the run, as the notice says.
    void failedWrite_keepsFileAndTellsOnce_data() { keyRows(); }
    void failedWrite_keepsFileAndTellsOnce()
    {
        QFETCH(int, index);
        const SettingsStore::Key &key = SettingsStore::Keys()[index];
        QVERIFY(IniHelper::WriteIniString(u"Main"_s, u"Author"_s, u"墨禾"_s, configPath()));
        const QByteArray before = bytesOf(configPath());
        const TSettings stored = ReadSettingsFile();
        const Changed changed = changeOf(key, Settings);
        {
            const FileSizeLimit full(8);
            QVERIFY(!write(key, changed.record));
            QVERIFY(!write(key, changed.record)); // told once only
        }
        QCOMPARE(IniHelper::LastWriteError(), u"磁盘空间已满"_s);
        QVERIFY(Settings == changed.record);
        QCOMPARE(bytesOf(configPath()), before);
        QVERIFY(ReadSettingsFile() == stored);
        const QList<DialogHelper::ShownBox> shown = DialogHelper::TakeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().text.startsWith(u"设置没有保存：磁盘空间已满。"_s), qPrintable(shown.first().text));
        QVERIFY(shown.first().text.contains(u"本次改动的设置在关闭程序之前仍然有效"_s));
    }

    // A file as the program has always written it reads whole: the key names
    // and value forms on disk stay as they are.
    void todaysFile_readsWhole()
    {
        QFile file(configPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Main]\nCurrentCar=6\nLastTestID6=120\nAutoNext=0\nAutoAnswer=0\nAutoAnalysis=0\n"
                   "QuestionName=黑体\nQuestionSize=24\nQuestionColor=255\nQuestionStyle=fsBold\n"
                   "HotkeyPreTest=P\nHotkeyNextTest=N\nHotkeyRight=Y\nHotkeyWrong=X\nHotkeySelectOK=K\n"
                   "HotkeyA=1\nHotkeyB=2\nHotkeyC=3\nHotkeyD=4\nSoftName=练车宝\nExamRoom=城北考场\n"
                   "ExamNO=第 7 考台\nSound=2\nIsOpenRead=0\nVoice=普通话女声\nVolume=60\nRate=-3\nSheetMarks=0\n");
        file.close();
        const TSettings expected{false, false, false, u"黑体"_s, 24, 255, u"fsBold"_s, u"P"_s, u"N"_s, u"Y"_s,
                                 u"X"_s, u"K"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"练车宝"_s, u"城北考场"_s,
                                 u"第 7 考台"_s, 2, false, u"普通话女声"_s, 60, -3, false};
        QVERIFY(ReadSettingsFile() == expected);
    }

    // The two keys outside the record: the per-bank ordered-practice position
    // and the bank of the next start.
    void keysOutsideTheRecord()
    {
        QVERIFY(SettingsStore::SaveLastTestID(6, 42));
        QVERIFY(SettingsStore::SaveLastTestID(1, 7));
        QVERIFY(SettingsStore::SaveCurrentCar(6));
        QVERIFY(SettingsStore::SaveLastTestID(6, 0));
        QCOMPARE(bytesOf(configPath()), QByteArray("[Main]\nLastTestID6 = 0\nLastTestID1 = 7\nCurrentCar = 6\n"));
        QVERIFY(Settings == ReadSettingsFile());
    }
};

QTEST_GUILESS_MAIN(tst_Settings)
#include "tst_Settings.moc"
