#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A grid of texts for the page cutting: a row count with one fixed header row,
// and cell values kept by row and column whatever the row count is, so a pass
// that shrinks and regrows the rows keeps what earlier passes wrote.
class TextGrid
{
public:
    explicit TextGrid(int columnCount) : m_columnCount(columnCount) {}

    int ColumnCount() const { return m_columnCount; }
    int RowCount() const { return m_rowCount; }
    void SetRowCount(int rows) { m_rowCount = rows; }
    int FixedRows() const { return m_fixedRows; }
    void SetFixedRows(int rows) { m_fixedRows = rows; }

    // Empty for a cell never written.
    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString &text);

private:
    int m_columnCount = 0;
    int m_rowCount = 1;
    int m_fixedRows = 1;
    QList<QStringList> m_cells; // by row, grown as rows are written
};

// Regular-expression matching into grid columns and text removal from them.
// Patterns match with "." across line breaks; "(.*?)" is the lazy group.
namespace RegExHelper {

// Called after each row written with its number; lets the window repaint.
using RowProgress = std::function<void(int row)>;

// Every match k = 1, 2, … from left to right: row count := k, k into column
// 0 of row k, the whole matched text into column col of row k. Afterwards the
// row count grows by 2 and one row is fixed.
void MatchToGrid(TextGrid &grid, const RowProgress &progress, const QString &input, int col, const QString &pattern);

// The k-th match goes into column col of the k-th row (from row 1) whose
// column 7 is not exactly "对" or "错". Afterwards one row is fixed.
void MatchToChoiceRows(TextGrid &grid, const QString &input, const QString &pattern, int col);

// Removes every occurrence of text, in any letter case, from column col of
// rows 1 to the last row.
void RemoveInColumn(TextGrid &grid, int col, const QString &text);

// Every whole match of the pattern in input, from left to right, without
// overlaps. A pattern of the shape literal + "(.*?)" + literal is found by a
// plain scan, which gives the same matches in linear time even when the page
// has opening marks without closing ones; other patterns go to the engine.
QStringList AllMatches(const QString &input, const QString &pattern);

} // namespace RegExHelper
