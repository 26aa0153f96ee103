/*
 * Searches one question bank, chosen by the radio row, for a keyword in the question text and
 * optionally in the option columns, then lists the hits and opens one in a viewer window on double
 * click. Data flows from TestSearch, which builds the statement, through SqliteHelper into
 * TestSearchModel. The grid shows the model through a QSortFilterProxyModel sorted on
 * Qt::UserRole, so the 1..N row numbers used by SelectRow, SelectedRow and Cell are positions in
 * the sorted view, not in the model. The viewer is created on first need and calls back through
 * rowRequested to select and reopen a row. m_searchedBank keeps the bank of the last successful
 * search, so opening a hit does not depend on the current bank.
 */
#include "ufrmTestSearch.h"

#include "DialogHelper.h"
#include "SqliteHelper.h"
#include "TestSearch.h"
#include "ufrmTestView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Per-column display settings: header text, starting width in pixels and horizontal alignment.
struct ColumnInfo
{
    const char16_t *header;
    int width;
    Qt::Alignment horizontal;
};

// Indexed by model column; the table-name column has width 0 and is hidden in FormCreate.
const ColumnInfo kColumns[TestSearchModel::kColumnCount] = {
    {u"序号", 80, Qt::AlignHCenter},  {u"题号", 80, Qt::AlignHCenter},  {u"试题提问", 400, Qt::AlignLeft},
    {u"正确答案", 80, Qt::AlignHCenter}, {u"选项A", 100, Qt::AlignHCenter}, {u"选项B", 100, Qt::AlignHCenter},
    {u"选项C", 100, Qt::AlignHCenter}, {u"选项D", 100, Qt::AlignHCenter}, {u"章节名称", 300, Qt::AlignLeft},
    {u"表格名称", 0, Qt::AlignLeft},
};

// Captions of the seven bank radios; button id i stands for car id i + 1, which btnSearchClick
// adds and FormShow subtracts.
const char16_t *const kCarTitles[] = {
    u"小车（C1、C2、C3）",        u"客车（A1、A3、B1）", u"货车（A2、B2）",          u"摩托车科目一专用试题",
    u"恢复驾驶资格", u"安全文明驾驶常识（科目四）", u"摩托车科目四专用试题",
};

// The fields of a result row, by grid column from 1 on.
const char16_t *const kFields[] = {u"aID",     u"Question", u"Answer", u"OptionA",  u"OptionB",
                                   u"OptionC", u"OptionD",  u"Title",  u"TableName"};

// Columns 0 (running number) and 1 (question number) sort by value, so "10" comes after "9"
// instead of between "1" and "2".
bool isNumberColumn(int column)
{
    return column == 0 || column == 1;
}

} // namespace

// A model reset drops the view's selection and makes the proxy rebuild its mapping.
void TestSearchModel::setRows(QList<QStringList> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int TestSearchModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TestSearchModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant TestSearchModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    // Every row must hold kColumnCount strings; btnSearchClick builds each row as 1 running number
    // plus 9 fields, which gives 10.
    const QString &text = m_rows.at(index.row()).at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return text;
    case Qt::TextAlignmentRole:
        // The column's horizontal alignment is combined with vertical centring for each cell.
        return QVariant::fromValue(kColumns[index.column()].horizontal | Qt::AlignVCenter);
    case Qt::UserRole: // sort key: numbers by value, the rest as text
        if (isNumberColumn(index.column()))
            return text.toLongLong();
        return text;
    default:
        return {};
    }
}

QVariant TestSearchModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Header captions are given only for sections in range; everything else falls back to the base
    // class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumnCount)
        return QString::fromUtf16(kColumns[section].header);
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return QAbstractTableModel::headerData(section, orientation, role);
}

TfrmTestSearch::TfrmTestSearch(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"frmTestSearch"_s);
    setWindowTitle(u"搜索试题"_s);
    // The window is modeless and a top-level window with its own minimise and maximise buttons, so
    // it can stay open beside the viewer.
    setModal(false);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    QFont tahoma(u"Tahoma"_s);
    tahoma.setPixelSize(13);
    setFont(tahoma);

    srdgrpCar = new QGroupBox(u"选择题库"_s, this);
    srdgrpCar->setObjectName(u"srdgrpCar"_s);
    srdgrpCar->setFixedHeight(78);
    auto *carGrid = new QGridLayout(srdgrpCar);
    carGrid->setContentsMargins(8, 4, 8, 4);
    carGrid->setVerticalSpacing(2);
    m_carButtons = new QButtonGroup(this);
    // Four radios per grid row: i = 5 lands at row 1, column 1.
    for (int i = 0; i < 7; ++i) {
        auto *radio = new QRadioButton(QString::fromUtf16(kCarTitles[i]), srdgrpCar);
        radio->setObjectName(u"rbCar%1"_s.arg(i));
        m_carButtons->addButton(radio, i);
        carGrid->addWidget(radio, i / 4, i % 4);
    }

    lbl3 = new QLabel(u"搜索结果："_s, this);
    lbl3->setObjectName(u"lbl3"_s);
    lblCount = new QLabel(u"0"_s, this);
    lblCount->setObjectName(u"lblCount"_s);
    lblCount->setMinimumWidth(50);
    QFont bold = tahoma;
    bold.setBold(true);
    lblCount->setFont(bold);
    lbl1 = new QLabel(u"搜索字段："_s, this);
    lbl1->setObjectName(u"lbl1"_s);
    chkQuestion = new QCheckBox(u"提问"_s, this);
    chkQuestion->setObjectName(u"chkQuestion"_s);
    chkQuestion->setChecked(true);
    // The question text is always searched, so its box is checked and locked.
    chkQuestion->setEnabled(false);
    auto makeOption = [this](const QString &letter) {
        auto *box = new QCheckBox(u"选项"_s + letter, this);
        box->setObjectName(u"chkOption"_s + letter);
        return box;
    };
    chkOptionA = makeOption(u"A"_s);
    chkOptionB = makeOption(u"B"_s);
    chkOptionC = makeOption(u"C"_s);
    chkOptionD = makeOption(u"D"_s);
    lbl2 = new QLabel(u"关键字："_s, this);
    lbl2->setObjectName(u"lbl2"_s);
    edtKeyword = new QLineEdit(this);
    edtKeyword->setObjectName(u"edtKeyword"_s);
    btnSearch = new QPushButton(u"模糊搜索"_s, this);
    btnSearch->setObjectName(u"btnSearch"_s);
    btnSearch->setFixedSize(102, 27);
    btnSearch->setDefault(true);

    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(6);
    for (QWidget *w : std::initializer_list<QWidget *>{lbl3, lblCount, lbl1, chkQuestion, chkOptionA, chkOptionB,
                                                        chkOptionC, chkOptionD, lbl2})
        searchRow->addWidget(w);
    searchRow->addWidget(edtKeyword, 1);
    searchRow->addWidget(btnSearch);

    sg = new QTableView(this);
    sg->setObjectName(u"sg"_s);
    m_model = new TestSearchModel(this);
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_model);
    // Sorting reads Qt::UserRole, where data() returns numbers for the number columns and text for
    // the rest.
    m_sorted->setSortRole(Qt::UserRole);
    m_sorted->setSortLocaleAware(true);
    sg->setModel(m_sorted);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(srdgrpCar);
    layout->addLayout(searchRow);
    layout->addWidget(sg, 1);
    resize(936, 519);

    // FormCreate runs after setModel because column widths and the hidden column need the model's
    // columns to exist.
    FormCreate();

    connect(btnSearch, &QPushButton::clicked, this, &TfrmTestSearch::btnSearchClick);
    connect(sg, &QTableView::doubleClicked, this, &TfrmTestSearch::sgDblClick);
}

TfrmTestSearch::~TfrmTestSearch()
{
    // The viewer is parented to the owner, not to this window, so it would outlive the search
    // without this; m_view is a QPointer, so if the viewer is already gone it reads null and the
    // delete does nothing.
    delete m_view;
}

void TfrmTestSearch::FormCreate()
{
    sg->setSelectionBehavior(QAbstractItemView::SelectRows);
    sg->setSelectionMode(QAbstractItemView::SingleSelection);
    sg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg->setToolTip(u"双击查看试题"_s);
    sg->setWordWrap(false);
    sg->verticalHeader()->hide();
    sg->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    sg->verticalHeader()->setDefaultSectionSize(30);
    QHeaderView *header = sg->horizontalHeader();
    QFont headerFont = font();
    headerFont.setPixelSize(15);
    headerFont.setBold(true);
    header->setFont(headerFont);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setMinimumHeight(30);
    for (int c = 0; c < TestSearchModel::kColumnCount; ++c)
        sg->setColumnWidth(c, kColumns[c].width);
    sg->setColumnHidden(TestSearchModel::kTableNameColumn, true);
    // No column is sorted until the user clicks a header: rows stay in result order.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setSortIndicatorShown(true);
    // Enabling sorting applies the current indicator, which is -1, so nothing is sorted yet.
    sg->setSortingEnabled(true);
}

void TfrmTestSearch::showEvent(QShowEvent *event)
{
    FormShow();
    // The window is centred over the owner only on its first show; later shows keep wherever the
    // user moved it.
    if (!m_placed) {
        if (QWidget *owner = parentWidget())
            move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
        m_placed = true;
    }
    QDialog::showEvent(event);
}

void TfrmTestSearch::FormShow()
{
    // CurrentBank.CarID is 1-based and the button ids are 0-based; an id with no button returns
    // null and the previous check stays. Every show re-checks the current bank, replacing the
    // choice made on the last visit.
    if (QAbstractButton *item = m_carButtons->button(CurrentBank.CarID - 1))
        item->setChecked(true);
}

void TfrmTestSearch::keyPressEvent(QKeyEvent *event)
{
    FormKeyDown(event);
}

void TfrmTestSearch::FormKeyDown(QKeyEvent *event)
{
    // Escape closes the window; every other key goes to the dialog's default handling.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmTestSearch::EnsureViewer()
{
    if (m_view)
        return;
    m_view = new TfrmTestView(parentWidget());
    // The viewer asks for a grid row by its 1..N position as shown; the row is selected and then
    // reopened as if it were double-clicked.
    connect(m_view, &TfrmTestView::rowRequested, this, [this](int row) {
        SelectRow(row);
        sgDblClick();
    });
}

void TfrmTestSearch::btnSearchClick()
{
    // With no radio checked, checkedId is -1, so carId is 0 when it reaches IsValidCarID.
    const int carId = m_carButtons->checkedId() + 1;
    if (!IsValidCarID(carId))
        return;
    // The search has a bank of its own: the practice list, its title and
    // the current bank stay as they are.
    const TCurrentBank searched = BankOf(carId);

    // A keyword that normalises to empty ends the search silently, with no notice.
    const QString keyword = TestSearch::Keyword(edtKeyword->text());
    if (keyword.isEmpty())
        return;
    if (const QString problem = TestSearch::KeywordProblem(keyword); !problem.isEmpty()) {
        DialogHelper::ShowNotice(problem);
        return;
    }
    const TestSearch::Statement statement = TestSearch::SearchStatement(
        searched.TestTable, searched.ChapterTable, keyword,
        {chkOptionA->isChecked(), chkOptionB->isChecked(), chkOptionC->isChecked(), chkOptionD->isChecked()});
    // A failing query ends the search here; the grid keeps its rows.
    SqliteTable found = SqliteHelper::GetTable(statement.text, kDataFile, statement.params);

    EnsureViewer();
    // The viewer's count is updated even when it is not showing, so its row navigation matches the
    // new list.
    m_view->fTestCount = found.RowCount();
    // The bank is recorded only once the query has returned, so a failed search keeps the bank of
    // the rows still listed.
    m_searchedBank = searched;

    QList<QStringList> rows;
    rows.reserve(found.RowCount());
    // k numbers the hits 1, 2, 3… in result order and fills column 0; the nine kFields fill
    // columns 1 to 9.
    for (int k = 1; !found.Eof(); ++k, found.Next()) {
        QStringList row;
        row.reserve(TestSearchModel::kColumnCount);
        row << QString::number(k);
        for (const char16_t *field : kFields)
            row << found.FieldAsString(QString::fromUtf16(field));
        rows << row;
    }
    // A new list is shown in result order.
    sg->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_sorted->sort(-1);
    // The proxy is unsorted before the reset, so the new rows show up in result order.
    m_model->setRows(std::move(rows));
    lblCount->setText(QString::number(found.RowCount()));
}

void TfrmTestSearch::sgDblClick()
{
    // row counts from 1 in the order shown and is 0 when nothing is selected.
    const int row = SelectedRow();
    if (row < 1)
        return;
    EnsureViewer();
    m_view->fCurrentRow = row;
    // A persistent index follows the row if the user re-sorts the grid while the viewer is open.
    m_view->m_shownIndex = QPersistentModelIndex(m_sorted->index(row - 1, 0));
    // The chapter and picture folder are those of the bank the list was found
    // in, even when the current bank has changed since.
    m_view->ShowTestView(Cell(row, 1), Cell(row, TestSearchModel::kTableNameColumn), m_searchedBank);
    m_view->show();
    m_view->raise();
    m_view->activateWindow();
}

void TfrmTestSearch::SelectRow(int row)
{
    // Rows outside 1..N are ignored; the proxy index is 0-based, so row 1 is proxy row 0.
    if (row < 1 || row > m_sorted->rowCount())
        return;
    const QModelIndex index = m_sorted->index(row - 1, 0);
    sg->setCurrentIndex(index);
    sg->selectRow(row - 1);
    sg->scrollTo(index);
}

int TfrmTestSearch::SelectedRow() const
{
    const QModelIndexList selected = sg->selectionModel()->selectedRows();
    // Single selection means at most one selected row; it is turned into a 1-based number.
    return selected.isEmpty() ? 0 : selected.first().row() + 1;
}

int TfrmTestSearch::RowCount() const
{
    return m_sorted->rowCount();
}

QString TfrmTestSearch::Cell(int row, int column) const
{
    // Reads the display text through the proxy; a row or column out of range yields an invalid
    // index and an empty string.
    return m_sorted->index(row - 1, column).data().toString();
}

TfrmTestView *TfrmTestSearch::viewer() const
{
    return m_view;
}
