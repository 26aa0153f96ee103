#pragma once

#include <QMainWindow>

class QAction;
class QLabel;

// The main window: the current bank's title, the question on screen, and the
// start-up and shut-down of the program.
class TfrmMain final : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Sets the title line to the current bank's title and question count.
    void ShowCartTitle();
    // Reads every setting into the settings record and applies the question font.
    void LoadSettings();

    // Set when ordered practice may offer to resume at the saved position.
    bool FOfferResume = false;

signals:
    // Emitted once the first showing has run (whether or not it succeeded).
    void startupFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void ApplyQuestionFont();

    QLabel *lblCarTitle = nullptr;
    QLabel *lblQuestion = nullptr;
    QAction *mniTestUpgrade = nullptr;
    QAction *mniTestImport = nullptr;
    bool m_firstShowDone = false;
};
