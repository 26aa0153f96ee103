#pragma once

#include "SpeechEngine.h"

#include <QString>

// The speech side of the settings: the voice query kept in memory, and
// applying the stored voice to the engine.
namespace VoiceSettings {

// "name=" followed by the chosen voice's description.
QString VoiceQuery();
void SetVoiceQuery(const QString &voiceDescription);

// Chooses the stored voice (the caller has set the voice query from it) (or the first Chinese one), then sets volume and
// rate from the settings. Throws SpeechError; volume and rate are then not set.
void ApplyStoredVoice();

// Turns the read-aloud feature off in memory and in the settings file.
void SwitchReadAloudOff();

// The message shown when the engine cannot read; the second line names where
// the feature is switched on again.
QString NoVoiceMessage(const QString &whereToSwitchOn);

// Why reading aloud stopped, by its real cause: no audio output device, no
// Mandarin voice, or the engine's own reason; whereToSwitchOn names where the
// feature is switched on again.
QString CannotSpeakMessage(const SpeechError &error, const QString &whereToSwitchOn);

} // namespace VoiceSettings
