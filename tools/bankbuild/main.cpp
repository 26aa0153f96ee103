// bankbuild: turns the text sources of the question bank into the program's data
// folder (Data.dll, Pic1/, Pic4/). Stops at the first fault with file:line: message.
// With --export it goes the other way: the questions and the undrawn pictures of a
// data folder back into text sources.

#include "BankExport.h"
#include "BankSource.h"
#include "BankWriter.h"
#include "mohe_config.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

// Prints message on stderr in the local 8-bit encoding and returns exit code 1 for main to pass
// on.
static int fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    return 1;
}

int main(int argc, char *argv[])
{
    // Rendering pictures needs fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Constructed after QT_QPA_PLATFORM is set, because the platform plugin is chosen when the
    // application object is created.
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Builds the question bank from its text sources."_s);
    parser.addHelpOption();
    parser.addOption({u"bank"_s, u"Source folder holding questions/ and pictures/ (and schema.sql)."_s, u"dir"_s});
    parser.addOption({u"schema"_s, u"Schema file (default: <bank>/schema.sql)."_s, u"file"_s});
    parser.addOption({u"out"_s, u"Data folder to write Data.dll, Pic1/ and Pic4/ into."_s, u"dir"_s});
    parser.addOption({u"export"_s, u"Data folder whose Data.dll (only read) is written back as sources into --bank."_s,
                      u"dir"_s});
    parser.addOption({u"sources"_s, u"With --export: a bank folder whose pictures/ drawings count as present."_s,
                      u"dir"_s});
    parser.addOption({u"force"_s, u"With --export: overwrite question files already in <bank>/questions."_s});
    parser.addOption({u"wait"_s, u"Seconds to wait for a Data.dll in use by another program (default 10)."_s,
                      u"seconds"_s});
    parser.process(app);
    // Export mode reads a data folder and writes sources into --bank; --out and --schema belong to
    // building and are refused here.
    if (parser.isSet(u"export"_s)) {
        if (!parser.isSet(u"bank"_s) || parser.isSet(u"out"_s) || parser.isSet(u"schema"_s))
            return fail(u"usage: bankbuild --export <data dir> --bank <dir> [--sources <dir>] [--force]"_s);
        const ExportRequest request{parser.value(u"export"_s), parser.value(u"bank"_s), parser.value(u"sources"_s),
                                    QByteArrayLiteral(MOHE_BANK_KEY), parser.isSet(u"force"_s)};
        ExportSummary summary;
        QString error;
        if (!BankExport::exportBank(request, summary, error))
            return fail(u"bankbuild: "_s + error);
        // Warnings do not fail the export; each goes to stderr before the summary line.
        for (const QString &warning : std::as_const(summary.warnings))
            std::fprintf(stderr, "bankbuild: warning: %s\n", warning.toLocal8Bit().constData());
        std::printf("bankbuild: exported %d questions in %d tables and copied %d pictures -> %s\n", summary.questions,
                    summary.tables, summary.pictures, QFile::encodeName(QDir(request.bankDir).absolutePath()).constData());
        return 0;
    }
    BuildOptions options;
    bool waitOk = true;
    // --wait takes fractional seconds from 0 to 3600, so 2.5 gives 2500 ms; an unparsable or
    // out-of-range value clears waitOk and ends in the usage text, and without --wait the
    // BuildOptions default holds.
    if (parser.isSet(u"wait"_s)) {
        const double seconds = parser.value(u"wait"_s).toDouble(&waitOk);
        waitOk = waitOk && seconds >= 0 && seconds <= 3600;
        options.busyTimeoutMs = waitOk ? int(seconds * 1000) : 0;
    }
    // Build mode needs --bank and --out and refuses the export-only options.
    if (!parser.isSet(u"bank"_s) || !parser.isSet(u"out"_s) || parser.isSet(u"sources"_s) || parser.isSet(u"force"_s)
        || !waitOk)
        return fail(u"usage: bankbuild --bank <dir> [--schema <file>] --out <dir> [--wait <seconds>]\n"
                    "       bankbuild --export <data dir> --bank <dir> [--sources <dir>] [--force]"_s);

    const QDir bank(parser.value(u"bank"_s));
    const QString schemaPath = parser.isSet(u"schema"_s) ? parser.value(u"schema"_s) : bank.filePath(u"schema.sql"_s);
    QFile schemaFile(schemaPath);
    if (!schemaFile.open(QIODevice::ReadOnly))
        return fail(u"%1: %2"_s.arg(schemaPath, schemaFile.errorString()));
    const QString schema = QString::fromUtf8(schemaFile.readAll());

    const QString questionDir = bank.filePath(u"questions"_s);
    const QString pictureDir = bank.filePath(u"pictures"_s);
    const QStringList known = BankSource::tableNames();
    // Any .txt file whose name, without its four-character extension, is not a known table stops
    // the build before anything is parsed.
    for (const QString &file : QDir(questionDir).entryList({u"*.txt"_s}, QDir::Files)) {
        if (!known.contains(file.chopped(4)))
            return fail(u"%1: not a chapter table of the bank"_s.arg(file));
    }

    QList<SourceTable> tables;
    // Tables are parsed in the order tableNames() gives, and the first parse error stops the build
    // with its file:line message.
    for (const QString &tableName : known) {
        const QString path = questionDir + u'/' + tableName + u".txt"_s;
        if (!QFile::exists(path))
            continue; // an empty chapter
        SourceTable table;
        SourceError error;
        if (!BankSource::parseFile(path, tableName, pictureDir, table, error))
            return fail(error.toString());
        tables << table;
    }

    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(parser.value(u"out"_s)))
        return fail(u"%1: cannot create the folder"_s.arg(parser.value(u"out"_s)));
    const QDir out(parser.value(u"out"_s));
    QString error;
    // The pictures change only together with a new Data.dll.
    CarryOver carried;
    // Pictures are rendered into the .new folders first, and the database is written only if that
    // worked. If either step fails, the .new folders are discarded so Pic1 and Pic4 stay as they
    // were; placePictures runs only after the new Data.dll is in place.
    if (!BankWriter::renderPictures(tables, pictureDir, out.absolutePath(), error)
        || !BankWriter::writeDatabase(schema, tables, out.filePath(u"Data.dll"_s), QByteArrayLiteral(MOHE_BANK_KEY),
                                      options, carried, error)) {
        BankWriter::discardPictures(out.absolutePath());
        return fail(error);
    }
    if (!BankWriter::placePictures(out.absolutePath(), error))
        return fail(error);
    // The carried counts are reported only when a previous bank was read.
    if (carried.fromPrevious)
        std::printf("bankbuild: carried over %d answer marks (%d of them by id, the question text having changed) "
                    "and %d exam scores from the previous Data.dll\n",
                    carried.marks, carried.marksById, carried.scores);
    // The set-aside path is non-empty only when the previous file could not be opened with the
    // key.
    if (!carried.setAside.isEmpty())
        std::printf("bankbuild: the previous Data.dll could not be opened as a bank (corrupt, empty or not encrypted "
                    "with this key); it was kept unchanged as %s and a new bank was built\n",
                    QFile::encodeName(carried.setAside).constData());

    // The question total is summed over parsed tables only, so a chapter without a source file
    // adds nothing to either count.
    qsizetype count = 0;
    for (const SourceTable &table : tables)
        count += table.questions.size();
    std::printf("bankbuild: %lld questions in %lld tables -> %s\n", qlonglong(count), qlonglong(tables.size()),
                QFile::encodeName(out.absolutePath()).constData());
    return 0;
}
