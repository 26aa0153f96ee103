#pragma once

#include "GlobalHelper.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The figures of the study report, read from the current bank without any
// window: progress per chapter and per special topic, the stored exam scores,
// the readiness estimate and the weak-spot practice statement.
namespace StudyReport {

// A question counts as right when it was answered right (isDid) and is not in
// the wrong set; as wrong when it was answered at all (isDid, isWrong or a
// wrong count) without being right; every other question is undone.
struct Progress
{
    QString key; // chapter id, or the topic letter
    QString title;
    int total = 0;
    int right = 0;
    int wrong = 0;

    int done() const { return right + wrong; }
    int undone() const { return total - done(); }
    // Right questions as a share of all questions; 0 when there are none.
    double rightShare() const;
    // Right questions as a share of the answered ones; 0 when none was answered.
    double accuracy() const;
};

// The questions of one chapter with one SpecialID in one state, as the
// tallying statement groups them.
struct Tally
{
    int chapter = 0;
    QString specialId;
    enum State { Undone = 0, Right = 1, Wrong = 2 } state = Undone;
    int count = 0;
};

struct Figures
{
    Progress bank;
    QList<Progress> chapters; // chapter order
    QList<Progress> topics;   // letter order; topics without questions left out
    // Questions per chapter and per exam type letter (C, D, E).
    QMap<int, QMap<QChar, int>> typeCounts;

    // Done questions as a share of all; 0 for an empty bank.
    double coverage() const;
};

// The topic letters A to R.
QString TopicLetters();

// Statements; table and view names must be plain names (SqliteError otherwise).
QString TallySql(const QString &testTable);
QString ChapterTitlesSql(const QString &chapterTable);
QString TopicTitlesSql(const QString &specialTable);

// Figures from the tallies, chapter titles (id → title) and topic titles
// (letter → title). Chapters that hold questions but have no title are kept,
// titled by their number.
Figures BuildFigures(const QList<Tally> &tallies, const QMap<int, QString> &chapterTitles,
                     const QMap<QChar, QString> &topicTitles);
// Reads and builds the figures of a bank. Throws SqliteError.
Figures LoadFigures(const TCurrentBank &bank);

// Weakest first: lowest share right of the total, then more questions not
// right, then the original order. Groups without questions are left out.
QList<Progress> WeakestFirst(const QList<Progress> &groups);

// The rule of the ordering, as the window states it.
QString WeakestRuleText();

// One type of question in a paper and how many of it a paper draws.
struct ExamRule
{
    QChar type;
    int count = 0;
};
QList<ExamRule> LoadExamRules(int carId);

struct ScorePoint
{
    QDateTime at;
    int score = 0;
    bool passed() const;
};
// The bank's stored exam scores, oldest first. Throws SqliteError.
QList<ScorePoint> LoadScores(int carId);

struct PassRate
{
    int exams = 0;
    int passes = 0;
};
// Passes among the last `last` exams (fewer when there are fewer).
PassRate RecentPassRate(const QList<ScorePoint> &scores, int last = 10);
QString PassRateText(const PassRate &rate);

constexpr int kMinExams = 3;
constexpr double kMinCoverage = 0.2;
constexpr int kRecentExams = 10;

struct Readiness
{
    bool enoughExams = false;
    bool enoughCoverage = false;
    int questions = 0;        // questions a paper holds
    double practiceShare = 0; // weighted chapter accuracy
    double examShare = 0;     // median score of the recent exams / 100
    double expectedScore = 0; // points
    double spread = 0;        // standard deviation of the score, points
    double chance = 0;        // of passing the next mock exam, 0..1

    bool estimated() const { return enoughExams && enoughCoverage && questions > 0; }
};

// The expected share of right answers in a paper: each chapter's accuracy
// weighted by how many questions of each type the paper draws from it (a
// paper draws each type at random from the whole bank). A chapter without
// answered questions counts with the bank's accuracy.
double WeightedAccuracy(const Figures &figures, const QList<ExamRule> &rules, int *questions = nullptr);
// The chance that a score spread normally around `expected` with standard
// deviation `spread` reaches `passLine`.
double PassChance(double expected, double spread, double passLine);
// The middle value (the mean of the two middle ones for an even count); 0 for none.
double Median(QList<double> values);
Readiness EstimateReadiness(const Figures &figures, const QList<ExamRule> &rules, const QList<ScorePoint> &scores,
                            int pointsPerRight);
// The estimate in words: the chance in steps of 5 percent, or why there is none.
QString ReadinessText(const Readiness &readiness, const Figures &figures, int exams);
// How the estimate is made, in one sentence.
QString FormulaText();

// The letters of the `count` weakest topics that still hold a question not right.
QStringList WeakTopics(const Figures &figures, int count = 3);
// The practice of those topics' questions that are wrong or undone, most
// missed first (WrongTimes descending, then id): id and TableName. Empty when
// no letters are given.
QString WeakPracticeSql(const QString &testTable, const QStringList &topicLetters);
// Why there is nothing to practise, or empty when there is.
QString NothingToPractiseText(const Figures &figures);

} // namespace StudyReport
