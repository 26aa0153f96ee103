#pragma once

#include "SpeechEngine.h"

#include <QAudioFormat>
#include <QByteArray>
#include <QMutex>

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
