#pragma once

#include "WorkbookReader.h"

#include <QDialog>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

class QFileDialog;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The maintainer's bulk import: copies the question sheets of a workbook into
// the staging tables Temp_Test_Km1 / Temp_Test_Km4 and stores the pictures
// they name into tb_Pic_Km1 / tb_Pic_Km4. The workbook is read on a worker
// thread while the window stays responsive; every record is one statement,
// so it is written whole or not at all. "停止" ends the reading at once and a
// run after the current record.
class TfrmTestImport final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTestImport(QWidget *owner);
    ~TfrmTestImport() override;
    Q_DISABLE_COPY_MOVE(TfrmTestImport)

    // Copies sheet `sheetName` of the workbook into the staging table of the
    // same name. False when nothing could be read (the message was shown).
    bool ImportTest(const QString &sheetName);
    // Appends a picture row to `picTable` for every non-empty PicName of
    // `stagingTable` and stores the picture files of all its named rows from
    // the folder `folderName` under the picture root.
    bool ImportPic(const QString &stagingTable, const QString &picTable, const QString &folderName);

    void btnImport1Click();
    void btnImport4Click();
    void btnImportPic1Click();
    void btnImportPic4Click();
    void btnImportAllClick();
    void btnStopClick();
    void btnViewClick();

    bool isRunning() const { return m_running; }
    // The folder holding Picture_Km1/ and Picture_Km4/ (~/VidovuZavu_Picture).
    QString pictureRoot() const { return m_pictureRoot; }
    void setPictureRoot(const QString &folder) { m_pictureRoot = folder; }

    // Test hook: the next "选择Excel" takes `path` instead of showing the file
    // dialog; an empty path answers as a cancelled dialog.
    static void AnswerNextOpen(const QString &path);
    // Test hook: runs on the worker thread before each reading of a workbook.
    void setReadHook(const std::function<void()> &hook) { m_readHook = hook; }

signals:
    // After every record or picture written: done so far of total.
    void progressed(int done, int total);
    // While the workbook is read: bytes of the sheet done so far of total.
    void reading(qint64 done, qint64 total);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormKeyDown(QKeyEvent *event);
    // Disables what would start a second run while one runs; "停止" stays on.
    void setRunning(bool running);
    void showCounters(int total, int done);
    bool runGuarded(const std::function<bool()> &step);
    // Reads sheet `sheet` of the workbook at `path` into `reader` on a worker
    // thread; false when nothing could be read (the message was shown).
    bool readWorkbook(WorkbookReader &reader, const QString &path, const QString &sheet);
    // Writes one record or picture; false when the run cannot go on (the
    // message was shown). `written` tells whether this one was written.
    bool writeRow(const QString &sql, const QVariantList &values, const QString &what, int done, bool &written);

    QLabel *lbl1 = nullptr;
    QLabel *lbl2 = nullptr;
    QLabel *lbl3 = nullptr;
    QLabel *lbl4 = nullptr;
    QLabel *lblTotal = nullptr;
    QLabel *lblSuccess = nullptr;
    QLabel *lblLess = nullptr;
    QPushButton *btnStop = nullptr;
    QLineEdit *edtExcel = nullptr;
    QPushButton *btnView = nullptr;
    QPushButton *btnImport1 = nullptr;
    QPushButton *btnImport4 = nullptr;
    QPushButton *btnImportPic1 = nullptr;
    QPushButton *btnImportPic4 = nullptr;
    QPushButton *btnImportAll = nullptr;
    QProgressBar *pbProgress = nullptr;
    QFileDialog *sOpenDialog1 = nullptr;

    QString m_pictureRoot;
    bool m_stop = false;
    bool m_running = false;
    WorkbookReader::Control *m_reading = nullptr;
    std::function<void()> m_readHook;
};
