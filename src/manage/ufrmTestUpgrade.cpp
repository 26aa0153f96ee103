/*
 * Imports questions from a pasted list page into the chapter tables. PageCutter cuts the page into
 * the working grid m_grid, which is shown in the editable table sg. A save writes a chosen 1-based
 * row range of sg into the chapter table picked in the subject's combo box, and the picture tab
 * inserts every file of a folder into the subject's picture table. Analysis, saves and picture
 * imports run on the GUI thread between SetRunning(true) and SetRunning(false), and
 * HandlePendingInput lets the window repaint and take a Stop click while they run. Grid row r,
 * counted from 1, is sg row r - 1; m_grid row 0 is never shown.
 */
#include "ufrmTestUpgrade.h"

#include "DialogHelper.h"
#include "SqliteHelper.h"
#include "WriteNotice.h"
#include "StringHelper.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using PageCutter::Subject;

namespace {

QPushButton *MakeButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QLineEdit *MakeEdit(const QString &name, const QString &text, int width, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    if (width > 0)
        edit->setFixedWidth(width);
    return edit;
}

// The box for the pasted page: a paste above the cutting limit is refused
// before it reaches the box, whose layout of one huge line would stall.
class PageTextEdit final : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    // Paste and drop both arrive here; typed text does not. The notice is built by handing
    // CheckPage a filler string as long as the box would become, so it reports that size.
    void insertFromMimeData(const QMimeData *source) override
    {
        const qsizetype size = source->hasText() ? source->text().size() : 0;
        if (size + toPlainText().size() > PageCutter::kMaxPageChars) {
            DialogHelper::ShowNotice(PageCutter::CheckPage(QString(size + toPlainText().size(), u'x')));
            return;
        }
        QPlainTextEdit::insertFromMimeData(source);
    }
};

} // namespace

TfrmTestUpgrade::TfrmTestUpgrade(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"frmTestUpgrade"_s);
    setWindowTitle(u"增量升级试题（导入时数据库不能加密）"_s);
    setModal(false);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setWindowState(Qt::WindowMaximized);
    QFont tahoma(u"Tahoma"_s);
    tahoma.setPixelSize(16);
    setFont(tahoma);

    // Returns the typed text, or the given default when the dialog is cancelled; for the go-to-row
    // menu a cancel therefore yields "1" and jumps to row 1.
    m_askLine = [this](const QString &caption, const QString &prompt, const QString &value) {
        bool ok = false;
        const QString answer = QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, value, &ok);
        return ok ? answer : value;
    };

    // Tabs: the two save pages and the picture page.
    sPageControl1 = new QTabWidget(this);
    sPageControl1->setObjectName(u"sPageControl1"_s);
    sPageControl1->setFixedHeight(113);
    // Builds one save tab and hands its widgets back through the reference parameters; suffix
    // forms the object names, for example cbKm1 and edtBeginKm1.
    const auto savePage = [this](const QString &name, const QString &title, QComboBox *&list, QLineEdit *&begin,
                                 QLineEdit *&end, QPushButton *&save, const QString &suffix, const QString &caption) {
        auto *page = new QWidget(sPageControl1);
        page->setObjectName(name);
        auto *row = new QHBoxLayout(page);
        row->addWidget(new QLabel(u"保存章节："_s, page));
        list = new QComboBox(page);
        list->setObjectName(u"cb"_s + suffix);
        list->setMinimumWidth(320);
        row->addWidget(list);
        row->addSpacing(16);
        row->addWidget(new QLabel(u"序号范围："_s, page));
        begin = MakeEdit(u"edtBegin"_s + suffix, {}, 80, page);
        row->addWidget(begin);
        row->addWidget(new QLabel(u"至"_s, page));
        end = MakeEdit(u"edtEnd"_s + suffix, {}, 80, page);
        row->addWidget(end);
        save = MakeButton(u"btnSave"_s + suffix, caption, page);
        row->addWidget(save);
        row->addStretch();
        sPageControl1->addTab(page, title);
        return page;
    };
    shtKm1 = savePage(u"shtKm1"_s, u"科目一试题"_s, cbKm1, edtBeginKm1, edtEndKm1, btnSaveKm1, u"Km1"_s, u"保存科目一"_s);
    shtK4 = savePage(u"shtK4"_s, u"科目四试题"_s, cbKm4, edtBeginKm4, edtEndKm4, btnSaveKm4, u"Km4"_s, u"保存科目四"_s);

    shtImportPic = new QWidget(sPageControl1);
    shtImportPic->setObjectName(u"shtImportPic"_s);
    auto *picRow = new QHBoxLayout(shtImportPic);
    picRow->addWidget(new QLabel(u"科目一图片:"_s, shtImportPic));
    edtPicKm1 = MakeEdit(u"edtPicKm1"_s, QDir::homePath() + u"/tb_km1_pic"_s, 0, shtImportPic);
    picRow->addWidget(edtPicKm1, 1);
    btnInportPicKm1 = MakeButton(u"btnInportPicKm1"_s, u"导入科目一图片"_s, shtImportPic);
    picRow->addWidget(btnInportPicKm1);
    picRow->addSpacing(16);
    picRow->addWidget(new QLabel(u"科目四图片:"_s, shtImportPic));
    edtPicKm4 = MakeEdit(u"edtPicKm4"_s, QDir::homePath() + u"/tb_km4_pic"_s, 0, shtImportPic);
    picRow->addWidget(edtPicKm4, 1);
    btnInportPicKm4 = MakeButton(u"btnInportPicKm4"_s, u"导入科目四图片"_s, shtImportPic);
    picRow->addWidget(btnInportPicKm4);
    sPageControl1->addTab(shtImportPic, u"增量导入图片"_s);

    btnMsg = MakeButton(u"btnMsg"_s, u"0"_s, this);
    btnMsg->setMinimumWidth(160);
    sButton2 = MakeButton(u"sButton2"_s, u"清空mem和sg"_s, this);
    // The caption names the site whose page layout PageCutter cuts.
    btnAnalysis = MakeButton(u"btnAnalysis"_s, u"分析HTML（%1）"_s.arg(PageCutter::SiteName()), this);
    btnStop = MakeButton(u"btnStop"_s, u"停止"_s, this);
    btnStop->setEnabled(false);
    btnStop->setToolTip(u"保存完当前这一条后停止"_s);
    auto *buttons = new QVBoxLayout;
    auto *msgRow = new QHBoxLayout;
    msgRow->addWidget(btnMsg, 1);
    msgRow->addWidget(btnStop);
    buttons->addLayout(msgRow);
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(u"pbProgress"_s);
    // Range 0..1 at value 0 is the idle state; analysis switches to 0..0, the busy indicator,
    // because the row count is unknown until the end.
    pbProgress->setRange(0, 1);
    pbProgress->setValue(0);
    buttons->addWidget(pbProgress);
    buttons->addWidget(sButton2);
    buttons->addWidget(btnAnalysis);
    auto *top = new QHBoxLayout;
    top->addWidget(sPageControl1, 1);
    top->addLayout(buttons);

    memHtml = new PageTextEdit(this);
    memHtml->setObjectName(u"memHtml"_s);
    memHtml->setFixedHeight(78);
    memHtml->setPlaceholderText(u"把试题列表页面的源代码粘贴到这里"_s);
    memView = new QPlainTextEdit(this);
    memView->setObjectName(u"memView"_s);
    memView->setReadOnly(true);

    sg = new QTableWidget(this);
    sg->setObjectName(u"sg"_s);
    sg->setFixedHeight(222);
    sg->setColumnCount(PageCutter::kColumnCount);
    sg->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    sg->setSelectionBehavior(QAbstractItemView::SelectRows);
    sg->setSelectionMode(QAbstractItemView::SingleSelection);
    sg->setContextMenuPolicy(Qt::CustomContextMenu);
    popGo = new QMenu(sg);
    popGo->setObjectName(u"popGo"_s);
    auto *menuNLine = popGo->addAction(u"转到第 n 行"_s);
    menuNLine->setObjectName(u"menuNLine"_s);
    auto *menuFirstLine = popGo->addAction(u"转到第一行"_s);
    menuFirstLine->setObjectName(u"menuFirstLine"_s);
    auto *menuLastLine = popGo->addAction(u"转到最后一行"_s);
    menuLastLine->setObjectName(u"menuLastLine"_s);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(memHtml);
    layout->addWidget(memView, 1);
    layout->addWidget(sg);

    connect(btnAnalysis, &QPushButton::clicked, this, &TfrmTestUpgrade::btnAnalysisClick);
    connect(btnSaveKm1, &QPushButton::clicked, this, &TfrmTestUpgrade::btnSaveKm1Click);
    connect(btnSaveKm4, &QPushButton::clicked, this, &TfrmTestUpgrade::btnSaveKm4Click);
    connect(btnInportPicKm1, &QPushButton::clicked, this, &TfrmTestUpgrade::btnInportPicKm1Click);
    connect(btnInportPicKm4, &QPushButton::clicked, this, &TfrmTestUpgrade::btnInportPicKm4Click);
    connect(sButton2, &QPushButton::clicked, this, &TfrmTestUpgrade::sButton2Click);
    connect(btnStop, &QPushButton::clicked, this, &TfrmTestUpgrade::btnStopClick);
    connect(sg, &QTableWidget::cellClicked, this, &TfrmTestUpgrade::sgClick);
    // Both signals call sgClick, so moving with the keyboard refreshes the detail pane just as
    // clicks do.
    connect(sg, &QTableWidget::currentCellChanged, this, &TfrmTestUpgrade::sgClick);
    connect(sg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { popGo->popup(sg->viewport()->mapToGlobal(at)); });
    connect(menuFirstLine, &QAction::triggered, this, &TfrmTestUpgrade::menuFirstLineClick);
    connect(menuLastLine, &QAction::triggered, this, &TfrmTestUpgrade::menuLastLineClick);
    connect(menuNLine, &QAction::triggered, this, &TfrmTestUpgrade::menuNLineClick);

    FormCreate();
}

void TfrmTestUpgrade::FormCreate()
{
    Fsql.clear();
    sg->setHorizontalHeaderLabels(PageCutter::Headers());
    const QList<int> widths = PageCutter::ColumnWidths();
    for (int col = 0; col < widths.size(); ++col)
        sg->setColumnWidth(col, widths.at(col));
    // The grid starts empty; rows appear only after an analysis.
    sg->setRowCount(0);
    FillChapters(cbKm1, Subject::One);
    FillChapters(cbKm4, Subject::Four);
}

void TfrmTestUpgrade::FillChapters(QComboBox *list, Subject subject)
{
    Fsql.clear();
    // The statement is kept line by line in Fsql and joined with CRLF for the query.
    Fsql << u" select Title "_s << u" from "_s + PageCutter::ChapterView(subject) << u" order by id asc "_s;
    list->clear();
    try {
        auto table = SqliteHelper::GetTable(Fsql.join(u"\r\n"_s) + u"\r\n"_s);
        for (; !table.Eof(); table.Next())
            list->addItem(table.FieldAsString(u"Title"_s));
    } catch (const std::exception &error) {
        DialogHelper::ShowError(u"读不出章节目录：%1"_s.arg(QString::fromUtf8(error.what())));
    }
    if (list->count() > 0)
        list->setCurrentIndex(0);
}

void TfrmTestUpgrade::keyPressEvent(QKeyEvent *event)
{
    FormKeyDown(event);
}

void TfrmTestUpgrade::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmTestUpgrade::SetRunning(bool running)
{
    m_running = running;
    // The stop flag is cleared both when a run starts and when it ends, so a Stop click never
    // carries over to the next run.
    m_stop = false;
    btnStop->setEnabled(running);
    for (QPushButton *button : {btnAnalysis, btnSaveKm1, btnSaveKm4, btnInportPicKm1, btnInportPicKm4, sButton2})
        button->setEnabled(!running);
    memHtml->setReadOnly(running);
    // Grid editing is switched off while running, so the cells a save reads cannot change midway
    // through.
    sg->setEditTriggers(running ? QAbstractItemView::NoEditTriggers
                                : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                      | QAbstractItemView::AnyKeyPressed);
    m_sinceRepaint.start();
}

void TfrmTestUpgrade::SetMsg(const QString &caption)
{
    btnMsg->setText(caption);
}

void TfrmTestUpgrade::HandlePendingInput()
{
    // Every row would make a long run many times slower; a few repaints a
    // second keep the window alive.
    if (m_sinceRepaint.elapsed() < 40)
        return;
    // Events handled here can include clicks on this window's buttons; each run handler checks
    // m_running first, and SetRunning has disabled those buttons.
    QApplication::processEvents();
    m_sinceRepaint.restart();
}

QString TfrmTestUpgrade::CellText(int col, int gridRow) const
{
    // gridRow is 1-based; a cell with no item reads as empty.
    const QTableWidgetItem *item = sg->item(gridRow - 1, col);
    return item ? item->text() : QString();
}

// Hand edits in sg are copied into m_grid before cutting, so they survive the redraw in ShowGrid;
// sg row r goes to grid row r + 1.
void TfrmTestUpgrade::StoreFromTable()
{
    for (int row = 0; row < sg->rowCount(); ++row)
        for (int col = 0; col < PageCutter::kColumnCount; ++col)
            m_grid.SetCell(col, row + 1, CellText(col, row + 1));
}

void TfrmTestUpgrade::ShowGrid()
{
    sg->setUpdatesEnabled(false);
    // Grid row 0 is not shown: a grid of 11 rows fills sg rows 0..9 from grid rows 1..10.
    const int rows = qMax(m_grid.RowCount() - 1, 0);
    sg->clearContents();
    sg->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < PageCutter::kColumnCount; ++col) {
            const QString text = m_grid.Cell(col, row + 1);
            // Empty cells get no item; CellText reads a missing item as empty, so nothing is lost.
            if (!text.isEmpty())
                sg->setItem(row, col, new QTableWidgetItem(text));
        }
        // The message and event pass happen at rows 0, 512, 1024 and so on.
        if (row % 512 == 0) {
            SetMsg(u"显示: %1"_s.arg(row + 1));
            HandlePendingInput();
        }
    }
    sg->setUpdatesEnabled(true);
}

void TfrmTestUpgrade::btnAnalysisClick()
{
    // Guards against a second start reached through the event processing of a run already going.
    if (m_running)
        return;
    const QString page = memHtml->toPlainText();
    const QString problem = PageCutter::CheckPage(page);
    if (!problem.isEmpty()) {
        DialogHelper::ShowNotice(problem);
        return;
    }
    SetRunning(true);
    pbProgress->setRange(0, 0); // the number of questions is known only at the end
    StoreFromTable();
    // Before cutting, the grid is sized to one row per sg row plus row 0.
    m_grid.SetRowCount(sg->rowCount() + 1);
    PageCutter::Cut(m_grid, page, PageCutter::BuildAddresses(), [this](int row) {
        SetMsg(QString::number(row));
        HandlePendingInput();
    });
    ShowGrid();
    // A grid of 12 rows shows the count 10; the result is never below 0.
    SetMsg(QString::number(qMax(m_grid.RowCount() - 2, 0)));
    pbProgress->setRange(0, 1);
    pbProgress->setValue(1);
    SetRunning(false);
}

void TfrmTestUpgrade::btnSaveKm1Click()
{
    SaveRange(Subject::One);
}

void TfrmTestUpgrade::btnSaveKm4Click()
{
    SaveRange(Subject::Four);
}

void TfrmTestUpgrade::SaveRange(Subject subject)
{
    if (m_running)
        return;
    const bool one = subject == Subject::One;
    // An empty combo box passes index -1; no chapter comes back, and the notice asks for one.
    const auto target = PageCutter::ChapterAt(subject, (one ? cbKm1 : cbKm4)->currentIndex());
    if (!target) {
        DialogHelper::ShowNotice(u"请先选择要保存到的章节。"_s);
        return;
    }
    FTableName = target->table;
    int first = 0, last = 0;
    // CheckRange takes the two bound texts, sg's row count plus one, a reader of column 2 by
    // 1-based row, and writes the accepted bounds into first and last.
    const QString problem = PageCutter::CheckRange((one ? edtBeginKm1 : edtBeginKm4)->text(),
                                                   (one ? edtEndKm1 : edtEndKm4)->text(), sg->rowCount() + 1,
                                                   [this](int row) { return CellText(2, row); }, &first, &last);
    if (!problem.isEmpty()) {
        DialogHelper::ShowNotice(problem);
        return;
    }
    SetRunning(true);
    Fsql = PageCutter::InsertStatement(FTableName).split(u"\r\n"_s, Qt::SkipEmptyParts);
    const QString sql = Fsql.join(u"\r\n"_s) + u"\r\n"_s;
    // first - 1 means nothing saved yet. For the range 5..8 with a Stop after row 6, saved is 6
    // and the message reports a stop at 6. If an insert fails without a Stop, neither final
    // message is set.
    int saved = first - 1;
    pbProgress->setRange(0, last - first + 1);
    pbProgress->setValue(0);
    // The stop flag is checked before each row, so the row being written is always completed.
    for (int row = first; row <= last && !m_stop; ++row) {
        // Ten parameters: the chapter id, the eight cells of columns 2..9, and the table name.
        QVariantList values{target->chapterId};
        for (int col = 2; col <= 9; ++col)
            values.append(CellText(col, row));
        values.append(FTableName);
        if (const SqliteHelper::WriteResult result = SqliteHelper::InsertSQL(sql, kDataFile, values); !result) {
            WriteNotice::Tell(result);
            break;
        }
        saved = row;
        pbProgress->setValue(row - first + 1);
        SetMsg(u"保存: %1"_s.arg(row));
        // Emitted once per stored row, carrying the grid row number.
        emit progressed(row);
        HandlePendingInput();
    }
    if (saved == last)
        SetMsg(u"保存结束: %1"_s.arg(last));
    else if (m_stop)
        SetMsg(u"已停止: %1"_s.arg(saved));
    SetRunning(false);
}

void TfrmTestUpgrade::btnInportPicKm1Click()
{
    SavePicFolder(Subject::One, edtPicKm1->text());
}

void TfrmTestUpgrade::btnInportPicKm4Click()
{
    SavePicFolder(Subject::Four, edtPicKm4->text());
}

void TfrmTestUpgrade::SavePicFolder(Subject subject, const QString &folderText)
{
    if (m_running)
        return;
    // The path is trimmed before it is checked; the notice shows the text as typed, shortened to
    // 200 characters.
    const QFileInfo folder(folderText.trimmed());
    if (folderText.trimmed().isEmpty() || !folder.isDir()) {
        DialogHelper::ShowNotice(
            u"图片文件夹不存在：%1\n没有保存任何图片。"_s.arg(StringHelper::Abbreviated(folderText, 200)));
        return;
    }
    const QString table = PageCutter::PictureTable(subject);
    SetRunning(true);
    SetMsg(u"保存中..."_s);
    const QDir dir(folder.absoluteFilePath());
    // Only files are taken, hidden and system ones included, in directory order; PicName is the
    // bare file name, not the path.
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    Fsql = QStringList{u" insert into "_s + table + u"( PicName, Pic )"_s, u" values(?, ? )"_s};
    const QString sql = Fsql.join(u"\r\n"_s) + u"\r\n"_s;
    bool stopped = false;
    int stored = 0;
    // An empty folder gets the range 0..1, so the completed run still ends with a full bar.
    pbProgress->setRange(0, std::max<int>(int(files.size()), 1));
    pbProgress->setValue(0);
    for (const QString &name : files) {
        if (m_stop) {
            SetMsg(u"已停止"_s);
            stopped = true;
            break;
        }
        QFile file(dir.filePath(name));
        // An unreadable file ends the import; pictures inserted before it stay in the table.
        if (!file.open(QIODevice::ReadOnly)) {
            DialogHelper::ShowNotice(u"读不出图片文件：%1\n已停止，之前的图片已保存。"_s.arg(file.fileName()));
            stopped = true;
            break;
        }
        const QByteArray bytes = file.readAll();
        file.close();
        if (const SqliteHelper::WriteResult result = SqliteHelper::InsertSQL(sql, kDataFile, {name, bytes}); !result) {
            WriteNotice::Tell(result);
            stopped = true;
            break;
        }
        pbProgress->setValue(++stored);
        emit progressed(stored);
        HandlePendingInput();
    }
    // Only a run that went through every file fills the bar and sets the end message; a stopped
    // run keeps its partial bar.
    if (!stopped) {
        pbProgress->setValue(pbProgress->maximum());
        SetMsg(u"保存结束！"_s);
    }
    SetRunning(false);
}

void TfrmTestUpgrade::btnStopClick()
{
    // Checked between records, so the record being written is finished.
    if (m_running)
        m_stop = true;
}

void TfrmTestUpgrade::sgClick()
{
    // The pane is cleared first, so it stays blank when no row is current.
    memView->clear();
    const int row = sg->currentRow();
    if (row < 0)
        return;
    static const QStringList labels = {u"【序号】 "_s, u"【题号】 "_s, u"【提问】 "_s, u"【选项A】 "_s,
                                       u"【选项B】 "_s, u"【选项C】 "_s, u"【选项D】 "_s, u"【答案】 "_s,
                                       u"【分析】 "_s, u"【图片名称】 "_s};
    QStringList lines;
    // One line per column 0..9, each with its label.
    for (int col = 0; col < labels.size(); ++col)
        lines.append(labels.at(col) + CellText(col, row + 1));
    memView->setPlainText(lines.join(u'\n'));
}

void TfrmTestUpgrade::sButton2Click()
{
    if (m_running)
        return;
    memHtml->clear();
    memView->clear();
    // Cell contents are cleared but sg keeps its row count, which the next analysis uses to size
    // the grid.
    sg->clearContents();
    // Grid row 0 is left as it is; rows 1 and up are blanked while the grid keeps its size.
    for (int row = 1; row < m_grid.RowCount(); ++row)
        for (int col = 0; col < PageCutter::kColumnCount; ++col)
            m_grid.SetCell(col, row, QString());
}

void TfrmTestUpgrade::SelectGridRow(int gridRow)
{
    if (gridRow < 1 || gridRow > sg->rowCount())
        return;
    // Keeps the current column, or column 0 when there is none.
    sg->setCurrentCell(gridRow - 1, qMax(sg->currentColumn(), 0));
    sg->scrollToItem(sg->item(gridRow - 1, 0));
}

void TfrmTestUpgrade::menuFirstLineClick()
{
    SelectGridRow(1);
}

void TfrmTestUpgrade::menuLastLineClick()
{
    SelectGridRow(sg->rowCount());
}

void TfrmTestUpgrade::menuNLineClick()
{
    const QString answer = m_askLine(u"前往第 n 条记录"_s, u"输入 1-%1 范围的数字："_s.arg(sg->rowCount()), u"1"_s);
    // An answer of 0, text that is not a number, or a row out of range, which SelectGridRow
    // rejects, leaves the selection unchanged.
    if (answer.trimmed() == u"0"_s)
        return;
    bool ok = false;
    const int row = answer.trimmed().toInt(&ok);
    if (ok)
        SelectGridRow(row);
}
