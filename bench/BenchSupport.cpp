/*
 * Helpers shared by the benches: a median and a fixed-width report line for timings, a bank built
 * from question text files by the external builder, and a keyed connection with a statement runner
 * for the floor figures. BenchDataFolder is meant to live as long as a bench's windows. It closes
 * every program connection when it starts and when it ends, and on the way out it puts back the
 * data folder variable, the settings and the current bank.
 */
#include "BenchSupport.h"

#include "KeyedOpen.h"
#include "Sqlite/SqliteDatabase.h"
#include "mohe_config.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    // Takes the value at index size/2 of the sorted copy, so an even count gives the upper middle
    // value: {4,1,3,2} sorts to {1,2,3,4} and yields 3. An empty list gives 0.
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

void Report(const char *what, double ms, const char *against, double baseMs)
{
    // The ratio is printed as 0 when the base is not positive, so a zero floor never divides.
    std::printf("  %-44s %9.3f ms   %-34s %9.3f ms   ratio %7.2f\n", what, ms, against, baseMs,
                baseMs > 0 ? ms / baseMs : 0.0);
}

bool BuildBenchBank(const QString &root, const QMap<QString, QString> &questionFiles)
{
    QDir().mkpath(root + u"/bank/questions"_s);
    QDir().mkpath(root + u"/bank/pictures"_s);
    for (auto it = questionFiles.cbegin(); it != questionFiles.cend(); ++it) {
        QFile file(root + u"/bank/questions/"_s + it.key() + u".txt"_s);
        // Each map key becomes the file name key + ".txt". The first open or write that fails ends
        // the whole build with false.
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value().toUtf8()) < 0)
            return false;
    }
    QProcess build;
    // Merged channels let readAll below return the builder's stdout and stderr together.
    build.setProcessChannelMode(QProcess::MergedChannels);
    build.start(QStringLiteral(MOHE_BANKBUILD), {u"--bank"_s, root + u"/bank"_s, u"--schema"_s,
                                                  QStringLiteral(MOHE_SCHEMA), u"--out"_s, root + u"/Data"_s});
    // Waits at most 600000 ms, that is ten minutes, for the builder.
    build.waitForFinished(600000);
    if (build.exitCode() != 0)
        std::fprintf(stderr, "%s\n", build.readAll().constData());
    // Success needs both a normal exit and exit code 0, so a crash counts as failure even when its
    // code reads 0.
    return build.exitStatus() == QProcess::NormalExit && build.exitCode() == 0;
}

sqlite3 *OpenKeyed(const QString &path)
{
    KeyedOpen opened(path, QByteArrayLiteral(MOHE_BANK_KEY), KeyedOpen::Access::ReadWrite);
    // Nothing to measure on a bank that does not open.
    if (!opened.ok())
        qFatal("%s: %s", qPrintable(path), qPrintable(opened.detail()));
    // The caller closes the returned handle with sqlite3_close, as every bench here does.
    return opened.take();
}

int RunQuery(sqlite3 *db, const QString &sql, const QVariantList &params)
{
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr);
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &value = params.at(i);
        const int type = value.typeId();
        // Only Int and LongLong variants are bound as integers; anything else, doubles included,
        // goes through toString as text. Parameter slots are 1-based, hence i + 1.
        if (type == QMetaType::Int || type == QMetaType::LongLong) {
            sqlite3_bind_int64(stmt, i + 1, value.toLongLong());
        } else {
            const QByteArray text = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because text is destroyed at the end
            // of this iteration.
            sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        // Fetching every column as text makes the timing include reading each value, not only
        // stepping.
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            sqlite3_column_text(stmt, i);
        ++rows;
    }
    sqlite3_finalize(stmt);
    return rows;
}

// The initialisers save the data folder variable, the settings and the current bank before the
// body changes any of them.
BenchDataFolder::BenchDataFolder(const QString &workDir)
    : m_previousDataDir(qgetenv("MOHE_DATA_DIR")),
      m_settings(Settings),
      m_bank(CurrentBank),
      m_dbPath(workDir + u"/Data/Data.dll"_s)
{
    // Closing before the variable changes leaves no connection open on the previous data folder.
    SqliteDatabase::CloseAll();
    qputenv("MOHE_DATA_DIR", QFile::encodeName(workDir + u"/Data"_s));
    SetCurrentBank(1);
}

BenchDataFolder::~BenchDataFolder()
{
    // Puts back what the constructor saved, then closes the connections that were opened on
    // workDir/Data.
    Settings = m_settings;
    CurrentBank = m_bank;
    SqliteDatabase::CloseAll();
    // An unset variable reads as empty here, so an empty previous value is restored by unsetting.
    if (m_previousDataDir.isEmpty())
        qunsetenv("MOHE_DATA_DIR");
    else
        qputenv("MOHE_DATA_DIR", m_previousDataDir);
}

// Every override is empty, so a window calling its host has no effect outside itself.
void NoHost::ShowCartTitle() {}
void NoHost::StartWholeBankPractice(bool) {}
void NoHost::setStringGridContent(const QString &) {}
void NoHost::AppendModeText(const QString &) {}
void NoHost::SetOfferResume(bool) {}
void NoHost::SetAutoSetIsWrongFalse() {}
void NoHost::ReadTest(const QString &) {}
