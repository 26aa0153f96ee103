#include "AnswerSheet.h"

#include "GlobalHelper.h"
#include "StringHelper.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

using namespace Qt::StringLiterals;

QString SheetCell::toText() const
{
    return QString::number(number) + u'{' + id + u"}["_s + answer + u"]【"_s + mark + u"】《"_s + table + u'》';
}

SheetCell SheetCell::fromText(const QString &text)
{
    using namespace StringHelper;
    SheetCell cell;
    cell.number = GetBefore(text, 0, u"{"_s).toInt();
    cell.id = GetBetween(text, u"{"_s, u"}"_s);
    cell.answer = GetBetween(text, u"["_s, u"]"_s);
    cell.mark = GetBetween(text, u"【"_s, u"】"_s);
    cell.table = GetBetween(text, u"《"_s, u"》"_s);
    return cell;
}

QString SheetCell::newCellText(int number, const QString &id, const QString &table)
{
    return SheetCell{number, id, {}, u"-1"_s, table}.toText();
}

QString VisibleCellText(const QString &cellText)
{
    if (cellText.isEmpty())
        return {};
    const SheetCell cell = SheetCell::fromText(cellText);
    if (cell.mark == u"-1"_s)
        return QString::number(cell.number);
    return QString::number(cell.number) + u'\n' + cell.answer;
}

AnswerSheetModel *AnswerSheetModel::ShowIn(QTableView *view, int rowHeight)
{
    auto *sheet = new AnswerSheetModel(view);
    view->setModel(sheet);
    view->setItemDelegate(new AnswerSheetDelegate(view));
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(rowHeight);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return sheet;
}

AnswerSheetModel::AnswerSheetModel(QObject *parent) : QAbstractTableModel(parent) {}

void AnswerSheetModel::setDisplayMode(DisplayMode mode)
{
    if (mode == m_mode)
        return;
    beginResetModel();
    m_mode = mode;
    endResetModel();
}

int AnswerSheetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return qMax(1, int((m_texts.size() + kColumns - 1) / kColumns));
}

int AnswerSheetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant AnswerSheetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const QString text = cellText(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        if (m_mode == DisplayMode::NumberOnly)
            return text.isEmpty() ? QString() : QString::number(SheetCell::fromText(text).number);
        return VisibleCellText(text);
    case kCellTextRole:
        return text;
    case kMarkRole:
        if (text.contains(u"【1】"_s) || text.contains(u"【2】"_s))
            return u"✓"_s;
        if (text.contains(u"【0】"_s))
            return u"✗"_s;
        return QString();
    case Qt::BackgroundRole:
        if (text.contains(u"【1】"_s) || text.contains(u"【2】"_s))
            return QColor(0x00, 0x80, 0x00);
        if (text.contains(u"【0】"_s))
            return QColor(0xff, 0x00, 0x00);
        return {};
    case kStoredColourRole:
        return storedColour(storedAt(index));
    case Qt::ToolTipRole:
        if (text.contains(u"【-1】"_s)) {
            if (storedAt(index) == 1)
                return u"以前答对过"_s;
            if (storedAt(index) == 2)
                return u"在错题库中"_s;
        }
        return {};
    case Qt::TextAlignmentRole:
        if (m_mode == DisplayMode::NumberOnly)
            return int(Qt::AlignCenter);
        return int(Qt::AlignHCenter | Qt::AlignTop);
    default:
        return {};
    }
}

void AnswerSheetModel::setCellTexts(QStringList texts)
{
    beginResetModel();
    m_texts = std::move(texts);
    m_stored.clear();
    endResetModel();
}

void AnswerSheetModel::setStoredProgress(QList<int> progress)
{
    m_stored = std::move(progress);
    if (!m_texts.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1));
}

int AnswerSheetModel::storedAt(const QModelIndex &index) const
{
    const qsizetype i = qsizetype(index.row()) * kColumns + index.column();
    return i < m_stored.size() ? m_stored.at(i) : 0;
}

QVariant AnswerSheetModel::storedColour(int stored)
{
    // Pale, so an answer of this list (full green or red) stands out.
    if (stored == 1)
        return QColor(0xd6, 0xef, 0xd6);
    if (stored == 2)
        return QColor(0xf8, 0xd4, 0xd4);
    return {};
}

QString AnswerSheetModel::cellText(int row, int column) const
{
    const qsizetype i = qsizetype(row) * kColumns + column;
    return row >= 0 && column >= 0 && column < kColumns && i < m_texts.size() ? m_texts.at(i) : QString();
}

void AnswerSheetModel::setCellText(int row, int column, const QString &text)
{
    const qsizetype i = qsizetype(row) * kColumns + column;
    if (row < 0 || column < 0 || column >= kColumns || i >= m_texts.size())
        return;
    m_texts[i] = text;
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed);
}

QModelIndex AnswerSheetModel::indexOfNumber(int number) const
{
    if (number < 1)
        return {};
    return index((number - 1) / kColumns, (number - 1) % kColumns);
}

void AnswerSheetDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant background = index.data(Qt::BackgroundRole);
    QColor fill;
    if (background.isValid())
        fill = background.value<QColor>();
    else if (option.state & QStyle::State_Selected)
        fill = option.palette.color(QPalette::Highlight);
    else if (const QVariant stored = index.data(AnswerSheetModel::kStoredColourRole); stored.isValid())
        fill = stored.value<QColor>();
    else
        fill = option.palette.color(QPalette::Base);
    // Only the cell's own rectangle: the view repaints just the cells whose
    // state changed, so anything drawn on a neighbour would stay behind there.
    const QRect rect = option.rect;
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    painter->fillRect(rect, fill);

    QColor ink = option.palette.color(QPalette::Text);
    if (background.isValid())
        ink = Qt::white;
    else if (option.state & QStyle::State_Selected)
        ink = option.palette.color(QPalette::HighlightedText);
    painter->setPen(ink);
    painter->setFont(option.font);
    const QVariant alignment = index.data(Qt::TextAlignmentRole);
    const int flags = alignment.isValid() ? alignment.toInt() : int(Qt::AlignHCenter | Qt::AlignTop);
    painter->drawText(rect.adjusted(2, 2, -2, -2), flags | Qt::TextWordWrap, index.data(Qt::DisplayRole).toString());
    const QString mark = Settings.SheetMarks ? index.data(AnswerSheetModel::kMarkRole).toString() : QString();
    if (!mark.isEmpty()) {
        QFont small = option.font;
        small.setPixelSize(qBound(9, rect.height() * 2 / 5, 16));
        small.setBold(true);
        painter->setFont(small);
        painter->drawText(rect.adjusted(2, 1, -3, -1), int(Qt::AlignRight | Qt::AlignBottom), mark);
    }
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
        painter->drawRect(rect.adjusted(1, 1, -1, -1));
    }
    painter->restore();
}
