/*
 * Imports question rows from one sheet of a chosen workbook into a staging table, and stores
 * picture files in picture tables of the question bank. Each button runs its work through
 * runGuarded, which disables the controls, turns exceptions into messages and enables the controls
 * again. ImportTest reads the workbook through readWorkbook, which runs the read on a worker
 * thread and keeps the window live with a local event loop and a progress poll, then writes one
 * row per record through writeRow. ImportPic gathers picture names from the picture table and the
 * staging table, checks every file, then writes each one. The stop button and closing the window
 * both set m_stop and, during a read, the reader's Control.
 */
#include "ufrmTestImport.h"

#include "DialogHelper.h"
#include "PictureBox.h"
#include "SqliteHelper.h"
#include "mohe_config.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <new>

using namespace Qt::StringLiterals;

namespace {

// The staging tables, each read from the sheet of the same name.
const QStringList kSheets = {u"Temp_Test_Km1"_s, u"Temp_Test_Km4"_s};
// Staging table → picture table and picture folder.
struct PicTarget
{
    QString staging;
    QString pictures;
    QString folder;
};
// ImportPic accepts only a triple listed here, so the table and folder names pasted into SQL text
// come only from these constants.
const QList<PicTarget> kPicTargets = {{u"Temp_Test_Km1"_s, u"tb_Pic_Km1"_s, u"Picture_Km1"_s},
                                      {u"Temp_Test_Km4"_s, u"tb_Pic_Km4"_s, u"Picture_Km4"_s}};

// The order matches the ten placeholders of ImportTest's insert, and the reader is asked to find
// every one of these names in the header row.
const QStringList kColumns = {u"ChapterID"_s, u"SpecialID"_s, u"Question"_s, u"PicName"_s, u"OptionA"_s,
                              u"OptionB"_s,   u"OptionC"_s,   u"OptionD"_s,  u"Answer"_s,  u"Analysis"_s};

// A path that the next btnViewClick uses instead of showing the file dialog. AnswerNextOpen sets
// it, and it is cleared once used. As a function-local static it is shared by every dialog.
std::optional<QString> &nextOpenAnswer()
{
    static std::optional<QString> answer;
    return answer;
}

// Each part is ended by CRLF, the last one too, e.g. {"a","b"} gives "a\r\nb\r\n".
QString lines(const QStringList &parts)
{
    return parts.join(u"\r\n"_s) + u"\r\n"_s;
}

// "~/x" → the home folder's x.
QString expandHome(const QString &path)
{
    // Only "~" alone or "~/…" is expanded; "~name" and any other path are returned unchanged.
    if (path == u"~"_s || path.startsWith(u"~/"_s))
        return QDir::homePath() + path.mid(1);
    return path;
}

// The file of picture `name` in `folder`, or empty when the name is not a
// plain file name or the file cannot be read.
QString readablePicture(const QString &folder, const QString &name)
{
    // Names that fail IsPlainFileName are refused before any path is built from them.
    if (!IsPlainFileName(name))
        return {};
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    // The file is opened only to prove it can be read. It is closed when `file` goes out of scope,
    // and only the path is returned.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    return path;
}

} // namespace

TfrmTestImport::TfrmTestImport(QWidget *owner)
    : QDialog(owner, Qt::Window)
    , m_pictureRoot(QDir::homePath() + u"/VidovuZavu_Picture"_s)
{
    FormCreate();
}

TfrmTestImport::~TfrmTestImport() = default;

void TfrmTestImport::AnswerNextOpen(const QString &path)
{
    nextOpenAnswer() = path;
}

void TfrmTestImport::FormCreate()
{
    setObjectName(u"frmTestImport"_s);
    setWindowTitle(u"导入试题（关于动画题，用Total Video Converter转换成XVID Avi格式文件是最小的）"_s);
    setFont(QFont(u"Tahoma"_s, font().pointSize()));
    setWindowState(windowState() | Qt::WindowMaximized);

    // Returns the widget it is given, so creating, naming and storing a widget fit in one
    // statement.
    auto named = [this](auto *widget, const QString &name) {
        widget->setObjectName(name);
        return widget;
    };

    lbl1 = named(new QLabel(this), u"lbl1"_s);
    lbl1->setText(QStringList{u"——由于数据表已升级，目前此功能已不能使用了——"_s, QString(),
                              u"1、先导入临时表，再用 “insert select from” 请问分裂表格"_s, QString(),
                              u"2、注意：导入的数据中若有%百分号，会变成无数据，注意检查。"_s,
                              u"     eg：货车（tb_km1_chapter6_huoche） 第 9 题。 "_s, QString(),
                              u"3、注意：很长的解释内容会被截断。"_s,
                              u"     eg：科目一（tb_km1_chapter2）第 261 题的交警手势题。"_s}
                      .join(u'\n'));
    lbl1->setFixedHeight(171);
    lbl1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbl1->setTextFormat(Qt::PlainText);

    lbl2 = named(new QLabel(u"总数:"_s, this), u"lbl2"_s);
    lbl3 = named(new QLabel(u"成功:"_s, this), u"lbl3"_s);
    lbl4 = named(new QLabel(u"剩余:"_s, this), u"lbl4"_s);
    lblTotal = named(new QLabel(u"0"_s, this), u"lblTotal"_s);
    lblSuccess = named(new QLabel(u"0"_s, this), u"lblSuccess"_s);
    lblLess = named(new QLabel(u"0"_s, this), u"lblLess"_s);
    btnStop = named(new QPushButton(u"停止"_s, this), u"btnStop"_s);
    for (QLabel *counter : {lblTotal, lblSuccess, lblLess})
        counter->setMinimumWidth(80);

    edtExcel = named(new QLineEdit(QDir::toNativeSeparators(QDir::homePath() + u"/VidovuZavu_Excel.xls"_s), this),
                     u"edtExcel"_s);
    btnView = named(new QPushButton(u"选择Excel"_s, this), u"btnView"_s);
    btnImport1 = named(new QPushButton(u"【科目一】导入试题"_s, this), u"btnImport1"_s);
    btnImport4 = named(new QPushButton(u"【科目四】导入试题"_s, this), u"btnImport4"_s);
    btnImportPic1 = named(new QPushButton(u"【科目一】导入图片"_s, this), u"btnImportPic1"_s);
    btnImportPic4 = named(new QPushButton(u"【科目四】导入图片"_s, this), u"btnImportPic4"_s);
    btnImportAll = named(new QPushButton(u"导入全部内容"_s, this), u"btnImportAll"_s);
    btnImportAll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    pbProgress = named(new QProgressBar(this), u"pbProgress"_s);
    // A 0..1 range at value 0 shows an empty bar between runs. readWorkbook restores this state
    // after each read.
    pbProgress->setRange(0, 1);
    pbProgress->setValue(0);

    sOpenDialog1 = named(new QFileDialog(this), u"sOpenDialog1"_s);
    sOpenDialog1->setFileMode(QFileDialog::ExistingFile);
    sOpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);

    auto *counters = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{lbl2, lblTotal, lbl3, lblSuccess, lbl4, lblLess})
        counters->addWidget(w);
    counters->addStretch();
    counters->addWidget(btnStop);

    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(edtExcel, 1);
    pathRow->addWidget(btnView);

    auto *buttons = new QGridLayout;
    buttons->addWidget(btnImport1, 0, 0);
    buttons->addWidget(btnImport4, 0, 1);
    buttons->addWidget(btnImportPic1, 1, 0);
    buttons->addWidget(btnImportPic4, 1, 1);
    buttons->addWidget(btnImportAll, 0, 2, 2, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbl1);
    layout->addLayout(counters);
    layout->addWidget(pbProgress);
    layout->addLayout(pathRow);
    layout->addLayout(buttons);
    layout->addStretch();

    connect(btnImport1, &QPushButton::clicked, this, &TfrmTestImport::btnImport1Click);
    connect(btnImport4, &QPushButton::clicked, this, &TfrmTestImport::btnImport4Click);
    connect(btnImportPic1, &QPushButton::clicked, this, &TfrmTestImport::btnImportPic1Click);
    connect(btnImportPic4, &QPushButton::clicked, this, &TfrmTestImport::btnImportPic4Click);
    connect(btnImportAll, &QPushButton::clicked, this, &TfrmTestImport::btnImportAllClick);
    connect(btnStop, &QPushButton::clicked, this, &TfrmTestImport::btnStopClick);
    connect(btnView, &QPushButton::clicked, this, &TfrmTestImport::btnViewClick);
}

// btnStop is left out of the list so a run can still be stopped. m_running is the flag runGuarded
// checks.
void TfrmTestImport::setRunning(bool running)
{
    m_running = running;
    for (QWidget *w : std::initializer_list<QWidget *>{btnImport1, btnImport4, btnImportPic1, btnImportPic4,
                                                        btnImportAll, btnView, edtExcel})
        w->setEnabled(!running);
}

void TfrmTestImport::showCounters(int total, int done)
{
    lblTotal->setText(QString::number(total));
    lblSuccess->setText(QString::number(done));
    lblLess->setText(QString::number(total - done));
}

// Returns false without running `step` while another step is running, since the imports call
// processEvents and readWorkbook runs an event loop, so events are handled mid-run. SqliteError,
// bad_alloc and other std::exception types are shown as messages and count as failure.
bool TfrmTestImport::runGuarded(const std::function<bool()> &step)
{
    if (m_running)
        return false;
    setRunning(true);
    bool ok = false;
    try {
        ok = step();
    } catch (const SqliteError &error) {
        DialogHelper::ShowError(error.message());
    } catch (const std::bad_alloc &) {
        DialogHelper::ShowError(u"内存不足，导入没有完成。"_s);
    } catch (const std::exception &error) {
        DialogHelper::ShowError(u"导入没有完成：%1"_s.arg(QString::fromLocal8Bit(error.what())));
    }
    setRunning(false);
    return ok;
}

bool TfrmTestImport::readWorkbook(WorkbookReader &reader, const QString &path, const QString &sheet)
{
    // The Control lives on this frame. m_reading points to it only until the worker has ended (it
    // is cleared after wait()), so btnStopClick reaches it only while it exists.
    WorkbookReader::Control control;
    reader.setControl(&control);
    m_reading = &control;
    // A stop already asked for is handed to the reader, so the read ends at once.
    if (m_stop)
        control.stop = true;
    bool read = false;
    QString thrown;
    // A copy, so the worker never reads the member while the GUI thread may replace it.
    const std::function<void()> hook = m_readHook;
    // Everything is caught inside the thread function, and failures come back as text in `thrown`,
    // which is read only after wait().
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            if (hook)
                hook();
            read = reader.open(path, sheet, kColumns);
        } catch (const std::bad_alloc &) {
            thrown = u"内存不足，无法读取Excel文件。"_s;
        } catch (const std::exception &error) {
            thrown = u"读取Excel文件时出错：%1"_s.arg(QString::fromLocal8Bit(error.what()));
        } catch (...) {
            thrown = u"读取Excel文件时出错。"_s;
        }
    }));
    // The local loop keeps the window painting and the stop button working while the worker reads.
    // It quits when the thread finishes.
    QEventLoop loop;
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer poll;
    poll.setInterval(100);
    // Every 100 ms the bar shows thousandths of the sheet, e.g. done 64 MiB of total 256 MiB gives
    // 64 × 1000 / 256 = 250. While total is still 0, the busy bar stays.
    connect(&poll, &QTimer::timeout, this, [&] {
        const qint64 total = control.total;
        const qint64 done = control.done;
        if (total <= 0)
            return;
        pbProgress->setRange(0, 1000);
        pbProgress->setValue(int(std::min<qint64>(done, total) * 1000 / total));
        emit reading(done, total);
    });
    pbProgress->setRange(0, 0); // busy until the size of the sheet is known
    worker->start();
    poll.start();
    loop.exec();
    // Makes sure the thread has fully ended before `read`, `thrown` and the Control are used and
    // before the unique_ptr destroys the thread.
    worker->wait();
    m_reading = nullptr;
    reader.setControl(nullptr);
    pbProgress->setRange(0, 1);
    pbProgress->setValue(0);

    // Thrown errors come first, then a stop, then a plain failure: a stopped read also makes
    // open() return false, and that must not be shown as an error.
    if (!thrown.isEmpty()) {
        DialogHelper::ShowError(thrown);
        return false;
    }
    // A stop during an .xls read takes effect when the read returns.
    if (reader.wasStopped() || control.stop) {
        DialogHelper::ShowNotice(u"已停止读取Excel文件，没有导入记录。"_s);
        return false;
    }
    if (!read) {
        DialogHelper::ShowError(reader.errorString());
        return false;
    }
    return true;
}

// Returns false only when SqliteHelper::WriteFailureCause names a cause, and then the caller must
// end its run. `written` tells whether this row was stored. For example, a fault of just this
// statement gives written = false and a true return, so the caller goes on without counting the
// row.
bool TfrmTestImport::writeRow(const QString &sql, const QVariantList &values, const QString &what, int done,
                              bool &written)
{
    written = false;
    try {
        SqliteDatabase::Open(SqliteHelper::GetDBPath(kDataFile), QByteArrayLiteral(MOHE_BANK_KEY)).Exec(sql, values);
        written = true;
        return true;
    } catch (const SqliteError &error) {
        const QString cause = SqliteHelper::WriteFailureCause(error);
        if (cause.isEmpty()) {
            // A fault of this one statement: told, and the run goes on.
            DialogHelper::ShowMessage(error.message());
            return true;
        }
        DialogHelper::ShowError(u"%1没有完成：%2。\n\n已导入%3条，其余的没有导入。\n题库文件：%4"_s.arg(
            what, cause, QString::number(done), QDir::toNativeSeparators(SqliteHelper::GetDBPath(kDataFile))));
        return false;
    }
}

bool TfrmTestImport::ImportTest(const QString &sheetName)
{
    // Only the known sheet names are accepted, because the name becomes the table name in the SQL
    // text.
    if (!kSheets.contains(sheetName))
        return false;
    // Cleared at the start, so a stop from an earlier run does not end this one.
    m_stop = false;
    const QString path = edtExcel->text().trimmed();
    if (path.isEmpty()) {
        DialogHelper::ShowNotice(u"请正确选择Excel路径！"_s);
        return false;
    }
    WorkbookReader reader;
    if (!readWorkbook(reader, expandHome(path), sheetName))
        return false;

    // Ten placeholders bound in kColumns order; isWrong and WrongTimes always start at 0.
    const QString sql = lines({u" insert into "_s + sheetName,
                               u" ( ChapterID,SpecialID,Question,PicName,OptionA,OptionB,"_s,
                               u" OptionC,OptionD,Answer,Analysis,isWrong,WrongTimes ) values( "_s,
                               u"?,"_s, u"?,"_s, u"?,"_s, u"?,"_s, u"?,"_s,
                               u"?,"_s, u"?,"_s, u"?,"_s, u"?,"_s, u"?,"_s, u"0,0)"_s});
    const int total = reader.recordCount();
    int done = 0;
    showCounters(total, done);
    // At least 1, because a 0..0 range would show the busy indicator instead of an empty bar.
    pbProgress->setRange(0, std::max(total, 1));
    pbProgress->setValue(0);
    // m_stop is checked before each record. The processEvents call at the end of each pass is what
    // lets a stop click be seen. After a stop, the notice still reports the rows written.
    for (int record = 0; record < total && !m_stop; ++record) {
        QVariantList values;
        for (const QString &column : kColumns)
            values << reader.field(record, column);
        bool written = false;
        // A write failure with a named cause ends the import. The counters are refreshed first so
        // they show what was stored.
        if (!writeRow(sql, values, u"导入试题"_s, done, written)) {
            showCounters(total, done);
            return false;
        }
        if (written)
            ++done;
        showCounters(total, done);
        pbProgress->setValue(record + 1);
        emit progressed(done, total);
        QApplication::processEvents();
    }
    DialogHelper::ShowNotice(u"成功导入记录："_s + QString::number(done));
    return true;
}

bool TfrmTestImport::ImportPic(const QString &stagingTable, const QString &picTable, const QString &folderName)
{
    // All three names must match one row of kPicTargets, since they go into SQL text and a folder
    // path.
    const bool known = std::any_of(kPicTargets.cbegin(), kPicTargets.cend(), [&](const PicTarget &t) {
        return t.staging == stagingTable && t.pictures == picTable && t.folder == folderName;
    });
    if (!known)
        return false;
    m_stop = false;
    const QString folder = QDir(m_pictureRoot).filePath(folderName);
    if (!QFileInfo(folder).isDir()) {
        DialogHelper::ShowError(u"图片文件夹不存在：%1"_s.arg(QDir::toNativeSeparators(folder)));
        return false;
    }

    // The rows already registered are stored again; each new name gets its
    // row together with its picture, so no row is left without one.
    SqliteTable stored = SqliteHelper::GetTable(
        lines({u" select id,PicName "_s, u" from "_s + picTable, u" where PicName <> ''"_s}));
    SqliteTable fresh = SqliteHelper::GetTable(
        lines({u" select PicName from "_s + stagingTable, u" where PicName <> ''"_s}));
    struct Job
    {
        QString id; // empty for a new row
        QString name;
        QString file;
    };
    QList<Job> jobs;
    for (stored.MoveFirst(); !stored.Eof(); stored.Next())
        jobs.append({stored.FieldAsString(u"id"_s), stored.FieldAsString(u"PicName"_s), {}});
    for (fresh.MoveFirst(); !fresh.Eof(); fresh.Next())
        jobs.append({{}, fresh.FieldAsString(u"PicName"_s), {}});
    // Every picture is checked before anything is written.
    for (Job &job : jobs) {
        // Stops at the first unreadable picture, before any row is touched.
        job.file = readablePicture(folder, job.name);
        if (job.file.isEmpty()) {
            DialogHelper::ShowError(
                u"无法读取图片文件：%1"_s.arg(QDir::toNativeSeparators(QDir(folder).filePath(job.name))));
            return false;
        }
    }

    const QString update = lines({u" update "_s + picTable, u" set Pic = ? "_s, u" where id = ? "_s});
    const QString insert = lines({u" insert into "_s + picTable + u"( PicName, Pic)"_s, u" values( ?, ? )"_s});
    const int total = int(jobs.size());
    int done = 0;
    showCounters(total, done);
    pbProgress->setRange(0, std::max(total, 1));
    pbProgress->setValue(0);
    for (const Job &job : jobs) {
        if (m_stop)
            break;
        // Each file is read again when its row is written. If that fails, the rows written so far
        // stay.
        QFile file(job.file);
        if (!file.open(QIODevice::ReadOnly)) {
            DialogHelper::ShowError(u"无法读取图片文件：%1"_s.arg(QDir::toNativeSeparators(job.file)));
            return false;
        }
        const QByteArray bytes = file.readAll();
        bool written = false;
        const bool goOn = job.id.isEmpty()
                              ? writeRow(insert, {job.name, bytes}, u"导入图片"_s, done, written)
                              : writeRow(update, {bytes, job.id.toLongLong()}, u"导入图片"_s, done, written);
        // Unlike ImportTest, a single failed statement (written false) also ends the picture run.
        if (!goOn || !written)
            return false;
        ++done;
        showCounters(total, done);
        pbProgress->setValue(done);
        emit progressed(done, total);
        QApplication::processEvents();
    }
    DialogHelper::ShowNotice(u"成功导入图片数量:"_s + QString::number(done));
    return true;
}

void TfrmTestImport::btnImport1Click()
{
    // Index 0 is the Km1 sheet; index 1 below is Km4.
    runGuarded([this] { return ImportTest(kSheets.at(0)); });
}

void TfrmTestImport::btnImport4Click()
{
    runGuarded([this] { return ImportTest(kSheets.at(1)); });
}

void TfrmTestImport::btnImportPic1Click()
{
    const PicTarget &t = kPicTargets.at(0);
    // The lambda runs inside runGuarded before this function returns, so the captured reference is
    // used only while it refers to a live element.
    runGuarded([&] { return ImportPic(t.staging, t.pictures, t.folder); });
}

void TfrmTestImport::btnImportPic4Click()
{
    const PicTarget &t = kPicTargets.at(1);
    runGuarded([&] { return ImportPic(t.staging, t.pictures, t.folder); });
}

void TfrmTestImport::btnImportAllClick()
{
    // A failed step or "停止" ends the whole run: the later steps would build
    // on what the stopped one left out.
    runGuarded([this] {
        // For each target the questions come before the pictures, because ImportPic reads the
        // PicName column of the staging table that ImportTest fills.
        for (const PicTarget &t : kPicTargets) {
            if (!ImportTest(t.staging) || m_stop)
                return false;
            if (!ImportPic(t.staging, t.pictures, t.folder) || m_stop)
                return false;
        }
        return true;
    });
}

void TfrmTestImport::btnStopClick()
{
    // The import loops see m_stop at their next check. m_reading is non-null only while a workbook
    // read is running.
    m_stop = true;
    if (m_reading)
        m_reading->stop = true;
}

void TfrmTestImport::btnViewClick()
{
    sOpenDialog1->setNameFilter(u"Excel文件(*.xls *.xlsx)"_s);
    QString chosen;
    // A queued answer is used once and skips the dialog altogether.
    if (std::optional<QString> &answer = nextOpenAnswer(); answer) {
        chosen = *answer;
        answer.reset();
    } else if (sOpenDialog1->exec() == QDialog::Accepted && !sOpenDialog1->selectedFiles().isEmpty()) {
        chosen = sOpenDialog1->selectedFiles().first();
    }
    // A cancelled dialog leaves the field unchanged. A chosen file is shown as an absolute path
    // with native separators.
    if (!chosen.isEmpty())
        edtExcel->setText(QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath()));
}

void TfrmTestImport::keyPressEvent(QKeyEvent *event)
{
    // Forwards to FormKeyDown, where the key handling is done.
    FormKeyDown(event);
}

void TfrmTestImport::FormKeyDown(QKeyEvent *event)
{
    // Escape closes the window through close(), so closeEvent also stops any run. Other keys keep
    // the default QDialog handling.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmTestImport::closeEvent(QCloseEvent *event)
{
    // A run goes on only while the window is open.
    btnStopClick();
    // The close goes on after the stop request. The running step notices m_stop only at its next
    // check.
    QDialog::closeEvent(event);
}
