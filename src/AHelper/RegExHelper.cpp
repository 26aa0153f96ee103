/*
 * TextGrid keeps cells by row, apart from its row count. ForEachMatch finds matches with a plain
 * scan or with QRegularExpression. The grid functions write matches into numbered rows, write them
 * past judgement rows, or remove text from a column.
 */
#include "RegExHelper.h"

#include <QRegularExpression>

QString TextGrid::Cell(int col, int row) const
{
    // Bounded by the stored rows, not by RowCount, so a cell written before the row count shrank
    // still reads back.
    if (row < 0 || row >= m_cells.size() || col < 0 || col >= m_columnCount)
        return {};
    return m_cells.at(row).at(col);
}

void TextGrid::SetCell(int col, int row, const QString &text)
{
    if (row < 0 || col < 0 || col >= m_columnCount)
        return;
    // Missing rows are added, filled with empty cells, so a later row can be written before
    // earlier ones.
    while (m_cells.size() <= row)
        m_cells.append(QStringList(m_columnCount, QString()));
    m_cells[row][col] = text;
}

namespace RegExHelper {

namespace {

const QString kLazyGroup = QStringLiteral("(.*?)");

// The text a pattern piece stands for when it holds no special characters
// (backslash escapes of punctuation allowed); nothing otherwise.
bool LiteralOf(const QString &piece, QString &literal)
{
    static const QString special = QStringLiteral(".^$|()[]{}*+?");
    literal.clear();
    for (qsizetype i = 0; i < piece.size(); ++i) {
        const QChar c = piece.at(i);
        if (c == u'\\') {
            // A backslash before a letter or digit is a class such as \d, not a literal, and a
            // trailing backslash escapes nothing.
            if (i + 1 >= piece.size() || piece.at(i + 1).isLetterOrNumber())
                return false;
            literal += piece.at(++i);
        } else if (special.contains(c)) {
            return false;
        } else {
            literal += c;
        }
    }
    return !literal.isEmpty();
}

template<typename OnMatch>
void ForEachMatch(const QString &input, const QString &pattern, OnMatch &&onMatch)
{
    // group > 0 requires a non-empty prefix, and both literals are non-empty, so each scan step
    // moves from forward.
    const qsizetype group = pattern.indexOf(kLazyGroup);
    QString prefix, suffix;
    if (group > 0 && pattern.indexOf(kLazyGroup, group + 1) < 0
        && LiteralOf(pattern.left(group), prefix)
        && LiteralOf(pattern.mid(group + kLazyGroup.size()), suffix)) {
        // Leftmost start, shortest group: the first prefix with a suffix after
        // it. When a prefix has no suffix after it, no later prefix has one.
        qsizetype from = 0;
        // Example: prefix "<b>", suffix "</b>", input "x<b>1</b><b>2": start 1, end 5, from 9
        // gives "<b>1</b>". The prefix at 9 has no suffix after 12, so the scan returns.
        while (true) {
            const qsizetype start = input.indexOf(prefix, from);
            if (start < 0)
                return;
            const qsizetype end = input.indexOf(suffix, start + prefix.size());
            if (end < 0)
                return;
            from = end + suffix.size();
            onMatch(input.mid(start, from - start));
        }
    }
    const QRegularExpression re(pattern, QRegularExpression::DotMatchesEverythingOption);
    auto it = re.globalMatch(input);
    while (it.hasNext())
        onMatch(it.next().captured(0));
}

} // namespace

QStringList AllMatches(const QString &input, const QString &pattern)
{
    QStringList matches;
    ForEachMatch(input, pattern, [&](const QString &m) { matches.append(m); });
    return matches;
}

void MatchToGrid(TextGrid &grid, const RowProgress &progress, const QString &input, int col, const QString &pattern)
{
    int k = 0;
    ForEachMatch(input, pattern, [&](const QString &m) {
        ++k;
        // The row count follows the match count. A pass with fewer matches hides the earlier rows
        // below it but does not erase them.
        grid.SetRowCount(k);
        grid.SetCell(0, k, QString::number(k));
        grid.SetCell(col, k, m);
        if (progress)
            progress(k);
    });
    // Example: three matches fill rows 1 to 3 and leave a row count of 5.
    grid.SetRowCount(grid.RowCount() + 2);
    grid.SetFixedRows(1);
}

void MatchToChoiceRows(TextGrid &grid, const QString &input, const QString &pattern, int col)
{
    static const QString kRight = QStringLiteral("对");
    static const QString kWrong = QStringLiteral("错");
    int row = 0;
    ForEachMatch(input, pattern, [&](const QString &m) {
        // Example: when column 7 of rows 1 and 2 holds "对" and "错" and row 3 does not, the first
        // match goes into row 3, and the next search starts at row 4.
        ++row;
        // Judgement rows lie inside the analysed rows; past them nothing is
        // written in column 7, so this stops there.
        while (grid.Cell(7, row) == kRight || grid.Cell(7, row) == kWrong)
            ++row;
        grid.SetCell(col, row, m);
    });
    grid.SetFixedRows(1);
}

void RemoveInColumn(TextGrid &grid, int col, const QString &text)
{
    if (text.isEmpty())
        return;
    // Starting at row 1 leaves the header row untouched.
    for (int row = 1; row < grid.RowCount(); ++row) {
        const QString cell = grid.Cell(col, row);
        if (cell.contains(text, Qt::CaseInsensitive))
            grid.SetCell(col, row, QString(cell).remove(text, Qt::CaseInsensitive));
    }
}

} // namespace RegExHelper
