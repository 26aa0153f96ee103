#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <stdexcept>

// A failure of the speech engine, with a message for the user.
class SpeechError : public std::runtime_error
{
public:
    // Why nothing can be heard, for a message that names the real cause.
    enum class Cause { Other, NoVoice, NoAudioDevice };

    explicit SpeechError(const QString &message, Cause cause = Cause::Other)
        : std::runtime_error(message.toStdString()), m_message(message), m_cause(cause)
    {
    }
    QString message() const { return m_message; }
    Cause cause() const { return m_cause; }

private:
    QString m_message;
    Cause m_cause;
};

// One installed Simplified-Chinese voice.
struct SpeechVoice
{
    QString id;          // the engine's own name for it
    QString description; // shown to the user and stored as the Voice setting
};

// The speech engine as the program uses it. Everything is called from the
// window's thread; speaking returns at once.
class SpeechEngine : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The installed Simplified-Chinese voices; empty when there is none.
    // Throws SpeechError when the engine cannot be reached at all.
    virtual QList<SpeechVoice> ChineseVoices() = 0;
    // Makes the voice with this description current, or the first Chinese
    // voice when none has it. Throws SpeechError when there is no Chinese voice.
    virtual void ChooseVoice(const QString &description) = 0;
    // 0..100; applies to later speech.
    virtual void SetVolume(int volume) = 0;
    // -10..10, 0 normal; applies to later speech.
    virtual void SetRate(int rate) = 0;
    // Discards queued and current speech at once.
    virtual void Stop() = 0;
    // Starts speaking and returns at once. Throws SpeechError when speech
    // cannot start (no voice data, no audio output).
    virtual void Speak(const QString &text) = 0;
    // True when nothing is queued or sounding.
    virtual bool IsDone() const = 0;
    // Waits at most timeoutMs for the queued speech to finish, letting no
    // window events through; true when it has finished.
    virtual bool WaitUntilDone(int timeoutMs) = 0;

    // The engine the program uses; tests put in a fake.
    static SpeechEngine &Instance();
    // nullptr brings back the real engine. The caller keeps ownership.
    static void SetInstance(SpeechEngine *engine);

signals:
    // All queued speech has finished (not emitted after Stop).
    void SpeakComplete();
};
