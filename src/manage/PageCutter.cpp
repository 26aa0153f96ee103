/*
 * Turns pasted list-page source into a ten-column TextGrid and supplies what a later save needs.
 * CheckPage is meant to run before Cut and refuses an empty, oversized or tag-unbalanced page. Cut
 * fills the columns in a fixed order: numbers, then answers, then question texts, then options.
 * The answers must come before the question texts because trimming a question text reads the
 * answer column to skip judgement rows. ChapterAt, InsertStatement and CheckRange decide which
 * table a save writes to and which grid rows it may take, with row 0 of the grid as the header.
 */
#include "PageCutter.h"

#include "StringHelper.h"
#include "mohe_config.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace PageCutter {

namespace {

const QString kRight = u"对"_s;
const QString kWrong = u"错"_s;

// True only when column 7 holds exactly 对 or 错 and nothing else, so a cell still carrying markup
// or blanks counts as a choice question.
bool IsJudgement(const TextGrid &grid, int row)
{
    const QString answer = grid.Cell(7, row);
    return answer == kRight || answer == kWrong;
}

// Counts each opening tag and its closing tag from the start of the page;
// the first closing tag without an opening one before it gives its name.
QString UnbalancedTag(const QString &page)
{
    // Only em and strong are checked, in that order, and the first tag whose counts differ is
    // named.
    static const QStringList tags = {u"em"_s, u"strong"_s};
    for (const QString &tag : tags) {
        const QString open = u"<"_s + tag;
        const QString close = u"</"_s + tag + u">"_s;
        qsizetype opens = 0;
        for (qsizetype at = page.indexOf(open, 0, Qt::CaseInsensitive); at >= 0;
             at = page.indexOf(open, at + open.size(), Qt::CaseInsensitive)) {
            // An opening match counts only when > or a space follows it, so <emph>, or <em at the
            // very end of the page, is not an opening tag; closing tags are counted as the exact
            // text, ignoring case.
            const QChar next = at + open.size() < page.size() ? page.at(at + open.size()) : QChar();
            if (next == u'>' || next == u' ')
                ++opens;
        }
        const qsizetype closes = page.count(close, Qt::CaseInsensitive);
        // Only the totals are compared, so a page with </em><em> in the wrong order still passes.
        if (opens != closes)
            return tag;
    }
    return {};
}

} // namespace

QStringList Headers()
{
    // Ten names, one per column; the leading digit is the column index Cut writes to (1 number, 2
    // question, 3-6 options, 7 answer).
    return {u"0序号"_s, u"1题号"_s, u"2提问"_s, u"3选项A"_s, u"4选项B"_s,
            u"5选项C"_s, u"6选项D"_s, u"7答案"_s, u"8分析"_s, u"9图片名称"_s};
}

QList<int> ColumnWidths()
{
    return {60, 60, 300, 140, 140, 140, 140, 60, 200, 120};
}

SiteAddresses BuildAddresses()
{
    // Both prefixes come from build configuration macros, read as UTF-8.
    return {QString::fromUtf8(MOHE_QUESTION_SITE_URL), QString::fromUtf8(MOHE_PICTURE_SITE_URL)};
}

QString SiteName()
{
    return QString::fromUtf8(MOHE_QUESTION_SITE_NAME);
}

QString CheckPage(const QString &page)
{
    if (page.trimmed().isEmpty())
        return u"请先把试题列表页面的源代码粘贴到上面的文本框。"_s;
    // Sizes are shown in units of ten thousand characters, rounded down, so the limit of 4194304
    // shows as 419.
    if (page.size() > kMaxPageChars)
        return u"粘贴的页面源代码太大（%1 万字符），最多 %2 万字符。请分几次粘贴、分几次分析。"_s
            .arg(page.size() / 10000).arg(kMaxPageChars / 10000);
    // This check runs last, so the whole-page scan only happens on a page already within the size
    // limit.
    const QString tag = UnbalancedTag(page);
    if (!tag.isEmpty())
        return u"页面源代码不完整：<%1> 标记没有成对出现（开始和结束标记数目不同）。请重新复制整个页面的源代码。"_s.arg(tag);
    return {};
}

void Cut(TextGrid &grid, const QString &page, const SiteAddresses &addresses,
         const RegExHelper::RowProgress &progress)
{
    using namespace RegExHelper;

    // 1. Question numbers.
    MatchToGrid(grid, progress, page, 1, u"<em>(.*?)</em>"_s);
    // The capture keeps the surrounding tags, so they are stripped from column 1 afterwards.
    RemoveInColumn(grid, 1, u"<em>"_s);
    RemoveInColumn(grid, 1, u"</em>"_s);

    // 2. Answers. Every opening tag <strong id="DAn"> goes, whatever n is.
    MatchToGrid(grid, progress, page, 7, u"<strong id=(.*?)</strong>"_s);
    RemoveInColumn(grid, 7, u"</strong>"_s);
    // The opening tag's id differs per question, so it is removed by pattern; for example the cell
    // <strong id="DA12">B becomes B. The loop starts at row 1 because row 0 is the header.
    static const QRegularExpression answerTag(u"<strong id=\"DA[0-9]+\">"_s,
                                              QRegularExpression::CaseInsensitiveOption);
    for (int row = 1; row < grid.RowCount(); ++row) {
        const QString cell = grid.Cell(7, row);
        if (cell.contains(answerTag))
            grid.SetCell(7, row, QString(cell).remove(answerTag));
    }

    // 3. Question texts.
    MatchToGrid(grid, progress, page, 2, u"target=_blank>(.*?)<td width=\"80\" class=\"DAV\">"_s);
    // The capture runs from the link text up to the answer cell, so these passes cut out the link
    // and picture addresses. The two prefixes must match the page's site, or the addresses stay in
    // the text.
    RemoveInColumn(grid, 2, u"target=_blank>"_s);
    RemoveInColumn(grid, 2, u"</a></td>"_s);
    RemoveInColumn(grid, 2, u"</a><a href=\""_s + addresses.pagePrefix);
    RemoveInColumn(grid, 2, u"<img src=\""_s + addresses.picturePrefix);

    // 4. A choice question's text ends before its first option.
    for (int row = 1; row < grid.RowCount(); ++row) {
        // Judgement questions have no option block, so their text is left whole.
        if (IsJudgement(grid, row))
            continue;
        const QString text = grid.Cell(2, row);
        // For a choice row, the span from the first option through the answer-cell marker is cut,
        // leaving only the question. When no such span is found, the text is kept as it is.
        const QString block = StringHelper::GetBetweenInclusive(text, u"<br/>A、"_s, u"class=\"DAV\">"_s);
        if (!block.isEmpty())
            grid.SetCell(2, row, QString(text).remove(block, Qt::CaseSensitive));
    }
    // Removes the marker on judgement rows and on rows where no option span was cut.
    RemoveInColumn(grid, 2, u"<td width=\"80\" class=\"DAV\">"_s);

    // 5. Options, into the rows that are not judgement questions.
    struct OptionPass
    {
        QString pattern;
        int col;
        QString letterMark;
        QString endMark;
    };
    // Options A to C end at a line break; D is the last option and ends at the closing link tag
    // instead.
    const OptionPass passes[] = {
        {u"A、(.*?)<br/>"_s, 3, u"A、"_s, u"<br/>"_s},
        {u"B、(.*?)<br/>"_s, 4, u"B、"_s, u"<br/>"_s},
        {u"C、(.*?)<br/>"_s, 5, u"C、"_s, u"<br/>"_s},
        {u"D、(.*?)</a>"_s, 6, u"D、"_s, u"</a>"_s},
    };
    // Each pass captures one option letter into its column, then strips the letter mark and the
    // end mark that the capture kept.
    for (const OptionPass &pass : passes) {
        MatchToChoiceRows(grid, page, pass.pattern, pass.col);
        RemoveInColumn(grid, pass.col, pass.letterMark);
        RemoveInColumn(grid, pass.col, pass.endMark);
    }
}

QString ChapterView(Subject subject)
{
    return subject == Subject::One ? u"vb_km1_chapter_all"_s : u"vb_km4_chapter_all"_s;
}

std::optional<ChapterTarget> ChapterAt(Subject subject, int position)
{
    // Subject one's positions 4 to 6 are separate tables that all take ChapterID 5; for example,
    // position 2 gives tb_km1_chapter3 with id 3.
    if (subject == Subject::One) {
        if (position >= 0 && position <= 3)
            return ChapterTarget{u"tb_km1_chapter%1"_s.arg(position + 1), position + 1};
        if (position == 4)
            return ChapterTarget{u"tb_km1_chapter5_keche"_s, 5};
        if (position == 5)
            return ChapterTarget{u"tb_km1_chapter6_huoche"_s, 5};
        // The vehicle chapters are each the fifth chapter of their own bank.
        if (position == 6)
            return ChapterTarget{u"tb_km1_chapter7_motuo"_s, 5};
        return std::nullopt;
    }
    if (position >= 0 && position <= 6)
        return ChapterTarget{u"tb_km4_chapter%1"_s.arg(position + 1), position + 1};
    // Subject four's motorcycle chapter gets ChapterID 1, not 8.
    if (position == 7)
        return ChapterTarget{u"tb_km4_chapter8_motuo"_s, 1};
    return std::nullopt;
}

QString PictureTable(Subject subject)
{
    return subject == Subject::One ? u"tb_km1_pic"_s : u"tb_km4_pic"_s;
}

QString InsertStatement(const QString &table)
{
    // Lines are joined with CRLF and end with one. isWrong and WrongTimes are fixed at 0 for each
    // new row, which leaves ten placeholders.
    return QStringList{u"insert into "_s + table,
                       u" ( ChapterID, Question, OptionA, OptionB, OptionC, OptionD, "_s,
                       u" Answer, Analysis, PicName, isWrong, WrongTimes, TableName ) "_s,
                       u" values(?,?,"_s,
                       u"?,?,?,?,"_s,
                       u"?,?,?,"_s,
                       u"0,0,?)"_s}
               .join(u"\r\n"_s)
        + u"\r\n"_s;
}

QString CheckRange(const QString &firstText, const QString &lastText, int rowCount,
                   const std::function<QString(int row)> &questionOf, int *first, int *last)
{
    bool okFirst = false, okLast = false;
    // Both texts are trimmed before parsing, so " 3 " reads as 3; any other non-integer text
    // refuses the whole range.
    const int from = firstText.trimmed().toInt(&okFirst);
    const int to = lastText.trimmed().toInt(&okLast);
    if (!okFirst || !okLast)
        return u"序号范围要填整数：“%1”至“%2”不是整数，没有保存任何试题。"_s.arg(
            StringHelper::Abbreviated(firstText), StringHelper::Abbreviated(lastText));
    if (from > to)
        return u"序号范围 %1 至 %2 有误：起始序号大于结束序号，没有保存任何试题。"_s.arg(from).arg(to);
    // Row 0 is the header, so a grid of 11 rows allows rows 1 to 10 and a start of 0 is refused.
    // qMax keeps the shown last row at 0 when the grid has no rows.
    const int lastRow = rowCount - 1;
    if (from < 1 || to > lastRow)
        return u"序号范围 %1 至 %2 超出表格：表格只有第 1 至 %3 行，没有保存任何试题。"_s
            .arg(from).arg(to).arg(qMax(lastRow, 0));
    // Every row in the range must have a question, so one blank row refuses the whole save; first
    // and last are written only after every check has passed.
    for (int row = from; row <= to; ++row) {
        if (questionOf(row).trimmed().isEmpty())
            return u"第 %1 行没有提问，不是分析出的试题，没有保存任何试题。请检查序号范围。"_s.arg(row);
    }
    *first = from;
    *last = to;
    return {};
}

} // namespace PageCutter
