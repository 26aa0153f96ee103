#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QStyledItemDelegate>

class QTableView;

// One answer-sheet cell: number{id}[given answer]【mark】《table》.
// Marks: -1 not answered, 0 wrong, 1 right, 2 right in a subject-four exam.
struct SheetCell
{
    int number = 0;
    QString id;
    QString answer;
    QString mark = QStringLiteral("-1");
    QString table;

    QString toText() const;
    // Reads a cell text back; every part is cut at its first marks.
    static SheetCell fromText(const QString &text);
    // The text of a cell in a new list.
    static QString newCellText(int number, const QString &id, const QString &table);
};

// What the learner sees in a cell: the number, and once answered the number
// over the given answer.
QString VisibleCellText(const QString &cellText);

// The answer sheet: 20 cells to a row, each holding one cell text. The visible
// text and the colour are derived from it.
class AnswerSheetModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kColumns = 20;
    static constexpr int kCellTextRole = Qt::UserRole + 1;
    // "✓" for a right cell, "✗" for a wrong one, empty otherwise.
    static constexpr int kMarkRole = Qt::UserRole + 2;
    // The pale colour of what the bank held of an unanswered question.
    static constexpr int kStoredColourRole = Qt::UserRole + 3;

    // What a cell shows: in practice the number and the given answer; in the
    // exam only the number, centred, the answer showing only as the colour.
    enum class DisplayMode { NumberAndAnswer, NumberOnly };

    // A sheet shown in view as both windows show it: with its delegate,
    // without headers, rows of rowHeight, one cell selected at a time and
    // nothing to edit.
    static AnswerSheetModel *ShowIn(QTableView *view, int rowHeight);

    explicit AnswerSheetModel(QObject *parent = nullptr);

    void setDisplayMode(DisplayMode mode);
    DisplayMode displayMode() const { return m_mode; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Replaces all cells; the sheet keeps at least one row.
    void setCellTexts(QStringList texts);
    int cellCount() const { return int(m_texts.size()); }
    // Empty for a cell past the last question.
    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString &text);
    // What the bank held of each question (1-based order) when the list was
    // made: 1 done, 2 on the wrong list, 0 neither. A cell not answered in
    // this list shows it in a pale colour; an answer given now wins.
    void setStoredProgress(QList<int> progress);
    // Row and column of question n (1-based).
    QModelIndex indexOfNumber(int number) const;

private:
    int storedAt(const QModelIndex &index) const;
    static QVariant storedColour(int stored);

    QStringList m_texts;
    QList<int> m_stored;
    DisplayMode m_mode = DisplayMode::NumberAndAnswer;
};

// Paints a cell: green when right, red when wrong, the normal (or selection)
// background otherwise; the text placed as the model's alignment says
// (centred from the top when it says nothing), wrapped. With the setting
// SheetMarks on, a right or wrong cell also carries a small ✓ or ✗ in its
// lower right corner, so the sheet reads without telling the colours apart.
class AnswerSheetDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
