#include "ufrmVoice.h"

#include "DialogHelper.h"
#include "SettingsStore.h"
#include "SoundPack.h"
#include "SpeechEngine.h"
#include "VoiceSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QSlider>
#include <QTime>

using namespace Qt::StringLiterals;

namespace {

// A track bar with its three scale captions above it.
QWidget *scaled(QSlider *slider, const QStringList &marks, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(0);
    const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int i = 0; i < 3; ++i) {
        auto *mark = new QLabel(marks.at(i), box);
        mark->setStyleSheet(u"color: red; font-weight: bold;"_s);
        grid->addWidget(mark, 0, 0, aligns[i]);
    }
    slider->setParent(box);
    grid->addWidget(slider, 1, 0);
    return box;
}

} // namespace

TfrmVoice::TfrmVoice(QWidget *owner) : TfrmBase(owner)
{
    setObjectName(u"frmVoice"_s);
    setWindowTitle(u"语音设置"_s);
    QFont font(u"Tahoma"_s);
    font.setPixelSize(15);
    setFont(font);

    chkReadTest = new QCheckBox(u"开启朗读试题功能"_s, this);
    chkReadTest->setObjectName(u"chkReadTest"_s);
    chkReadTest->setChecked(true);
    cbbVoice = new QComboBox(this);
    cbbVoice->setObjectName(u"cbbVoice"_s);
    cbbVoice->setEditable(false);
    trckbrVolume = new QSlider(Qt::Horizontal, this);
    trckbrVolume->setObjectName(u"trckbrVolume"_s);
    trckbrVolume->setRange(0, 100);
    trckbrVolume->setSingleStep(1);
    trckbrRate = new QSlider(Qt::Horizontal, this);
    trckbrRate->setObjectName(u"trckbrRate"_s);
    trckbrRate->setRange(-10, 10);
    trckbrRate->setSingleStep(1);
    trckbrRate->setPageStep(1);
    trckbrRate->setTickPosition(QSlider::TicksBelow);
    cbbSound = new QComboBox(this);
    cbbSound->setObjectName(u"cbbSound"_s);
    cbbSound->addItems(SoundPack::PackNames());
    cbbSound->setToolTip(u"语音提示功能，提示“正确”或“错误”语音"_s);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(24, 20, 24, 20);
    grid->setVerticalSpacing(18);
    grid->addWidget(chkReadTest, 0, 0, 1, 2);
    grid->addWidget(new QLabel(u"播音人："_s, this), 1, 0);
    grid->addWidget(cbbVoice, 1, 1);
    grid->addWidget(new QLabel(u"音    量："_s, this), 2, 0);
    grid->addWidget(scaled(trckbrVolume, {u"0"_s, u"50"_s, u"100"_s}, this), 2, 1);
    grid->addWidget(new QLabel(u"语    速："_s, this), 3, 0);
    grid->addWidget(scaled(trckbrRate, {u"-10"_s, u"0"_s, u"10"_s}, this), 3, 1);
    grid->addWidget(new QLabel(u"语音判题："_s, this), 4, 0);
    grid->addWidget(cbbSound, 4, 1);
    grid->setColumnMinimumWidth(1, 340);

    connect(chkReadTest, &QCheckBox::clicked, this, &TfrmVoice::chkReadTestClick);
    connect(cbbVoice, &QComboBox::currentIndexChanged, this, &TfrmVoice::cbbVoiceChange);
    connect(trckbrVolume, &QSlider::valueChanged, this, &TfrmVoice::trckbrVolumeChange);
    connect(trckbrRate, &QSlider::valueChanged, this, &TfrmVoice::trckbrRateChange);
    connect(cbbSound, &QComboBox::currentIndexChanged, this, &TfrmVoice::cbbSoundChange);
}

void TfrmVoice::showEvent(QShowEvent *event)
{
    FormShow();
    TfrmBase::showEvent(event);
}

void TfrmVoice::FormShow()
{
    m_loading = true;
    cbbVoice->clear();
    QString notListed;
    try {
        for (const SpeechVoice &voice : SpeechEngine::Instance().ChineseVoices())
            cbbVoice->addItem(voice.description);
    } catch (const SpeechError &error) {
        notListed = VoiceSettings::CannotSpeakMessage(error, u"【系统设置】"_s);
    }
    if (!notListed.isEmpty()) {
        m_loading = false;
        chkReadTest->setChecked(false);
        chkReadTestClick();
        DialogHelper::ShowNotice(notListed);
        m_loading = true;
    }
    cbbSound->setCurrentIndex(Settings.Sound);
    chkReadTest->setChecked(Settings.IsOpenRead);
    trckbrVolume->setValue(Settings.Volume);
    trckbrRate->setValue(Settings.Rate);
    int selected = -1;
    for (int i = 0; i < cbbVoice->count(); ++i) {
        if (u"name="_s + cbbVoice->itemText(i) == VoiceSettings::VoiceQuery())
            selected = i;
    }
    cbbVoice->setCurrentIndex(selected);
    EnableVoiceControls();
    m_loading = false;
}

void TfrmVoice::ReadAloudSwitchedOff()
{
    m_loading = true;
    chkReadTest->setChecked(false);
    EnableVoiceControls();
    m_loading = false;
}

void TfrmVoice::EnableVoiceControls()
{
    const bool on = chkReadTest->isChecked();
    cbbVoice->setEnabled(on);
    trckbrVolume->setEnabled(on);
    trckbrRate->setEnabled(on);
}

void TfrmVoice::chkReadTestClick()
{
    EnableVoiceControls();
    SettingsStore::Write(&TSettings::IsOpenRead, chkReadTest->isChecked());
    ShowSaved();
}

void TfrmVoice::cbbVoiceChange()
{
    if (m_loading || cbbVoice->currentIndex() < 0)
        return;
    const QString voice = cbbVoice->currentText();
    Settings.Voice = voice;
    VoiceSettings::SetVoiceQuery(voice);
    try {
        SpeechEngine::Instance().ChooseVoice(voice);
    } catch (const SpeechError &error) {
        DialogHelper::ShowError(error.message());
        return;
    }
    SettingsStore::Write(&TSettings::Voice, voice);
    ShowSaved();
}

void TfrmVoice::trckbrVolumeChange()
{
    if (m_loading)
        return;
    Settings.Volume = trckbrVolume->value();
    try {
        SpeechEngine::Instance().SetVolume(Settings.Volume);
    } catch (const SpeechError &error) {
        DialogHelper::ShowError(error.message());
        return;
    }
    SettingsStore::Write(&TSettings::Volume, Settings.Volume);
    ShowSaved();
}

void TfrmVoice::trckbrRateChange()
{
    if (m_loading)
        return;
    Settings.Rate = trckbrRate->value();
    try {
        SpeechEngine::Instance().SetRate(Settings.Rate);
    } catch (const SpeechError &error) {
        DialogHelper::ShowError(error.message());
        return;
    }
    SettingsStore::Write(&TSettings::Rate, Settings.Rate);
    ShowSaved();
}

void TfrmVoice::cbbSoundChange()
{
    if (m_loading)
        return;
    SettingsStore::Write(&TSettings::Sound, cbbSound->currentIndex());
    ShowSaved();
}

void TfrmVoice::ShowSaved()
{
    setWindowTitle(u"语音设置  修改成功 "_s + QLocale().toString(QTime::currentTime(), QLocale::LongFormat));
}
