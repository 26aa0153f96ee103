#include "Platform.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Receives the addresses of the scheme it is registered for.
class UrlCatcher final : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// HOME points at a folder of the test's own while the object lives.
class TemporaryHome
{
public:
    TemporaryHome() : m_oldHome(qgetenv("HOME")), m_oldConfig(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", QFile::encodeName(m_dir.path()));
        qunsetenv("XDG_CONFIG_HOME");
    }
    ~TemporaryHome()
    {
        qputenv("HOME", m_oldHome);
        if (!m_oldConfig.isEmpty())
            qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }
    Q_DISABLE_COPY_MOVE(TemporaryHome)

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    QByteArray m_oldConfig;
};

} // namespace

class tst_Platform final : public QObject
{
    Q_OBJECT

private slots:
    void writeDesktopShortcut_returnsWhereItWrote_data();
    void writeDesktopShortcut_returnsWhereItWrote();
    void openUrl_tellsWhetherItOpened();
};

void tst_Platform::writeDesktopShortcut_returnsWhereItWrote_data()
{
    QTest::addColumn<bool>("desktopBlocked");

    QTest::newRow("desktop folder writable") << false;
    QTest::newRow("a file where the desktop folder should be") << true;
}

void tst_Platform::writeDesktopShortcut_returnsWhereItWrote()
{
#if defined(Q_OS_WIN)
    QSKIP("Launchers are not written on Windows.");
#else
    QFETCH(bool, desktopBlocked);
    TemporaryHome home;
    const QString expected = Platform::DesktopShortcutPath();
    QVERIFY(expected.startsWith(home.path()));
    if (desktopBlocked) {
        QFile blocker(QFileInfo(expected).absolutePath());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }

    const QString written = Platform::WriteDesktopShortcut();
    if (desktopBlocked) {
        QCOMPARE(written, QString());
        return;
    }
    QCOMPARE(written, expected);
    QVERIFY(QFileInfo(written).isAbsolute());
    QVERIFY(QFileInfo(written).isFile());
    QVERIFY(QFileInfo(written).isExecutable());
    QFile file(written);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("[Desktop Entry]\n"));
#endif
}

void tst_Platform::openUrl_tellsWhetherItOpened()
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(u"mohe-test"_s, &catcher, "open");
    const QUrl handled(u"mohe-test://support/1"_s);
    QVERIFY(Platform::OpenUrl(handled));
    QCOMPARE(catcher.opened, QList<QUrl>{handled});
    QDesktopServices::unsetUrlHandler(u"mohe-test"_s);

    // The headless platform the tests run on has no browser.
    QCOMPARE(QGuiApplication::platformName(), u"offscreen"_s);
    QVERIFY(!Platform::OpenUrl(QUrl(u"https://example.org/mohe-jiakao/"_s)));
    QCOMPARE(catcher.opened.size(), 1);
}

QTEST_MAIN(tst_Platform)
#include "tst_Platform.moc"
