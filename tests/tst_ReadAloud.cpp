/*
 * Tests reading aloud and hands-free listening through the real main window, which ProgramDriver
 * builds from a test bank and config text. The fake sound player and fake speech engine record
 * what is spoken, which voice is chosen, the volume, the rate and how many times speech stops.
 * They can also be made to fail or to report no audio device. DialogHelper runs in test mode, so
 * message boxes are collected and read back with TakeShown instead of blocking. Each test creates
 * the fakes before the driver, because starting the window already applies the stored voice
 * settings to the engine.
 */
#include "DialogHelper.h"
#include "FakeSoundPlayer.h"
#include "FakeSpeechEngine.h"
#include "GlobalHelper.h"
#include "IniHelper.h"
#include "ProgramDriver.h"
#include "TestBank.h"
#include "ufrmMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Questions 1–3 single choice (answer B), 4 true/false (对).
QMap<QString, QString> readingBank()
{
    return {{u"tb_km1_chapter1"_s, generatedQuestions(3, u'C') + generatedQuestions(1, u'E', 4)}};
}

} // namespace

class tst_ReadAloud : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Settings is global and some tests change it, for example IsOpenRead, so each test starts
        // from defaults.
        DialogHelper::SetTestMode(true);
        Settings = TSettings();
    }

    void storedVoice_isAppliedAtStart_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("stored voice") << u"Voice=普通话 女声一\nVolume=40\nRate=-3"_s << u"普通话 女声一"_s;
        // A stored voice that the engine no longer lists ends with the same choice as a first
        // start with no stored voice.
        QTest::newRow("no longer installed") << u"Voice=旧语音\nVolume=40\nRate=-3"_s << u"普通话 男声一"_s;
        QTest::newRow("first start") << u"Volume=40\nRate=-3"_s << u"普通话 男声一"_s;
    }
    void storedVoice_isAppliedAtStart()
    {
        QFETCH(QString, config);
        TestBank bank(readingBank());
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank, config);
        QTEST(speech.chosen, "chosen");
        QCOMPARE(speech.volume, 40);
        QCOMPARE(speech.rate, -3);
        QVERIFY(speech.spoken.isEmpty()); // nothing is read before read-aloud is switched on
    }

    void noChineseVoiceAtStart_isReportedOnceAndStartGoesOn()
    {
        TestBank bank(readingBank());
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        // With no voices at all, start reports the problem once and keeps going.
        speech.voices.clear();
        ProgramDriver p(bank, u"Volume=40"_s);
        QCOMPARE(DialogHelper::TakeShown().size(), 1);
        // The volume is never applied to the engine after the failure, yet the setting itself is
        // still read from the config.
        QCOMPARE(speech.volume, -1); // not applied after the failure
        QCOMPARE(Settings.Volume, 40);
    }

    // The read and listen buttons, plus a click on the question label, move through four states:
    // both off, read-aloud only, hands-free, and listening only.
    void fourStates()
    {
        TestBank bank(readingBank());
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank, QString());
        const QString q1 = p.find<QLabel>(u"lblQuestion"_s)->text();
        QCOMPARE(p.find<QLabel>(u"lblQuestion"_s)->toolTip(), u"单击：开始朗读试题"_s);

        // both off → read-aloud only: reads the question alone.
        p.click(u"btnReadTest"_s);
        QCOMPARE(p.button(u"btnReadTest"_s)->text(), u"关闭朗读试题"_s);
        QCOMPARE(p.find<QLabel>(u"lblQuestion"_s)->toolTip(), u"单击：关闭朗读试题"_s);
        QCOMPARE(speech.spoken, QStringList{q1});
        // Showing another question reads it, cutting the current reading off.
        const int stops = speech.stops;
        p.click(u"btnNext"_s);
        QCOMPARE(speech.spoken.last(), p.find<QLabel>(u"lblQuestion"_s)->text());
        // Moving to another question must stop the current speech before reading the new one.
        QVERIFY(speech.stops > stops);
        // Going back to the first question makes the later hands-free reading comparable with q1.
        p.click(u"btnPre"_s);

        // read-aloud only → hands-free: the click itself says nothing.
        speech.spoken.clear();
        p.click(u"btnListenTest"_s);
        QCOMPARE(p.button(u"btnListenTest"_s)->text(), u"关闭听题模式"_s);
        QVERIFY(speech.spoken.isEmpty());

        // hands-free → listening only: stops speech.
        const int before = speech.stops;
        // The label click turns reading off, which moves hands-free to listening only.
        QTest::mouseClick(p.find<QLabel>(u"lblQuestion"_s), Qt::LeftButton); // the label acts as the button
        QCOMPARE(p.button(u"btnReadTest"_s)->text(), u"开始朗读试题"_s);
        QCOMPARE(speech.stops, before + 1);

        // listening only → hands-free: reads the question with its answer.
        p.click(u"btnReadTest"_s);
        // In hands-free mode the reading ends with the correct answer, which is B for these
        // single-choice questions.
        QCOMPARE(speech.spoken.last(), q1 + u"、正确答案：B"_s);

        // hands-free → read-aloud only, then both off.
        p.click(u"btnListenTest"_s);
        QCOMPARE(p.button(u"btnListenTest"_s)->text(), u"开始听题模式"_s);
        p.click(u"btnReadTest"_s);
        QCOMPARE(p.button(u"btnReadTest"_s)->text(), u"开始朗读试题"_s);
        QVERIFY(DialogHelper::TakeShown().isEmpty());
    }

    void handsFree_advancesWhenDoneAndWraps()
    {
        TestBank bank(readingBank());
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank, QString());
        for (int i = 0; i < 3; ++i)
            p.click(u"btnNext"_s);
        // Three steps from question 1 reach question 4, so the next advance has to wrap.
        QCOMPARE(p.window->FIndex, 4); // the last question
        p.click(u"btnReadTest"_s);
        p.click(u"btnListenTest"_s);
        // Still speaking: the timer waits.
        QTest::qWait(1300);
        QCOMPARE(p.window->FIndex, 4);
        speech.done = true;
        // Once speech is done, the session wraps to question 1 and reads it with its answer.
        QTRY_COMPARE_WITH_TIMEOUT(p.window->FIndex, 1, 3000);
        QVERIFY(speech.spoken.last().startsWith(u"1、"_s));
        QVERIFY(speech.spoken.last().endsWith(u"、正确答案：B"_s));
        // Listening off: no more advancing.
        p.click(u"btnListenTest"_s);
        speech.done = true;
        QTest::qWait(1300);
        QCOMPARE(p.window->FIndex, 1);
    }

    void featureOff_clickChangesNothingButAnalysisStillReads()
    {
        TestBank bank(readingBank());
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        // With the feature off in the config, the read button is inert and the engine is never set
        // up. Reading the analysis still speaks.
        ProgramDriver p(bank, u"IsOpenRead=0"_s);
        p.click(u"btnReadTest"_s);
        QCOMPARE(p.button(u"btnReadTest"_s)->text(), u"开始朗读试题"_s);
        QCOMPARE(p.find<QLabel>(u"lblQuestion"_s)->toolTip(), u"未开启语音功能"_s);
        QVERIFY(speech.spoken.isEmpty());
        QCOMPARE(speech.chosen, QString()); // the engine is not touched at start
        p.click(u"btnReadAnalysis"_s);
        QCOMPARE(speech.spoken, QStringList{u"【试题分析】\n测试用解析。"_s});
    }

    void failingEngine_switchesTheFeatureOffOnce()
    {
        TestBank bank(readingBank());
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank, QString());
        p.window->MainMenuClick(u"语音设置"_s);
        auto *voice = p.window->findChild<QDialog *>(u"frmVoice"_s);
        // The voice window is opened only so that its controls exist. It is hidden so the failure
        // path can update them unseen.
        voice->hide();
        speech.broken = true;
        p.click(u"btnReadTest"_s);
        auto shown = DialogHelper::TakeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.first().text.startsWith(u"无法朗读，朗读试题已暂时关闭。\n\n原因：没有语音服务"_s));
        QCOMPARE(shown.first().title, u"墨禾驾考"_s);
        // The failure switches reading off in the stored config as well as in the window.
        QCOMPARE(IniHelper::ReadIniString(u"Main"_s, u"IsOpenRead"_s, QString(), bank.configPath()), u"0"_s);
        QVERIFY(!voice->findChild<QCheckBox *>(u"chkReadTest"_s)->isChecked());
        QVERIFY(!voice->findChild<QComboBox *>(u"cbbVoice"_s)->isEnabled());
        // The button says reading is off; later questions are shown silently.
        QCOMPARE(p.button(u"btnReadTest"_s)->text(), u"开始朗读试题"_s);
        p.click(u"btnNext"_s);
        QVERIFY(DialogHelper::TakeShown().isEmpty());
    }

    void failingEngine_saysWhyAndStopsListening_data()
    {
        QTest::addColumn<bool>("noDevice");
        QTest::addColumn<QString>("says");
        QTest::newRow("no audio device") << true << u"没有找到可用的音频输出设备（声卡、音箱或耳机）"_s;
        QTest::newRow("engine fails") << false << u"\n\n原因：没有语音服务"_s;
    }
    void failingEngine_saysWhyAndStopsListening()
    {
        QFETCH(bool, noDevice);
        QFETCH(QString, says);
        TestBank bank(readingBank());
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank, QString());
        p.click(u"btnListenTest"_s);
        // Each row makes exactly one kind of failure: either the engine breaks or there is no
        // audio device.
        speech.broken = !noDevice;
        speech.noDevice = noDevice;
        p.click(u"btnReadTest"_s);
        const auto shown = DialogHelper::TakeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().text.contains(says), qPrintable(shown.first().text));
        // The no-device message must not mention the speech library. Only the engine-failure
        // message may.
        QVERIFY2(!shown.first().text.contains(u"语音库"_s) || !noDevice, qPrintable(shown.first().text));
        QCOMPARE(p.button(u"btnListenTest"_s)->text(), u"开始听题模式"_s);
        QCOMPARE(p.button(u"btnReadTest"_s)->text(), u"开始朗读试题"_s);
        // The failure also stops hands-free listening, including its timer.
        QVERIFY(!p.window->findChild<QTimer *>(u"tmrListenTest"_s)->isActive());
        // Switched on again and failing again: not told a second time.
        Settings.IsOpenRead = true;
        p.click(u"btnReadTest"_s);
        QVERIFY(DialogHelper::TakeShown().isEmpty());
        QCOMPARE(p.button(u"btnReadTest"_s)->text(), u"开始朗读试题"_s);
    }

    // A paper started without an audio device is sat in silence: the reason
    // is told once the learner is back in the practice window.
    void noDevice_atTheStartOfAPaper_isToldAfterwards()
    {
        TestBank bank(readingBank());
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank, u"IsOpenRead=1"_s);
        // Boxes from start are drained so that only this test's box is counted.
        DialogHelper::TakeShown();
        speech.noDevice = true;
        p.window->MainMenuClick(u"全真模拟"_s);
        auto *notice = p.window->findChild<QWidget *>(u"frmNotice"_s);
        QVERIFY(notice);
        // The notice window is made active so the start click reaches it as it would for a user.
        QApplication::setActiveWindow(notice);
        QTest::mouseClick(notice->findChild<QPushButton *>(u"btnStart"_s), Qt::LeftButton);
        QVERIFY(DialogHelper::TakeShown().isEmpty());
        QApplication::setActiveWindow(p.window.get());
        // Taken as it comes: the box is told from the event loop.
        QList<DialogHelper::ShownBox> told;
        // The box is posted from the event loop after the window becomes active again, so boxes
        // are gathered across retries until one appears.
        QTRY_VERIFY((told += DialogHelper::TakeShown(), !told.isEmpty()));
        QCOMPARE(told.size(), 1);
        QVERIFY(told.first().text.startsWith(u"没有找到可用的音频输出设备"_s));
        QCOMPARE(p.button(u"btnReadTest"_s)->text(), u"开始朗读试题"_s);
    }

    void voiceWindow_showsAndStoresEachChange()
    {
        TestBank bank(readingBank());
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        // With two voices of the same name, the window must choose the later one, at index 2.
        speech.voices << SpeechVoice{u"v3"_s, u"普通话 女声一"_s}; // a second voice of the same name
        ProgramDriver p(bank, u"Voice=普通话 女声一\nVolume=70\nRate=2\nSound=1"_s);
        p.window->MainMenuClick(u"语音设置"_s);
        auto *voice = p.window->findChild<QDialog *>(u"frmVoice"_s);
        QVERIFY(voice && voice->isVisible());
        QCOMPARE(voice->windowTitle(), u"语音设置"_s);
        auto *voices = voice->findChild<QComboBox *>(u"cbbVoice"_s);
        auto *sound = voice->findChild<QComboBox *>(u"cbbSound"_s);
        auto *volume = voice->findChild<QSlider *>(u"trckbrVolume"_s);
        auto *rate = voice->findChild<QSlider *>(u"trckbrRate"_s);
        QCOMPARE(voices->count(), 3);
        QCOMPARE(voices->currentIndex(), 2); // the later of the two same-named voices
        QCOMPARE(sound->currentIndex(), 1);
        QCOMPARE(volume->value(), 70);
        QCOMPARE(rate->value(), 2);
        QCOMPARE(rate->minimum(), -10);
        QVERIFY(voice->findChild<QCheckBox *>(u"chkReadTest"_s)->isChecked());
        // Opening the window only shows the stored values and applies nothing new to the engine.
        QCOMPARE(speech.volume, 70); // showing applied nothing new

        voices->setCurrentIndex(0);
        QCOMPARE(speech.chosen, u"普通话 男声一"_s);
        // Each change is applied to the engine at once, stored in the config, and marked as
        // successful in the window title.
        QVERIFY(voice->windowTitle().startsWith(u"语音设置  修改成功 "_s));
        volume->setValue(30);
        rate->setValue(-10);
        sound->setCurrentIndex(3);
        QCOMPARE(speech.volume, 30);
        QCOMPARE(speech.rate, -10);
        // Choosing a sound pack stores it without playing a sample.
        QVERIFY(sounds.played.isEmpty()); // choosing a pack plays nothing
        const auto stored = [&](const QString &key) {
            return IniHelper::ReadIniString(u"Main"_s, key, QString(), bank.configPath());
        };
        QCOMPARE(stored(u"Voice"_s), u"普通话 男声一"_s);
        QCOMPARE(stored(u"Volume"_s), u"30"_s);
        QCOMPARE(stored(u"Rate"_s), u"-10"_s);
        QCOMPARE(stored(u"Sound"_s), u"3"_s);

        voice->findChild<QCheckBox *>(u"chkReadTest"_s)->click();
        QCOMPARE(stored(u"IsOpenRead"_s), u"0"_s);
        // Unchecking reading stores IsOpenRead=0 and disables the voice, volume and rate controls.
        QVERIFY(!voices->isEnabled() && !volume->isEnabled() && !rate->isEnabled());
        QVERIFY(DialogHelper::TakeShown().isEmpty());
    }

    void voiceWindow_withoutSpeechService_switchesReadingOff()
    {
        TestBank bank(readingBank());
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank, u"IsOpenRead=1"_s);
        // Boxes from start are drained so that only the box from opening the window is counted.
        DialogHelper::TakeShown();
        speech.broken = true;
        p.window->MainMenuClick(u"语音设置"_s);
        const auto shown = DialogHelper::TakeShown();
        QCOMPARE(shown.size(), 1);
        // Opening the window with a broken engine shows a differently titled box from the reading
        // failure, and it says how to turn reading back on.
        QCOMPARE(shown.first().title, u"提示"_s);
        QVERIFY2(shown.first().text.contains(u"可在【系统设置】里重新开启"_s), qPrintable(shown.first().text));
        QCOMPARE(IniHelper::ReadIniString(u"Main"_s, u"IsOpenRead"_s, QString(), bank.configPath()), u"0"_s);
        auto *voice = p.window->findChild<QDialog *>(u"frmVoice"_s);
        QVERIFY(!voice->findChild<QCheckBox *>(u"chkReadTest"_s)->isChecked());
    }
};

QTEST_MAIN(tst_ReadAloud)
#include "tst_ReadAloud.moc"
