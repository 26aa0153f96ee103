#include "EspeakEngine.h"
#include "SpeechEngine.h"

// Being written: see the speech engine work in progress.
SpeechEngine *CreateEspeakEngine(QObject *)
{
    throw SpeechError(QStringLiteral("speech engine not built yet"));
}
