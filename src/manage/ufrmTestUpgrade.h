#pragma once

#include "PageCutter.h"
#include "RegExHelper.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>

#include <functional>

class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;

// Adds questions cut from a saved question-list page to a chapter of the bank,
// and stores whole picture folders in the bank's picture tables.
class TfrmTestUpgrade final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTestUpgrade(QWidget *owner);

    // The line input box of "转到第 n 行": (caption, prompt, default) → the
    // answer, the default when cancelled. Tests put their own in.
    using LineAsker = std::function<QString(const QString &caption, const QString &prompt, const QString &value)>;
    void SetLineAsker(LineAsker asker) { m_askLine = std::move(asker); }

    // Whether a cutting, saving or picture run is under way.
    bool IsRunning() const { return m_running; }

signals:
    // After each record of a save or picture run is written (its grid row, or
    // the count of pictures stored so far).
    void progressed(int done);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void FormKeyDown(QKeyEvent *event);
    void btnAnalysisClick();
    void btnSaveKm1Click();
    void btnSaveKm4Click();
    void btnInportPicKm1Click();
    void btnInportPicKm4Click();
    void sgClick();
    void sButton2Click();
    void btnStopClick();
    void menuFirstLineClick();
    void menuLastLineClick();
    void menuNLineClick();

    void SaveRange(PageCutter::Subject subject);
    void SavePicFolder(PageCutter::Subject subject, const QString &folderText);
    void FillChapters(QComboBox *list, PageCutter::Subject subject);
    void SetRunning(bool running);
    void SetMsg(const QString &caption);
    // Lets the window repaint now and then during a long run.
    void HandlePendingInput();
    // The grid's store from the table widget and back; grid row r is table row r - 1.
    void StoreFromTable();
    void ShowGrid();
    QString CellText(int col, int gridRow) const;
    void SelectGridRow(int gridRow);

    QStringList Fsql;
    QString FTableName;
    TextGrid m_grid{PageCutter::kColumnCount};
    bool m_running = false;
    bool m_stop = false;
    QElapsedTimer m_sinceRepaint;
    LineAsker m_askLine;

    QTabWidget *sPageControl1 = nullptr;
    QWidget *shtKm1 = nullptr;
    QWidget *shtK4 = nullptr;
    QWidget *shtImportPic = nullptr;
    QComboBox *cbKm1 = nullptr;
    QComboBox *cbKm4 = nullptr;
    QLineEdit *edtBeginKm1 = nullptr;
    QLineEdit *edtEndKm1 = nullptr;
    QLineEdit *edtBeginKm4 = nullptr;
    QLineEdit *edtEndKm4 = nullptr;
    QPushButton *btnSaveKm1 = nullptr;
    QPushButton *btnSaveKm4 = nullptr;
    QLineEdit *edtPicKm1 = nullptr;
    QLineEdit *edtPicKm4 = nullptr;
    QPushButton *btnInportPicKm1 = nullptr;
    QPushButton *btnInportPicKm4 = nullptr;
    QPushButton *btnMsg = nullptr;
    QPushButton *btnStop = nullptr;
    QProgressBar *pbProgress = nullptr;
    QPushButton *sButton2 = nullptr;
    QPushButton *btnAnalysis = nullptr;
    QPlainTextEdit *memHtml = nullptr;
    QPlainTextEdit *memView = nullptr;
    QTableWidget *sg = nullptr;
    QMenu *popGo = nullptr;
};
