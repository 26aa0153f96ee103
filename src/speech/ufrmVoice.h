#pragma once

#include "ufrmBase.h"

class QCheckBox;
class QComboBox;
class QSlider;

// Voice and sound settings: read-aloud on or off, voice, volume, rate and the
// answer sound pack. Every change applies at once and is stored.
class TfrmVoice final : public TfrmBase
{
    Q_OBJECT
public:
    explicit TfrmVoice(QWidget *owner);

    // The read step failed elsewhere: show the feature as switched off.
    void ReadAloudSwitchedOff();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void chkReadTestClick();
    void cbbVoiceChange();
    void trckbrVolumeChange();
    void trckbrRateChange();
    void cbbSoundChange();
    void EnableVoiceControls();
    void ShowSaved();

    QCheckBox *chkReadTest = nullptr;
    QComboBox *cbbVoice = nullptr;
    QSlider *trckbrVolume = nullptr;
    QSlider *trckbrRate = nullptr;
    QComboBox *cbbSound = nullptr;
    bool m_loading = false; // true while showing fills the controls
};
