#include "DialogHelper.h"
#include "FakeSpeechEngine.h"
#include "GlobalHelper.h"
#include "IniHelper.h"
#include "ProgramDriver.h"
#include "TestBank.h"
#include "ufrmMain.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void writeConfig(const TestBank &bank, const QString &lines)
{
    QVERIFY(writeTextFile(bank.configPath(), u"[Main]\n"_s + lines + u'\n'));
}

QString storedCar(const TestBank &bank)
{
    return IniHelper::ReadIniString(u"Main"_s, u"CurrentCar"_s, u"<none>"_s, bank.configPath());
}

// The main window, shown, after its first showing has run.
std::unique_ptr<TfrmMain> startProgram(const TestBank &bank)
{
    return std::move(ProgramDriver(bank).window);
}

QString label(const TfrmMain &window, const QString &name)
{
    return window.findChild<QLabel *>(name)->text();
}

} // namespace

class tst_Startup : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeSpeechEngine> m_speech = std::make_unique<FakeSpeechEngine>();

private slots:
    void initTestCase() { DialogHelper::SetTestMode(true); }
    void cleanupTestCase() { m_speech.reset(); }
    void init()
    {
        DialogHelper::SetTestMode(true);
        Settings = TSettings();
    }

    void noConfig_startsWithDefaultsAndStoresTheBankAtClose()
    {
        TestBank bank;
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        auto window = startProgram(bank);
        QCOMPARE(label(*window, u"lblCarTitle"_s), u"科目一·小车题库共 3 题［顺序练习］"_s);
        QVERIFY(DialogHelper::TakeShown().isEmpty());
        QCOMPARE(CurrentBank.CarID, 1);
        QVERIFY(Settings.AutoNext && Settings.AutoAnswer && Settings.AutoAnalysis && Settings.IsOpenRead);
        QCOMPARE(Settings.QuestionName, u"宋体"_s);
        QCOMPARE(Settings.QuestionSize, 18);
        QCOMPARE(Settings.QuestionColor, 16711680);
        QCOMPARE(Settings.Sound, 0);
        QCOMPARE(Settings.Volume, 100);
        QCOMPARE(Settings.Rate, 0);
        QCOMPARE(Settings.ExamNO, u"第 1 考台"_s);
        QCOMPARE(window->findChild<QLabel *>(u"lblQuestion"_s)->palette().color(QPalette::WindowText),
                 QColor(Qt::blue));
        QVERIFY(!QFile::exists(bank.configPath())); // nothing is written before close
        window->close();
        QCOMPARE(storedCar(bank), u"1"_s);
    }

    void currentCar_isWrittenOnlyAtClose()
    {
        TestBank bank;
        writeConfig(bank, u"CurrentCar=4"_s);
        auto window = startProgram(bank);
        QCOMPARE(label(*window, u"lblCarTitle"_s), u"科目一·摩托车题库共 4 题［顺序练习］"_s);
        SetCurrentBank(6);
        window->ShowCartTitle();
        QCOMPARE(label(*window, u"lblCarTitle"_s), u"科目四·小车题库共 3 题"_s);
        QCOMPARE(storedCar(bank), u"4"_s); // an abnormal end now would keep bank 4
        window->close();
        QCOMPARE(storedCar(bank), u"6"_s);
        window.reset();
        auto again = startProgram(bank);
        QCOMPARE(CurrentBank.CarID, 6);
        QCOMPARE(label(*again, u"lblCarTitle"_s), u"科目四·小车题库共 3 题［顺序练习］"_s);
    }

    // A damaged settings file never stops the start: bank 1 with a one-line
    // notice, and the settings are loaded, so a later change does not write a
    // value over one that was never read.
    void badSettingsFile_startsOnBankOneWithSettingsLoaded_data()
    {
        QTest::addColumn<QString>("currentCar"); // empty: Config.ini is a folder
        QTest::addColumn<QString>("notice");
        QTest::addColumn<int>("questionSize");
        QTest::newRow("0") << u"0"_s << u"设置中的题库编号“0”无效"_s << 30;
        QTest::newRow("8") << u"8"_s << u"设置中的题库编号“8”无效"_s << 30;
        QTest::newRow("-1") << u"-1"_s << u"设置中的题库编号“-1”无效"_s << 30;
        QTest::newRow("folder") << QString() << u"无法读取，本次使用默认设置"_s << 18;
    }
    void badSettingsFile_startsOnBankOneWithSettingsLoaded()
    {
        QFETCH(QString, currentCar);
        QFETCH(QString, notice);
        QFETCH(int, questionSize);
        TestBank bank;
        if (currentCar.isEmpty())
            QVERIFY(QDir().mkpath(bank.configPath()));
        else
            writeConfig(bank, u"CurrentCar="_s + currentCar + u"\nQuestionSize=30"_s);
        auto window = startProgram(bank);
        const auto shown = DialogHelper::TakeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().text.contains(notice), qPrintable(shown.first().text));
        QCOMPARE(CurrentBank.CarID, 1);
        QCOMPARE(label(*window, u"lblCarTitle"_s), u"科目一·小车题库共 3 题［顺序练习］"_s);
        QCOMPARE(Settings.QuestionSize, questionSize);
        QTest::mouseClick(window->findChild<QPushButton *>(u"btnFontSizeAdd"_s), Qt::LeftButton);
        window->close();
        if (currentCar.isEmpty()) {
            // Nothing can be written into a folder: said once, the folder left alone.
            const auto failed = DialogHelper::TakeShown();
            QCOMPARE(failed.size(), 1);
            QVERIFY2(failed.first().text.contains(u"设置没有保存"_s), qPrintable(failed.first().text));
            QVERIFY(QFileInfo(bank.configPath()).isDir());
        } else {
            QCOMPARE(IniHelper::ReadIniInteger(u"Main"_s, u"QuestionSize"_s, 0, bank.configPath()), 31);
            QCOMPARE(storedCar(bank), u"1"_s);
        }
    }

    void missingDatabase_keepsTheCaptionAndExplains()
    {
        TestBank bank;
        QVERIFY(QFile::remove(bank.dbPath()));
        auto window = startProgram(bank);
        QCOMPARE(label(*window, u"lblQuestion"_s), u"找不到数据库，exe程序不允单独运行！"_s);
        const auto shown = DialogHelper::TakeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.first().text.contains(u"找不到题库数据库文件"_s));
        QVERIFY(shown.first().text.contains(QDir::toNativeSeparators(bank.dbPath())));
        QVERIFY(!QFile::exists(bank.dbPath()));
    }

    void author_showsTheEditingCommands_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<bool>("visible");
        QTest::newRow("korv") << u"Author=korv"_s << true;
        QTest::newRow("mixed case") << u"Author=KoRV"_s << true;
        QTest::newRow("other") << u"Author=korvin"_s << false;
        QTest::newRow("none") << QString() << false;
    }
    void author_showsTheEditingCommands()
    {
        QFETCH(QString, config);
        QFETCH(bool, visible);
        TestBank bank;
        writeConfig(bank, config);
        TfrmMain window;
        QCOMPARE(window.findChild<QAction *>(u"mniTestUpgrade"_s)->isVisible(), visible);
        QCOMPARE(window.findChild<QAction *>(u"mniTestImport"_s)->isVisible(), visible);
        const QList<QAction *> manage = window.findChild<QMenu *>(u"mniManage"_s)->actions();
        QCOMPARE(manage.size(), 4);
        QCOMPARE(manage.at(2)->objectName(), u"mniTestUpgrade"_s);
        QCOMPARE(manage.at(3)->objectName(), u"mniTestImport"_s);
    }

    void questionFont_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QColor>("color");
        QTest::newRow("italic") << u"QuestionStyle=fsItalic"_s << 18 << true << false << QColor(Qt::blue);
        QTest::newRow("bold, red, 24") << u"QuestionStyle=fsBold\nQuestionSize=24\nQuestionColor=255"_s << 24
                                       << false << true << QColor(Qt::red);
        QTest::newRow("unknown style") << u"QuestionStyle=fsBold,fsItalic"_s << 18 << false << false
                                       << QColor(Qt::blue);
        QTest::newRow("size in letters") << u"QuestionSize=big"_s << 18 << false << false << QColor(Qt::blue);
    }
    void questionFont()
    {
        QFETCH(QString, config);
        TestBank bank;
        writeConfig(bank, config);
        auto window = startProgram(bank);
        const QLabel *question = window->findChild<QLabel *>(u"lblQuestion"_s);
        QTEST(question->font().pointSize(), "pointSize");
        QTEST(question->font().italic(), "italic");
        QTEST(question->font().bold(), "bold");
        QTEST(question->palette().color(QPalette::WindowText), "color");
    }
};

QTEST_MAIN(tst_Startup)
#include "tst_Startup.moc"
