/*
 * Builds the SQL text of the practice selectors as lines, each ending in a newline. A statement is
 * a select line, a from line with the checked table name, an optional where line, and an order
 * line. Selections are pasted into the text rather than bound. The chapter list holds only
 * numbers, and topic letters are kept to A–R before pasting. The progress functions run their
 * grouped sums straight away through SqliteHelper::GetTable. The remaining functions format the
 * captions shown in the lists.
 */
#include "PracticeQuery.h"

#include "Sqlite/SqliteDatabase.h"
#include "SqliteHelper.h"

using namespace Qt::StringLiterals;

namespace PracticeQuery {

namespace {

// PracticeSql and CountSql share these lines, so a count always covers the same rows that the
// practice lists.
QStringList selectionLines(Selector selector, const QString &table, const QString &selection)
{
    QStringList lines{u" from "_s + SqliteHelper::CheckedName(table)};
    const QString condition = ConditionLine(selector, selection);
    if (!condition.isEmpty())
        lines << condition;
    return lines;
}

} // namespace

// The last line also gets a newline. An empty list gives empty text.
QString JoinLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + u'\n';
    return text;
}

// For ticked positions [1, 3], the loop builds "1,3,", and chop drops the trailing comma. With
// none ticked, chopping the empty text leaves it empty.
QString ChapterList(const QList<int> &tickedPositions)
{
    QString list;
    for (int position : tickedPositions)
        list += QString::number(position) + u',';
    list.chop(1);
    return list;
}

bool IsTopicLetter(QChar letter)
{
    return letter >= u'A' && letter <= u'R';
}

// For example, the entries "A…", "x…" and "C…" build "or SpecialID like '%A%' or SpecialID like
// '%C%' ". mid(2) then drops the leading "or" of the first term. An empty list gives no condition,
// so ConditionLine selects the whole table. Entries that are all non-topic give " 0 = 1 ", which
// matches no row.
QString TopicCondition(const QStringList &tickedEntries)
{
    if (tickedEntries.isEmpty())
        return {};
    QString condition;
    for (const QString &entry : tickedEntries) {
        // The letter is pasted into the statement, so it must be a topic letter.
        if (entry.isEmpty() || !IsTopicLetter(entry.front()))
            continue;
        condition += u"or SpecialID like '%"_s + entry.front() + u"%' "_s;
    }
    if (condition.isEmpty())
        return u" 0 = 1 "_s;
    return condition.mid(2);
}

QString ConditionLine(Selector selector, const QString &selection)
{
    switch (selector) {
    case Selector::Chapter:
        return u" where ChapterID in ( "_s + selection + u" ) "_s;
    case Selector::Special:
        // With no topic condition, the special-topic practice has no where line and covers every
        // question in the table.
        return selection.isEmpty() ? QString() : u" where  "_s + selection;
    case Selector::Wrong:
        return u" where isWrong = 1 "_s;
    case Selector::Undone:
        return u" where isDid = 0 "_s;
    }
    // Reached only for a value outside the enum's four cases.
    return {};
}

QString OrderLine(Selector selector, bool ordered)
{
    // Random order ignores the selector.
    if (!ordered)
        return u" order by random() "_s;
    switch (selector) {
    case Selector::Wrong:
        // Ordered wrong-question practice puts the most often missed questions first.
        return u" order by WrongTimes desc "_s;
    case Selector::Undone:
        return u" order by ChapterID asc, id  asc "_s;
    default:
        return u" order by ChapterID asc, id asc "_s;
    }
}

QString ModeText(Selector selector, bool ordered)
{
    QString name;
    switch (selector) {
    case Selector::Chapter:
        name = u"章节练习"_s;
        break;
    case Selector::Special:
        name = u"专项练习"_s;
        break;
    case Selector::Wrong:
        name = u"错题练习"_s;
        break;
    case Selector::Undone:
        name = u"未做习题"_s;
        break;
    }
    return u"［"_s + name + (ordered ? u" - 顺序练习］"_s : u" - 随机练习］"_s);
}

QString PracticeSql(Selector selector, bool ordered, const QString &testTable, const QString &selection)
{
    return JoinLines(QStringList{u" select id, TableName "_s} + selectionLines(selector, testTable, selection)
                     + QStringList{OrderLine(selector, ordered)});
}

QString CountSql(Selector selector, const QString &testTable, const QString &selection)
{
    return JoinLines(QStringList{u" select count(*) as Total "_s} + selectionLines(selector, testTable, selection));
}

QString ChapterListSql(const QString &chapterTable)
{
    return JoinLines({u" select * "_s, u" from "_s + SqliteHelper::CheckedName(chapterTable), u" order by id asc "_s});
}

QString SpecialListSql(const QString &specialTable)
{
    return JoinLines({u" select * "_s, u" from "_s + SqliteHelper::CheckedName(specialTable)});
}

QString EntryText(const QString &title, const QString &total)
{
    return title + u"（"_s + total + u"）"_s;
}

// One grouped query, where each sum of a comparison counts the rows for which it holds. A chapter
// with no rows in the table is absent from the hash, not present with zeros.
QHash<int, EntryProgress> ChapterProgress(const QString &testTable)
{
    QHash<int, EntryProgress> progress;
    SqliteTable rows = SqliteHelper::GetTable(
        JoinLines({u" select ChapterID, sum(isDid = 1) as Done, sum(isWrong = 1) as Wrong "_s,
                   u" from "_s + SqliteHelper::CheckedName(testTable), u" group by ChapterID "_s}));
    for (; !rows.Eof(); rows.Next())
        progress.insert(rows.FieldAsInteger(u"ChapterID"_s),
                        {rows.FieldAsInteger(u"Done"_s), rows.FieldAsInteger(u"Wrong"_s)});
    return progress;
}

// All letters go into one single-row query, with a column pair for each letter. For example, the
// letters "AB" give DoneA, WrongA, DoneB and WrongB. Both loops skip the same non-topic letters,
// so every column that is read was selected. With no topic letter, no query runs and the hash
// stays empty.
QHash<QChar, EntryProgress> TopicProgress(const QString &testTable, const QString &letters)
{
    QHash<QChar, EntryProgress> progress;
    QStringList sums;
    for (const QChar letter : letters) {
        // Only topic letters are pasted into the statement.
        if (!IsTopicLetter(letter))
            continue;
        const QString like = u"SpecialID like '%"_s + letter + u"%'"_s;
        sums << u"sum(isDid = 1 and %1) as Done%2, sum(isWrong = 1 and %1) as Wrong%2"_s.arg(like, letter);
    }
    if (sums.isEmpty())
        return progress;
    const SqliteTable row = SqliteHelper::GetTable(
        JoinLines({u" select "_s + sums.join(u", "_s), u" from "_s + SqliteHelper::CheckedName(testTable)}));
    for (const QChar letter : letters) {
        if (IsTopicLetter(letter))
            progress.insert(letter, {row.FieldAsInteger(u"Done"_s + letter), row.FieldAsInteger(u"Wrong"_s + letter)});
    }
    return progress;
}

QString EntryText(const QString &title, const QString &total, const EntryProgress &progress)
{
    return EntryText(title, total) + u"　已答对 %1 · 错题 %2"_s.arg(progress.done).arg(progress.wrong);
}

QString NarrowEntryText(const QString &title, const QString &total, const EntryProgress &progress)
{
    return EntryText(title, total) + u"\n对 %1 · 错 %2"_s.arg(progress.done).arg(progress.wrong);
}

Statement WrongCountStatement(int carId)
{
    // The bank id is bound as the single ? value rather than pasted into the text.
    return {JoinLines({u" select * "_s, u" from  vb_StatWrong "_s, u" where id = ? "_s}), {carId}};
}

QString WrongCountText(const QString &total)
{
    return u"当前题库错题数量有："_s + total + u" 题"_s;
}

// Ids 1 and 5 share the four tb_km1 chapter tables. Ids 2, 3 and 4 each add one more table to
// those four. Id 6 gets tb_km4_chapter1 through tb_km4_chapter7, and id 7 gets one table only.
QStringList QuestionTables(int carId)
{
    const QStringList km1{u"tb_km1_chapter1"_s, u"tb_km1_chapter2"_s, u"tb_km1_chapter3"_s, u"tb_km1_chapter4"_s};
    switch (carId) {
    case 1:
    case 5:
        return km1;
    case 2:
        return km1 + QStringList{u"tb_km1_chapter5_keche"_s};
    case 3:
        return km1 + QStringList{u"tb_km1_chapter6_huoche"_s};
    case 4:
        return km1 + QStringList{u"tb_km1_chapter7_motuo"_s};
    case 6: {
        QStringList km4;
        for (int chapter = 1; chapter <= 7; ++chapter)
            km4 << u"tb_km4_chapter"_s + QString::number(chapter);
        return km4;
    }
    case 7:
        return {u"tb_km4_chapter8_motuo"_s};
    default:
        return {};
    }
}

} // namespace PracticeQuery
