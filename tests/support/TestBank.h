#pragma once

#include <QMap>
#include <QString>
#include <QTemporaryDir>

// A data folder of its own for one test: a bank built by bankbuild from a
// fixture under tests/data/ (or from sources the test writes), with
// MOHE_DATA_DIR pointing at it while the object lives.
class TestBank
{
public:
    // Builds tests/data/<fixture> into a fresh data folder.
    explicit TestBank(const QString &fixture = QStringLiteral("small"));
    // Builds question files given as table name → file text.
    explicit TestBank(const QMap<QString, QString> &questionFiles);
    ~TestBank();
    Q_DISABLE_COPY_MOVE(TestBank)

    bool isValid() const { return m_exitCode == 0; }
    QString output() const { return m_output; }
    QString dataDir() const;
    QString dbPath() const;
    QString configPath() const;

    // Runs bankbuild; returns its exit code and puts stdout+stderr in output.
    static int runBankbuild(const QString &bankDir, const QString &outDir, QString &output);

private:
    void build(const QString &bankDir);

    QTemporaryDir m_dir;
    int m_exitCode = -1;
    QString m_output;
};

// Writes text as a UTF-8 file, creating its folder.
bool writeTextFile(const QString &path, const QString &text);

// A question-file text with count generated questions of one type letter
// (C, D or E), ids starting at firstId.
QString generatedQuestions(int count, QChar type, int firstId = 1, const QString &tag = {});
