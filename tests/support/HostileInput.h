#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Texts that break careless input handling (quotes, LIKE wildcards, SQL,
// control characters, very long text, bidirectional marks, characters outside
// the BMP, paths), and views of a data folder before and after a step, to see
// exactly what the step changed.
namespace HostileInput {

struct Text
{
    QByteArray name;
    QString text;
};
QList<Text> Texts();

// Every row of every table of the bank: table → rowid → the row's values.
using BankDump = QMap<QString, QMap<qint64, QString>>;
BankDump DumpBank();
// "table rowid" of each row that was added, removed or changed.
QStringList ChangedRows(const BankDump &before, const BankDump &after);
// Every file and folder under dir, relative to it, with a hash of each file's
// content (except the bank's, whose rows DumpBank gives).
QStringList FolderListing(const QString &dir);

// One data row per text, in a column named "text", for a _data() function.
void AddTextRows();
// The boxes shown since the last call, as "title: text".
QStringList ShownTexts();
// Whether text holds a Chinese character: a refusal must be told in Chinese.
bool IsChinese(const QString &text);

// SQLite's LIKE without ESCAPE: % any run, _ one character, ASCII letters
// without regard to case.
bool LikeMatches(const QString &pattern, const QString &text);

// A fresh copy of a built data folder, with MOHE_DATA_DIR pointing at it while
// the object lives: each case of a long table gets a bank of its own without
// building one (building waits for the disk several times).
class DataCopy
{
public:
    explicit DataCopy(const QString &sourceDataDir);
    ~DataCopy();
    Q_DISABLE_COPY_MOVE(DataCopy)

    bool isValid() const { return m_valid; }
    QString dataDir() const;
    QString configPath() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_valid = false;
};

} // namespace HostileInput
