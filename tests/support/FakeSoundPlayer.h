#pragma once

#include "SoundPack.h"

#include <QStringList>

// Records the sounds asked for instead of playing them.
class FakeSoundPlayer final : public SoundPlayer
{
public:
    FakeSoundPlayer() { SoundPlayer::SetInstance(this); }
    ~FakeSoundPlayer() override { SoundPlayer::SetInstance(nullptr); }
    void Play(const QString &name) override { played << name; }
    void Stop() override { played << QStringLiteral("<stop>"); }

    QStringList played;
};
