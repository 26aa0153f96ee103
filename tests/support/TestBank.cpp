#include "TestBank.h"

#include "DialogHelper.h"
#include "Sqlite/SqliteDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace Qt::StringLiterals;

TestBank::TestBank(const QString &fixture)
{
    build(QStringLiteral(MOHE_TEST_DATA) + u'/' + fixture);
}

TestBank::TestBank(const QMap<QString, QString> &questionFiles)
{
    const QString bankDir = m_dir.filePath(u"bank"_s);
    for (auto it = questionFiles.cbegin(); it != questionFiles.cend(); ++it)
        writeTextFile(bankDir + u"/questions/"_s + it.key() + u".txt"_s, it.value());
    QDir().mkpath(bankDir + u"/pictures"_s);
    build(bankDir);
}

TestBank::~TestBank()
{
    SqliteDatabase::CloseAll();
    qunsetenv("MOHE_DATA_DIR");
}

void TestBank::build(const QString &bankDir)
{
    SqliteDatabase::CloseAll();
    m_exitCode = runBankbuild(bankDir, dataDir(), m_output);
    qputenv("MOHE_DATA_DIR", QFile::encodeName(dataDir()));
}

QString TestBank::dataDir() const
{
    return m_dir.filePath(u"Data"_s);
}

QString TestBank::dbPath() const
{
    return dataDir() + u"/Data.dll"_s;
}

QString TestBank::configPath() const
{
    return dataDir() + u"/Config.ini"_s;
}

int TestBank::runBankbuild(const QString &bankDir, const QString &outDir, QString &output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(MOHE_BANKBUILD),
                  {u"--bank"_s, bankDir, u"--schema"_s, QStringLiteral(MOHE_SCHEMA), u"--out"_s, outDir});
    process.waitForFinished(120000);
    output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool writeTextFile(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(text.toUtf8()) >= 0;
}

QString generatedQuestions(int count, QChar type, int firstId, const QString &tag)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        const int id = firstId + i;
        text += u"id: %1\nspecial: %2A\nquestion: %3第%1题\n"_s.arg(id).arg(type).arg(tag);
        if (type == u'E') {
            text += i % 2 ? u"answer: 错\n"_s : u"answer: 对\n"_s;
        } else {
            text += u"A: 甲\nB: 乙\nC: 丙\nD: 丁\n"_s;
            text += type == u'C' ? u"answer: B\n"_s : u"answer: AC\n"_s;
        }
        text += u"analysis: 测试用解析。\n\n"_s;
    }
    return text;
}
