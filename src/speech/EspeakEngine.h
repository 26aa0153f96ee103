#pragma once

#include "SpeechEngine.h"

#include <QAudioFormat>
#include <QByteArray>
#include <QMutex>
#include <QThread>

#include <memory>

class QTimer;
struct EspeakChannel;

// The espeak-ng engine with its Mandarin voices, playing on the default audio output.
SpeechEngine *CreateEspeakEngine(QObject *parent);

// Where synthesised samples go. Called from the synthesis thread as well as
// the window's thread, so implementations are thread-safe.
class PcmOutput
{
public:
    PcmOutput() = default;
    virtual ~PcmOutput();
    Q_DISABLE_COPY_MOVE(PcmOutput)

    // Gets ready for samples of this format; false when there is nothing to play on.
    virtual bool Start(const QAudioFormat &format) = 0;
    virtual void Write(const QByteArray &pcm) = 0;
    // Drops everything written and not yet heard.
    virtual void Stop() = 0;
    // True when everything written has been heard.
    virtual bool IsIdle() const = 0;
};

// Keeps every sample written, for tests and for writing speech to a file.
class PcmRecorder final : public PcmOutput
{
public:
    PcmRecorder() = default;

    bool Start(const QAudioFormat &format) override;
    void Write(const QByteArray &pcm) override;
    void Stop() override;
    bool IsIdle() const override;

    QAudioFormat Format() const;
    QByteArray Pcm() const;
    // Length of the recorded sound in seconds.
    double Seconds() const;

private:
    mutable QMutex m_mutex;
    QAudioFormat m_format;
    QByteArray m_pcm;
};

// One stream opened on an audio output, used and destroyed on the playing
// thread only.
class AudioStream
{
public:
    AudioStream() = default;
    virtual ~AudioStream();
    Q_DISABLE_COPY_MOVE(AudioStream)

    // Bytes the stream takes now without blocking.
    virtual qsizetype BytesFree() const = 0;
    virtual void Write(const QByteArray &pcm) = 0;
    // True while sound written to the stream is still to be heard.
    virtual bool IsSounding() const = 0;
};

// An audio output device: the system's default output, or a stand-in in tests.
class AudioOut
{
public:
    AudioOut() = default;
    virtual ~AudioOut();
    Q_DISABLE_COPY_MOVE(AudioOut)

    // Names the output to play on now; empty when there is none. Called on
    // the thread that starts speech.
    virtual QByteArray CurrentDevice() = 0;
    // Opens a stream on an output CurrentDevice() named; null when it
    // refuses. Called on the playing thread.
    virtual std::unique_ptr<AudioStream> Open(const QByteArray &device, const QAudioFormat &format) = 0;
};

// Plays on an audio output from a thread of its own, so sound goes on while
// the window's thread waits for it. The thread feeds the stream every 20 ms
// while there is sound to hand over or still to be heard, and sleeps otherwise.
class AudioPcmOutput final : public QThread, public PcmOutput
{
public:
    // Plays on the system's default audio output.
    AudioPcmOutput();
    explicit AudioPcmOutput(std::unique_ptr<AudioOut> out);
    ~AudioPcmOutput() override;

    bool Start(const QAudioFormat &format) override;
    void Write(const QByteArray &pcm) override;
    void Stop() override;
    bool IsIdle() const override;

    // True while the playing thread wakes every 20 ms to feed the stream.
    bool IsFeedTimerActiveForTest() const;

private:
    void run() override;
    void feed();

    std::unique_ptr<AudioOut> m_out;
    mutable QMutex m_mutex;
    QByteArray m_device;
    QAudioFormat m_format;
    QByteArray m_queue;
    // Stop() moves on to a new epoch: the stream of an older one is thrown away with what it still holds.
    quint64 m_epoch = 1;
    bool m_sounding = false;
    // The timer runs, or has been asked to start.
    bool m_feeding = false;
    // Lives on the playing thread while it runs.
    QTimer *m_timer = nullptr;

    // Playing thread only.
    std::unique_ptr<AudioStream> m_stream;
    quint64 m_streamEpoch = 0;
};

// Speaks with espeak-ng. One thread of the process makes every call into the
// library; samples reach the output while the text is still being synthesised.
class EspeakEngine final : public SpeechEngine
{
    Q_OBJECT
public:
    // Plays on the default audio output.
    explicit EspeakEngine(QObject *parent = nullptr);
    // Plays into output, which outlives the engine.
    explicit EspeakEngine(PcmOutput &output, QObject *parent = nullptr);
    ~EspeakEngine() override;
    Q_DISABLE_COPY_MOVE(EspeakEngine)

    QList<SpeechVoice> ChineseVoices() override;
    void ChooseVoice(const QString &description) override;
    void SetVolume(int volume) override;
    void SetRate(int rate) override;
    void Stop() override;
    void Speak(const QString &text) override;
    bool IsDone() const override;
    bool WaitUntilDone(int timeoutMs) override;

    // The voice later speech uses; the first Chinese voice until one is chosen.
    SpeechVoice Voice();
    // espeak-ng speed in words per minute for a rate of -10..10.
    static int WordsPerMinute(int rate);
    // espeak-ng amplitude for a volume of 0..100.
    static int Amplitude(int volume);
    // Speaks text into a 16-bit mono WAVE file; false when it cannot.
    static bool SynthesizeToWav(const QString &text, const QString &voiceDescription, int rate, int volume,
                                const QString &path);

private:
    EspeakEngine(std::unique_ptr<PcmOutput> ownOutput, PcmOutput *output, QObject *parent);
    void synthesisFinished(quint64 generation);
    void checkDrained();

    std::unique_ptr<PcmOutput> m_ownOutput;
    PcmOutput &m_output;
    std::shared_ptr<EspeakChannel> m_channel;
    QTimer *m_drainTimer;
    QString m_voiceId;
    int m_rate = 0;
    int m_volume = 100;
};
