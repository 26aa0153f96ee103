#include "SoundPack.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

// Records what would have been played.
class FakePlayer final : public SoundPlayer
{
public:
    void Play(const QString &name) override { played.append(name); }
    void Stop() override { ++stops; }

    QStringList played;
    int stops = 0;
};

QByteArray u16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray u32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray chunk(const QByteArray &id, const QByteArray &body)
{
    QByteArray bytes = id + u32(quint32(body.size())) + body;
    if (body.size() % 2)
        bytes.append('\0');
    return bytes;
}

QByteArray fmtChunk(quint16 tag, quint16 channels, quint32 rate, quint16 bits)
{
    const quint16 frame = quint16(channels * bits / 8);
    return chunk("fmt ", u16(tag) + u16(channels) + u32(rate) + u32(rate * frame) + u16(frame) + u16(bits));
}

QByteArray riff(const QByteArray &chunks)
{
    return "RIFF" + u32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

void addSoundRows()
{
    QTest::addColumn<int>("pack");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("seconds");
    QTest::newRow("child right") << 0 << true << u"Child_Right"_s << 1.19;
    QTest::newRow("child wrong") << 0 << false << u"Child_Wrong"_s << 1.17;
    QTest::newRow("chinese right") << 1 << true << u"Chinese_Right"_s << 0.43;
    QTest::newRow("chinese wrong") << 1 << false << u"Chinese_Wrong"_s << 0.41;
    QTest::newRow("yueyu right") << 2 << true << u"Yueyu_Right"_s << 1.12;
    QTest::newRow("yueyu wrong") << 2 << false << u"Yueyu_Wrong"_s << 1.05;
    QTest::newRow("english right") << 3 << true << u"English_Right"_s << 0.59;
    QTest::newRow("english wrong") << 3 << false << u"English_Wrong"_s << 0.69;
}

} // namespace

class tst_SoundPack : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { SoundPlayer::SetInstance(nullptr); }

    void packNames_areTheFourVoices()
    {
        QCOMPARE(SoundPack::PackNames(), QStringList({u"童声"_s, u"国语"_s, u"粤语"_s, u"英语"_s}));
    }

    void answerSound_isTheNamedPrompt_data()
    {
        addSoundRows();
        QTest::newRow("pack past the end") << 4 << true << QString() << 0.0;
        QTest::newRow("negative pack") << -1 << false << QString() << 0.0;
    }
    void answerSound_isTheNamedPrompt()
    {
        QFETCH(int, pack);
        QFETCH(bool, right);
        QFETCH(QString, name);

        QCOMPARE(right ? SoundPack::RightSoundName(pack) : SoundPack::WrongSoundName(pack), name);
        FakePlayer fake;
        SoundPlayer::SetInstance(&fake);
        PlayAnswerSound(pack, right);
        QCOMPARE(fake.played, name.isEmpty() ? QStringList() : QStringList{name});
        QCOMPARE(fake.stops, name.isEmpty() ? 1 : 0);
    }

    void answerSound_resourceIsMonoPcm16k_data() { addSoundRows(); }
    void answerSound_resourceIsMonoPcm16k()
    {
        QFETCH(QString, name);
        QFETCH(double, seconds);

        const QString path = SoundPack::ResourcePath(name);
        QCOMPARE(path, u":/sounds/"_s + name.toUpper() + u".wav"_s);
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("RIFF"));
        QCOMPARE(bytes.mid(8, 4), "WAVE");
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 20), quint16(1));

        const std::optional<SoundPack::WaveSound> wave = SoundPack::ReadWave(bytes);
        QVERIFY(wave);
        QCOMPARE(wave->format.sampleFormat(), QAudioFormat::Int16);
        QCOMPARE(wave->format.channelCount(), 1);
        QCOMPARE(wave->format.sampleRate(), 16000);
        const double length = wave->format.durationForBytes(int(wave->pcm.size())) / 1e6;
        QVERIFY2(qAbs(length - seconds) <= 0.1, qPrintable(u"%1 s"_s.arg(length)));
    }

    void resourcePath_ignoresCase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::newRow("as named") << u"Yueyu_Wrong"_s << u":/sounds/YUEYU_WRONG.wav"_s;
        QTest::newRow("lower") << u"yueyu_wrong"_s << u":/sounds/YUEYU_WRONG.wav"_s;
        QTest::newRow("upper") << u"ENGLISH_RIGHT"_s << u":/sounds/ENGLISH_RIGHT.wav"_s;
        QTest::newRow("unknown") << u"Yueyu"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void resourcePath_ignoresCase()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QCOMPARE(SoundPack::ResourcePath(name), path);
    }

    void readWave_findsChunksAnywhere()
    {
        const QByteArray samples = u16(1) + u16(2) + u16(3);
        const QByteArray file = riff(chunk("LIST", "odd"_ba) + fmtChunk(1, 1, 8000, 16) + chunk("fact", u32(3))
                                     + "data" + u32(1000) + samples);
        const std::optional<SoundPack::WaveSound> wave = SoundPack::ReadWave(file);
        QVERIFY(wave);
        QCOMPARE(wave->format.sampleRate(), 8000);
        QCOMPARE(wave->format.sampleFormat(), QAudioFormat::Int16);
        QCOMPARE(wave->pcm, samples);
    }

    void readWave_rejectsOtherData_data()
    {
        QTest::addColumn<QByteArray>("file");
        const QByteArray data = chunk("data", u16(0) + u16(0));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not riff") << ("RIFX" + riff(fmtChunk(1, 1, 8000, 16) + data).mid(4));
        QTest::newRow("compressed") << riff(fmtChunk(2, 1, 8000, 4) + data);
        QTest::newRow("24-bit") << riff(fmtChunk(1, 1, 8000, 24) + data);
        QTest::newRow("no channels") << riff(fmtChunk(1, 0, 8000, 16) + data);
        QTest::newRow("data before fmt") << riff(data + fmtChunk(1, 1, 8000, 16));
        QTest::newRow("no data") << riff(fmtChunk(1, 1, 8000, 16));
        QTest::newRow("short fmt") << riff(chunk("fmt ", u16(1) + u16(1)) + data);
    }
    void readWave_rejectsOtherData()
    {
        QFETCH(QByteArray, file);
        QVERIFY(!SoundPack::ReadWave(file));
    }

    void realPlayer_returnsAtOnceWithOrWithoutDevice()
    {
        SoundPlayer::SetInstance(nullptr);
        QElapsedTimer timer;
        timer.start();
        for (int pack = -1; pack <= 4; ++pack) {
            PlayAnswerSound(pack, true);
            PlayAnswerSound(pack, false);
        }
        SoundPlayer::Instance().Play(u"no such sound"_s);
        SoundPlayer::Instance().Stop();
        PlayAnswerSound(0, true);
        QVERIFY2(timer.elapsed() < 2000, qPrintable(u"%1 ms"_s.arg(timer.elapsed())));
        // Let any queued audio notification run; the sound is left playing at exit.
        QTest::qWait(100);
    }
};

QTEST_GUILESS_MAIN(tst_SoundPack)
#include "tst_SoundPack.moc"
