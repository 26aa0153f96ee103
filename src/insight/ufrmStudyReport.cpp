/*
 * Builds a non-modal study report window that reads the current bank each time it is shown and
 * draws the StudyReport figures. Refresh loads the bank title, figures and scores, then hands them
 * to ShowProgress, ShowScores and ShowReadiness. A SqliteError anywhere in that chain makes
 * ShowFailure put its text in every label and tab. Each tab holds a QStackedWidget that switches
 * between a chart view and a label for the empty case, and ReplaceChart swaps freshly built charts
 * into the views. The weak-practice button reloads the figures and, when there is something to
 * practise, loads the practice statement into the PracticeHost and closes the window.
 */
#include "ufrmStudyReport.h"

#include "DialogHelper.h"
#include "ExamLogic.h"
#include "GlobalHelper.h"
#include "PracticeHost.h"
#include "SqliteHelper.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QHorizontalPercentBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace StudyReport;

namespace {

// The bar sets and the score markers share these colours, so right and wrong look alike in both
// charts.
const QColor kRightColour(0x3a, 0xa0, 0x4f);
const QColor kWrongColour(0xd9, 0x45, 0x3d);
const QColor kUndoneColour(0xc8, 0xc8, 0xc8);
// Used only for the dashed pass line in the score chart.
const QColor kPassLineColour(0xe6, 0x8a, 0x00);

QFont reportFont(int pixels, bool bold = false)
{
    QFont font;
    // WenQuanYi and Noto CJK carry the Chinese glyphs on Linux, YaHei on Windows.
    font.setFamilies({u"WenQuanYi Micro Hei"_s, u"Noto Sans CJK SC"_s, u"Microsoft YaHei"_s, u"Tahoma"_s});
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QLabel *makeLabel(QWidget *parent, const QString &name, int pixels, bool bold = false)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(reportFont(pixels, bold));
    // Word wrap lets long sentences, such as the readiness reasons or the formula, break within
    // the layout.
    label->setWordWrap(true);
    return label;
}

// Centred grey text, used as the empty page of each tab's stack.
QLabel *makeEmptyLabel(QWidget *parent, const QString &name)
{
    QLabel *label = makeLabel(parent, name, 16);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(u"color: #606060;"_s);
    return label;
}

QChartView *makeChartView(QWidget *parent, const QString &name)
{
    auto *view = new QChartView(parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

int percentDown(double share)
{
    // Rounds down like StudyReport's helper, so a share of 0.29 shows 29, not 28.
    return int(std::floor(share * 100.0 + 1e-9));
}

QString groupLabel(const Progress &group)
{
    // For example, a chapter with 120 questions and 90 right is labelled with its title, 120 and
    // 75.
    return u"%1（共 %2 题，答对 %3%）"_s.arg(group.title).arg(group.total).arg(percentDown(group.rightShare()));
}

} // namespace

// m_host is kept for the practice button. The dialog is a normal top-level window with minimise,
// maximise and close buttons, and it stays non-modal.
TfrmStudyReport::TfrmStudyReport(PracticeHost *host, QWidget *owner) : QDialog(owner), m_host(host)
{
    setObjectName(u"frmStudyReport"_s);
    setWindowTitle(u"学习报告"_s);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setModal(false);
    setFont(reportFont(14));
    resize(1000, 740);
    setMinimumSize(760, 560);

    lblBank = makeLabel(this, u"lblBank"_s, 17, true);
    lblReadiness = makeLabel(this, u"lblReadiness"_s, 20, true);
    lblReadinessDetail = makeLabel(this, u"lblReadinessDetail"_s, 14);
    lblFormula = makeLabel(this, u"lblFormula"_s, 13);
    lblFormula->setStyleSheet(u"color: #505050;"_s);
    // The formula text does not depend on the bank, so it is set once here rather than on each
    // Refresh.
    lblFormula->setText(FormulaText());
    lblWeakTopics = makeLabel(this, u"lblWeakTopics"_s, 14);

    btnWeakPractice = new QPushButton(u"练习薄弱项"_s, this);
    btnWeakPractice->setObjectName(u"btnWeakPractice"_s);
    btnWeakPractice->setFont(reportFont(15, true));
    btnWeakPractice->setMinimumSize(140, 40);
    // Auto-default is off, so focus on this button does not make Enter start a practice.
    btnWeakPractice->setAutoDefault(false);
    btnWeakPractice->setToolTip(u"练习最薄弱的三个专项中答错和没做过的题，做错次数多的在前。"_s);
    connect(btnWeakPractice, &QPushButton::clicked, this, &TfrmStudyReport::btnWeakPracticeClick);

    tabReport = new QTabWidget(this);
    tabReport->setObjectName(u"tabReport"_s);
    tabReport->setFont(reportFont(14));

    // Builds one progress tab and fills the referenced members with its stack, chart view and
    // empty label. The view is added first, so it is the page shown until a Show method picks one.
    auto makeProgressPage = [this](const QString &ruleName, QStackedWidget *&stack, const QString &stackName,
                                   QChartView *&view, const QString &viewName, QLabel *&empty,
                                   const QString &emptyName) {
        auto *page = new QWidget(tabReport);
        auto *column = new QVBoxLayout(page);
        QLabel *rule = makeLabel(page, ruleName, 13);
        rule->setText(WeakestRuleText() + u"鼠标停在色条上可看到题数。"_s);
        stack = new QStackedWidget(page);
        stack->setObjectName(stackName);
        view = makeChartView(stack, viewName);
        empty = makeEmptyLabel(stack, emptyName);
        stack->addWidget(view);
        stack->addWidget(empty);
        column->addWidget(rule);
        column->addWidget(stack, 1);
        return page;
    };
    tabReport->addTab(makeProgressPage(u"lblChapterRule"_s, stkChapter, u"stkChapter"_s, chvChapter,
                                       u"chvChapter"_s, lblChapterEmpty, u"lblChapterEmpty"_s),
                      u"各章节"_s);
    tabReport->addTab(makeProgressPage(u"lblSpecialRule"_s, stkSpecial, u"stkSpecial"_s, chvSpecial,
                                       u"chvSpecial"_s, lblSpecialEmpty, u"lblSpecialEmpty"_s),
                      u"各专项"_s);

    // The exam tab follows the same pattern, with the pass-rate line above the stack.
    auto *examPage = new QWidget(tabReport);
    auto *examColumn = new QVBoxLayout(examPage);
    lblPassRate = makeLabel(examPage, u"lblPassRate"_s, 14, true);
    stkExam = new QStackedWidget(examPage);
    stkExam->setObjectName(u"stkExam"_s);
    chvExam = makeChartView(stkExam, u"chvExam"_s);
    lblExamEmpty = makeEmptyLabel(stkExam, u"lblExamEmpty"_s);
    stkExam->addWidget(chvExam);
    stkExam->addWidget(lblExamEmpty);
    examColumn->addWidget(lblPassRate);
    examColumn->addWidget(stkExam, 1);
    tabReport->addTab(examPage, u"模拟考试成绩"_s);

    auto *readinessColumn = new QVBoxLayout;
    readinessColumn->addWidget(lblReadiness);
    readinessColumn->addWidget(lblReadinessDetail);
    auto *practiceColumn = new QVBoxLayout;
    practiceColumn->addWidget(btnWeakPractice, 0, Qt::AlignRight);
    auto *top = new QHBoxLayout;
    top->addLayout(readinessColumn, 1);
    top->addLayout(practiceColumn);

    // Bank line on top, then readiness beside the button, the formula, the weak topics, and the
    // tabs taking all remaining height.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblBank);
    layout->addLayout(top);
    layout->addWidget(lblFormula);
    layout->addWidget(lblWeakTopics);
    layout->addWidget(tabReport, 1);
}

TfrmStudyReport::~TfrmStudyReport() = default;

void TfrmStudyReport::showEvent(QShowEvent *event)
{
    // Refreshing before the base showEvent makes the figures current each time the window is shown
    // again, not only the first time.
    Refresh();
    QDialog::showEvent(event);
}

void TfrmStudyReport::Refresh()
{
    try {
        const QString sql = u" select Title \n from tb_car \n where id = ? "_s;
        const SqliteTable car = SqliteHelper::GetTable(sql, kDataFile, {CurrentBank.CarID});
        // When no tb_car row matches the CarID, a generic bank name is used.
        const QString title = car.RowCount() > 0 ? car.FieldAsString(u"Title"_s) : u"当前题库"_s;
        const Figures figures = LoadFigures(CurrentBank);
        const QList<ScorePoint> scores = LoadScores(CurrentBank.CarID);
        const Progress &bank = figures.bank;
        if (bank.total == 0)
            lblBank->setText(u"%1：题库中没有试题"_s.arg(title));
        else
            lblBank->setText(u"%1：共 %2 题，做过 %3 题（%4%），答对 %5 题，答错 %6 题，没做 %7 题"_s.arg(title)
                                 .arg(bank.total)
                                 .arg(bank.done())
                                 .arg(percentDown(figures.coverage()))
                                 .arg(bank.right)
                                 .arg(bank.wrong)
                                 .arg(bank.undone()));
        // The catch below also covers these three calls, so a statement failing inside any of them
        // ends in ShowFailure too.
        ShowProgress(figures);
        ShowScores(scores);
        ShowReadiness(figures, scores);
    } catch (const SqliteError &error) {
        ShowFailure(u"读取题库失败，学习报告无法生成。"_s);
        DialogHelper::ShowError(error.message());
    }
}

void TfrmStudyReport::ShowFailure(const QString &text)
{
    // Every label and every tab's stack is reset, so no figures from an earlier Refresh remain
    // beside the failure text.
    lblBank->setText(text);
    lblReadiness->setText(text);
    lblReadinessDetail->clear();
    lblWeakTopics->clear();
    lblPassRate->clear();
    for (QLabel *label : {lblChapterEmpty, lblSpecialEmpty, lblExamEmpty})
        label->setText(text);
    stkChapter->setCurrentWidget(lblChapterEmpty);
    stkSpecial->setCurrentWidget(lblSpecialEmpty);
    stkExam->setCurrentWidget(lblExamEmpty);
}

void TfrmStudyReport::ShowProgress(const Figures &figures)
{
    QString none;
    // An empty bank and an untouched bank each get their own wording. Otherwise none stays empty
    // and the charts are drawn.
    if (figures.bank.total == 0)
        none = u"当前题库没有试题。"_s;
    else if (figures.bank.done() == 0)
        none = u"还没有做过当前题库的题。\n做题以后，这里显示每一项做过、答对和答错的题数。"_s;
    if (!none.isEmpty()) {
        lblChapterEmpty->setText(none);
        lblSpecialEmpty->setText(none);
        stkChapter->setCurrentWidget(lblChapterEmpty);
        stkSpecial->setCurrentWidget(lblSpecialEmpty);
    } else {
        // Groups go in weakest first; ProgressChart reverses them so the weakest stands on top.
        // ReplaceChart frees the chart these views held before.
        ReplaceChart(chvChapter, ProgressChart(WeakestFirst(figures.chapters)));
        ReplaceChart(chvSpecial, ProgressChart(WeakestFirst(figures.topics)));
        stkChapter->setCurrentWidget(chvChapter);
        stkSpecial->setCurrentWidget(chvSpecial);
    }

    // When NothingToPractiseText gives a reason it replaces the weak-topic line; otherwise
    // WeakTopics holds at least one letter.
    const QString nothing = NothingToPractiseText(figures);
    if (!nothing.isEmpty()) {
        lblWeakTopics->setText(nothing);
        return;
    }
    QStringList titles;
    // Each letter is mapped back to its title by scanning figures.topics, keeping WeakTopics'
    // weakest-first order.
    for (const QString &letter : WeakTopics(figures)) {
        for (const Progress &topic : figures.topics)
            if (topic.key == letter)
                titles << topic.title;
    }
    lblWeakTopics->setText(u"最薄弱的专项：%1。点“练习薄弱项”练习其中答错和没做过的题。"_s.arg(titles.join(u"、"_s)));
}

void TfrmStudyReport::ShowScores(const QList<ScorePoint> &scores)
{
    // Without scores the pass-rate line is hidden rather than left blank, so it takes no room
    // above the empty label.
    lblPassRate->setVisible(!scores.isEmpty());
    if (scores.isEmpty()) {
        lblPassRate->clear();
        lblExamEmpty->setText(u"还没有当前题库的模拟考试成绩。\n参加“全真模拟”以后，这里显示每次考试的得分走势。"_s);
        stkExam->setCurrentWidget(lblExamEmpty);
        return;
    }
    // The pass rate covers the last kRecentExams exams; the total count and the pass mark follow
    // it.
    lblPassRate->setText(PassRateText(RecentPassRate(scores, kRecentExams))
                         + u"　共考了 %1 次，及格线 %2 分。"_s.arg(scores.size()).arg(ExamLogic::kPassMark));
    ReplaceChart(chvExam, ScoreChart(scores));
    stkExam->setCurrentWidget(chvExam);
}

void TfrmStudyReport::ShowReadiness(const Figures &figures, const QList<ScorePoint> &scores)
{
    // Rules and points per right answer are read for the current car on each refresh, so the
    // estimate follows a change of bank.
    const QList<ExamRule> rules = LoadExamRules(CurrentBank.CarID);
    const Readiness readiness =
        EstimateReadiness(figures, rules, scores, ExamLogic::PointsPerRight(CurrentBank.CarID));
    lblReadiness->setText(ReadinessText(readiness, figures, int(scores.size())));
    // The reasons for no figure are a sentence, not a headline.
    lblReadiness->setFont(reportFont(readiness.estimated() ? 20 : 16, true));
    lblReadiness->setStyleSheet(readiness.estimated() ? u"color: #1f5fa8;"_s : u"color: #805000;"_s);
    if (readiness.estimated()) {
        // This is the number of exams behind the median, capped at kRecentExams as in
        // EstimateReadiness.
        const int recent = int(std::min<qsizetype>(scores.size(), kRecentExams));
        lblReadinessDetail->setText(u"各章答对率按试卷抽题加权约 %1%；最近 %2 次模拟考试得分的中位数 %3 分。"_s
                                        .arg(qRound(readiness.practiceShare * 100))
                                        .arg(recent)
                                        .arg(qRound(readiness.examShare * 100)));
    } else {
        lblReadinessDetail->clear();
    }
    lblReadinessDetail->setVisible(readiness.estimated());
}

QChart *TfrmStudyReport::ProgressChart(const QList<Progress> &groups) const
{
    // The chart has no parent; ReplaceChart hands it to a view, which takes over ownership.
    auto *chart = new QChart;
    chart->setFont(reportFont(13));
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto *right = new QBarSet(u"答对"_s);
    auto *wrong = new QBarSet(u"答错"_s);
    auto *undone = new QBarSet(u"没做"_s);
    right->setColor(kRightColour);
    wrong->setColor(kWrongColour);
    undone->setColor(kUndoneColour);
    for (QBarSet *set : {right, wrong, undone})
        set->setBorderColor(Qt::white);
    QStringList categories;
    // Horizontal bars are drawn from the bottom up: the weakest goes last so
    // that it stands on top.
    for (qsizetype i = groups.size() - 1; i >= 0; --i) {
        const Progress &group = groups.at(i);
        right->append(group.right);
        wrong->append(group.wrong);
        undone->append(group.undone());
        categories << groupLabel(group);
    }
    // Percent bars stretch the three sets to 100% per group, so bar lengths show shares while the
    // tooltip gives the counts.
    auto *series = new QHorizontalPercentBarSeries;
    series->append(right);
    series->append(wrong);
    series->append(undone);
    series->setBarWidth(0.7);
    chart->addSeries(series);

    auto *names = new QBarCategoryAxis;
    names->append(categories);
    names->setLabelsFont(reportFont(13));
    chart->addAxis(names, Qt::AlignLeft);
    series->attachAxis(names);
    auto *shares = new QValueAxis;
    // The share axis runs 0 to 100 with 11 ticks, one every 10%.
    shares->setRange(0, 100);
    shares->setTickCount(11);
    shares->setLabelFormat(u"%d%"_s);
    shares->setLabelsFont(reportFont(12));
    chart->addAxis(shares, Qt::AlignBottom);
    series->attachAxis(shares);
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->legend()->setFont(reportFont(13));

    // shown is in the same reversed order as the bars, so a hovered bar's index picks its group.
    // Captured by value, it outlives the groups argument.
    QList<Progress> shown(groups.crbegin(), groups.crend());
    connect(series, &QHorizontalPercentBarSeries::hovered, chart, [shown](bool status, int index, QBarSet *) {
        // Leaving a bar, or any index outside the list, hides the tooltip.
        if (!status || index < 0 || index >= shown.size()) {
            QToolTip::hideText();
            return;
        }
        const Progress &group = shown.at(index);
        QToolTip::showText(QCursor::pos(), u"%1\n共 %2 题：答对 %3，答错 %4，没做 %5"_s.arg(group.title)
                                               .arg(group.total)
                                               .arg(group.right)
                                               .arg(group.wrong)
                                               .arg(group.undone()));
    });
    return chart;
}

QChart *TfrmStudyReport::ScoreChart(const QList<ScorePoint> &scores) const
{
    auto *chart = new QChart;
    chart->setFont(reportFont(13));
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto *trend = new QLineSeries;
    trend->setName(u"得分"_s);
    trend->setPen(QPen(QColor(0x70, 0x8a, 0xa8), 1.5));
    auto *passes = new QScatterSeries;
    passes->setName(u"通过"_s);
    passes->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    passes->setMarkerSize(9);
    passes->setColor(kRightColour);
    passes->setBorderColor(kRightColour.darker(130));
    auto *fails = new QScatterSeries;
    fails->setName(u"未通过"_s);
    fails->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    fails->setMarkerSize(9);
    fails->setColor(kWrongColour);
    fails->setBorderColor(kWrongColour.darker(130));

    qint64 first = 0;
    qint64 last = 0;
    // lowest starts at the pass mark, so the score axis always reaches below the pass line even
    // when every score is higher.
    int lowest = ExamLogic::kPassMark;
    bool any = false;
    QList<QPointF> trendPoints, passPoints, failPoints;
    for (const ScorePoint &score : scores) {
        // Scores whose time did not parse are left out, since they have no place on the time axis.
        if (!score.at.isValid())
            continue;
        const qint64 x = score.at.toMSecsSinceEpoch();
        first = any ? std::min(first, x) : x;
        last = any ? std::max(last, x) : x;
        any = true;
        lowest = std::min(lowest, score.score);
        const QPointF point(double(x), score.score);
        trendPoints << point;
        (score.passed() ? passPoints : failPoints) << point;
    }
    trend->replace(trendPoints);
    passes->replace(passPoints);
    fails->replace(failPoints);
    // A little room either side, and a day's width for a single exam.
    const qint64 span = std::max<qint64>(last - first, 24LL * 3600 * 1000);
    const qint64 from = (last == first ? first - span / 2 : first - span / 40);
    const qint64 to = (last == first ? last + span / 2 : last + span / 40);

    auto *passLine = new QLineSeries;
    passLine->setName(u"及格线 %1 分"_s.arg(ExamLogic::kPassMark));
    QPen dashed(kPassLineColour, 2);
    dashed.setStyle(Qt::DashLine);
    passLine->setPen(dashed);
    // The pass line runs across the whole time range of the axis.
    passLine->append(double(from), ExamLogic::kPassMark);
    passLine->append(double(to), ExamLogic::kPassMark);

    // The series are added in this order so the markers come after the pass line and the trend.
    for (QXYSeries *series : std::initializer_list<QXYSeries *>{passLine, trend, fails, passes})
        chart->addSeries(series);

    auto *time = new QDateTimeAxis;
    time->setRange(QDateTime::fromMSecsSinceEpoch(from), QDateTime::fromMSecsSinceEpoch(to));
    // Spans up to two days label times of day; longer spans label dates.
    time->setFormat(to - from <= 2LL * 24 * 3600 * 1000 ? u"MM-dd HH:mm"_s : u"yyyy-MM-dd"_s);
    time->setTickCount(6);
    time->setLabelsFont(reportFont(12));
    auto *points = new QValueAxis;
    // From the ten below the lowest score, so that the ups and downs show.
    const int bottom = std::clamp((lowest - 5) / 10 * 10, 0, 80);
    points->setRange(bottom, 100);
    points->setTickCount((100 - bottom) / 10 + 1);
    points->setLabelFormat(u"%d"_s);
    points->setLabelsFont(reportFont(12));
    points->setTitleText(u"分数"_s);
    points->setTitleFont(reportFont(12));
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(points, Qt::AlignLeft);
    // Every series, the pass line included, is attached to both axes so they share one coordinate
    // system.
    for (QAbstractSeries *series : chart->series()) {
        series->attachAxis(time);
        series->attachAxis(points);
    }
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->legend()->setFont(reportFont(13));

    // x is milliseconds since the epoch, turned back into a date for the tooltip. Only entering a
    // marker shows text; leaving it does nothing here.
    auto showScore = [](const QPointF &point, bool state) {
        if (state)
            QToolTip::showText(QCursor::pos(),
                               QDateTime::fromMSecsSinceEpoch(qint64(point.x())).toString(u"yyyy-MM-dd HH:mm"_s)
                                   + u"  %1 分"_s.arg(qRound(point.y())));
    };
    connect(passes, &QScatterSeries::hovered, chart, showScore);
    connect(fails, &QScatterSeries::hovered, chart, showScore);
    return chart;
}

void TfrmStudyReport::ReplaceChart(QChartView *view, QChart *chart)
{
    // The view owns its chart but lets go of the previous one.
    QChart *old = view->chart();
    view->setChart(chart);
    // old is deleted only after the view holds the new chart, so the view never shows a freed
    // chart. Deleting a null pointer does nothing.
    delete old;
}

void TfrmStudyReport::btnWeakPracticeClick()
{
    // The window closes only when practice was loaded; after a notice or an error the report stays
    // open.
    if (StartWeakPractice())
        close();
}

bool TfrmStudyReport::StartWeakPractice()
{
    try {
        // The figures are reloaded rather than reused, so the weak topics reflect answers given
        // since the window was shown.
        const Figures figures = LoadFigures(CurrentBank);
        const QString nothing = NothingToPractiseText(figures);
        if (!nothing.isEmpty()) {
            DialogHelper::ShowNotice(nothing);
            return false;
        }
        // NothingToPractiseText has ruled out an empty WeakTopics list, and topic keys are topic
        // letters, so this statement is not empty.
        const QString sql = WeakPracticeSql(CurrentBank.TestTable, WeakTopics(figures));
        // The host is set up before it receives the statement: first the resume offer and the
        // title, then the grid content, then the mode text.
        m_host->SetOfferResume(false);
        m_host->ShowCartTitle();
        m_host->setStringGridContent(sql);
        m_host->AppendModeText(u"［薄弱项练习］"_s);
        return true;
    } catch (const SqliteError &error) {
        DialogHelper::ShowError(error.message());
        return false;
    }
}
