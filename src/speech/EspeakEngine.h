#pragma once

class QObject;
class SpeechEngine;

// The espeak-ng engine with its Mandarin voices, playing on the default audio output.
SpeechEngine *CreateEspeakEngine(QObject *parent);
