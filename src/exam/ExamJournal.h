#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The journal of the paper being sat: its questions in order, the answers
// given so far and the time left, kept in one small file of the data folder so
// that a crash or a power loss does not lose the paper. Written whole into
// place (never half), removed when the paper is handed in or given up.
namespace ExamJournal {

struct Entry
{
    int id = 0;
    QString table;
    QString answer; // as the sheet holds it: "A", "ACD", "对", or empty
    int mark = -1;  // -1 not answered, 0 wrong, 1 or 2 right

    bool operator==(const Entry &) const = default;
};

struct State
{
    int carId = 0;
    // Stored with the score, so a paper handed in is never stored twice; empty
    // in journals written before papers had ids.
    QString paperId;
    int remainingSeconds = 0;
    QList<Entry> questions;

    bool operator==(const State &) const = default;
};

// The limits a journal must keep: 45 minutes at most, and a paper of at most
// this many questions (our papers hold 50 or 100).
constexpr int kMaxSeconds = 45 * 60;
constexpr int kMaxQuestions = 1000;
// Anything longer is not a journal this program wrote.
constexpr qint64 kMaxFileBytes = 1024 * 1024;

// <data folder>/ExamJournal.json
QString FilePath();

QByteArray ToJson(const State &state);
// A journal this program wrote, whole and consistent; otherwise false with
// why (Chinese, one line).
bool FromJson(const QByteArray &json, State *state, QString *why = nullptr);

// Replaces the journal with state; false with why when it could not be written.
bool Save(const State &state, QString *why = nullptr);

enum class Found { None, Whole, Corrupt };
// Reads the journal; Corrupt (with why) for a file that is not a whole journal
// of this program.
Found Load(State *state, QString *why = nullptr);
// True when no journal is left.
bool Remove();
// Puts a corrupt journal aside (ExamJournal.json.bad) so it is not offered
// again; removes it when it cannot be renamed. True when it is gone.
bool SetAside();

// "mm:ss" of a number of seconds, and back (-1 for a text that is not one).
QString TimeText(int seconds);
int SecondsOf(const QString &text);

} // namespace ExamJournal
