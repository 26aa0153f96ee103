#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

struct sqlite3;

// The learner's marks on one question.
struct AnswerMarks
{
    int isDid = 0;
    int isWrong = 0;
    int wrongTimes = 0;

    bool any() const { return isDid != 0 || isWrong != 0 || wrongTimes != 0; }
};

// One question row of the previous bank as far as marks go.
struct PreviousQuestion
{
    int id = -1; // -1 when the row or the table has none
    QString question;
    AnswerMarks marks;
};

// The Data.dll a build is about to replace, read for what the learner made of
// it: answer marks and exam scores. Its content is never changed.
class PreviousBank final
{
public:
    enum class State {
        Missing,    // no file: a first build
        Readable,   // a bank this key opens
        Unreadable, // corrupt, empty, unencrypted or keyed otherwise
        Busy,       // locked by another connection for longer than the wait
        Failed,     // cannot be read for another reason (permissions, disk)
    };

    // Waits up to busyTimeoutMs whenever another connection holds the file.
    PreviousBank(const QString &path, const QByteArray &key, int busyTimeoutMs);
    ~PreviousBank();
    Q_DISABLE_COPY_MOVE(PreviousBank)

    State state() const { return m_state; }
    // Why the file was refused (Busy, Failed), in Chinese; the file is untouched.
    QString refusal() const { return m_refusal; }

    // Takes the file's write lock (waiting as above), so that no answer can be
    // written to it until unlock(); the marks and scores read while it is held
    // are final. False with the reason in Chinese when it cannot be had.
    bool lock(QString &error);
    void unlock();

    // Every row of one chapter table in rowid order. A table or a mark column
    // the file lacks contributes nothing (or zero marks).
    QList<PreviousQuestion> questionsOf(const QString &tableName) const;

    // Inserts every row of table (tb_score, tb_exam_paper) into the same
    // table of target, ids and all. Columns the old table lacks take the new
    // table's default; a table the old file lacks copies nothing.
    bool copyRows(sqlite3 *target, const QString &table, int &copied, QString &error) const;

    // Closes the file and renames it to <path>.unreadable-<yyyyMMdd-HHmmss>
    // (-2, -3 … when taken). Returns the new path, or an empty one on failure.
    QString setAside(QString &error);

    // Lets go of the file (and its lock), so that it can be replaced.
    void close();

private:
    QString m_path;
    QString m_refusal;
    sqlite3 *m_db = nullptr;
    State m_state = State::Missing;
    int m_busyTimeoutMs = 0;
};
