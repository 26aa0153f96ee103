/*
 * Reads and checks bank question files, and holds the value escaping and picture-source lookup
 * shared by export and build. parseFile splits a UTF-8 file into lines and groups "key: value"
 * lines into records separated by blank lines. It decodes each value with decodeValue and passes
 * each finished record to RecordChecker. The checker enforces the id sequence, the special
 * letters, answers and picture rules, and fills a SourceQuestion. kTables fixes the table names
 * and the chapter numbers stored for them. encodeValue is the inverse of decodeValue, used when
 * files are written.
 */
#include "BankSource.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

QString SourceError::toString() const
{
    // A line of 0 marks a fault of the whole file, giving "file: message"; otherwise the result
    // reads "file:12: message".
    return line > 0 ? u"%1:%2: %3"_s.arg(file).arg(line).arg(message) : u"%1: %2"_s.arg(file, message);
}

namespace BankSource {

namespace {

// ChapterID as stored: the chapter's number inside the bank that shows the table
// (the vehicle chapters are the fifth of their subject-one banks, the subject-four
// motorcycle chapter the first of its bank).
struct TableInfo
{
    const char *name;
    int chapter;
};

constexpr TableInfo kTables[] = {
    {"tb_km1_chapter1", 1},       {"tb_km1_chapter2", 2},        {"tb_km1_chapter3", 3},
    {"tb_km1_chapter4", 4},       {"tb_km1_chapter5_keche", 5},  {"tb_km1_chapter6_huoche", 5},
    {"tb_km1_chapter7_motuo", 5}, {"tb_km4_chapter1", 1},        {"tb_km4_chapter2", 2},
    {"tb_km4_chapter3", 3},       {"tb_km4_chapter4", 4},        {"tb_km4_chapter5", 5},
    {"tb_km4_chapter6", 6},       {"tb_km4_chapter7", 7},        {"tb_km4_chapter8_motuo", 1},
};

// Only these exact keys are accepted. Any other text before the first colon, or no colon, is a
// fault.
const QStringList kKeys = {u"id"_s, u"special"_s, u"question"_s, u"A"_s,        u"B"_s,
                           u"C"_s,  u"D"_s,       u"answer"_s,   u"pic"_s,      u"analysis"_s};

// Holds the file name for messages and the picture folder for existence checks. One instance
// serves every record of a file.
class RecordChecker
{
public:
    RecordChecker(const QString &file, const QString &pictureDir) : m_file(file), m_pictureDir(pictureDir) {}

    // expectedId is the record's position in the table plus one, so ids must run 1, 2, 3. The
    // check returns at the first fault, and q may then be partly filled.
    bool check(const QHash<QString, QString> &fields, const QHash<QString, int> &lines, int expectedId,
               SourceQuestion &q, SourceError &error)
    {
        auto fail = [&](const QString &key, const QString &message) {
            // The error points at the offending key's line, or at the record's first line when
            // that key is absent.
            error = {m_file, lines.value(key, q.line), message};
            return false;
        };
        for (const QString &required : {u"id"_s, u"special"_s, u"question"_s, u"answer"_s, u"analysis"_s}) {
            // Values are checked after decoding, so a value written as \s counts as non-empty.
            if (fields.value(required).isEmpty())
                return fail(required, u"missing or empty '%1'"_s.arg(required));
        }
        bool ok = false;
        q.id = fields.value(u"id"_s).toInt(&ok);
        // "3" where 2 is expected fails; so does "2a", because toInt rejects it.
        if (!ok || q.id != expectedId)
            return fail(u"id"_s, u"id must be %1 (ids run 1, 2, 3 … without gaps)"_s.arg(expectedId));

        q.specialId = fields.value(u"special"_s);
        static const QRegularExpression letters(u"^[A-R]+$"_s);
        if (!letters.match(q.specialId).hasMatch())
            return fail(u"special"_s, u"special may hold only the letters A to R"_s);
        // "ACC" fails on the second C.
        for (QChar c : q.specialId) {
            if (q.specialId.count(c) > 1)
                return fail(u"special"_s, u"letter %1 appears twice in special"_s.arg(c));
        }
        // Exactly one type letter is allowed: C single choice, D multiple choice, E true/false.
        // "ACE" counts 2 and fails.
        const int typeCount = int(q.specialId.contains(u'C')) + int(q.specialId.contains(u'D'))
                              + int(q.specialId.contains(u'E'));
        if (typeCount != 1)
            return fail(u"special"_s, u"special must hold exactly one of C, D, E"_s);
        const QChar type = q.specialId.contains(u'C') ? u'C' : q.specialId.contains(u'D') ? u'D' : u'E';

        q.question = fields.value(u"question"_s);
        q.optionA = fields.value(u"A"_s);
        q.optionB = fields.value(u"B"_s);
        q.optionC = fields.value(u"C"_s);
        q.optionD = fields.value(u"D"_s);
        q.answer = fields.value(u"answer"_s);
        q.analysis = fields.value(u"analysis"_s);
        q.picName = fields.value(u"pic"_s);

        // Presence, not content, counts here. An empty "A:" line still makes a true/false record
        // fail.
        const bool anyOption = fields.contains(u"A"_s) || fields.contains(u"B"_s) || fields.contains(u"C"_s)
                               || fields.contains(u"D"_s);
        if (type == u'E') {
            if (anyOption)
                return fail(u"question"_s, u"a true/false question has no options A to D"_s);
            if (q.answer != u"对"_s && q.answer != u"错"_s)
                return fail(u"answer"_s, u"a true/false answer is 对 or 错"_s);
        } else {
            for (const QString &key : {u"A"_s, u"B"_s, u"C"_s, u"D"_s}) {
                if (fields.value(key).isEmpty())
                    return fail(key, u"a choice question needs option %1"_s.arg(key));
            }
            static const QRegularExpression single(u"^[ABCD]$"_s);
            // This pattern also accepts "" and single letters; the size check below excludes them.
            // "AC" passes, "CA" fails the order, and "A" fails the size.
            static const QRegularExpression multiple(u"^A?B?C?D?$"_s);
            if (type == u'C' && !single.match(q.answer).hasMatch())
                return fail(u"answer"_s, u"a single-choice answer is one letter A to D"_s);
            if (type == u'D' && (q.answer.size() < 2 || !multiple.match(q.answer).hasMatch()))
                return fail(u"answer"_s, u"a multiple-choice answer is two to four letters in A-to-D order"_s);
        }

        const bool hasPicture = !q.picName.isEmpty();
        // A picture question needs B without A, and one without a picture needs A without B.
        // Special "AC" with pic "x.jpg" fails.
        if (q.specialId.contains(u'A') == hasPicture || q.specialId.contains(u'B') != hasPicture)
            return fail(u"special"_s, hasPicture ? u"a picture question carries B and not A"_s
                                                 : u"a question without picture carries A and not B"_s);
        if (hasPicture) {
            static const QRegularExpression picName(u"^[a-z0-9_]+\\.(jpg|gif)$"_s);
            if (!picName.match(q.picName).hasMatch())
                return fail(u"pic"_s, u"a picture name is lower-case letters, digits and _ ending in .jpg or .gif"_s);
            const bool animated = q.picName.endsWith(u".gif"_s);
            if (q.specialId.contains(u'Q') != animated)
                return fail(u"special"_s, u"Q marks exactly the questions with an animated (.gif) picture"_s);
            // Only pictureDir is searched. For "m.gif" the message names m/01.svg; for "m.jpg" it
            // names m.svg.
            if (pictureSourceOf(m_pictureDir, q.picName) == PictureSource::None) {
                const QString stem = q.picName.chopped(4);
                const QString drawn = animated ? stem + u"/01.svg"_s : stem + u".svg"_s;
                return fail(u"pic"_s, u"picture source %1 not found (nor a picture file %2)"_s.arg(drawn, q.picName));
            }
        } else if (q.specialId.contains(u'Q')) {
            return fail(u"special"_s, u"Q marks exactly the questions with an animated (.gif) picture"_s);
        }
        return true;
    }

private:
    QString m_file;
    QString m_pictureDir;
};

} // namespace

QStringList tableNames()
{
    QStringList names;
    for (const auto &t : kTables)
        names << QString::fromLatin1(t.name);
    return names;
}

// Returns 0 for a name not in kTables, which parseFile treats as "not a chapter table".
int chapterIdOf(const QString &tableName)
{
    for (const auto &t : kTables) {
        if (tableName == QLatin1String(t.name))
            return t.chapter;
    }
    return 0;
}

QString pictureFolderOf(const QString &tableName)
{
    // tb_km4_chapter3 goes to Pic4. tb_km4_chapter8_motuo and every tb_km1_ table go to Pic1.
    return tableName.startsWith(u"tb_km4_"_s) && !tableName.endsWith(u"_motuo"_s) ? u"Pic4"_s : u"Pic1"_s;
}

bool decodeValue(const QString &written, QString &value, QString &error)
{
    // value is cleared first. On a fault it holds the text decoded so far.
    value.clear();
    value.reserve(written.size());
    for (qsizetype i = 0; i < written.size(); ++i) {
        const QChar c = written.at(i);
        if (c != u'\\') {
            value += c;
            continue;
        }
        // The index moves onto the escape letter. A backslash that is the last character has none.
        if (++i == written.size()) {
            error = u"a value ends in a lone backslash (write \\\\ for a backslash)"_s;
            return false;
        }
        switch (written.at(i).unicode()) {
        case u'\\': value += u'\\'; break;
        case u'n': value += u'\n'; break;
        case u'r': value += u'\r'; break;
        case u't': value += u'\t'; break;
        case u's': value += u' '; break;
        case u'u': {
            static const QRegularExpression hex(u"^[0-9A-Fa-f]{4}$"_s);
            const QString digits = written.mid(i + 1, 4);
            if (!hex.match(digits).hasMatch()) {
                error = u"\\u takes four hex digits"_s;
                return false;
            }
            value += QChar(digits.toUShort(nullptr, 16));
            i += 4;
            break;
        }
        default:
            error = u"unknown escape \\%1 (write \\\\ for a backslash)"_s.arg(written.at(i));
            return false;
        }
    }
    // Half a surrogate pair cannot be stored as UTF-8: it would come back as
    // another character.
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A high half followed by a low half is one valid pair, and the low half is skipped. Any
        // other surrogate, a lone high half or a low half without one, is a fault.
        if (value.at(i).isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (value.at(i).isSurrogate()) {
            error = u"\\u gives half of a surrogate pair without the other half"_s;
            return false;
        }
    }
    return true;
}

QString encodeValue(const QString &value)
{
    // first and last bound the span between leading and trailing white space. parseFile trims each
    // value, so white space outside the span must be escaped to survive. For " a b\n", first is 1
    // and last is 4, giving "\sa b\n" with the line break escaped and the inner space kept.
    qsizetype first = 0;
    qsizetype last = value.size();
    while (first < last && value.at(first).isSpace())
        ++first;
    while (last > first && value.at(last - 1).isSpace())
        --last;
    QString written;
    written.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        const bool atAnEnd = i < first || i >= last;
        // Backslashes, line breaks, carriage returns and tabs are escaped wherever they stand, not
        // just at the ends.
        if (c == u'\\')
            written += u"\\\\"_s;
        else if (c == u'\n')
            written += u"\\n"_s;
        else if (c == u'\r')
            written += u"\\r"_s;
        else if (c == u'\t')
            written += u"\\t"_s;
        else if (c == u' ' && atAnEnd)
            written += u"\\s"_s;
        else if ((atAnEnd && c.isSpace()) || c.category() == QChar::Other_Control)
            written += u"\\u"_s + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
        else
            written += c;
    }
    return written;
}

PictureSource pictureSourceOf(const QString &pictureDir, const QString &picName)
{
    // picName is taken to end in a four-character extension. The frames form requires stem/01.svg,
    // not just the folder.
    const QString stem = pictureDir + u'/' + picName.chopped(4);
    if (picName.endsWith(u".gif"_s) && QFileInfo::exists(stem + u"/01.svg"_s))
        return PictureSource::Frames;
    if (picName.endsWith(u".jpg"_s) && QFileInfo::exists(stem + u".svg"_s))
        return PictureSource::Svg;
    if (QFileInfo(pictureDir + u'/' + picName).isFile())
        return PictureSource::File;
    return PictureSource::None;
}

bool parseFile(const QString &filePath, const QString &tableName, const QString &pictureDir, SourceTable &table,
               SourceError &error)
{
    const QString shown = QFileInfo(filePath).fileName();
    // The table is reset first, so a failed parse leaves its name and chapter set but only the
    // questions accepted before the fault.
    table = {tableName, chapterIdOf(tableName), filePath, {}};
    if (table.chapterId == 0) {
        error = {shown, 0, u"not a chapter table of the bank"_s};
        return false;
    }
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        error = {shown, 0, file.errorString()};
        return false;
    }
    const QByteArray bytes = file.readAll();
    const QString text = QString::fromUtf8(bytes);
    // fromUtf8 replaces invalid bytes, so re-encoding no longer matches the file's bytes.
    if (text.toUtf8() != bytes) {
        error = {shown, 0, u"file is not valid UTF-8"_s};
        return false;
    }

    RecordChecker checker(shown, pictureDir);
    QHash<QString, QString> fields;
    QHash<QString, int> lines;
    // Question texts must be unique within a table, because carryMarks and the favorites update
    // match rows by text.
    QSet<QString> seenQuestions;
    int recordLine = 0;

    auto finishRecord = [&]() -> bool {
        // Several blank lines in a row, or a blank last line, reach here with no fields and add
        // nothing.
        if (fields.isEmpty())
            return true;
        SourceQuestion q;
        q.line = recordLine;
        // The expected id is the count of accepted questions plus one.
        if (!checker.check(fields, lines, int(table.questions.size()) + 1, q, error))
            return false;
        if (seenQuestions.contains(q.question)) {
            error = {shown, lines.value(u"question"_s), u"the same question text occurs twice in this table"_s};
            return false;
        }
        seenQuestions.insert(q.question);
        table.questions << q;
        // fields are cleared only on success; a failure ends the whole parse anyway.
        fields.clear();
        lines.clear();
        return true;
    };

    // CRLF files work because each line's trailing \r is chopped below.
    const QStringList rows = text.split(u'\n');
    for (int i = 0; i < rows.size(); ++i) {
        const int lineNo = i + 1;
        QString row = rows.at(i);
        if (row.endsWith(u'\r'))
            row.chop(1);
        // A line of only white space ends the current record.
        if (row.trimmed().isEmpty()) {
            if (!finishRecord())
                return false;
            continue;
        }
        // Only a # in the first column makes a comment. It may stand inside a record, and it
        // neither ends the record nor joins it.
        if (row.startsWith(u'#'))
            continue;
        const int colon = row.indexOf(u':');
        // The key is the untrimmed text before the first colon, so " id:" and "id :" are rejected.
        // A colon at position 0 gives an empty key, which is not accepted either. Later colons
        // belong to the value.
        const QString key = colon > 0 ? row.left(colon) : QString();
        if (!kKeys.contains(key)) {
            error = {shown, lineNo, u"expected 'key: value' with a key of id, special, question, A, B, C, D, answer, pic, analysis"_s};
            return false;
        }
        if (fields.contains(key)) {
            error = {shown, lineNo, u"'%1' given twice in one question"_s.arg(key)};
            return false;
        }
        // The record's line is the line of its first key, whichever key that is.
        if (fields.isEmpty())
            recordLine = lineNo;
        QString value, escapeError;
        // The value is trimmed before decoding, which is why encodeValue escapes white space at
        // the ends.
        if (!decodeValue(row.mid(colon + 1).trimmed(), value, escapeError)) {
            error = {shown, lineNo, escapeError};
            return false;
        }
        fields.insert(key, value);
        lines.insert(key, lineNo);
    }
    // A last record not followed by a blank line is finished here.
    return finishRecord();
}

} // namespace BankSource
