#include "SoundPack.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QtEndian>

#include <array>

using namespace Qt::StringLiterals;

// Q_INIT_RESOURCE declares a function of that name, so it must be used outside any namespace.
static bool initSoundResources()
{
    Q_INIT_RESOURCE(sounds);
    return true;
}

namespace {

Q_LOGGING_CATEGORY(lcSound, "mohe.sound", QtWarningMsg)

struct Pack
{
    QString title;
    QString right;
    QString wrong;
};

const std::array<Pack, 4> &packs()
{
    static const std::array<Pack, 4> table{{
        {u"童声"_s, u"Child_Right"_s, u"Child_Wrong"_s},
        {u"国语"_s, u"Chinese_Right"_s, u"Chinese_Wrong"_s},
        {u"粤语"_s, u"Yueyu_Right"_s, u"Yueyu_Wrong"_s},
        {u"英语"_s, u"English_Right"_s, u"English_Wrong"_s},
    }};
    return table;
}

const Pack *packAt(int pack)
{
    if (pack < 0 || pack >= int(packs().size()))
        return nullptr;
    return &packs()[size_t(pack)];
}

quint16 readU16(const char *at)
{
    return qFromLittleEndian<quint16>(at);
}

quint32 readU32(const char *at)
{
    return qFromLittleEndian<quint32>(at);
}

QAudioFormat::SampleFormat sampleFormat(quint16 tag, quint16 bits)
{
    constexpr quint16 integer = 1;
    constexpr quint16 floating = 3;
    if (tag == integer && bits == 8)
        return QAudioFormat::UInt8;
    if (tag == integer && bits == 16)
        return QAudioFormat::Int16;
    if (tag == integer && bits == 32)
        return QAudioFormat::Int32;
    if (tag == floating && bits == 32)
        return QAudioFormat::Float;
    return QAudioFormat::Unknown;
}

SoundPlayer *g_chosenPlayer = nullptr;
QtSoundPlayer *g_realPlayer = nullptr;

void deleteRealPlayer()
{
    delete g_realPlayer;
    g_realPlayer = nullptr;
}

} // namespace

namespace SoundPack {

QString RightSoundName(int pack)
{
    const Pack *found = packAt(pack);
    return found ? found->right : QString();
}

QString WrongSoundName(int pack)
{
    const Pack *found = packAt(pack);
    return found ? found->wrong : QString();
}

QString ResourcePath(const QString &name)
{
    static const bool registered = initSoundResources();
    Q_UNUSED(registered)
    for (const Pack &pack : packs()) {
        for (const QString &known : {pack.right, pack.wrong}) {
            if (known.compare(name, Qt::CaseInsensitive) == 0)
                return u":/sounds/"_s + known.toUpper() + u".wav"_s;
        }
    }
    return QString();
}

QStringList PackNames()
{
    QStringList names;
    for (const Pack &pack : packs())
        names.append(pack.title);
    return names;
}

std::optional<WaveSound> ReadWave(const QByteArray &file)
{
    constexpr qsizetype chunkHeader = 8;
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        return std::nullopt;

    std::optional<QAudioFormat> format;
    qsizetype at = 12;
    while (at + chunkHeader <= file.size()) {
        const QByteArray id = file.mid(at, 4);
        const qsizetype bodyAt = at + chunkHeader;
        const qsizetype available = file.size() - bodyAt;
        // A writer that could not seek back leaves the size too large; take what is there.
        const qsizetype size = qMin(qsizetype(readU32(file.constData() + at + 4)), available);
        const char *body = file.constData() + bodyAt;
        if (id == "fmt ") {
            if (size < 16)
                return std::nullopt;
            quint16 tag = readU16(body);
            const quint16 channels = readU16(body + 2);
            const quint32 rate = readU32(body + 4);
            const quint16 bits = readU16(body + 14);
            constexpr quint16 extensible = 0xFFFE;
            // The real tag is the start of the sub-format GUID after cbSize, valid bits and channel mask.
            if (tag == extensible) {
                if (size < 26)
                    return std::nullopt;
                tag = readU16(body + 24);
            }
            const QAudioFormat::SampleFormat sample = sampleFormat(tag, bits);
            if (sample == QAudioFormat::Unknown || channels == 0 || rate == 0 || rate > 1'000'000)
                return std::nullopt;
            format.emplace();
            format->setSampleFormat(sample);
            format->setChannelCount(channels);
            format->setSampleRate(int(rate));
        } else if (id == "data") {
            if (!format)
                return std::nullopt;
            const qsizetype frame = format->bytesPerFrame();
            return WaveSound{*format, file.mid(bodyAt, size - size % frame)};
        }
        // Chunks are padded to an even length.
        at = bodyAt + size + (size & 1);
    }
    return std::nullopt;
}

} // namespace SoundPack

SoundPlayer::~SoundPlayer() = default;

SoundPlayer &SoundPlayer::Instance()
{
    if (g_chosenPlayer)
        return *g_chosenPlayer;
    if (!g_realPlayer) {
        g_realPlayer = new QtSoundPlayer;
        // Audio streams must close while the application, and the audio service behind it, still exist.
        qAddPostRoutine(deleteRealPlayer);
    }
    return *g_realPlayer;
}

void SoundPlayer::SetInstance(SoundPlayer *player)
{
    g_chosenPlayer = player;
}

QtSoundPlayer::QtSoundPlayer() = default;

QtSoundPlayer::~QtSoundPlayer()
{
    Stop();
}

void QtSoundPlayer::Play(const QString &name)
{
    Stop();
    if (!QCoreApplication::instance())
        return;
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull()) {
        if (!m_toldSilent)
            qCInfo(lcSound) << "No audio output; answer sounds stay silent.";
        m_toldSilent = true;
        return;
    }
    const SoundPack::WaveSound *wave = sound(name);
    if (!wave)
        return;

    m_buffer = std::make_unique<QBuffer>();
    m_buffer->setData(wave->pcm);
    m_buffer->open(QIODevice::ReadOnly);
    m_sink = std::make_unique<QAudioSink>(output, wave->format);
    // The sink is left idle when the buffer runs out: the audio service may
    // still be playing the end of the sound then.
    m_sink->start(m_buffer.get());
    if (m_sink->error() != QAudio::NoError) {
        if (!m_toldSilent)
            qCWarning(lcSound) << "The audio output refused to play; answer sounds stay silent for now.";
        m_toldSilent = true;
        Stop();
    }
}

void QtSoundPlayer::Stop()
{
    if (m_sink)
        m_sink->stop();
    m_sink.reset();
    m_buffer.reset();
}

const SoundPack::WaveSound *QtSoundPlayer::sound(const QString &name)
{
    const QString path = SoundPack::ResourcePath(name);
    if (path.isEmpty())
        return nullptr;
    auto cached = m_sounds.constFind(path);
    if (cached == m_sounds.constEnd()) {
        QFile file(path);
        std::optional<SoundPack::WaveSound> wave;
        if (file.open(QIODevice::ReadOnly))
            wave = SoundPack::ReadWave(file.readAll());
        if (!wave || wave->pcm.isEmpty())
            qCWarning(lcSound) << "Cannot read the sound" << path;
        // A sound that cannot be read is kept empty so it is reported once.
        cached = m_sounds.insert(path, wave.value_or(SoundPack::WaveSound{}));
    }
    return cached->pcm.isEmpty() ? nullptr : &*cached;
}

void PlayAnswerSound(int pack, bool right)
{
    const QString name = right ? SoundPack::RightSoundName(pack) : SoundPack::WrongSoundName(pack);
    if (name.isEmpty())
        SoundPlayer::Instance().Stop();
    else
        SoundPlayer::Instance().Play(name);
}
