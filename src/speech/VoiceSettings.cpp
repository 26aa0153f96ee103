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

} // namespace VoiceSettings
