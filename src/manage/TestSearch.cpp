/*
 * Builds the SQL text and bound values for searching questions by keyword and for fetching one
 * question, each joined to its chapter table, and formats a fetched row for reading. Table names
 * go into the text only after SqliteHelper::IsPlainIdentifier accepts them; otherwise an empty
 * Statement is returned. The keyword and the id are passed as bound values, one per placeholder,
 * in order.
 */
#include "TestSearch.h"

#include "SqliteHelper.h"

using namespace Qt::StringLiterals;

namespace TestSearch {

namespace {

const QString kLineEnd = u"\r\n"_s;

QString joinLines(const QStringList &lines)
{
    // Every line, the last one included, ends with CRLF.
    QString text;
    for (const QString &line : lines)
        text += line + kLineEnd;
    return text;
}

} // namespace

QString Keyword(const QString &boxText)
{
    return boxText.trimmed();
}

QString KeywordProblem(const QString &keyword)
{
    // The pattern adds a % on each side.
    constexpr qsizetype kMaxKeywordBytes = 50000 - 2;
    // Length is measured in UTF-8 bytes: 16666 Chinese characters at three bytes each make 49998
    // bytes and pass, while one more does not.
    if (keyword.toUtf8().size() > kMaxKeywordBytes)
        return u"关键字太长，无法搜索。请换一个短一些的关键字。"_s;
    return {};
}

Statement SearchStatement(const QString &testTable, const QString &chapterTable, const QString &keyword,
                          const OptionColumns &options)
{
    if (!SqliteHelper::IsPlainIdentifier(testTable) || !SqliteHelper::IsPlainIdentifier(chapterTable))
        return {};
    const QString pattern = u'%' + keyword + u'%';
    Statement statement;
    // a.ID is also selected as aID because select * over both tables yields two ID columns.
    QStringList lines{u" select *, a.ID as aID "_s, u" from "_s + testTable + u" a, "_s + chapterTable + u" b"_s};
    // The LIKE tests are one group: the join must hold for every match, or an
    // option match would pair the question with every chapter.
    lines << u" where a.ChapterID = b.ID  and ( Question like ?"_s;
    statement.params << pattern;
    static const char16_t letters[] = {u'A', u'B', u'C', u'D'};
    for (int i = 0; i < 4; ++i) {
        // Unticked option columns are left out and get no bound value, which keeps placeholders
        // and params paired in order.
        if (!options[i])
            continue;
        lines << u" or Option"_s + QChar(letters[i]) + u"  like ?"_s;
        statement.params << pattern;
    }
    // Ids repeat across chapter tables; the table name keeps ties in a fixed order.
    lines << u" )"_s << u"order by a.ID asc, a.TableName asc "_s;
    statement.text = joinLines(lines);
    return statement;
}

Statement QuestionStatement(const QString &tableName, const QString &chapterTable, const QString &testId)
{
    if (!SqliteHelper::IsPlainIdentifier(tableName) || !SqliteHelper::IsPlainIdentifier(chapterTable))
        return {};
    // The id is bound as a value rather than placed into the statement text.
    return {joinLines({u" select * "_s, u" from "_s + tableName + u" a,"_s + chapterTable + u" b "_s,
                       u" where a.ChapterID = b.ID "_s, u" and a.id = ?"_s}),
            {testId}};
}

bool IsJudgement(const QString &answer)
{
    return answer.contains(u'对') || answer.contains(u'错');
}

QString ViewText(const SqliteTable &row)
{
    QStringList labelled{u"【章节名称】"_s + row.FieldAsString(u"Title"_s),
                         u"【试题提问】"_s + row.FieldAsString(u"Question"_s),
                         u"【正确答案】"_s + row.FieldAsString(u"Answer"_s)};
    // Judgement questions show no option lines.
    if (!IsJudgement(row.FieldAsString(u"Answer"_s))) {
        for (const QString &letter : {u"A"_s, u"B"_s, u"C"_s, u"D"_s})
            labelled << u"【选项   "_s + letter + u"】"_s + row.FieldAsString(u"Option"_s + letter);
    }
    labelled << u"【试题分析】"_s + row.FieldAsString(u"Analysis"_s);
    // Sections are separated by a blank line, and the text ends with one line feed.
    return labelled.join(u"\n\n"_s) + u'\n';
}

} // namespace TestSearch
