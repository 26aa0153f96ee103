/*
 * Turns a keyed bank database back into text question files and picture files. ReadOnlyDb opens
 * the bank through KeyedOpen, lists its tables once, and returns query results as rows of text.
 * exportBank walks the known chapter tables in id order and builds each file's text from headerOf
 * and recordOf. Along the way it warns about id gaps and missing pictures, and it collects the
 * pictures that have no drawn source. Everything is read and checked before anything is written.
 * Only then are the folders created, the question files saved through QSaveFile, and the pictures
 * copied where their bytes differ.
 */
#include "BankExport.h"
#include "BankSource.h"
#include "KeyedOpen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSaveFile>
#include <QSet>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace BankExport {

namespace {

// A read-only handle on the data folder's bank.
class ReadOnlyDb
{
public:
    ~ReadOnlyDb()
    {
        // m_db stays null when opening failed, so there is then nothing to close.
        if (m_db)
            sqlite3_close(m_db);
    }
    // The KeyedOpen detail is kept as the error text for when no handle came back. The table list
    // is read once so that hasTable needs no query. Success needs that listing to run without
    // fault and to find at least one table, so a file that opens but cannot be listed, or lists
    // nothing, counts as unreadable.
    bool open(const QString &path, const QByteArray &key)
    {
        KeyedOpen opened(path, key, KeyedOpen::Access::ReadOnly);
        m_openError = opened.detail();
        m_db = opened.take();
        if (!m_db)
            return false;
        const QList<QStringList> rows = select("SELECT name FROM sqlite_master WHERE type = 'table'");
        for (const QStringList &row : rows)
            m_tables.insert(row.value(0));
        return m_ok && !m_tables.isEmpty();
    }
    bool hasTable(const QString &name) const { return m_tables.contains(name); }
    bool ok() const { return m_ok; }
    // With a handle this is SQLite's latest message; without one it is the detail kept from the
    // open.
    QString error() const { return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : m_openError; }

    // Every row of a query as text (NULL reads as empty); m_ok turns false on a fault.
    QList<QStringList> select(const QByteArray &sql, const QString &bound = {})
    {
        QList<QStringList> rows;
        sqlite3_stmt *stmt = nullptr;
        // A prepare fault returns no rows. m_ok never turns back to true, so ok() reports any
        // fault since open.
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            m_ok = false;
            return rows;
        }
        // utf8 must live until the steps below finish, because SQLITE_STATIC tells SQLite not to
        // copy it. A null bound leaves parameter 1 unbound, which SQL reads as NULL.
        const QByteArray utf8 = bound.toUtf8();
        if (!bound.isNull())
            sqlite3_bind_text(stmt, 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
                // The text is fetched before its byte count, the order SQLite needs for the count
                // to match the text.
                row << QString::fromUtf8(text, sqlite3_column_bytes(stmt, i));
            }
            rows << row;
        }
        // The loop stops on anything but a row. Only SQLITE_DONE means every row came, so an error
        // keeps the partial rows but clears m_ok.
        if (rc != SQLITE_DONE)
            m_ok = false;
        sqlite3_finalize(stmt);
        return rows;
    }

private:
    sqlite3 *m_db = nullptr;
    QString m_openError;
    QSet<QString> m_tables;
    // Sticky fault flag shared by every select on this handle.
    bool m_ok = true;
};

// Columns in the order a question record lists its keys.
enum Column { Id, Special, Question, Pic, A, B, C, D, Answer, Analysis, ColumnCount };
// The parser finds keys by name, so this output order may differ from BankSource's key list.
const char *const kKeys[ColumnCount] = {"id", "special", "question", "pic", "A", "B", "C", "D", "answer", "analysis"};
// The same order as Column, so row.at(Pic) and the others index the selected columns directly.
const QByteArray kColumns = "id, SpecialID, Question, PicName, OptionA, OptionB, OptionC, OptionD, Answer, Analysis";

QString chineseNumber(int n)
{
    static const QString digits = u"〇一二三四五六七八九十"_s;
    // 0 to 10 become one character, for example 3 gives 三. Anything else falls back to decimal
    // digits, for example 12 gives "12".
    return n >= 0 && n <= 10 ? QString(digits.at(n)) : QString::number(n);
}

// "# 科目一 第二章 道路交通信号" from tb_chapter, when the bank has it.
QString headerOf(ReadOnlyDb &db, const QString &tableName)
{
    // A bank without tb_chapter, or without a row for this table, gets no header line.
    if (!db.hasTable(u"tb_chapter"_s))
        return {};
    const QList<QStringList> rows = db.select("SELECT Subject, id, Title FROM tb_chapter WHERE TableName = ?", tableName);
    if (rows.isEmpty())
        return {};
    QString title = rows.first().value(2);
    // A line break would split the header, and the parser rejects a continuation line that does
    // not start with # as a bad key.
    title.replace(u'\r', u' ').replace(u'\n', u' ');
    return u"# 科目"_s + chineseNumber(rows.first().value(0).toInt()) + u" 第"_s
           + chineseNumber(rows.first().value(1).toInt()) + u"章 "_s + title + u"\n\n"_s;
}

QString recordOf(const QStringList &row)
{
    // An E in special marks a true/false question. The checker rejects such a question if an A to
    // D key is present at all, even with an empty value.
    const bool trueFalse = row.at(Special).contains(u'E');
    bool anyOption = false;
    for (int c = A; c <= D; ++c)
        anyOption = anyOption || !row.at(c).isEmpty();
    QString text;
    for (int c = 0; c < ColumnCount; ++c) {
        // An absent pic key reads as empty in the parser, so the line is left out.
        if (c == Pic && row.at(c).isEmpty())
            continue;
        // The option lines are dropped only when all four are empty. Otherwise they are kept so
        // the builder reports them.
        if (c >= A && c <= D && trueFalse && !anyOption)
            continue;
        const QString value = BankSource::encodeValue(row.at(c));
        // An empty value writes "key:" with no space. An empty analysis, for example, gives
        // "analysis:", which the checker later reports as missing.
        text += QLatin1String(kKeys[c]) + (value.isEmpty() ? u":"_s : u": "_s + value) + u'\n';
    }
    return text;
}

bool saveFile(const QString &path, const QByteArray &content, QString &error)
{
    // QSaveFile writes to a temporary file and renames it on commit. A short write or a failed
    // commit leaves the target as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        error = u"%1: %2"_s.arg(path, file.errorString());
        return false;
    }
    return true;
}

QByteArray contentOf(const QString &path, bool *ok = nullptr)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    // An unreadable file gives an empty array, so only *ok tells it apart from an empty file.
    return opened ? file.readAll() : QByteArray();
}

// True when the picture is drawn in one of the folders (and so is built, not copied).
bool hasDrawnSource(const QStringList &pictureDirs, const QString &picName)
{
    for (const QString &dir : pictureDirs) {
        // chopped(4) drops the four-character extension. The caller has ensured the name has at
        // least five characters. For "sign.jpg" in folder d, the check is for d/sign.svg. For a
        // .gif name, any folder with the stem's name counts, whatever it holds.
        const QString stem = dir + u'/' + picName.chopped(4);
        if (picName.endsWith(u".gif"_s) ? QFileInfo(stem).isDir() : QFileInfo::exists(stem + u".svg"_s))
            return true;
    }
    return false;
}

} // namespace

bool exportBank(const ExportRequest &request, ExportSummary &summary, QString &error)
{
    // Counts start at zero and warnings empty. A failure can leave partial counts.
    summary = {};
    const QString dbPath = QDir(request.dataDir).filePath(u"Data.dll"_s);
    if (!QFileInfo(dbPath).isFile()) {
        error = u"%1: no such file; --export needs the data folder that holds Data.dll"_s.arg(dbPath);
        return false;
    }
    const QString questionDir = QDir(request.bankDir).filePath(u"questions"_s);
    const QString pictureDir = QDir(request.bankDir).filePath(u"pictures"_s);
    // A missing questions folder lists as empty, so a first export passes. Hidden and system
    // entries count as present files.
    if (!request.force
        && !QDir(questionDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty()) {
        error = u"%1 already holds files; give --force to overwrite them"_s.arg(questionDir);
        return false;
    }
    ReadOnlyDb db;
    if (!db.open(dbPath, request.key)) {
        error = u"%1: cannot be read as a bank with this key (%2)"_s.arg(dbPath, db.error());
        return false;
    }

    // Read everything first: a refused export writes nothing.
    QList<QPair<QString, QString>> files; // file path, text
    QList<QPair<QString, QString>> pictures; // picture in the data folder, target
    // Each picture name is handled once across all tables. The first table that uses a name
    // decides whether it is copied from Pic1 or Pic4.
    QSet<QString> seenPictures;
    // The bank's own picture folder is always searched; sourcesDir adds a second one.
    QStringList pictureDirs = {pictureDir};
    if (!request.sourcesDir.isEmpty())
        pictureDirs << QDir(request.sourcesDir).filePath(u"pictures"_s);
    // Tables go in BankSource's fixed order. A table missing from the bank is skipped and not
    // counted.
    for (const QString &tableName : BankSource::tableNames()) {
        if (!db.hasTable(tableName))
            continue;
        // ORDER BY id makes the file order follow the ids. A fault here is detected through ok(),
        // because select itself returns rows regardless.
        const QList<QStringList> rows = db.select("SELECT " + kColumns + " FROM " + tableName.toLatin1() + " ORDER BY id");
        if (!db.ok()) {
            error = u"%1: %2: %3"_s.arg(dbPath, tableName, db.error());
            return false;
        }
        QString text = headerOf(db, tableName);
        // Only the first mismatch per table is warned. For ids 1, 2, 4, 5 the warning is "id 4 in
        // place 3" and nothing more.
        bool idsWarned = false;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QStringList &row = rows.at(i);
            // The blank line between records is what the parser uses to end a record.
            text += (i ? u"\n"_s : QString()) + recordOf(row);
            if (!idsWarned && row.at(Id) != QString::number(i + 1)) {
                idsWarned = true;
                summary.warnings << u"%1.txt: ids do not run 1, 2, 3 … (id %2 in place %3); renumber them before "
                                    "building"_s.arg(tableName, row.at(Id)).arg(i + 1);
            }
            const QString picName = row.at(Pic);
            if (picName.isEmpty() || seenPictures.contains(picName))
                continue;
            seenPictures.insert(picName);
            // The name is checked before any path is built from it. At least five characters
            // guarantee a non-empty stem after chopped(4); "a.jpg" is the shortest that passes.
            if (picName.contains(u'/') || picName.contains(u'\\') || picName.startsWith(u'.') || picName.size() < 5) {
                error = u"%1 id %2: picture name '%3' is not a plain file name"_s.arg(tableName, row.at(Id), picName);
                return false;
            }
            // pictureSourceOf prefers a drawn source over a file, so a copied file would not be
            // used.
            if (hasDrawnSource(pictureDirs, picName))
                continue;
            const QString from = QDir(request.dataDir).filePath(BankSource::pictureFolderOf(tableName) + u'/' + picName);
            // A missing picture is only a warning, and the export goes on without it.
            if (!QFileInfo(from).isFile()) {
                summary.warnings << u"%1 id %2: picture %3 is missing from the data folder"_s.arg(tableName, row.at(Id),
                                                                                                QDir::toNativeSeparators(from));
                continue;
            }
            pictures << qMakePair(from, pictureDir + u'/' + picName);
        }
        // A table with no rows still gets a file, holding at most its header.
        files << qMakePair(questionDir + u'/' + tableName + u".txt"_s, text);
        ++summary.tables;
        summary.questions += int(rows.size());
    }

    // Folders are made only now, after every check has passed.
    if (!QDir().mkpath(questionDir) || !QDir().mkpath(pictureDir)) {
        error = u"%1: cannot create the folder"_s.arg(request.bankDir);
        return false;
    }
    // If a later save fails, the files already saved stay. Each one is complete, because QSaveFile
    // writes it whole or not at all.
    for (const auto &[path, text] : std::as_const(files)) {
        if (!saveFile(path, text.toUtf8(), error))
            return false;
    }
    for (const auto &[from, to] : std::as_const(pictures)) {
        bool read = false;
        const QByteArray bytes = contentOf(from, &read);
        if (!read) {
            error = u"%1: cannot read"_s.arg(from);
            return false;
        }
        // An identical picture is left alone and not counted, so summary.pictures counts only
        // files actually written.
        if (QFileInfo(to).isFile() && contentOf(to) == bytes)
            continue;
        if (!saveFile(to, bytes, error))
            return false;
        ++summary.pictures;
    }
    return true;
}

} // namespace BankExport
