#include "VoiceSettings.h"

#include "SettingsStore.h"
#include "SpeechEngine.h"

using namespace Qt::StringLiterals;

namespace VoiceSettings {

namespace {

QString &query()
{
    static QString text = u"name="_s;
    return text;
}

} // namespace

QString VoiceQuery()
{
    return query();
}

void SetVoiceQuery(const QString &voiceDescription)
{
    query() = u"name="_s + voiceDescription;
}

void ApplyStoredVoice()
{
    SpeechEngine &engine = SpeechEngine::Instance();
    engine.ChooseVoice(Settings.Voice);
    engine.SetVolume(Settings.Volume);
    engine.SetRate(Settings.Rate);
}

void SwitchReadAloudOff()
{
    SettingsStore::Write(&TSettings::IsOpenRead, false);
}

QString NoVoiceMessage(const QString &whereToSwitchOn)
{
    return u"1.您还没有安装语音库，暂时关闭朗读试题功能！\n\n2.安装语音库后，可在"_s + whereToSwitchOn
           + u"里重新开启功能！\n\n3.开启功能后，必须选择新安装的语音库才能正常使用哦！"_s;
}

QString CannotSpeakMessage(const SpeechError &error, const QString &whereToSwitchOn)
{
    switch (error.cause()) {
    case SpeechError::Cause::NoAudioDevice:
        return u"没有找到可用的音频输出设备（声卡、音箱或耳机），听不到朗读，朗读试题已暂时关闭。\n\n"
               "接好音箱或耳机后，可在"_s
               + whereToSwitchOn + u"里重新开启朗读。"_s;
    case SpeechError::Cause::NoVoice:
        return NoVoiceMessage(whereToSwitchOn) + u"\n\n原因："_s + error.message();
    case SpeechError::Cause::Other:
        break;
    }
    return u"无法朗读，朗读试题已暂时关闭。\n\n原因："_s + error.message() + u"\n\n可在"_s + whereToSwitchOn
           + u"里重新开启朗读。"_s;
}

} // namespace VoiceSettings
