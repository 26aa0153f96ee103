#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QAudioSink;
class QBuffer;

// The four packs of spoken "right" / "wrong" prompts compiled into the resources.
namespace SoundPack {

// Pack 0 童声, 1 国语, 2 粤语, 3 英语; any other pack has no sound and gives "".
QString RightSoundName(int pack);
QString WrongSoundName(int pack);
// The resource holding a sound, found by name in any letter case; "" for an unknown name.
QString ResourcePath(const QString &name);
// The pack titles, indexed by pack.
QStringList PackNames();

struct WaveSound
{
    QAudioFormat format;
    QByteArray pcm;
};
// The samples of an uncompressed RIFF WAVE file; nothing for any other data.
std::optional<WaveSound> ReadWave(const QByteArray &file);

} // namespace SoundPack

// Where answer sounds go. Tests put in a fake; the program uses QtSoundPlayer.
class SoundPlayer
{
public:
    SoundPlayer() = default;
    virtual ~SoundPlayer();
    Q_DISABLE_COPY_MOVE(SoundPlayer)

    // Starts the named sound and returns at once, cutting off one still playing.
    virtual void Play(const QString &name) = 0;
    virtual void Stop() = 0;

    static SoundPlayer &Instance();
    // nullptr brings back the real player. The caller keeps ownership.
    static void SetInstance(SoundPlayer *player);
};

// Plays the resource sounds on the default audio output; without one it stays silent.
class QtSoundPlayer final : public SoundPlayer
{
public:
    QtSoundPlayer();
    ~QtSoundPlayer() override;
    Q_DISABLE_COPY_MOVE(QtSoundPlayer)

    void Play(const QString &name) override;
    void Stop() override;

private:
    const SoundPack::WaveSound *sound(const QString &name);

    QHash<QString, SoundPack::WaveSound> m_sounds;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QAudioSink> m_sink;
    bool m_toldSilent = false;
};

// Pack 0..3 plays that pack's prompt; any other pack plays nothing and stops a sound still playing.
void PlayAnswerSound(int pack, bool right);
