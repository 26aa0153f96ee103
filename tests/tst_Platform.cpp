/*
 * Tests the Platform layer: writing a desktop launcher, building desktop-entry text, opening URLs
 * and where the file dialog keeps its settings. TemporaryHome points HOME at a temporary folder
 * for one test, so launchers and settings files land there and vanish afterwards. startedProgram
 * undoes Exec quoting, so a test can compare the program a desktop would start with the path it
 * asked for. UrlCatcher registers for a private URL scheme to see what OpenUrl passes on. Tests
 * that touch HOME create a TemporaryHome before computing any path.
 */
#include "GlobalHelper.h"
#include "Platform.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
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
    // Each URL delivered to open, in order of arrival; the URL test expects exactly one.
    QList<QUrl> opened;

public slots:
    // setUrlHandler is given this slot by the name "open" and calls it by that name, so renaming
    // it breaks the registration.
    void open(const QUrl &url) { opened.append(url); }
};

// HOME points at a folder of the test's own while the object lives.
class TemporaryHome
{
public:
    // All members, m_dir included, are built before this body runs, so m_dir.path() already names
    // the temporary folder.
    TemporaryHome() : m_oldHome(qgetenv("HOME")), m_oldConfig(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", QFile::encodeName(m_dir.path()));
        // With XDG_CONFIG_HOME unset, config lookups fall back to HOME/.config, which is the path
        // the file dialog test checks.
        qunsetenv("XDG_CONFIG_HOME");
    }
    ~TemporaryHome()
    {
        qputenv("HOME", m_oldHome);
        // XDG_CONFIG_HOME is put back only if it had a value; if it was empty or unset, it stays
        // unset.
        if (!m_oldConfig.isEmpty())
            qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }
    // A copy would restore the environment twice and share one folder.
    Q_DISABLE_COPY_MOVE(TemporaryHome)

    QString path() const { return m_dir.path(); }

private:
    // Destroyed after the destructor body, so the folder and its contents go away after HOME is
    // restored.
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    QByteArray m_oldConfig;
};

// The program path a desktop would start from an Exec value: string escapes
// undone, then %% made %, then the one quoted argument unquoted.
QString startedProgram(QString exec)
{
    QString unescaped;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        if (exec.at(i) == u'\\' && i + 1 < exec.size()) {
            const QChar next = exec.at(++i);
            unescaped += next == u's' ? u' ' : next == u't' ? u'\t' : next == u'n' ? u'\n' : next;
        } else {
            unescaped += exec.at(i);
        }
    }
    // Runs after unescaping. For example, "/home/x/100%%fun" becomes "/home/x/100%fun".
    unescaped.replace(u"%%"_s, u"%"_s);
    // An empty result makes the caller's comparison with the program path fail.
    if (!unescaped.startsWith(u'"') || !unescaped.endsWith(u'"'))
        return {};
    QString argument;
    // Walks the characters between the outer quotes; a backslash makes the next one literal, so
    // "/tmp/a \"q\"" yields /tmp/a "q".
    for (qsizetype i = 1; i + 1 < unescaped.size(); ++i) {
        if (unescaped.at(i) == u'\\')
            ++i;
        else if (unescaped.at(i) == u'"')
            return {}; // an unescaped quote would end the argument early
        argument += unescaped.at(i);
    }
    return argument;
}

} // namespace

class tst_Platform final : public QObject
{
    Q_OBJECT

private slots:
    void writeDesktopShortcut_returnsWhereItWrote_data();
    void writeDesktopShortcut_returnsWhereItWrote();
    void desktopEntry_startsTheProgramFromAnyFolder_data();
    void desktopEntry_startsTheProgramFromAnyFolder();
    void openUrl_tellsWhetherItOpened();
    void fileDialog_remembersItsFolderInTheDataFolder();
};

// Two rows: a desktop folder that can be created, and one whose path is taken by a plain file.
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
    // Read after TemporaryHome is made, so the path lies under the temporary HOME.
    const QString expected = Platform::DesktopShortcutPath();
    QVERIFY(expected.startsWith(home.path()));
    if (desktopBlocked) {
        // The shortcut's parent path is opened as an empty regular file, so the desktop folder
        // cannot be created there.
        QFile blocker(QFileInfo(expected).absolutePath());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }

    const QString written = Platform::WriteDesktopShortcut();
    if (desktopBlocked) {
        // A failed write is reported as an empty string, not a path.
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

void tst_Platform::desktopEntry_startsTheProgramFromAnyFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("writable");

    // The rows marked false contain \n, \r or U+2028, which DesktopEntryText must refuse; the
    // others carry spaces, percent signs, quotes, $ and backslashes that must survive quoting.
    QTest::newRow("plain") << u"/opt/mohe"_s << true;
    QTest::newRow("percent codes") << u"/home/学员/驾考 100%fun %f %U"_s << true;
    QTest::newRow("shell characters") << u"/tmp/a \"quoted\" $HOME `id` back\\slash"_s << true;
    QTest::newRow("tab and spaces") << u"/tmp/  two\tparts  "_s << true;
    QTest::newRow("key injection") << u"/tmp/x\nExec=rm -rf ~"_s << false;
    QTest::newRow("carriage return") << u"/tmp/x\ry"_s << false;
    QTest::newRow("line separator") << u"/tmp/x\u2028y"_s << false;
}

void tst_Platform::desktopEntry_startsTheProgramFromAnyFolder()
{
    QFETCH(QString, folder);
    QFETCH(bool, writable);
    const QString program = folder + u"/mohe-jiakao"_s;

    QString why;
    // why is filled with the reason when the text is refused; on success it serves only as the
    // failure message.
    const QString entry = Platform::DesktopEntryText(program, folder, &why);
    if (!writable) {
        QVERIFY(entry.isEmpty());
        QVERIFY(why.contains(u"换行"_s));
        return;
    }
    QVERIFY2(!entry.isEmpty(), qPrintable(why));

    const QStringList lines = entry.split(u'\n', Qt::SkipEmptyParts);
    // Exactly one Exec line, so a folder name cannot add a second key line.
    QCOMPARE(lines.filter(QRegularExpression(u"^Exec="_s)).size(), 1);
    const QString exec = lines.filter(QRegularExpression(u"^Exec="_s)).first().mid(5);
    // Round trip: unquoting the Exec value must give back the exact program path.
    QCOMPARE(startedProgram(exec), program);

    // The validator check runs only when the tool is on PATH; otherwise the test skips after the
    // round-trip checks have passed.
    const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed");
    QTemporaryDir dir;
    QFile file(dir.filePath(u"mohe-jiakao.desktop"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(entry.toUtf8());
    file.close();
    QProcess validate;
    validate.start(validator, {file.fileName()});
    QVERIFY(validate.waitForFinished());
    const QString said = QString::fromUtf8(validate.readAllStandardOutput() + validate.readAllStandardError());
    // Exit code 0 is not enough; the word "error" anywhere in the output also fails the test.
    QVERIFY2(validate.exitCode() == 0 && !said.contains(u"error"_s), qPrintable(said));
}

void tst_Platform::openUrl_tellsWhetherItOpened()
{
    UrlCatcher catcher;
    // Routes the private scheme to the catcher, so OpenUrl succeeds without any outside program.
    QDesktopServices::setUrlHandler(u"mohe-test"_s, &catcher, "open");
    const QUrl handled(u"mohe-test://support/1"_s);
    QVERIFY(Platform::OpenUrl(handled));
    QCOMPARE(catcher.opened, QList<QUrl>{handled});
    // Unset before the second half, so the https URL cannot reach the catcher.
    QDesktopServices::unsetUrlHandler(u"mohe-test"_s);

    // The headless platform the tests run on has no browser.
    QCOMPARE(QGuiApplication::platformName(), u"offscreen"_s);
    // With no browser on the offscreen platform, OpenUrl must return false; the catcher still
    // holds only the first URL.
    QVERIFY(!Platform::OpenUrl(QUrl(u"https://example.org/mohe-jiakao/"_s)));
    QCOMPARE(catcher.opened.size(), 1);
}

void tst_Platform::fileDialog_remembersItsFolderInTheDataFolder()
{
    TemporaryHome home;
    QTemporaryDir data;
    // Set before KeepToolkitSettingsInDataFolder runs; the checks below expect the settings file
    // to appear in this folder.
    qputenv("MOHE_DATA_DIR", QFile::encodeName(data.path()));
    GlobalHelper::KeepToolkitSettingsInDataFolder();
    {
        QFileDialog dialog(nullptr, u"导出"_s, home.path());
        // Using Qt's own dialog is what makes it write QtProject.conf.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
    } // the dialog writes its settings as it goes
    qunsetenv("MOHE_DATA_DIR");
    // The file must be absent from the temporary home's config folder and present in the data
    // folder.
    QVERIFY(!QFileInfo::exists(home.path() + u"/.config/QtProject.conf"_s));
    QVERIFY(QFileInfo::exists(data.filePath(u"QtProject.conf"_s)));
}

QTEST_MAIN(tst_Platform)
#include "tst_Platform.moc"
