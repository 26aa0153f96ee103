#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

struct sqlite3;

// The learner's marks on one question.
struct AnswerMarks
{
    int isDid = 0;
    int isWrong = 0;
    int wrongTimes = 0;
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
    };

    PreviousBank(const QString &path, const QByteArray &key);
    ~PreviousBank();
    Q_DISABLE_COPY_MOVE(PreviousBank)

    State state() const { return m_state; }

    // The questions of one chapter table that carry any mark, by question text
    // (the first row wins when a text occurs twice). A table or a mark column
    // the file lacks contributes nothing.
    QHash<QString, AnswerMarks> marksOf(const QString &tableName) const;

    // Inserts every tb_score row into the same table of target, ids and all.
    // Columns the old table lacks take the new table's default.
    bool copyScores(sqlite3 *target, int &copied, QString &error) const;

    // Closes the file and renames it to <path>.unreadable-<yyyyMMdd-HHmmss>
    // (-2, -3 … when taken). Returns the new path, or an empty one on failure.
    QString setAside(QString &error);

    // Lets go of the file, so that it can be replaced.
    void close();

private:

    QString m_path;
    sqlite3 *m_db = nullptr;
    State m_state = State::Missing;
};
