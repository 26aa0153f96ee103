#pragma once

#include <QString>
#include <QVariantList>

#include <array>

class SqliteTable;

// The statements and texts of the question search and the question viewer,
// without any window.
namespace TestSearch {

// A statement with its values, bound in order to the ? in the text.
struct Statement
{
    QString text;
    QVariantList params;
};

// Which option columns are searched besides the question text: A, B, C, D.
using OptionColumns = std::array<bool, 4>;

// The keyword as it is searched: the box's text without surrounding blanks.
QString Keyword(const QString &boxText);
// Why the keyword cannot be searched, in Chinese; empty when it can. The
// database's LIKE takes patterns of at most 50,000 bytes.
QString KeywordProblem(const QString &keyword);

// The search over a bank's question view joined with its chapter view: every
// question whose text (or a chosen option) is LIKE %keyword%, once, with its
// own chapter, in id order. % and _ in the keyword keep their LIKE meaning.
// The view names must be plain identifiers; an empty statement otherwise.
Statement SearchStatement(const QString &testTable, const QString &chapterTable, const QString &keyword,
                          const OptionColumns &options);

// One question of a physical table with its chapter from the bank's chapter
// view. Empty when a name is not a plain identifier.
Statement QuestionStatement(const QString &tableName, const QString &chapterTable, const QString &testId);

// True for a true/false question: its answer is 对 or 错.
bool IsJudgement(const QString &answer);

// The viewer's labelled text of the current row of a question result.
QString ViewText(const SqliteTable &row);

} // namespace TestSearch
