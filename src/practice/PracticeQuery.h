#pragma once

#include <QList>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The statements of the four practice selectors, built without any window so
// that they can be checked on their own.
namespace PracticeQuery {

enum class Selector { Chapter, Special, Wrong, Undone };

// A statement with its bound values (? in the text, values in order).
struct Statement
{
    QString sql;
    QVariantList params;
};

// Lines of a statement, each followed by a line break.
QString JoinLines(const QStringList &lines);

// "1,3" from the ticked 1-based list positions, in list order; empty when none.
QString ChapterList(const QList<int> &tickedPositions);

// The topic of an entry is the first character of its text; only the topic
// letters A to R count. The ticked topics joined by "or"; empty when none is
// ticked, and a condition matching nothing when none of the ticked entries
// names a topic.
QString TopicCondition(const QStringList &tickedEntries);
bool IsTopicLetter(QChar letter);

// The condition line of a selector; selection is the chapter list (chapters)
// or the topic condition (special topics) and is ignored by the others.
// Special topics with no topic ticked have no condition line (empty text).
QString ConditionLine(Selector selector, const QString &selection = {});
QString OrderLine(Selector selector, bool ordered);
QString ModeText(Selector selector, bool ordered);

// The practice statement handed to the main window: id and TableName of the
// bank view testTable. The statement takes no bound values: the chapter list
// holds only numbers the program counted and the topic letters are checked.
// Throws SqliteError when testTable is not a plain name.
QString PracticeSql(Selector selector, bool ordered, const QString &testTable, const QString &selection = {});

// How many questions a practice would hold (column Total).
QString CountSql(Selector selector, const QString &testTable, const QString &selection = {});

// The entries of the chapter and special-topic lists.
QString ChapterListSql(const QString &chapterTable);
QString SpecialListSql(const QString &specialTable);
QString EntryText(const QString &title, const QString &total);

// How far the learner got in one entry: answered right (done) and on the
// wrong list.
struct EntryProgress
{
    int done = 0;
    int wrong = 0;
};
// Progress of the bank's questions by chapter id.
QHash<int, EntryProgress> ChapterProgress(const QString &testTable);
// Progress of the bank's questions by topic letter (a question counts under
// every letter of its SpecialID).
QHash<QChar, EntryProgress> TopicProgress(const QString &testTable, const QString &letters);
// An entry with its progress: "title（total）  已答对 n · 错题 m", or for the
// narrow topic entries on a line of its own, "对 n · 错 m".
QString EntryText(const QString &title, const QString &total, const EntryProgress &progress);
QString NarrowEntryText(const QString &title, const QString &total, const EntryProgress &progress);

// The current bank's number of wrong questions (column Total).
Statement WrongCountStatement(int carId);
QString WrongCountText(const QString &total);

// The question tables a bank shows, whose progress marks the clearing and
// resetting buttons update; none for an unknown bank.
QStringList QuestionTables(int carId);

} // namespace PracticeQuery
