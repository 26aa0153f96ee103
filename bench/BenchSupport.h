#pragma once

#include "GlobalHelper.h"
#include "PracticeHost.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantList>

struct sqlite3;

// What every part of mohe-bench shares: medians, the report line, a bank built
// from generated question files, and a keyed connection for the floors.

double Median(QList<double> values);

// One line: a figure, what it is compared with, and the ratio of the two.
void Report(const char *what, double ms, const char *against, double baseMs);

// Writes the question files (table name → file text) under root/bank and
// builds them with bankbuild into root/Data. False (with the builder's output
// on stderr) when the build fails.
bool BuildBenchBank(const QString &root, const QMap<QString, QString> &questionFiles);

// A connection to the bank file opened and keyed as the program does.
sqlite3 *OpenKeyed(const QString &path);

// Runs a statement with its parameters (whole numbers bound as integers, the
// rest as text) and reads every value of every row; returns the number of rows.
int RunQuery(sqlite3 *db, const QString &sql, const QVariantList &params = {});

// While it lives, the program works on workDir/Data with bank 1 current; the
// data folder, the current bank and the settings record are given back after.
class BenchDataFolder final
{
public:
    explicit BenchDataFolder(const QString &workDir);
    ~BenchDataFolder();
    Q_DISABLE_COPY_MOVE(BenchDataFolder)

    QString dbPath() const { return m_dbPath; }

private:
    QByteArray m_previousDataDir;
    TSettings m_settings;
    TCurrentBank m_bank;
    QString m_dbPath;
};

// A practice host that does nothing, for windows timed without the main window.
class NoHost final : public PracticeHost
{
public:
    void ShowCartTitle() override;
    void StartWholeBankPractice(bool ordered) override;
    void setStringGridContent(const QString &sql) override;
    void AppendModeText(const QString &text) override;
    void SetOfferResume(bool offer) override;
    void SetAutoSetIsWrongFalse() override;
    void ReadTest(const QString &text) override;
};
