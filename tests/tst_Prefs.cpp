/*
 * Exercises three preference windows against the global Settings and the Config.ini they persist
 * to: TfrmCustom's habit boxes, TfrmSoftInfo's information fields and TfrmShortcut's read-only
 * hotkey labels. Each slot starts from default Settings, points MOHE_DATA_DIR at a fresh temporary
 * folder through DataFolder and loads it with ReadSettingsFile. It then shows a window and checks
 * what the window displays, what it writes and the caption it sets after a save. Dialog test mode
 * stays on, and cleanup fails a slot that leaves a shown dialog untaken. Two slots drive the
 * practice window through ProgramDriver to check how habits and a hand-edited hotkey label affect
 * answering.
 */
#include "DialogHelper.h"
#include "FakeSoundPlayer.h"
#include "FakeSpeechEngine.h"
#include "GlobalHelper.h"
#include "IniHelper.h"
#include "ProgramDriver.h"
#include "TestBank.h"
#include "ufrmCustom.h"
#include "ufrmMain.h"
#include "ufrmShortcut.h"
#include "ufrmSoftInfo.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTime>

using namespace Qt::StringLiterals;

namespace {

// Questions 1–3 single choice, answer B.
QMap<QString, QString> choiceBank()
{
    // Used by the ProgramDriver slots, where pressing B answers the first question right and A
    // answers it wrong.
    return {{u"tb_km1_chapter1"_s, generatedQuestions(3, u'C')}};
}

// A data folder of its own, without a bank, for the windows that need none.
class DataFolder
{
public:
    // The temporary folder member is created before this body runs, so its path already exists
    // when the variable is set; settings reads and writes in the slot then go to that folder.
    DataFolder()
    {
        qputenv("MOHE_DATA_DIR", QFile::encodeName(m_dir.path()));
    }
    // The destructor body runs before the member is destroyed, so the variable is cleared while
    // the folder still exists.
    ~DataFolder() { qunsetenv("MOHE_DATA_DIR"); }

    QString configPath() const { return m_dir.path() + u"/Config.ini"_s; }
    // Prepends the [Main] section header, so callers pass only key=value lines.
    void writeConfig(const QString &lines) const { writeTextFile(configPath(), u"[Main]\n"_s + lines + u'\n'); }
    // A key as the settings file holds it now.
    QString stored(const QString &key) const
    {
        return IniHelper::ReadIniString(u"Main"_s, key, u"<none>"_s, configPath());
    }

private:
    QTemporaryDir m_dir;
};

// Maps a settings key to its TSettings field; any key other than SoftName and ExamRoom reads
// ExamNO.
QString informationOf(const TSettings &s, const QString &key)
{
    if (key == u"SoftName")
        return s.SoftName;
    if (key == u"ExamRoom")
        return s.ExamRoom;
    return s.ExamNO;
}

// The caption after a change made since `since`: title, two spaces, "修改成功 "
// and the time in the long format.
void verifySavedCaption(const QWidget *window, const QString &title, QTime since)
{
    // The caption time is taken somewhere between since and now, so one candidate is built per
    // whole second, starting at since with its milliseconds cut off; for since 10:00:05.700 and
    // now 10:00:06.200 the candidates are 05 and 06.
    const QTime now = QTime::currentTime();
    QStringList captions;
    for (QTime t = since.addMSecs(-since.msec()); t <= now; t = t.addSecs(1))
        captions << title + u"  修改成功 "_s + QLocale().toString(t, QLocale::LongFormat);
    // On failure the message prints the caption actually shown.
    QVERIFY2(captions.contains(window->windowTitle()), qPrintable(window->windowTitle()));
}

void replaceText(QLineEdit *edit, const QString &text)
{
    // Focus comes first so that Ctrl+A and Backspace reach this edit and empty it; an empty text
    // then leaves it empty with nothing typed after.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Typed one character at a time, as a keyboard or an input method delivers them.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

class tst_Prefs : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        DialogHelper::SetTestMode(true);
        // Each slot starts from default Settings, whatever earlier slots changed.
        Settings = TSettings();
    }
    // Any dialog shown during a slot fails it here; the one slot that expects a message takes it
    // before returning.
    void cleanup() { QVERIFY(DialogHelper::TakeShown().isEmpty()); }

    void windows_showStoredValues_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QList<bool>>("habits"); // AutoNext, AutoAnalysis, AutoAnswer as the boxes run
        QTest::addColumn<QStringList>("information");
        QTest::addColumn<QStringList>("hotkeys"); // left column, then right column
        // With no file, every habit is on and the information fields and hotkeys show their
        // defaults.
        QTest::newRow("no settings file")
            << QString() << QList<bool>{true, true, true} << QStringList{u"墨禾驾考"_s, u"墨禾考场"_s, u"第 1 考台"_s}
            << QStringList{u"←"_s, u"→"_s, u"O"_s, u"A"_s, u"B"_s, u"A"_s, u"B"_s, u"C"_s, u"D"_s};
        // The keys are written in a different order from the window; the expected lists follow the
        // window order, so HotkeySelectOK=K comes third among the hotkeys.
        QTest::newRow("stored values")
            << u"AutoNext=0\nAutoAnswer=1\nAutoAnalysis=0\nSoftName=练车宝\nExamRoom=城北考场\nExamNO=第 7 考台\n"
               "HotkeyPreTest=P\nHotkeyNextTest=N\nHotkeyRight=Y\nHotkeyWrong=X\nHotkeySelectOK=K\n"
               "HotkeyA=1\nHotkeyB=2\nHotkeyC=3\nHotkeyD=4"_s
            << QList<bool>{false, false, true} << QStringList{u"练车宝"_s, u"城北考场"_s, u"第 7 考台"_s}
            << QStringList{u"P"_s, u"N"_s, u"K"_s, u"Y"_s, u"X"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s};
        // An empty stored ExamNO is shown empty rather than replaced by the default, while keys
        // that are missing keep their defaults.
        QTest::newRow("some keys missing")
            << u"AutoAnalysis=0\nExamNO=\nHotkeyC=Z"_s << QList<bool>{true, false, true}
            << QStringList{u"墨禾驾考"_s, u"墨禾考场"_s, QString()}
            << QStringList{u"←"_s, u"→"_s, u"O"_s, u"A"_s, u"B"_s, u"A"_s, u"B"_s, u"Z"_s, u"D"_s};
    }
    void windows_showStoredValues()
    {
        QFETCH(QString, config);
        QFETCH(QList<bool>, habits);
        QFETCH(QStringList, information);
        QFETCH(QStringList, hotkeys);
        DataFolder data;
        if (!config.isEmpty())
            data.writeConfig(config);
        const QByteArray before = [&] {
            QFile file(data.configPath());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
        }();
        // The windows read the global Settings, so it is loaded from the folder before they are
        // created.
        Settings = ReadSettingsFile();

        TfrmCustom custom(nullptr);
        custom.show();
        QCOMPARE(custom.windowTitle(), u"答题习惯"_s);
        const QStringList boxes{u"chkAutoNext"_s, u"chkAutoAnalysis"_s, u"chkAutoAnswer"_s};
        for (int i = 0; i < boxes.size(); ++i)
            QCOMPARE(custom.findChild<QCheckBox *>(boxes.at(i))->isChecked(), habits.at(i));

        TfrmSoftInfo info(nullptr);
        info.show();
        QCOMPARE(info.windowTitle(), u"软件信息"_s);
        const QStringList edits{u"edtSoftName"_s, u"edtExamRoom"_s, u"edtExamNO"_s};
        for (int i = 0; i < edits.size(); ++i)
            QCOMPARE(info.findChild<QLineEdit *>(edits.at(i))->text(), information.at(i));

        TfrmShortcut shortcut(nullptr);
        shortcut.show();
        QCOMPARE(shortcut.windowTitle(), u"快捷键"_s);
        const QStringList keys{u"edtHotkeyPreTest"_s, u"edtHotkeyNextTest"_s, u"edtHotkeySelectOK"_s,
                               u"edtHotkeyRight"_s,   u"edtHotkeyWrong"_s,    u"edtHotkeyA"_s,
                               u"edtHotkeyB"_s,       u"edtHotkeyC"_s,        u"edtHotkeyD"_s};
        for (int i = 0; i < keys.size(); ++i) {
            const QLineEdit *edit = shortcut.findChild<QLineEdit *>(keys.at(i));
            QCOMPARE(edit->text(), hotkeys.at(i));
            // Each hotkey edit is disabled and read-only, so the labels cannot be changed from
            // this window.
            QVERIFY(!edit->isEnabled());
            QVERIFY(edit->isReadOnly());
        }

        // Showing stores nothing and confirms nothing.
        QFile file(data.configPath());
        QCOMPARE(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>"), before);
        // The captions are still the bare titles, with no saved-time suffix.
        QCOMPARE(custom.windowTitle(), u"答题习惯"_s);
        QCOMPARE(info.windowTitle(), u"软件信息"_s);
    }

    // The windows are kept and shown again: each showing takes the values of that moment.
    void showingAgain_takesCurrentValues()
    {
        DataFolder data;
        Settings = ReadSettingsFile();
        TfrmCustom custom(nullptr);
        TfrmSoftInfo info(nullptr);
        TfrmShortcut shortcut(nullptr);
        const QList<QDialog *> windows{&custom, &info, &shortcut};
        for (QDialog *window : windows)
            window->show();
        // Text set here without a save must not survive the next showing.
        info.findChild<QLineEdit *>(u"edtExamRoom"_s)->setText(u"未保存的内容"_s);
        for (QDialog *window : windows)
            window->hide();

        // Settings changed while the windows are hidden must appear when they are shown again.
        Settings.AutoNext = false;
        Settings.ExamRoom = u"城南考场"_s;
        Settings.HotkeyNextTest = u"N"_s;
        for (QDialog *window : windows)
            window->show();
        QVERIFY(!custom.findChild<QCheckBox *>(u"chkAutoNext"_s)->isChecked());
        QCOMPARE(info.findChild<QLineEdit *>(u"edtExamRoom"_s)->text(), u"城南考场"_s);
        QCOMPARE(shortcut.findChild<QLineEdit *>(u"edtHotkeyNextTest"_s)->text(), u"N"_s);
    }

    void habitBox_appliesAndStoresAtOnce_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("key");
        QTest::newRow("next") << u"chkAutoNext"_s << u"AutoNext"_s;
        QTest::newRow("analysis") << u"chkAutoAnalysis"_s << u"AutoAnalysis"_s;
        QTest::newRow("answer") << u"chkAutoAnswer"_s << u"AutoAnswer"_s;
        QTest::newRow("sheet marks") << u"chkSheetMarks"_s << u"SheetMarks"_s;
    }
    void habitBox_appliesAndStoresAtOnce()
    {
        QFETCH(QString, box);
        QFETCH(QString, key);
        DataFolder data;
        Settings = ReadSettingsFile();
        TfrmCustom custom(nullptr);
        custom.show();
        // Picks the TSettings member that matches the row's key, so one slot body checks all four
        // boxes; any key not listed falls through to AutoAnalysis.
        bool TSettings::*const field = key == u"AutoNext"     ? &TSettings::AutoNext
                                       : key == u"AutoAnswer" ? &TSettings::AutoAnswer
                                       : key == u"SheetMarks" ? &TSettings::SheetMarks
                                                              : &TSettings::AutoAnalysis;

        // Taken before the click so verifySavedCaption can bound the time in the caption.
        const QTime since = QTime::currentTime();
        // Every box starts ticked by default, so the first click turns the setting off in memory,
        // in the file and in a fresh read.
        QTest::mouseClick(custom.findChild<QCheckBox *>(box), Qt::LeftButton);
        QVERIFY(!(Settings.*field));
        QCOMPARE(data.stored(key), u"0"_s);
        verifySavedCaption(&custom, u"答题习惯"_s, since);
        QVERIFY(!(ReadSettingsFile().*field));

        // A second click turns it back on and writes 1.
        QTest::mouseClick(custom.findChild<QCheckBox *>(box), Qt::LeftButton);
        QVERIFY(Settings.*field);
        QCOMPARE(data.stored(key), u"1"_s);
        // Only the clicked box's key is written.
        for (const QString &other : {u"AutoNext"_s, u"AutoAnswer"_s, u"AutoAnalysis"_s, u"SheetMarks"_s}) {
            // The folder began without a file, so any other key present here could only have been
            // written by these clicks.
            if (other != key)
                QCOMPARE(data.stored(other), u"<none>"_s);
        }
    }

    // A settings file that cannot be written: the change holds for this run, the
    // user is told once, and the caption claims no success.
    void failedWrite_keepsTheChangeWithoutConfirming()
    {
        DataFolder data;
        // A directory at the file's path makes every write of Config.ini fail.
        QVERIFY(QDir().mkpath(data.configPath())); // a folder where the file should be
        Settings = ReadSettingsFile();
        TfrmCustom custom(nullptr);
        TfrmSoftInfo info(nullptr);
        custom.show();
        info.show();
        // The change still reaches Settings though the write fails, and the caption stays without
        // a success note.
        QTest::mouseClick(custom.findChild<QCheckBox *>(u"chkAutoNext"_s), Qt::LeftButton);
        QVERIFY(!Settings.AutoNext);
        QCOMPARE(custom.windowTitle(), u"答题习惯"_s);
        // The info window must be active before typing so the key events reach its edit.
        QVERIFY(QTest::qWaitForWindowActive(&info));
        replaceText(info.findChild<QLineEdit *>(u"edtExamNO"_s), u"3"_s);
        QCOMPARE(Settings.ExamNO, u"3"_s);
        QCOMPARE(info.windowTitle(), u"软件信息"_s);
        // ExamNO also changes in memory; the two failed writes produce exactly one recorded
        // message, which is taken here so cleanup passes.
        QCOMPARE(DialogHelper::TakeShown().size(), 1);
    }

    // What the practice window does after an answer follows the boxes from the next answer on.
    void habits_takeEffectAtTheNextAnswer_data()
    {
        QTest::addColumn<QStringList>("untick");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("answerShown");
        QTest::addColumn<bool>("analysisShown");
        // Index 2 means the right answer moved on to the next question; with AutoNext off it stays
        // on 1.
        QTest::newRow("right, all on") << QStringList{} << Qt::Key_B << 2 << false << false;
        QTest::newRow("right, next off") << QStringList{u"chkAutoNext"_s} << Qt::Key_B << 1 << false << false;
        // A wrong answer stays on the question; the answer label follows AutoAnswer and the
        // analysis follows AutoAnalysis.
        QTest::newRow("wrong, all on") << QStringList{} << Qt::Key_A << 1 << true << true;
        QTest::newRow("wrong, analysis off") << QStringList{u"chkAutoAnalysis"_s} << Qt::Key_A << 1 << true << false;
        QTest::newRow("wrong, answer off") << QStringList{u"chkAutoAnswer"_s} << Qt::Key_A << 1 << false << true;
        QTest::newRow("wrong, all off")
            << QStringList{u"chkAutoNext"_s, u"chkAutoAnalysis"_s, u"chkAutoAnswer"_s} << Qt::Key_A << 1 << false
            << false;
    }
    void habits_takeEffectAtTheNextAnswer()
    {
        QFETCH(QStringList, untick);
        QFETCH(Qt::Key, key);
        TestBank bank(choiceBank());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank);
        // Parented to the practice window, which owns and deletes it; it is closed before the
        // practice window is activated, so the keypress goes there.
        auto *custom = new TfrmCustom(p.window.get());
        custom->show();
        for (const QString &box : untick)
            QTest::mouseClick(custom->findChild<QCheckBox *>(box), Qt::LeftButton);
        custom->close();
        QVERIFY(!custom->isVisible());

        p.window->activateWindow();
        // The boxes changed only after the practice window was created, so the result shows that
        // the new habits apply at the next answer.
        p.key(key);
        QTEST(p.window->FIndex, "index");
        QTEST(p.find<QLabel>(u"lblAnswer"_s)->isVisible(), "answerShown");
        QTEST(p.find<QTextEdit>(u"memAnalysis"_s)->isVisible(), "analysisShown");
    }

    void informationField_storesTrimmedText_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // An emptied field stores an empty string, not the default.
        QTest::newRow("software name emptied") << u"edtSoftName"_s << u"SoftName"_s << QString() << QString();
        QTest::newRow("exam room emptied") << u"edtExamRoom"_s << u"ExamRoom"_s << QString() << QString();
        QTest::newRow("seat emptied") << u"edtExamNO"_s << u"ExamNO"_s << QString() << QString();
        // Blanks are trimmed from the stored value only; the edit keeps the text as typed.
        QTest::newRow("blanks around") << u"edtExamRoom"_s << u"ExamRoom"_s << u"  城西 考场  "_s << u"城西 考场"_s;
        QTest::newRow("only blanks") << u"edtExamNO"_s << u"ExamNO"_s << u"   "_s << QString();
        QTest::newRow("plain") << u"edtSoftName"_s << u"SoftName"_s << u"驾考通"_s << u"驾考通"_s;
    }
    void informationField_storesTrimmedText()
    {
        QFETCH(QString, field);
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        DataFolder data;
        // Old values are written first, so an empty result cannot be mistaken for a missing key.
        data.writeConfig(u"SoftName=旧名称\nExamRoom=旧考场\nExamNO=旧考台"_s);
        Settings = ReadSettingsFile();
        {
            // Scoped so this window is destroyed before the second read.
            TfrmSoftInfo info(nullptr);
            info.show();
            QVERIFY(QTest::qWaitForWindowActive(&info));
            QLineEdit *edit = info.findChild<QLineEdit *>(field);
            const QTime since = QTime::currentTime();
            replaceText(edit, typed);
            QCOMPARE(edit->text(), typed);
            QCOMPARE(informationOf(Settings, key), stored);
            QCOMPARE(data.stored(key), stored);
            verifySavedCaption(&info, u"软件信息"_s, since);
        }

        // The next start reads the stored text, an empty one included, not the default.
        Settings = ReadSettingsFile();
        // A fresh read returns the stored text, even when it is empty.
        QCOMPARE(informationOf(Settings, key), stored);
        TfrmSoftInfo info(nullptr);
        info.show();
        QCOMPARE(info.findChild<QLineEdit *>(field)->text(), stored);
    }

    void informationField_storesEveryKeystroke()
    {
        DataFolder data;
        Settings = ReadSettingsFile();
        TfrmSoftInfo info(nullptr);
        info.show();
        QVERIFY(QTest::qWaitForWindowActive(&info));
        QLineEdit *edit = info.findChild<QLineEdit *>(u"edtExamNO"_s);
        edit->setFocus();
        // Moves the cursor to the end without selecting, so each Backspace removes the last
        // character of the default 第 1 考台.
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(data.stored(u"ExamNO"_s), u"第 1 考"_s);
        QTest::keyClick(edit, Qt::Key_Backspace);
        // After two deletions the stored value is the trimmed 第 1, while the edit keeps the
        // trailing space.
        QCOMPARE(data.stored(u"ExamNO"_s), u"第 1"_s);
        QCOMPARE(edit->text(), u"第 1 "_s);
        QCOMPARE(Settings.ExamNO, u"第 1"_s);
    }

    // A label edited by hand in the settings file is shown, but the keys in effect stay fixed.
    void handEditedHotkey_isShownWhileTheKeyKeepsItsMeaning()
    {
        TestBank bank(choiceBank());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        // Starts the practice window with HotkeyA rewritten in the settings file.
        ProgramDriver p(bank, u"HotkeyA=Z"_s);
        auto *shortcut = new TfrmShortcut(p.window.get());
        shortcut->show();
        QCOMPARE(shortcut->findChild<QLineEdit *>(u"edtHotkeyA"_s)->text(), u"Z"_s);
        QCOMPARE(shortcut->findChild<QLineEdit *>(u"edtHotkeyB"_s)->text(), u"B"_s);
        shortcut->close();

        p.window->activateWindow();
        // Z selects no answer, while A still selects A, which is wrong for these questions.
        p.key(Qt::Key_Z);
        QCOMPARE(p.text(u"lblUserAnswer"_s), QString());
        p.key(Qt::Key_A);
        QCOMPARE(p.text(u"lblUserAnswer"_s), u"A"_s);
        QVERIFY(p.find<QLabel>(u"imgWrong"_s)->isVisible());
        // The hand-edited label stays unchanged in the settings.
        QCOMPARE(p.setting(u"HotkeyA"_s), u"Z"_s);
    }
};

// A full application object is created because the windows under test are widgets.
QTEST_MAIN(tst_Prefs)
#include "tst_Prefs.moc"
