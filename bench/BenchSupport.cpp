#include "BenchSupport.h"

#include "mohe_config.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

void Report(const char *what, double ms, const char *against, double baseMs)
{
    std::printf("  %-44s %9.3f ms   %-34s %9.3f ms   ratio %7.2f\n", what, ms, against, baseMs,
                baseMs > 0 ? ms / baseMs : 0.0);
}

bool BuildBenchBank(const QString &root, const QMap<QString, QString> &questionFiles)
{
    QDir().mkpath(root + u"/bank/questions"_s);
    QDir().mkpath(root + u"/bank/pictures"_s);
    for (auto it = questionFiles.cbegin(); it != questionFiles.cend(); ++it) {
        QFile file(root + u"/bank/questions/"_s + it.key() + u".txt"_s);
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value().toUtf8()) < 0)
            return false;
    }
    QProcess build;
    build.setProcessChannelMode(QProcess::MergedChannels);
    build.start(QStringLiteral(MOHE_BANKBUILD), {u"--bank"_s, root + u"/bank"_s, u"--schema"_s,
                                                  QStringLiteral(MOHE_SCHEMA), u"--out"_s, root + u"/Data"_s});
    build.waitForFinished(600000);
    if (build.exitCode() != 0)
        std::fprintf(stderr, "%s\n", build.readAll().constData());
    return build.exitStatus() == QProcess::NormalExit && build.exitCode() == 0;
}

sqlite3 *OpenKeyed(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const QByteArray key(MOHE_BANK_KEY);
    sqlite3_key(db, key.constData(), int(key.size()));
    return db;
}

void NoHost::ShowCartTitle() {}
void NoHost::StartWholeBankPractice(bool) {}
void NoHost::setStringGridContent(const QString &) {}
void NoHost::AppendModeText(const QString &) {}
void NoHost::SetOfferResume(bool) {}
void NoHost::SetAutoSetIsWrongFalse() {}
void NoHost::ReadTest(const QString &) {}
