/*
 * Lists the stored mock-exam results and lets the learner tick, delete and export them. The filter
 * widgets go through currentFilter to ScoreRecords::Load, and the rows land in ScoreTableModel
 * while ScoreRecords::Compute fills the statistics labels. Ticks live in the model apart from the
 * view's selection. CentredCheckDelegate flips one row through setData, which recomputes the
 * header tick, and CheckHeader reports a header click back to sg1CheckBoxChange, which ticks or
 * unticks every row. Deletion takes the ticked ids, both exports write every listed row, and the
 * save dialog can be answered from a queue of test answers.
 */
#include "ufrmScoreManage.h"

#include "DialogHelper.h"
#include "WriteNotice.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;
using ScoreRecords::Row;

namespace {

// The column order is shared by kColumnWidths, headerText and cell; ColumnCount stays last so it
// gives the number of columns.
enum Column { ColCheck, ColId, ColTitle, ColScore, ColRight, ColWrong, ColPercent, ColTime, ColumnCount };

// One width per Column value, applied by FillHeader.
const int kColumnWidths[ColumnCount] = {40, 60, 400, 100, 100, 100, 100, 180};

QString headerText(int column)
{
    static const QStringList texts{QString(), u"ID"_s, u"考试科目"_s, u"考试分数"_s, u"回答正确数"_s, u"回答错误数"_s,
                                   u"正确率"_s, u"考试时间"_s};
    // value() gives an empty string for a column outside the list, and ColCheck's entry is empty
    // so only its tick box shows.
    return texts.value(column);
}

// Returns a reference into the row itself; ColTime falls to the default, as would ColCheck, whose
// text data() never asks for.
const QString &cell(const Row &row, int column)
{
    switch (column) {
    case ColId: return row.id;
    case ColTitle: return row.title;
    case ColScore: return row.score;
    case ColRight: return row.rightCount;
    case ColWrong: return row.wrongCount;
    case ColPercent: return row.rightPercent;
    default: return row.createTime;
    }
}

// The Tahoma of the original layout is not on every system; the first of
// these that is installed shows the Chinese texts.
QFont windowFont()
{
    QFont font;
    // Tried in this order, so the first installed family draws the Chinese text.
    font.setFamilies({u"WenQuanYi Micro Hei"_s, u"Noto Sans CJK SC"_s, u"Microsoft YaHei"_s, u"Tahoma"_s});
    font.setPixelSize(14);
    return font;
}

QFont boldFont()
{
    QFont font = windowFont();
    font.setBold(true);
    return font;
}

// The save dialog's test answers, and the names it would have proposed.
QStringList &saveAnswers()
{
    // A function-local static shared by every score window; answers are consumed first in, first
    // out by askSavePath.
    static QStringList answers;
    return answers;
}

QStringList &proposedPaths()
{
    static QStringList paths;
    return paths;
}

} // namespace

// The listed results with a tick per row and one in the header, which ticks
// or unticks every row.
class ScoreTableModel final : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces the whole list inside a model reset, so any earlier index is void.
    void setRows(QList<Row> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        // One tick per row, all false: data(), setData and tickedIds rely on m_ticks being as long
        // as m_rows.
        m_ticks = QList<bool>(m_rows.size(), false);
        m_headerTicked = false;
        endResetModel();
        // The header box is not part of the reset, so it is told to repaint on its own.
        emit headerDataChanged(Qt::Horizontal, ColCheck, ColCheck);
    }
    const QList<Row> &rows() const { return m_rows; }

    bool headerTicked() const { return m_headerTicked; }
    void setHeaderTicked(bool ticked)
    {
        // Only the header state changes; rows keep their ticks.
        m_headerTicked = ticked;
        emit headerDataChanged(Qt::Horizontal, ColCheck, ColCheck);
    }

    void tickAll(bool ticked)
    {
        std::fill(m_ticks.begin(), m_ticks.end(), ticked);
        rowsTicksChanged();
    }
    // Flips every row; gives whether any row was ticked before.
    bool invert()
    {
        // Example: ticks [true, false] become [false, true] and true is returned, so the caller
        // leaves the header unticked; [false, false] become [true, true] and false is returned, so
        // the header gets ticked.
        const bool anyBefore = m_ticks.contains(true);
        for (bool &tick : m_ticks)
            tick = !tick;
        rowsTicksChanged();
        return anyBefore;
    }
    QStringList tickedIds() const
    {
        QStringList ids;
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            if (m_ticks.at(i))
                ids << m_rows.at(i).id;
        }
        return ids;
    }

    // A flat table: any valid parent has no children.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole:
            // The tick column shows a box and no text.
            return index.column() == ColCheck ? QVariant() : QVariant(cell(m_rows.at(index.row()), index.column()));
        case Qt::CheckStateRole:
            if (index.column() == ColCheck)
                return m_ticks.at(index.row()) ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        default:
            return {};
        }
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || index.column() != ColCheck || role != Qt::CheckStateRole)
            return false;
        // Only Checked counts as ticked; any other state, partial included, unticks the row.
        m_ticks[index.row()] = value.value<Qt::CheckState>() == Qt::Checked;
        emit dataChanged(index, index, {Qt::CheckStateRole});
        // The header box shows whether every row is ticked.
        setHeaderTicked(!m_ticks.contains(false));
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Every cell can be selected, only column 0 can be ticked, and no cell is editable as
        // text.
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() == ColCheck)
            flags |= Qt::ItemIsUserCheckable;
        return flags;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal)
            return {};
        if (role == Qt::DisplayRole)
            return headerText(section);
        if (role == Qt::CheckStateRole && section == ColCheck)
            return m_headerTicked ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }

private:
    void rowsTicksChanged()
    {
        // With no rows there is no range to report, and index(-1, …) would be invalid.
        if (!m_rows.isEmpty())
            emit dataChanged(index(0, ColCheck), index(int(m_rows.size()) - 1, ColCheck), {Qt::CheckStateRole});
    }

    QList<Row> m_rows;
    QList<bool> m_ticks;
    bool m_headerTicked = false;
};

namespace {

// Takes the size of the style's tick indicator and centres it in the cell, honouring the layout
// direction; the delegate and the header both use it, so their boxes line up.
QRect centredCheckRect(const QStyleOptionViewItem &option, const QWidget *widget)
{
    const QStyle *style = widget ? widget->style() : QApplication::style();
    QStyleOptionButton box;
    const QRect indicator = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, widget);
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, indicator.size(), option.rect);
}

// Draws the tick box of column 0 in the middle of its cell; a click anywhere
// in the cell, or Space, flips it.
class CentredCheckDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem cellOption = option;
        initStyleOption(&cellOption, index);
        // The style's own indicator is removed so the box is not drawn a second time at the cell's
        // left.
        cellOption.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cellOption, painter, widget);

        QStyleOptionViewItem check = option;
        check.rect = centredCheckRect(option, widget);
        // Only Enabled plus on or off: the box ignores selection and hover states of the cell.
        check.state = QStyle::State_Enabled;
        check.state |= index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked ? QStyle::State_On
                                                                                              : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, widget);
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        // A flip needs a left-button release inside the cell; the press itself is left to the
        // view, which handles selection.
        const bool release = event->type() == QEvent::MouseButtonRelease
                             && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
                             && option.rect.contains(static_cast<QMouseEvent *>(event)->position().toPoint());
        const bool space = event->type() == QEvent::KeyPress
                           && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space;
        // Swallowed so the view does nothing on a double-click; the release that follows it still
        // flips the tick.
        if (event->type() == QEvent::MouseButtonDblClick)
            return true;
        if (!release && !space)
            return false;
        const bool ticked = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
        // The model's setData then repaints the cell and updates the header tick.
        return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
};

// The grid's header with a tick box over column 0.
class CheckHeader final : public QHeaderView
{
public:
    // toggled is called with the state the header box should take next.
    CheckHeader(QWidget *parent, std::function<void(bool)> toggled)
        : QHeaderView(Qt::Horizontal, parent), m_toggled(std::move(toggled))
    {
        setObjectName(u"sg1Header"_s);
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        // Saved and restored so the base painting leaves no pen or clip behind for the box.
        painter->save();
        QHeaderView::paintSection(painter, rect, logicalIndex);
        painter->restore();
        // Only section 0 gets a box, and only once a model is set, since its state is read from
        // the model.
        if (logicalIndex != ColCheck || !model())
            return;
        QStyleOptionViewItem option;
        option.initFrom(this);
        option.rect = rect;
        QStyleOptionViewItem check = option;
        check.rect = centredCheckRect(option, this);
        check.state = QStyle::State_Enabled;
        // The shown state is the model's m_headerTicked, so the box changes only when the model
        // says so.
        check.state |= model()->headerData(ColCheck, Qt::Horizontal, Qt::CheckStateRole).value<Qt::CheckState>()
                               == Qt::Checked
                           ? QStyle::State_On
                           : QStyle::State_Off;
        style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, this);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // A press near the right border of column 0 falls through to the base class, so that
        // column can still be resized.
        if (event->button() == Qt::LeftButton && logicalIndexAt(event->position().toPoint()) == ColCheck
            && !isInResizeArea(event->position().toPoint())) {
            const bool ticked = model()->headerData(ColCheck, Qt::Horizontal, Qt::CheckStateRole).value<Qt::CheckState>()
                                == Qt::Checked;
            // The flipped state goes to the callback; the box repaints when the model emits
            // headerDataChanged.
            m_toggled(!ticked);
            event->accept();
            return;
        }
        QHeaderView::mousePressEvent(event);
    }

private:
    bool isInResizeArea(const QPoint &pos) const
    {
        // The x of column 0's right border in the viewport; a press within the style's grip margin
        // of it counts as a resize grab.
        const int edge = sectionViewportPosition(ColCheck) + sectionSize(ColCheck);
        return std::abs(pos.x() - edge) <= style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    }

    std::function<void(bool)> m_toggled;
};

QLabel *makeLabel(const QString &name, const QString &text, QWidget *parent, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    if (bold)
        label->setFont(boldFont());
    return label;
}

QDateEdit *makeDateEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(u"yyyy/MM/dd"_s);
    edit->setFixedSize(173, 27);
    // Starts disabled; chkCreateTimeClick enables both date edits together.
    edit->setEnabled(false);
    return edit;
}

} // namespace

TfrmScoreManage::TfrmScoreManage(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"frmScoreManage"_s);
    setWindowTitle(u"全真模拟成绩"_s);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setModal(false);
    setFont(windowFont());
    resize(1082, 655);

    lblTotalCaption = makeLabel(u"lblTotalCaption"_s, u"考试次数："_s, this);
    lblTotal = makeLabel(u"lblTotal"_s, u"0"_s, this, true);
    lbl8 = makeLabel(u"lbl8"_s, u"合    格   率："_s, this);
    lblPassPercent = makeLabel(u"lblPassPercent"_s, u"0.00%"_s, this, true);
    lbl4 = makeLabel(u"lbl4"_s, u"合格次数："_s, this);
    lblPass = makeLabel(u"lblPass"_s, u"0"_s, this, true);
    lbl6 = makeLabel(u"lbl6"_s, u"不合格次数："_s, this);
    lblFail = makeLabel(u"lblFail"_s, u"0"_s, this, true);
    // A minimum width keeps the labels beside the values from shifting as the numbers grow.
    for (QLabel *value : {lblTotal, lblPass, lblFail, lblPassPercent})
        value->setMinimumWidth(52);

    lbl2 = makeLabel(u"lbl2"_s, u"考试科目："_s, this);
    cbbKm = new QComboBox(this);
    cbbKm->setObjectName(u"cbbKm"_s);
    cbbKm->setEditable(false);
    cbbKm->setFixedHeight(29);
    chkCreateTime = new QCheckBox(u"考试时间："_s, this);
    chkCreateTime->setObjectName(u"chkCreateTime"_s);
    edtBeginDate = makeDateEdit(u"edtBeginDate"_s, this);
    lbl5 = makeLabel(u"lbl5"_s, u"至"_s, this);
    lbl5->setAlignment(Qt::AlignCenter);
    edtEndDate = makeDateEdit(u"edtEndDate"_s, this);

    btnExportCSV = new QPushButton(u"导出到 CSV"_s, this);
    btnExportCSV->setObjectName(u"btnExportCSV"_s);
    btnExportCSV->setFixedSize(120, 30);
    btnExportHTML = new QPushButton(u"导出到 HTML"_s, this);
    btnExportHTML->setObjectName(u"btnExportHTML"_s);
    btnExportHTML->setFixedSize(120, 31);
    // Not auto-default, so Enter in the window does not start an export.
    for (QPushButton *button : {btnExportCSV, btnExportHTML})
        button->setAutoDefault(false);

    sg1 = new QTableView(this);
    sg1->setObjectName(u"sg1"_s);
    // Parented to the table view, which therefore owns it.
    m_model = new ScoreTableModel(sg1);
    // The header's click lands in sg1CheckBoxChange through this lambda.
    sg1->setHorizontalHeader(new CheckHeader(sg1, [this](bool ticked) { sg1CheckBoxChange(ticked); }));
    sg1->setModel(m_model);
    // The centred tick box applies to column 0 only; the other columns use the default delegate.
    sg1->setItemDelegateForColumn(ColCheck, new CentredCheckDelegate(sg1));
    sg1->setSelectionBehavior(QAbstractItemView::SelectRows);
    sg1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // No text editing; ticks still change because the delegate's editorEvent sees the clicks and
    // keys.
    sg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg1->setWordWrap(false);
    sg1->verticalHeader()->hide();
    sg1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sg1->verticalHeader()->setMinimumSectionSize(30);
    sg1->verticalHeader()->setDefaultSectionSize(30);
    sg1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    sg1->horizontalHeader()->setHighlightSections(false);
    sg1->horizontalHeader()->setFixedHeight(30);
    // Right-clicks raise customContextMenuRequested, which pops pmDelete at the mapped point.
    sg1->setContextMenuPolicy(Qt::CustomContextMenu);

    pmDelete = new QMenu(this);
    pmDelete->setObjectName(u"pmDelete"_s);
    mniSelectAll = pmDelete->addAction(u"全选"_s);
    mniSelectAll->setObjectName(u"mniSelectAll"_s);
    mniSelectInvert = pmDelete->addAction(u"反选"_s);
    mniSelectInvert->setObjectName(u"mniSelectInvert"_s);
    pmDelete->addSeparator();
    mniDelete = pmDelete->addAction(u"删除所选成绩"_s);
    mniDelete->setObjectName(u"mniDelete"_s);

    // Statistics on the left; the filters and the exports keep to the right edge.
    auto *top = new QGridLayout;
    top->setContentsMargins(10, 12, 9, 6);
    top->setHorizontalSpacing(8);
    top->setVerticalSpacing(8);
    top->addWidget(lblTotalCaption, 0, 0);
    top->addWidget(lblTotal, 0, 1);
    top->addWidget(lbl8, 0, 2);
    top->addWidget(lblPassPercent, 0, 3);
    top->addWidget(lbl4, 1, 0);
    top->addWidget(lblPass, 1, 1);
    top->addWidget(lbl6, 1, 2);
    top->addWidget(lblFail, 1, 3);
    // The stretching empty column 4 pushes the filters and export buttons to the right edge.
    top->setColumnStretch(4, 1);
    top->addWidget(lbl2, 0, 5, Qt::AlignRight);
    top->addWidget(cbbKm, 0, 6, 1, 3);
    top->addWidget(chkCreateTime, 1, 5, Qt::AlignRight);
    top->addWidget(edtBeginDate, 1, 6);
    top->addWidget(lbl5, 1, 7);
    top->addWidget(edtEndDate, 1, 8);
    top->setColumnMinimumWidth(7, 24);
    top->addWidget(btnExportCSV, 0, 9);
    top->addWidget(btnExportHTML, 1, 9);
    top->setColumnMinimumWidth(9, 120);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(sg1, 1);

    // Subject and both dates all lead to cbbKmChange, which does nothing until m_ready is set.
    connect(cbbKm, &QComboBox::currentIndexChanged, this, &TfrmScoreManage::cbbKmChange);
    connect(edtBeginDate, &QDateEdit::dateChanged, this, &TfrmScoreManage::cbbKmChange);
    connect(edtEndDate, &QDateEdit::dateChanged, this, &TfrmScoreManage::cbbKmChange);
    connect(chkCreateTime, &QCheckBox::toggled, this, &TfrmScoreManage::chkCreateTimeClick);
    connect(sg1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmDelete->popup(sg1->viewport()->mapToGlobal(pos)); });
    connect(mniSelectAll, &QAction::triggered, this, &TfrmScoreManage::mniSelectAllClick);
    connect(mniSelectInvert, &QAction::triggered, this, &TfrmScoreManage::mniSelectInvertClick);
    connect(mniDelete, &QAction::triggered, this, &TfrmScoreManage::mniDeleteClick);
    connect(btnExportCSV, &QPushButton::clicked, this, &TfrmScoreManage::btnExportCSVClick);
    connect(btnExportHTML, &QPushButton::clicked, this, &TfrmScoreManage::btnExportHTMLClick);

    // Runs after the connects: the dates and subject it sets emit change signals, which m_ready,
    // still false, ignores.
    FormCreate();
}

TfrmScoreManage::~TfrmScoreManage() = default;

void TfrmScoreManage::AnswerNextSaveDialog(const QString &path)
{
    // Each call queues one answer; the next askSavePath uses it instead of the dialog.
    saveAnswers().append(path);
}

QStringList TfrmScoreManage::TakeProposedPaths()
{
    // Hands back the proposals collected so far and empties the list.
    return std::exchange(proposedPaths(), {});
}

void TfrmScoreManage::FormCreate()
{
    FillHeader();
    FillSubjects();
    // Both dates start at today, so ticking the date filter first gives a range from today to
    // today.
    edtBeginDate->setDate(QDate::currentDate());
    edtEndDate->setDate(QDate::currentDate());
    // Set last, so from here on filter changes reload the list.
    m_ready = true;
}

void TfrmScoreManage::FillHeader()
{
    for (int column = 0; column < ColumnCount; ++column)
        sg1->setColumnWidth(column, kColumnWidths[column]);
    // Hidden but kept in the model, where tickedIds reads the ids.
    sg1->setColumnHidden(ColId, true);
}

void TfrmScoreManage::FillSubjects()
{
    cbbKm->clear();
    // Entry 0 is the all-subjects item; currentFilter treats index 0 as no subject filter.
    cbbKm->addItem(ScoreRecords::AllSubjects());
    cbbKm->addItems(ScoreRecords::Subjects());
    cbbKm->setCurrentIndex(0);
}

void TfrmScoreManage::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred over the owner on the first show only; later shows keep where the learner moved it,
    // but the list is reloaded each time.
    if (!m_placed) {
        if (QWidget *owner = parentWidget())
            move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
        m_placed = true;
    }
    RefreshScores();
}

void TfrmScoreManage::keyPressEvent(QKeyEvent *event)
{
    FormKeyDown(event);
}

void TfrmScoreManage::FormKeyDown(QKeyEvent *event)
{
    // Escape closes the window; every other key goes to QDialog.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmScoreManage::cbbKmChange()
{
    // Guarded so the signals fired during FormCreate load nothing.
    if (m_ready)
        RefreshScores();
}

void TfrmScoreManage::chkCreateTimeClick()
{
    const bool on = chkCreateTime->isChecked();
    edtBeginDate->setEnabled(on);
    edtEndDate->setEnabled(on);
    // Reloads on both ticking and unticking, even though the dates themselves did not change.
    cbbKmChange();
}

ScoreRecords::Filter TfrmScoreManage::currentFilter() const
{
    ScoreRecords::Filter filter;
    // Index 0 gives an empty subject; the dates are copied even when byDate is off.
    filter.subject = cbbKm->currentIndex() > 0 ? cbbKm->currentText() : QString();
    filter.byDate = chkCreateTime->isChecked();
    filter.beginDate = edtBeginDate->date();
    filter.endDate = edtEndDate->date();
    return filter;
}

void TfrmScoreManage::RefreshScores()
{
    const ScoreRecords::Filter filter = currentFilter();
    QList<Row> rows = ScoreRecords::Load(filter);
    const ScoreRecords::Statistics stats = ScoreRecords::Compute(rows);
    // Kept so the HTML export describes the filter of the rows it writes.
    m_listedFilter = filter;
    // setRows also unticks every row and the header.
    m_model->setRows(std::move(rows));
    lblTotal->setText(QString::number(stats.total));
    lblPass->setText(QString::number(stats.pass));
    lblFail->setText(QString::number(stats.fail));
    lblPassPercent->setText(stats.passPercent());
}

void TfrmScoreManage::sg1CheckBoxChange(bool checked)
{
    // Rows first, then the header box, which tickAll does not touch.
    m_model->tickAll(checked);
    m_model->setHeaderTicked(checked);
}

void TfrmScoreManage::mniSelectAllClick()
{
    sg1CheckBoxChange(true);
}

void TfrmScoreManage::mniSelectInvertClick()
{
    const bool anyBefore = m_model->invert();
    // Every row is ticked after the flip only if none was before, and that is what the header
    // shows.
    m_model->setHeaderTicked(!anyBefore);
}

void TfrmScoreManage::mniDeleteClick()
{
    // Asked before the ids are read; with nothing ticked the loop does nothing and the list is
    // just reloaded.
    if (!DialogHelper::AskConfirm(u"删除后无法恢复，是否继续删除？"_s))
        return;
    // The ids are taken first; the rows the learner sees do not change until
    // the list is refreshed below.
    const QStringList ids = m_model->tickedIds();
    // Each deletion is its own commit (about a millisecond each here), so a
    // long list takes a while: the window keeps painting, but takes no input
    // until the list is refreshed.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every way out of this method.
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    for (const QString &id : ids) {
        // A WriteResult that tests false is a failed delete.
        const SqliteHelper::WriteResult result = ScoreRecords::DeleteScore(id);
        if (!result) {
            // The rest would fail the same way; the list shows what is left.
            WriteNotice::Tell(result);
            break;
        }
        // Lets the window repaint between deletions while keeping the learner's clicks and keys
        // queued.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Reloads from the records, so deleted rows vanish and every tick is cleared.
    RefreshScores();
}

void TfrmScoreManage::DeleteScore(const QString &id)
{
    // Hands the result of this one deletion to WriteNotice::Tell.
    WriteNotice::Tell(ScoreRecords::DeleteScore(id));
}

QString TfrmScoreManage::askSavePath(const QString &caption, const QString &suffix, const QString &nameFilter)
{
    // The name proposed from the suffix and today's date, shown in the dialog or kept for
    // TakeProposedPaths.
    const QString proposed = ScoreRecords::DefaultExportPath(suffix, QDate::currentDate());
    QString path;
    // A queued test answer replaces the dialog, and the proposed name is recorded instead of
    // shown.
    if (!saveAnswers().isEmpty()) {
        proposedPaths().append(proposed);
        path = saveAnswers().takeFirst();
    } else {
        path = QFileDialog::getSaveFileName(this, caption, proposed, nameFilter);
    }
    // A name with no suffix gets one: "scores" with "csv" becomes "scores.csv", while "scores.txt"
    // stays as it is and an empty path means cancelled.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += u'.' + suffix;
    return path;
}

void TfrmScoreManage::tellExport(const QString &path, const QString &failure)
{
    // An empty failure text means the write worked; the count is every listed row, not only the
    // ticked ones.
    if (failure.isEmpty())
        DialogHelper::ShowInfo(u"已导出 %1 条成绩到：\n%2"_s.arg(m_model->rowCount()).arg(QDir::toNativeSeparators(path)));
    else
        DialogHelper::ShowNotice(failure);
}

void TfrmScoreManage::btnExportCSVClick()
{
    const QString path = askSavePath(u"导出到 CSV"_s, u"csv"_s, u"CSV 文件 (*.csv)"_s);
    // Writes every listed row, whatever is ticked.
    if (!path.isEmpty())
        tellExport(path, ScoreRecords::WriteCsv(path, m_model->rows()));
}

void TfrmScoreManage::btnExportHTMLClick()
{
    const QString path = askSavePath(u"导出到 HTML"_s, u"html"_s, u"网页文件 (*.html *.htm)"_s);
    if (!path.isEmpty())
        tellExport(path, ScoreRecords::WriteHtml(path, m_model->rows(), m_listedFilter));
}
