#include "EspeakEngine.h"
#include "SoundPack.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString question = u"驾驶机动车在道路上行驶，应当遵守道路交通安全法律、法规。"_s;
constexpr int synthesisTimeoutMs = 60'000;

// The loudest sample, 16-bit signed.
int peak(const QByteArray &pcm)
{
    const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
    int loudest = 0;
    for (qsizetype i = 0; i < pcm.size() / 2; ++i)
        loudest = qMax(loudest, qAbs(int(samples[i])));
    return loudest;
}

// An audio output that hears every sample the moment it is written.
class InstantAudioOut final : public AudioOut
{
public:
    QByteArray CurrentDevice() override { return "instant"; }
    std::unique_ptr<AudioStream> Open(const QByteArray &, const QAudioFormat &) override
    {
        return std::make_unique<Stream>(*this);
    }
    qsizetype Heard() const
    {
        QMutexLocker lock(&m_mutex);
        return m_heard;
    }

private:
    class Stream final : public AudioStream
    {
    public:
        explicit Stream(InstantAudioOut &out) : m_out(out) {}
        qsizetype BytesFree() const override { return 4096; }
        void Write(const QByteArray &pcm) override
        {
            QMutexLocker lock(&m_out.m_mutex);
            m_out.m_heard += pcm.size();
        }
        bool IsSounding() const override { return false; }

    private:
        InstantAudioOut &m_out;
    };

    mutable QMutex m_mutex;
    qsizetype m_heard = 0;
};

// Speaks text into a recorder and waits for the whole of it.
std::unique_ptr<PcmRecorder> record(const QString &text, int rate, int volume)
{
    auto recorder = std::make_unique<PcmRecorder>();
    EspeakEngine engine(*recorder);
    engine.SetRate(rate);
    engine.SetVolume(volume);
    engine.Speak(text);
    if (!engine.WaitUntilDone(synthesisTimeoutMs))
        return nullptr;
    return recorder;
}

} // namespace

class tst_EspeakEngine final : public QObject
{
    Q_OBJECT

private slots:
    void voices_areMandarinWithChineseDescriptions();
    void chooseVoice_data();
    void chooseVoice();
    void question_soundsForAPlausibleTime();
    void rate_changesTheLength();
    void volume_scalesTheSamples();
    void stop_duringLongText_endsAtOnceWithoutComplete();
    void speakComplete_firesOnceWhenAllQueuedSpeechEnds();
    void synthesizeToWav_writesAReadableWave();
    void realOutput_withoutDevice_speakThrows();
    void audioThread_restsOnceSpeechHasBeenHeard();
};

void tst_EspeakEngine::voices_areMandarinWithChineseDescriptions()
{
    PcmRecorder recorder;
    EspeakEngine engine(recorder);
    const QList<SpeechVoice> voices = engine.ChineseVoices();
    QVERIFY(voices.size() >= 2);
    QStringList descriptions;
    for (const SpeechVoice &voice : voices) {
        QVERIFY2(voice.id.startsWith(u"cmn-latn-pinyin"_s), qPrintable(voice.id));
        QVERIFY2(voice.description.startsWith(u"普通话 "_s), qPrintable(voice.description));
        descriptions.append(voice.description);
    }
    descriptions.removeDuplicates();
    QCOMPARE(descriptions.size(), voices.size());
    QVERIFY(descriptions.filter(u"男声"_s).size() >= 1);
    QVERIFY(descriptions.filter(u"女声"_s).size() >= 1);
}

void tst_EspeakEngine::chooseVoice_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("female") << u"普通话 女声一"_s << u"普通话 女声一"_s;
    QTest::newRow("second male") << u"普通话 男声二"_s << u"普通话 男声二"_s;
    QTest::newRow("unknown") << u"Microsoft Huihui"_s << u"普通话 男声一"_s;
    QTest::newRow("empty") << QString() << u"普通话 男声一"_s;
}

void tst_EspeakEngine::chooseVoice()
{
    QFETCH(QString, description);
    QFETCH(QString, chosen);
    PcmRecorder recorder;
    EspeakEngine engine(recorder);
    engine.ChooseVoice(u"普通话 女声二"_s);
    engine.ChooseVoice(description);
    QCOMPARE(engine.Voice().description, chosen);
    QCOMPARE(engine.ChineseVoices().constFirst().description, u"普通话 男声一"_s);
}

void tst_EspeakEngine::question_soundsForAPlausibleTime()
{
    const auto recorder = record(question, 0, 100);
    QVERIFY(recorder);
    QCOMPARE(recorder->Format().sampleFormat(), QAudioFormat::Int16);
    QCOMPARE(recorder->Format().channelCount(), 1);
    QVERIFY2(recorder->Seconds() > 3 && recorder->Seconds() < 12, qPrintable(QString::number(recorder->Seconds())));
}

void tst_EspeakEngine::rate_changesTheLength()
{
    const auto slow = record(question, -10, 100);
    const auto normal = record(question, 0, 100);
    const auto fast = record(question, 10, 100);
    QVERIFY(slow && normal && fast);
    const QString lengths = u"%1 s / %2 s / %3 s"_s.arg(slow->Seconds()).arg(normal->Seconds()).arg(fast->Seconds());
    QVERIFY2(fast->Seconds() < normal->Seconds() && normal->Seconds() < slow->Seconds(), qPrintable(lengths));
    QVERIFY2(fast->Seconds() < 0.6 * slow->Seconds(), qPrintable(lengths));
}

void tst_EspeakEngine::volume_scalesTheSamples()
{
    QList<int> peaks;
    for (int volume : {0, 50, 100}) {
        const auto recorder = record(u"正确。错误。对。"_s, 0, volume);
        QVERIFY(recorder);
        QVERIFY(recorder->Seconds() > 0.5);
        peaks.append(peak(recorder->Pcm()));
    }
    const QString levels = u"%1 / %2 / %3"_s.arg(peaks[0]).arg(peaks[1]).arg(peaks[2]);
    QVERIFY2(peaks[0] == 0, qPrintable(levels));
    QVERIFY2(peaks[2] > 10'000, qPrintable(levels));
    QVERIFY2(peaks[1] > 0.3 * peaks[2] && peaks[1] < 0.8 * peaks[2], qPrintable(levels));
}

void tst_EspeakEngine::stop_duringLongText_endsAtOnceWithoutComplete()
{
    PcmRecorder recorder;
    EspeakEngine engine(recorder);
    QSignalSpy completed(&engine, &SpeechEngine::SpeakComplete);
    // Far more speech than can be synthesised during the test.
    engine.Speak(question.repeated(400));
    engine.Speak(question);
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.Pcm().isEmpty(), 10'000);
    QVERIFY(!engine.IsDone());

    QElapsedTimer clock;
    clock.start();
    engine.Stop();
    // Generous against a loaded machine: unstopped, this text would run for most of an hour.
    QVERIFY(engine.WaitUntilDone(1000));
    QVERIFY(clock.elapsed() < 1000);
    QVERIFY(engine.IsDone());
    const qsizetype stoppedAt = recorder.Pcm().size();
    QTest::qWait(200);
    QCOMPARE(recorder.Pcm().size(), stoppedAt);
    QCOMPARE(completed.size(), 0);

    // The synthesis thread is free again at once: what comes next is spoken.
    engine.Speak(u"对"_s);
    QVERIFY(engine.WaitUntilDone(5'000));
    QVERIFY(recorder.Pcm().size() > stoppedAt);
    QTRY_COMPARE(completed.size(), 1);
}

void tst_EspeakEngine::speakComplete_firesOnceWhenAllQueuedSpeechEnds()
{
    PcmRecorder recorder;
    EspeakEngine engine(recorder);
    QSignalSpy completed(&engine, &SpeechEngine::SpeakComplete);
    QVERIFY(engine.IsDone());
    // A text long enough that its synthesis is still running when asked.
    engine.Speak(question.repeated(3));
    engine.Speak(u"错误"_s);
    QVERIFY(!engine.IsDone());
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, synthesisTimeoutMs);
    QVERIFY(engine.IsDone());
    QTest::qWait(200);
    QCOMPARE(completed.size(), 1);
}

void tst_EspeakEngine::synthesizeToWav_writesAReadableWave()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"question.wav"_s);
    QVERIFY(EspeakEngine::SynthesizeToWav(question, u"普通话 女声一"_s, 0, 100, path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::optional<SoundPack::WaveSound> wave = SoundPack::ReadWave(file.readAll());
    QVERIFY(wave);
    QCOMPARE(wave->format.sampleFormat(), QAudioFormat::Int16);
    QCOMPARE(wave->format.channelCount(), 1);
    QVERIFY(wave->format.durationForBytes(qint32(wave->pcm.size())) > 3'000'000);
}

void tst_EspeakEngine::realOutput_withoutDevice_speakThrows()
{
    if (!QMediaDevices::defaultAudioOutput().isNull())
        QSKIP("This machine has an audio output.");
    EspeakEngine engine;
    QSignalSpy completed(&engine, &SpeechEngine::SpeakComplete);
    QVERIFY(!engine.ChineseVoices().isEmpty());
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            engine.Speak(question);
            QFAIL("Speak() did not report the missing audio output.");
        } catch (const SpeechError &error) {
            QVERIFY(error.message().contains(u"音频"_s));
        }
    }
    QVERIFY(engine.IsDone());
    QVERIFY(engine.WaitUntilDone(0));
    engine.Stop();
    QTest::qWait(100);
    QCOMPARE(completed.size(), 0);
}

void tst_EspeakEngine::audioThread_restsOnceSpeechHasBeenHeard()
{
    auto *device = new InstantAudioOut;
    AudioPcmOutput output{std::unique_ptr<AudioOut>(device)};
    EspeakEngine engine(output);
    QSignalSpy completed(&engine, &SpeechEngine::SpeakComplete);
    QVERIFY(!output.IsFeedTimerActiveForTest());

    // Each time: the speech reaches the device, then the thread stops waking.
    for (int round = 1; round <= 2; ++round) {
        const qsizetype before = device->Heard();
        engine.Speak(u"正确"_s);
        QTRY_COMPARE_WITH_TIMEOUT(completed.size(), round, synthesisTimeoutMs);
        QVERIFY(device->Heard() > before);
        QTRY_VERIFY(!output.IsFeedTimerActiveForTest());
        QTest::qWait(100);
        QVERIFY(!output.IsFeedTimerActiveForTest());
    }

    // Stopped in the middle, it rests as well.
    const qsizetype before = device->Heard();
    engine.Speak(question.repeated(50));
    QTRY_VERIFY_WITH_TIMEOUT(device->Heard() > before, 10'000);
    engine.Stop();
    QVERIFY(engine.IsDone());
    QTRY_VERIFY(!output.IsFeedTimerActiveForTest());
}

QTEST_GUILESS_MAIN(tst_EspeakEngine)
#include "tst_EspeakEngine.moc"
