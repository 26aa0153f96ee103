#pragma once

#include "SpeechEngine.h"

#include <QStringList>

// Records what would be spoken; the test decides when speech is done and
// whether the engine works at all.
class FakeSpeechEngine final : public SpeechEngine
{
public:
    FakeSpeechEngine() { SpeechEngine::SetInstance(this); }
    ~FakeSpeechEngine() override { SpeechEngine::SetInstance(nullptr); }

    QList<SpeechVoice> ChineseVoices() override
    {
        if (broken)
            throw SpeechError(QStringLiteral("没有语音服务"));
        return voices;
    }
    void ChooseVoice(const QString &description) override
    {
        if (broken || voices.isEmpty())
            throw SpeechError(QStringLiteral("没有中文语音"));
        chosen = voices.first().description;
        for (const SpeechVoice &voice : voices) {
            if (voice.description == description) {
                chosen = description;
                break;
            }
        }
    }
    void SetVolume(int value) override { volume = value; }
    void SetRate(int value) override { rate = value; }
    void Stop() override
    {
        ++stops;
        done = true;
    }
    void Speak(const QString &text) override
    {
        if (noDevice)
            throw SpeechError(QStringLiteral("没有找到可用的音频输出设备，无法朗读。"), SpeechError::Cause::NoAudioDevice);
        if (broken)
            throw SpeechError(QStringLiteral("没有语音服务"));
        spoken << text;
        done = false;
    }
    bool IsDone() const override { return done; }
    bool WaitUntilDone(int) override { return done; }

    QList<SpeechVoice> voices{{QStringLiteral("v1"), QStringLiteral("普通话 男声一")},
                              {QStringLiteral("v2"), QStringLiteral("普通话 女声一")}};
    bool broken = false;
    // No audio output device: voices are there, nothing can be heard.
    bool noDevice = false;
    bool done = true;
    QString chosen;
    int volume = -1;
    int rate = -99;
    int stops = 0;
    QStringList spoken;
};
