#pragma once

#include "ScoreRecords.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class ScoreTableModel;

// The score records: the stored mock-exam results filtered by bank and day,
// their pass statistics, deletion of ticked rows, and the CSV and HTML exports.
class TfrmScoreManage final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmScoreManage(QWidget *parent);
    ~TfrmScoreManage() override;
    Q_DISABLE_COPY_MOVE(TfrmScoreManage)

    // Lists the results the filters choose, all unticked, with their statistics.
    void RefreshScores();

    // Test hook: the next save dialog is not shown and answers `path` (empty
    // for cancel). The file names it would have proposed are kept for
    // TakeProposedPaths.
    static void AnswerNextSaveDialog(const QString &path);
    static QStringList TakeProposedPaths();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void FillHeader();
    void FillSubjects();
    void FormKeyDown(QKeyEvent *event);
    void cbbKmChange();
    void chkCreateTimeClick();
    void sg1CheckBoxChange(bool checked);
    void mniSelectAllClick();
    void mniSelectInvertClick();
    void mniDeleteClick();
    void btnExportCSVClick();
    void btnExportHTMLClick();
    void DeleteScore(const QString &id);

    ScoreRecords::Filter currentFilter() const;
    // The chosen target, or empty when cancelled.
    QString askSavePath(const QString &caption, const QString &suffix, const QString &nameFilter);
    void tellExport(const QString &path, const QString &failure);

    QLabel *lblTotalCaption = nullptr;
    QLabel *lblTotal = nullptr;
    QLabel *lbl8 = nullptr;
    QLabel *lblPassPercent = nullptr;
    QLabel *lbl4 = nullptr;
    QLabel *lblPass = nullptr;
    QLabel *lbl6 = nullptr;
    QLabel *lblFail = nullptr;
    QLabel *lbl2 = nullptr;
    QComboBox *cbbKm = nullptr;
    QCheckBox *chkCreateTime = nullptr;
    QDateEdit *edtBeginDate = nullptr;
    QLabel *lbl5 = nullptr;
    QDateEdit *edtEndDate = nullptr;
    QPushButton *btnExportCSV = nullptr;
    QPushButton *btnExportHTML = nullptr;
    QTableView *sg1 = nullptr;
    QMenu *pmDelete = nullptr;
    QAction *mniSelectAll = nullptr;
    QAction *mniSelectInvert = nullptr;
    QAction *mniDelete = nullptr;

    ScoreTableModel *m_model = nullptr;
    // The filter of the listed rows, for the exports.
    ScoreRecords::Filter m_listedFilter;
    // Off while the controls are being set up, so their change signals do
    // not list anything yet.
    bool m_ready = false;
    bool m_placed = false;
};
