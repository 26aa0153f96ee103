/*
 * Builds a keyed bank database and its picture folders from parsed sources. writeDatabase checks
 * the previous bank, then fills a temporary ".new" file with the schema and all questions inside
 * one open transaction. It then locks the previous bank, carries over marks, scores, papers and
 * favorites, commits, and renames the new file over the old. An unreadable previous bank is set
 * aside first. renderPictures draws or copies every used picture into Pic1.new and Pic4.new,
 * placePictures swaps those folders in, and discardPictures removes them. Working in temporary
 * files and folders keeps a failed build from touching the live ones.
 */
#include "BankWriter.h"
#include "KeyedOpen.h"
#include "PreviousBank.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

#include <filesystem>
#include <sqlite3.h>
#include <gif_lib.h>

using namespace Qt::StringLiterals;

namespace BankWriter {

namespace {

// Small owner of a database handle and the statement in flight.
class Db
{
public:
    ~Db()
    {
        // Closing with the transaction still open makes SQLite roll it back, so a failed build
        // leaves no committed rows in the temporary file.
        if (m_db)
            sqlite3_close(m_db);
    }
    bool open(const QString &path, const QByteArray &key)
    {
        KeyedOpen opened(path, key, KeyedOpen::Access::Create);
        m_error = opened.detail();
        m_db = opened.take();
        return m_db != nullptr;
    }
    // A message from SQLite replaces the stored error text. error() prefers stored text when there
    // is any, else SQLite's latest message.
    bool exec(const QByteArray &sql)
    {
        char *message = nullptr;
        const int rc = sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, &message);
        if (message) {
            m_error = QString::fromUtf8(message);
            sqlite3_free(message);
        }
        return rc == SQLITE_OK;
    }
    QString error() const { return m_error.isEmpty() && m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : m_error; }
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
    QString m_error;
};

// Inserts a table's questions, without marks.
bool insertQuestions(Db &db, const SourceTable &table, QString &error)
{
    // The three marks start at zero; carryMarks later sets those that carry over.
    const QByteArray sql = "INSERT INTO " + table.tableName.toLatin1()
                           + " (id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD,"
                             " Answer, Analysis, PicName, TableName, isWrong, WrongTimes, isDid)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0)";
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        error = u"%1: %2"_s.arg(table.tableName, db.error());
        return false;
    }
    bool ok = true;
    for (const SourceQuestion &q : table.questions) {
        // SQLite binds are 1-based.
        sqlite3_bind_int(stmt, 1, q.id);
        // Every question of a table gets the table's stored chapter number.
        sqlite3_bind_int(stmt, 2, table.chapterId);
        const QString texts[] = {q.specialId, q.question, q.optionA, q.optionB, q.optionC, q.optionD,
                                 q.answer,    q.analysis, q.picName, table.tableName};
        for (int i = 0; i < 10; ++i) {
            const QByteArray utf8 = texts[i].toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the text, because utf8 is destroyed at the end of
            // each round.
            sqlite3_bind_text(stmt, 3 + i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            error = u"%1 id %2: %3"_s.arg(table.tableName).arg(q.id).arg(db.error());
            ok = false;
            break;
        }
        // reset keeps the old bindings, and every one is rebound in the next round.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    return ok;
}

// Gives the table's questions the marks of their previous rows: the row with
// the same text; else, for a question whose text is new, the row with the same
// id unless that row's text is still in the table (it went with its text).
bool carryMarks(Db &db, const SourceTable &table, const QList<PreviousQuestion> &previous, CarryOver &carried,
                QString &error)
{
    QHash<QString, qsizetype> byText;
    QHash<int, qsizetype> byId;
    for (qsizetype i = 0; i < previous.size(); ++i) { // the first row wins
        if (!byText.contains(previous[i].question))
            byText.insert(previous[i].question, i);
        // Rows with a negative id take no part in id matching.
        if (previous[i].id >= 0 && !byId.contains(previous[i].id))
            byId.insert(previous[i].id, i);
    }
    // A previous row whose text is still in the table goes with that text, so it cannot also be
    // claimed by id.
    QSet<QString> texts;
    for (const SourceQuestion &q : table.questions)
        texts.insert(q.question);

    const QByteArray sql =
        "UPDATE " + table.tableName.toLatin1() + " SET isDid = ?, isWrong = ?, WrongTimes = ? WHERE id = ?";
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        error = u"%1: %2"_s.arg(table.tableName, db.error());
        return false;
    }
    bool ok = true;
    for (const SourceQuestion &q : table.questions) {
        // Example: previous rows are id 3 "X" with marks and id 4 "Y"; the new table has id 3 "Z"
        // and id 4 "X". Id 4 "X" takes id 3's marks by text. Id 3 "Z" finds previous id 3, but "X"
        // is still in the table, so it gets nothing.
        qsizetype row = byText.value(q.question, -1);
        const bool matchedById = row < 0;
        if (matchedById) {
            row = byId.value(q.id, -1);
            if (row >= 0 && texts.contains(previous[row].question))
                row = -1;
        }
        // A matched row without any marks causes no update and is not counted.
        if (row < 0 || !previous[row].marks.any())
            continue;
        const AnswerMarks &m = previous[row].marks;
        sqlite3_bind_int(stmt, 1, m.isDid);
        sqlite3_bind_int(stmt, 2, m.isWrong);
        sqlite3_bind_int(stmt, 3, m.wrongTimes);
        sqlite3_bind_int(stmt, 4, q.id);
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            error = u"%1 id %2: %3"_s.arg(table.tableName).arg(q.id).arg(db.error());
            ok = false;
            break;
        }
        sqlite3_reset(stmt);
        ++carried.marks;
        if (matchedById)
            ++carried.marksById;
    }
    sqlite3_finalize(stmt);
    return ok;
}

// Runs the schema and inserts every question into path, leaving the
// transaction open for the marks and scores.
bool fillDatabase(Db &db, const QString &path, const QString &schemaSql, const QList<SourceTable> &tables,
                  const QByteArray &key, QString &error)
{
    // The schema runs outside the transaction. BEGIN then wraps every insert, and the transaction
    // is left open for finishDatabase to commit.
    if (!db.open(path, key)) {
        error = u"%1: cannot create the database: %2"_s.arg(path, db.error());
        return false;
    }
    if (!db.exec(schemaSql.toUtf8())) {
        error = u"schema.sql: %1"_s.arg(db.error());
        return false;
    }
    if (!db.exec("BEGIN")) {
        error = u"%1: %2"_s.arg(path, db.error());
        return false;
    }
    for (const SourceTable &table : tables) {
        if (!insertQuestions(db, table, error))
            return false;
    }
    return true;
}

// With the previous bank locked: its marks and scores into the new file, then
// the new file's one commit.
bool finishDatabase(Db &db, const QString &path, const QList<SourceTable> &tables, const PreviousBank &previous,
                    CarryOver &carried, QString &error)
{
    // Marks are carried first, then the rows copied by PreviousBank. Only the score count reaches
    // carried; the paper and favorite counts stay here.
    for (const SourceTable &table : tables) {
        if (!carryMarks(db, table, previous.questionsOf(table.tableName), carried, error))
            return false;
    }
    int papers = 0;
    int favorites = 0;
    if (!previous.copyRows(db.handle(), u"tb_score"_s, carried.scores, error)
        || !previous.copyRows(db.handle(), u"tb_exam_paper"_s, papers, error)
        || !previous.copyRows(db.handle(), u"tb_favorite"_s, favorites, error))
        return false;
    // Stars and notes follow their question as the marks do: by its text in
    // the same table, else they keep the id. Ids first go negative, so moving
    // every question up one never meets a row not yet moved.
    for (const SourceTable &table : tables) {
        const QByteArray name = table.tableName.toUtf8();
        const QByteArray matched = " FROM \"" + name + "\" q WHERE q.Question = tb_favorite.Question";
        // A favorite of this table whose Question text exists in the new table gets minus the id
        // of the first matching question. Unmatched favorites keep their id, and the second
        // statement flips the negatives back. A favorite at 7 whose text now sits at id 3 goes to
        // -3, then to 3.
        if (!db.exec("UPDATE tb_favorite SET QuestionID = -(SELECT q.id" + matched + " LIMIT 1) WHERE TableName = '" + name
                     + "' AND EXISTS (SELECT 1" + matched + ")")
            || !db.exec("UPDATE tb_favorite SET QuestionID = -QuestionID WHERE TableName = '" + name
                        + "' AND QuestionID < 0")) {
            error = u"%1: tb_favorite: %2"_s.arg(path, db.error());
            return false;
        }
    }
    // Only this commit puts the questions and carried rows into the file, which writeDatabase then
    // renames into place.
    if (!db.exec("COMMIT")) {
        error = u"%1: %2"_s.arg(path, db.error());
        return false;
    }
    return true;
}

bool renameFile(const QString &from, const QString &to, QString &error)
{
    std::error_code ec;
    // QFile::rename refuses an existing target, while std::filesystem::rename replaces an existing
    // file, so the old bank is swapped in one step.
    std::filesystem::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData(), ec);
    if (ec)
        error = u"%1: %2"_s.arg(to, QString::fromLocal8Bit(ec.message().c_str()));
    return !ec;
}

QImage renderSvg(const QString &path, QString &error)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) {
        error = u"%1: not a valid SVG picture"_s.arg(QFileInfo(path).fileName());
        return {};
    }
    QSize size = renderer.defaultSize();
    // A picture without a usable size is drawn at 400 by 300.
    if (size.isEmpty())
        size = QSize(400, 300);
    // Render a little larger than drawn so the stretched picture box stays sharp.
    const qreal scale = qMax(1.0, 600.0 / qMax(size.width(), size.height()));
    QImage image((QSizeF(size) * scale).toSize(), QImage::Format_RGB32);
    // RGB32 has no transparency, so the background is filled white before drawing.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    renderer.render(&painter);
    return image;
}

bool writeGif(const QList<QImage> &frames, const QString &path, QString &error)
{
    int gifError = 0;
    GifFileType *gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &gifError);
    if (!gif) {
        error = u"%1: cannot write (%2)"_s.arg(path, QString::fromLatin1(GifErrorString(gifError)));
        return false;
    }
    // Every frame is scaled to the first frame's size.
    const QSize size = frames.first().size();
    // No global colour map is given; each frame carries its own local map.
    bool ok = EGifPutScreenDesc(gif, size.width(), size.height(), 8, 0, nullptr) == GIF_OK;
    // Loop forever.
    static const unsigned char loop[] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK
         && EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK
         && EGifPutExtensionTrailer(gif) == GIF_OK;
    for (const QImage &frame : frames) {
        if (!ok)
            break;
        // Indexed8 holds at most 256 colours. Map entries the table does not fill stay zero.
        const QImage indexed = frame.scaled(size).convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
        GifColorType colors[256] = {};
        const QList<QRgb> table = indexed.colorTable();
        for (int i = 0; i < table.size() && i < 256; ++i)
            colors[i] = {GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])), GifByteType(qBlue(table[i]))};
        ColorMapObject *map = GifMakeMapObject(256, colors);
        // 80 hundredths of a second per frame; no disposal and no transparent colour.
        GraphicsControlBlock gcb{DISPOSE_DO_NOT, false, 80 /* 1/100 s */, NO_TRANSPARENT_COLOR};
        GifByteType gcbBytes[4];
        EGifGCBToExtension(&gcb, gcbBytes);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gcbBytes) == GIF_OK
             && EGifPutImageDesc(gif, 0, 0, size.width(), size.height(), false, map) == GIF_OK;
        for (int y = 0; ok && y < size.height(); ++y)
            ok = EGifPutLine(gif, const_cast<GifByteType *>(indexed.constScanLine(y)), size.width()) == GIF_OK;
        GifFreeMapObject(map);
    }
    // The file is closed even after a failure, which also frees gif.
    if (EGifCloseFile(gif, &gifError) != GIF_OK)
        ok = false;
    // giflib creates the file readable by its owner only; pictures are for everyone.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (!ok)
        error = u"%1: writing the animation failed"_s.arg(path);
    return ok;
}

bool renderOne(const QString &picName, const QString &pictureDir, const QString &target, QString &error)
{
    const QString stem = picName.chopped(4);
    // parseFile has already checked, against the same pictureDir, that a source exists.
    const BankSource::PictureSource source = BankSource::pictureSourceOf(pictureDir, picName);
    if (source == BankSource::PictureSource::File) {
        // A picture given as it is (a photo, or one exported from a bank): copied byte for byte.
        if (!QFile::copy(pictureDir + u'/' + picName, target)) {
            error = u"%1: cannot copy to %2"_s.arg(picName, target);
            return false;
        }
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        return true;
    }
    if (source == BankSource::PictureSource::Frames) {
        const QDir frameDir(pictureDir + u'/' + stem);
        QList<QImage> frames;
        // Frames are sorted by name, so 01.svg, 02.svg and so on play in that order. Every .svg in
        // the folder becomes a frame.
        for (const QString &frameFile : frameDir.entryList({u"*.svg"_s}, QDir::Files, QDir::Name)) {
            const QImage image = renderSvg(frameDir.filePath(frameFile), error);
            if (image.isNull())
                return false;
            frames << image;
        }
        if (frames.isEmpty()) {
            error = u"%1: no frames"_s.arg(stem);
            return false;
        }
        return writeGif(frames, target, error);
    }
    const QImage image = renderSvg(pictureDir + u'/' + stem + u".svg"_s, error);
    if (image.isNull())
        return false;
    // JPEG at quality 92.
    if (!image.save(target, "JPG", 92)) {
        error = u"%1: cannot write"_s.arg(target);
        return false;
    }
    return true;
}

// Replaces a folder by a freshly filled one.
bool replaceDir(const QString &from, const QString &to, QString &error)
{
    // The old folder is removed before the rename, so for a moment no folder exists at the target.
    QDir(to).removeRecursively();
    return renameFile(from, to, error);
}

} // namespace

bool writeDatabase(const QString &schemaSql, const QList<SourceTable> &tables, const QString &outFile,
                   const QByteArray &key, const BuildOptions &options, CarryOver &carried, QString &error)
{
    carried = {};
    PreviousBank previous(outFile, key, options.busyTimeoutMs);
    // A busy or failed previous bank refuses the build before anything is written.
    if (previous.state() == PreviousBank::State::Busy || previous.state() == PreviousBank::State::Failed) {
        error = previous.refusal();
        return false;
    }
    const QString temp = outFile + u".new"_s;
    // A leftover .new file from an earlier run is removed so the schema starts on an empty
    // database.
    QFile::remove(temp);
    bool ok = false;
    {
        // Db closes at the end of this block, so the new file is closed before it is renamed.
        Db db;
        ok = fillDatabase(db, temp, schemaSql, tables, key, error);
        // The optional hooks run between filling and locking, and after the lock's work is done,
        // only when every step so far succeeded.
        if (ok && options.beforeLock)
            options.beforeLock();
        // Held until the new file is in place: an answer written before it is
        // read below, one written after it waits and then finds the file moved.
        ok = ok && previous.lock(error) && finishDatabase(db, temp, tables, previous, carried, error);
    }
    if (ok && options.whileLocked)
        options.whileLocked();
    // An unreadable previous bank is moved out of the way, and its new path is recorded. An empty
    // path means the move failed.
    if (ok && previous.state() == PreviousBank::State::Unreadable) {
        carried.setAside = previous.setAside(error);
        ok = !carried.setAside.isEmpty();
    }
    if (ok && !renameFile(temp, outFile, error)) {
        // When the rename fails, the set-aside bank is moved back, so outFile again holds what it
        // held before.
        if (!carried.setAside.isEmpty())
            QFile::rename(carried.setAside, outFile);
        carried.setAside.clear();
        ok = false;
    }
    // The previous bank's lock is released only after the new file is in place.
    previous.close();
    if (!ok) {
        QFile::remove(temp);
        return false;
    }
    // Set only when the previous bank was readable.
    carried.fromPrevious = previous.state() == PreviousBank::State::Readable;
    return true;
}

bool renderPictures(const QList<SourceTable> &tables, const QString &pictureDir, const QString &outDir,
                    QString &error)
{
    const QStringList folders = {u"Pic1"_s, u"Pic4"_s};
    for (const QString &folder : folders) {
        // Both .new folders are emptied and created even when no table uses one, so placePictures
        // always has both to move.
        QDir(outDir + u'/' + folder + u".new"_s).removeRecursively();
        if (!QDir().mkpath(outDir + u'/' + folder + u".new"_s)) {
            error = u"%1: cannot create"_s.arg(outDir + u'/' + folder);
            return false;
        }
    }
    // done is keyed by target path, so a name used by tables of both folders is produced once in
    // each.
    QSet<QString> done;
    for (const SourceTable &table : tables) {
        const QString folder = outDir + u'/' + BankSource::pictureFolderOf(table.tableName) + u".new"_s;
        for (const SourceQuestion &q : table.questions) {
            if (q.picName.isEmpty())
                continue;
            const QString target = folder + u'/' + q.picName;
            if (done.contains(target))
                continue;
            if (!renderOne(q.picName, pictureDir, target, error))
                return false;
            done.insert(target);
        }
    }
    return true;
}

bool placePictures(const QString &outDir, QString &error)
{
    // Pic1 is replaced before Pic4. A failure on Pic4 leaves Pic1 already replaced.
    for (const QString &folder : {u"Pic1"_s, u"Pic4"_s}) {
        if (!replaceDir(outDir + u'/' + folder + u".new"_s, outDir + u'/' + folder, error))
            return false;
    }
    return true;
}

void discardPictures(const QString &outDir)
{
    // Removes only the .new folders; the live Pic1 and Pic4 stay as they are.
    for (const QString &folder : {u"Pic1"_s, u"Pic4"_s})
        QDir(outDir + u'/' + folder + u".new"_s).removeRecursively();
}

} // namespace BankWriter
