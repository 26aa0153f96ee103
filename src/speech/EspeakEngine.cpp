#include "EspeakEngine.h"

#include "FileHelper.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// What an engine shares with the synthesis thread.
struct EspeakChannel
{
    std::mutex mutex;
    std::condition_variable settled;
    // Both null once the engine is gone.
    PcmOutput *output = nullptr;
    std::function<void(quint64)> finished;
    // Stop() moves on to a new generation; speech of an older one is dropped.
    quint64 generation = 0;
    // Texts of the current generation not yet fully synthesised.
    int pending = 0;
};

namespace {

Q_LOGGING_CATEGORY(lcSpeech, "mohe.speech", QtWarningMsg)

constexpr int normalWordsPerMinute = espeakRATE_NORMAL;
constexpr int slowestWordsPerMinute = 80;
constexpr int fastestWordsPerMinute = 300;
constexpr int callbackBufferMs = 40;

struct VoiceVariant
{
    const char *variant; // "" for the voice as it comes
    QString description;
};

// The Mandarin voice that reads every character as Mandarin; the plain "cmn"
// voice reads some of them as English words.
constexpr char baseVoice[] = "cmn-latn-pinyin";

const std::array<VoiceVariant, 4> &variants()
{
    static const std::array<VoiceVariant, 4> table{{
        {"", u"普通话 男声一"_s},
        {"m3", u"普通话 男声二"_s},
        {"f2", u"普通话 女声一"_s},
        {"f4", u"普通话 女声二"_s},
    }};
    return table;
}

struct Job
{
    std::shared_ptr<EspeakChannel> channel;
    quint64 generation = 0;
    QByteArray text;
    QByteArray voice;
    int wordsPerMinute = normalWordsPerMinute;
    int amplitude = 100;
};

struct Setup
{
    QString error; // empty when espeak-ng started
    QList<SpeechVoice> voices;
    QAudioFormat format;
};

// Owns espeak-ng, which is not thread-safe: every call into it happens on this
// object's thread, shared by all engines of the process.
class Synthesizer final
{
public:
    static Synthesizer &instance()
    {
        static Synthesizer synthesizer;
        return synthesizer;
    }
    ~Synthesizer();
    Q_DISABLE_COPY_MOVE(Synthesizer)

    // Starts espeak-ng on first use and waits for it.
    const Setup &setup();
    void submit(Job job);

private:
    Synthesizer() = default;
    void run();
    void initialize();
    void synthesize(const Job &job);
    static int onSamples(short *samples, int count, espeak_EVENT *events);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    bool m_ready = false;
    bool m_quit = false;
    Setup m_setup;
    std::thread m_thread;
    std::atomic<bool> m_quitting = false;

    // Used on the synthesis thread only.
    const Job *m_current = nullptr;
    QByteArray m_voice;
};

Synthesizer::~Synthesizer()
{
    {
        std::unique_lock lock(m_mutex);
        m_quit = true;
        m_quitting = true;
        m_changed.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
}

const Setup &Synthesizer::setup()
{
    std::unique_lock lock(m_mutex);
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    while (!m_ready)
        m_changed.wait(lock);
    return m_setup;
}

void Synthesizer::submit(Job job)
{
    std::unique_lock lock(m_mutex);
    m_jobs.push_back(std::move(job));
    m_changed.notify_all();
}

void Synthesizer::run()
{
    initialize();
    const bool started = m_setup.error.isEmpty();
    {
        std::unique_lock lock(m_mutex);
        m_ready = true;
        m_changed.notify_all();
    }
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            while (m_jobs.empty() && !m_quit)
                m_changed.wait(lock);
            if (m_quit)
                break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        if (started)
            synthesize(job);
        EspeakChannel &channel = *job.channel;
        std::unique_lock lock(channel.mutex);
        if (channel.generation != job.generation || channel.pending == 0)
            continue;
        if (--channel.pending == 0) {
            channel.settled.notify_all();
            if (channel.finished)
                channel.finished(job.generation);
        }
    }
    if (started)
        espeak_ng_Terminate();
}

void Synthesizer::initialize()
{
    espeak_ng_InitializePath(nullptr);
    espeak_ng_ERROR_CONTEXT context = nullptr;
    espeak_ng_STATUS status = espeak_ng_Initialize(&context);
    espeak_ng_ClearErrorContext(&context);
    if (status == ENS_OK)
        status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, callbackBufferMs, nullptr);
    if (status != ENS_OK) {
        std::array<char, 256> reason{};
        espeak_ng_GetStatusCodeMessage(status, reason.data(), reason.size());
        qCWarning(lcSpeech) << "espeak-ng did not start:" << reason.data();
        m_setup.error = u"语音引擎 espeak-ng 无法启动，可能缺少语音数据（espeak-ng-data）。"_s;
        return;
    }
    espeak_SetSynthCallback(&Synthesizer::onSamples);
    m_setup.format.setSampleFormat(QAudioFormat::Int16);
    m_setup.format.setChannelCount(1);
    m_setup.format.setSampleRate(espeak_ng_GetSampleRate());

    if (espeak_ng_SetVoiceByName(baseVoice) != ENS_OK)
        return;
    m_voice = baseVoice;
    const char *dataPath = nullptr;
    espeak_Info(&dataPath);
    const QDir variantDir(QFile::decodeName(dataPath) + u"/voices/!v"_s);
    for (const VoiceVariant &voice : variants()) {
        const QString variant = QString::fromLatin1(voice.variant);
        if (!variant.isEmpty() && !QFileInfo::exists(variantDir.filePath(variant)))
            continue;
        const QString id = variant.isEmpty() ? QString::fromLatin1(baseVoice) : QString::fromLatin1(baseVoice) + u'+' + variant;
        m_setup.voices.append({id, voice.description});
    }
}

void Synthesizer::synthesize(const Job &job)
{
    {
        std::unique_lock lock(job.channel->mutex);
        if (job.channel->generation != job.generation || !job.channel->output)
            return;
    }
    if (job.voice != m_voice) {
        if (espeak_ng_SetVoiceByName(job.voice.constData()) == ENS_OK)
            m_voice = job.voice;
        else
            qCWarning(lcSpeech) << "espeak-ng has no voice" << job.voice;
    }
    espeak_ng_SetParameter(espeakRATE, job.wordsPerMinute, 0);
    espeak_ng_SetParameter(espeakVOLUME, job.amplitude, 0);
    m_current = &job;
    // The size includes the terminating zero.
    const espeak_ng_STATUS status = espeak_ng_Synthesize(job.text.constData(), size_t(job.text.size()) + 1, 0,
                                                         POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    m_current = nullptr;
    if (status != ENS_OK && status != ENS_SPEECH_STOPPED) {
        std::array<char, 256> reason{};
        espeak_ng_GetStatusCodeMessage(status, reason.data(), reason.size());
        qCWarning(lcSpeech) << "espeak-ng could not speak:" << reason.data();
    }
}

// Returning 1 makes espeak-ng abandon the text.
int Synthesizer::onSamples(short *samples, int count, espeak_EVENT *)
{
    Synthesizer &self = instance();
    const Job *job = self.m_current;
    if (!job || self.m_quitting)
        return 1;
    // A null buffer marks the end of the text.
    if (!samples)
        return 0;
    EspeakChannel &channel = *job->channel;
    std::unique_lock lock(channel.mutex);
    if (channel.generation != job->generation || !channel.output)
        return 1;
    if (count > 0)
        channel.output->Write(QByteArray(reinterpret_cast<const char *>(samples), qsizetype(count) * qsizetype(sizeof(short))));
    return 0;
}

// A stream on the system's audio output.
class SinkStream final : public AudioStream
{
public:
    SinkStream(std::unique_ptr<QAudioSink> sink, QIODevice *device) : m_sink(std::move(sink)), m_device(device) {}
    ~SinkStream() override { m_sink->stop(); }

    qsizetype BytesFree() const override { return m_sink->bytesFree(); }
    void Write(const QByteArray &pcm) override { m_device->write(pcm); }
    bool IsSounding() const override
    {
        return m_sink->state() == QAudio::ActiveState && m_sink->bytesFree() < m_sink->bufferSize();
    }

private:
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice *m_device;
};

// The system's default audio output.
class DefaultAudioOut final : public AudioOut
{
public:
    QByteArray CurrentDevice() override;
    std::unique_ptr<AudioStream> Open(const QByteArray &device, const QAudioFormat &format) override;

private:
    QMutex m_mutex;
    QHash<QByteArray, QAudioDevice> m_devices;
    // Playing thread only.
    bool m_toldFailure = false;
};

QByteArray DefaultAudioOut::CurrentDevice()
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return {};
    QMutexLocker lock(&m_mutex);
    m_devices.insert(device.id(), device);
    return device.id();
}

std::unique_ptr<AudioStream> DefaultAudioOut::Open(const QByteArray &device, const QAudioFormat &format)
{
    QMutexLocker lock(&m_mutex);
    auto sink = std::make_unique<QAudioSink>(m_devices.value(device), format);
    lock.unlock();
    // A small buffer lets Stop() silence the speech quickly.
    sink->setBufferSize(format.bytesForDuration(100'000));
    QIODevice *input = sink->start();
    if (input && sink->error() == QAudio::NoError)
        return std::make_unique<SinkStream>(std::move(sink), input);
    if (!m_toldFailure)
        qCWarning(lcSpeech) << "The audio output refused to play speech:" << sink->error();
    m_toldFailure = true;
    return nullptr;
}

QByteArray waveFile(const QAudioFormat &format, const QByteArray &pcm)
{
    const auto u16 = [](quint16 value) {
        QByteArray bytes(2, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    const auto u32 = [](quint32 value) {
        QByteArray bytes(4, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    constexpr quint16 integerSamples = 1;
    const quint16 frame = quint16(format.bytesPerFrame());
    const QByteArray fmt = u16(integerSamples) + u16(quint16(format.channelCount())) + u32(quint32(format.sampleRate()))
        + u32(quint32(format.sampleRate()) * frame) + u16(frame) + u16(quint16(format.bytesPerSample() * 8));
    return "RIFF" + u32(quint32(4 + 8 + fmt.size() + 8 + pcm.size())) + "WAVE" + "fmt " + u32(quint32(fmt.size())) + fmt
        + "data" + u32(quint32(pcm.size())) + pcm;
}

} // namespace

SpeechEngine *CreateEspeakEngine(QObject *parent)
{
    return new EspeakEngine(parent);
}

PcmOutput::~PcmOutput() = default;

AudioStream::~AudioStream() = default;

AudioOut::~AudioOut() = default;

AudioPcmOutput::AudioPcmOutput() : AudioPcmOutput(std::make_unique<DefaultAudioOut>())
{
}

AudioPcmOutput::AudioPcmOutput(std::unique_ptr<AudioOut> out) : m_out(std::move(out))
{
}

AudioPcmOutput::~AudioPcmOutput()
{
    quit();
    wait();
}

bool AudioPcmOutput::Start(const QAudioFormat &format)
{
    const QByteArray device = m_out->CurrentDevice();
    if (device.isEmpty())
        return false;
    {
        QMutexLocker lock(&m_mutex);
        if (device != m_device || format != m_format)
            ++m_epoch;
        m_device = device;
        m_format = format;
    }
    if (!isRunning())
        start();
    return true;
}

void AudioPcmOutput::Write(const QByteArray &pcm)
{
    QMutexLocker lock(&m_mutex);
    m_queue.append(pcm);
    m_sounding = true;
    // Until the thread has its timer, run() looks at the queue itself.
    if (!m_feeding && m_timer) {
        m_feeding = true;
        QTimer *timer = m_timer;
        QMetaObject::invokeMethod(timer, [timer] { timer->start(); }, Qt::QueuedConnection);
    }
}

void AudioPcmOutput::Stop()
{
    QMutexLocker lock(&m_mutex);
    m_queue.clear();
    m_sounding = false;
    ++m_epoch;
}

bool AudioPcmOutput::IsIdle() const
{
    QMutexLocker lock(&m_mutex);
    return !m_sounding;
}

bool AudioPcmOutput::IsFeedTimerActiveForTest() const
{
    QMutexLocker lock(&m_mutex);
    return m_feeding;
}

void AudioPcmOutput::run()
{
    QTimer timer;
    timer.setInterval(20ms);
    connect(&timer, &QTimer::timeout, &timer, [this] { feed(); });
    {
        QMutexLocker lock(&m_mutex);
        m_timer = &timer;
        if (!m_queue.isEmpty()) {
            m_feeding = true;
            timer.start();
        }
    }
    exec();
    {
        QMutexLocker lock(&m_mutex);
        m_timer = nullptr;
        m_feeding = false;
    }
    m_stream.reset();
}

void AudioPcmOutput::feed()
{
    QMutexLocker lock(&m_mutex);
    const quint64 epoch = m_epoch;
    const QByteArray device = m_device;
    const QAudioFormat format = m_format;
    const bool queued = !m_queue.isEmpty();
    lock.unlock();

    // The stream of an earlier epoch goes, with whatever it still holds.
    if (m_stream && m_streamEpoch != epoch)
        m_stream.reset();
    if (!m_stream && queued) {
        m_stream = m_out->Open(device, format);
        m_streamEpoch = epoch;
        if (!m_stream) {
            lock.relock();
            if (m_epoch == epoch)
                m_queue.clear();
            lock.unlock();
        }
    }

    bool heard = true;
    if (m_stream) {
        const qsizetype room = m_stream->BytesFree();
        const int frame = qMax(1, format.bytesPerFrame());
        lock.relock();
        // Stop() or a new format came in between: the next round starts over.
        if (m_epoch != epoch)
            return;
        const QByteArray chunk = m_queue.left(room - room % frame);
        m_queue.remove(0, chunk.size());
        lock.unlock();
        if (!chunk.isEmpty())
            m_stream->Write(chunk);
        heard = chunk.isEmpty() && !m_stream->IsSounding();
    }
    lock.relock();
    // All heard: the thread sleeps until Write() brings more.
    if (heard && m_epoch == epoch && m_queue.isEmpty()) {
        m_sounding = false;
        m_feeding = false;
        m_timer->stop();
    }
}

bool PcmRecorder::Start(const QAudioFormat &format)
{
    QMutexLocker lock(&m_mutex);
    m_format = format;
    return true;
}

void PcmRecorder::Write(const QByteArray &pcm)
{
    QMutexLocker lock(&m_mutex);
    m_pcm.append(pcm);
}

void PcmRecorder::Stop()
{
}

bool PcmRecorder::IsIdle() const
{
    return true;
}

QAudioFormat PcmRecorder::Format() const
{
    QMutexLocker lock(&m_mutex);
    return m_format;
}

QByteArray PcmRecorder::Pcm() const
{
    QMutexLocker lock(&m_mutex);
    return m_pcm;
}

double PcmRecorder::Seconds() const
{
    QMutexLocker lock(&m_mutex);
    if (!m_format.isValid())
        return 0;
    return double(m_format.durationForBytes(qint32(m_pcm.size()))) / 1e6;
}

EspeakEngine::EspeakEngine(QObject *parent)
    : EspeakEngine(std::make_unique<AudioPcmOutput>(), nullptr, parent)
{
}

EspeakEngine::EspeakEngine(PcmOutput &output, QObject *parent)
    : EspeakEngine(nullptr, &output, parent)
{
}

EspeakEngine::EspeakEngine(std::unique_ptr<PcmOutput> ownOutput, PcmOutput *output, QObject *parent)
    : SpeechEngine(parent)
    , m_ownOutput(std::move(ownOutput))
    , m_output(output ? *output : *m_ownOutput)
    , m_channel(std::make_shared<EspeakChannel>())
    , m_drainTimer(new QTimer(this))
{
    m_channel->output = &m_output;
    m_channel->finished = [this](quint64 generation) {
        QMetaObject::invokeMethod(this, [this, generation] { synthesisFinished(generation); }, Qt::QueuedConnection);
    };
    m_drainTimer->setInterval(20ms);
    connect(m_drainTimer, &QTimer::timeout, this, &EspeakEngine::checkDrained);
}

EspeakEngine::~EspeakEngine()
{
    Stop();
    std::unique_lock lock(m_channel->mutex);
    m_channel->output = nullptr;
    m_channel->finished = nullptr;
}

QList<SpeechVoice> EspeakEngine::ChineseVoices()
{
    const Setup &setup = Synthesizer::instance().setup();
    if (!setup.error.isEmpty())
        throw SpeechError(setup.error);
    return setup.voices;
}

void EspeakEngine::ChooseVoice(const QString &description)
{
    const QList<SpeechVoice> voices = ChineseVoices();
    if (voices.isEmpty())
        throw SpeechError(u"没有找到普通话语音，请安装 espeak-ng 的语音数据。"_s, SpeechError::Cause::NoVoice);
    m_voiceId = voices.constFirst().id;
    for (const SpeechVoice &voice : voices) {
        if (voice.description == description)
            m_voiceId = voice.id;
    }
}

SpeechVoice EspeakEngine::Voice()
{
    if (m_voiceId.isEmpty())
        ChooseVoice(QString());
    for (const SpeechVoice &voice : ChineseVoices()) {
        if (voice.id == m_voiceId)
            return voice;
    }
    return {};
}

void EspeakEngine::SetVolume(int volume)
{
    m_volume = qBound(0, volume, 100);
}

void EspeakEngine::SetRate(int rate)
{
    m_rate = qBound(-10, rate, 10);
}

int EspeakEngine::WordsPerMinute(int rate)
{
    rate = qBound(-10, rate, 10);
    // Slower and faster sides have their own steps so both ends stay easy to follow.
    if (rate < 0)
        return normalWordsPerMinute + rate * (normalWordsPerMinute - slowestWordsPerMinute) / 10;
    return normalWordsPerMinute + rate * (fastestWordsPerMinute - normalWordsPerMinute) / 10;
}

int EspeakEngine::Amplitude(int volume)
{
    // espeak-ng's own default, 100, is full volume; above it the voice starts to clip.
    return qBound(0, volume, 100);
}

void EspeakEngine::Stop()
{
    m_drainTimer->stop();
    std::unique_lock lock(m_channel->mutex);
    ++m_channel->generation;
    m_channel->pending = 0;
    m_channel->settled.notify_all();
    m_output.Stop();
}

void EspeakEngine::Speak(const QString &text)
{
    if (m_voiceId.isEmpty())
        ChooseVoice(QString());
    const Setup &setup = Synthesizer::instance().setup();
    if (!m_output.Start(setup.format))
        throw SpeechError(u"没有找到可用的音频输出设备，无法朗读。"_s, SpeechError::Cause::NoAudioDevice);

    Job job;
    job.channel = m_channel;
    job.text = text.toUtf8();
    job.voice = m_voiceId.toLatin1();
    job.wordsPerMinute = WordsPerMinute(m_rate);
    job.amplitude = Amplitude(m_volume);
    {
        std::unique_lock lock(m_channel->mutex);
        job.generation = m_channel->generation;
        ++m_channel->pending;
    }
    m_drainTimer->stop();
    Synthesizer::instance().submit(std::move(job));
}

bool EspeakEngine::IsDone() const
{
    std::unique_lock lock(m_channel->mutex);
    return m_channel->pending == 0 && m_output.IsIdle();
}

bool EspeakEngine::WaitUntilDone(int timeoutMs)
{
    const QDeadlineTimer deadline = timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
    {
        std::unique_lock lock(m_channel->mutex);
        const auto synthesised = [this] { return m_channel->pending == 0; };
        if (deadline.isForever())
            m_channel->settled.wait(lock, synthesised);
        else if (!m_channel->settled.wait_for(lock, deadline.remainingTimeAsDuration(), synthesised))
            return false;
    }
    while (!m_output.IsIdle()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

void EspeakEngine::synthesisFinished(quint64 generation)
{
    std::unique_lock lock(m_channel->mutex);
    if (generation == m_channel->generation && m_channel->pending == 0)
        m_drainTimer->start();
}

void EspeakEngine::checkDrained()
{
    {
        std::unique_lock lock(m_channel->mutex);
        if (m_channel->pending > 0 || !m_output.IsIdle())
            return;
    }
    m_drainTimer->stop();
    emit SpeakComplete();
}

bool EspeakEngine::SynthesizeToWav(const QString &text, const QString &voiceDescription, int rate, int volume,
                                   const QString &path)
{
    PcmRecorder recorder;
    EspeakEngine engine(recorder);
    try {
        engine.ChooseVoice(voiceDescription);
        engine.SetRate(rate);
        engine.SetVolume(volume);
        engine.Speak(text);
    } catch (const SpeechError &error) {
        qCWarning(lcSpeech) << "Cannot synthesise speech:" << error.message();
        return false;
    }
    constexpr int longestWaitMs = 120'000;
    if (!engine.WaitUntilDone(longestWaitMs))
        return false;
    return FileHelper::SaveWhole(path, waveFile(recorder.Format(), recorder.Pcm())).isEmpty();
}
