#pragma once

#include "StudyReport.h"

#include <QDialog>

class PracticeHost;
class QChart;
class QChartView;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;

// The study report of the current bank: progress per chapter and per special
// topic, the exam score trend, the chance of passing the next mock exam, and
// a practice of the weakest topics.
class TfrmStudyReport final : public QDialog
{
    Q_OBJECT
public:
    TfrmStudyReport(PracticeHost *host, QWidget *owner);
    ~TfrmStudyReport() override;
    Q_DISABLE_COPY_MOVE(TfrmStudyReport)

    // Reads the bank again and redraws every figure.
    void Refresh();
    // Starts the practice of the weakest topics' wrong and undone questions on
    // the main window. False (and told) when there is nothing to practise or
    // the bank cannot be read.
    bool StartWeakPractice();

    QLabel *lblBank = nullptr;
    QLabel *lblReadiness = nullptr;
    QLabel *lblReadinessDetail = nullptr;
    QLabel *lblFormula = nullptr;
    QLabel *lblWeakTopics = nullptr;
    QPushButton *btnWeakPractice = nullptr;
    QTabWidget *tabReport = nullptr;
    QStackedWidget *stkChapter = nullptr;
    QStackedWidget *stkSpecial = nullptr;
    QStackedWidget *stkExam = nullptr;
    QChartView *chvChapter = nullptr;
    QChartView *chvSpecial = nullptr;
    QChartView *chvExam = nullptr;
    QLabel *lblChapterEmpty = nullptr;
    QLabel *lblSpecialEmpty = nullptr;
    QLabel *lblExamEmpty = nullptr;
    QLabel *lblPassRate = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnWeakPracticeClick();
    void ShowFailure(const QString &text);
    void ShowProgress(const StudyReport::Figures &figures);
    void ShowScores(const QList<StudyReport::ScorePoint> &scores);
    void ShowReadiness(const StudyReport::Figures &figures, const QList<StudyReport::ScorePoint> &scores);
    QChart *ProgressChart(const QList<StudyReport::Progress> &groups) const;
    QChart *ScoreChart(const QList<StudyReport::ScorePoint> &scores) const;
    static void ReplaceChart(QChartView *view, QChart *chart);

    PracticeHost *m_host;
};
