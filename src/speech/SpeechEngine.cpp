#include "SpeechEngine.h"

#include "EspeakEngine.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

SpeechEngine *g_override = nullptr;

} // namespace

SpeechEngine &SpeechEngine::Instance()
{
    if (g_override)
        return *g_override;
    // Created on first use and deleted with the application.
    static QPointer<SpeechEngine> engine;
    if (!engine)
        engine = CreateEspeakEngine(QCoreApplication::instance());
    return *engine;
}

void SpeechEngine::SetInstance(SpeechEngine *engine)
{
    g_override = engine;
}
