/*
 * Turns the state of an exam in progress into compact JSON and back, and keeps it in one file of
 * the data folder. FromJson accepts only the shape ToJson writes, with every field checked, and
 * fills the caller's State only when the whole document passes. Save writes through
 * FileHelper::SaveWhole. Load checks that the file exists, can be opened and is small enough
 * before parsing. Remove and SetAside get rid of the file, and TimeText and SecondsOf convert
 * between seconds and "mm:ss".
 */
#include "ExamJournal.h"

#include "FileHelper.h"
#include "GlobalHelper.h"
#include "SqliteHelper.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <limits>

using namespace Qt::StringLiterals;

namespace ExamJournal {

namespace {

// FromJson rejects any document whose format tag or version differs from these.
const QString kFormat = u"mohe-exam-journal"_s;
constexpr int kVersion = 1;

// Sets why only when the caller passed one, and returns false so a check can end with a single
// return fail(...).
bool fail(QString *why, const QString &text)
{
    if (why)
        *why = text;
    return false;
}

// A whole number held in a JSON value, or min - 1.
qint64 wholeNumber(const QJsonValue &value, qint64 min)
{
    // The sentinel min - 1 falls below the caller's own lower bound, so its range check rejects
    // it. A missing value, a string or 2.5 all give it: for 2.5, qint64(2.5) is 2, which differs
    // from 2.5.
    if (!value.isDouble())
        return min - 1;
    const double number = value.toDouble();
    if (number != double(qint64(number)))
        return min - 1;
    return qint64(number);
}

bool isAnswerForm(const QString &answer)
{
    // Letters must rise strictly: "ACD" passes, while "CA" and "AA" fail on the second letter.
    if (answer.isEmpty() || answer == u"对"_s || answer == u"错"_s)
        return true;
    // Option letters, each once, in A-to-D order.
    QChar last;
    for (const QChar letter : answer) {
        if (letter < u'A' || letter > u'D' || (!last.isNull() && letter <= last))
            return false;
        last = letter;
    }
    return true;
}

int pointsPerRight(int carId)
{
    // The only right mark FromJson accepts for a bank: 2 for cars 6 and 7, 1 for the rest.
    return carId == 6 || carId == 7 ? 2 : 1;
}

} // namespace

QString FilePath()
{
    return GlobalHelper::DataDir() + u"/ExamJournal.json"_s;
}

QByteArray ToJson(const State &state)
{
    QJsonArray questions;
    for (const Entry &entry : state.questions)
        questions.append(QJsonObject{{u"id"_s, entry.id},
                                     {u"table"_s, entry.table},
                                     {u"answer"_s, entry.answer},
                                     {u"mark"_s, entry.mark}});
    // The count is written beside the array so FromJson can confirm that the list was read whole.
    const QJsonObject root{{u"format"_s, kFormat},
                           {u"version"_s, kVersion},
                           {u"car"_s, state.carId},
                           {u"paper"_s, state.paperId},
                           {u"remaining"_s, state.remainingSeconds},
                           {u"count"_s, int(state.questions.size())},
                           {u"questions"_s, questions}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

bool FromJson(const QByteArray &json, State *state, QString *why)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return fail(why, u"文件内容不完整或已损坏"_s);
    const QJsonObject root = document.object();
    if (root.value(u"format"_s).toString() != kFormat || wholeNumber(root.value(u"version"_s), 0) != kVersion)
        return fail(why, u"不是本程序的考试记录"_s);

    State read;
    // A missing car yields 0, which the range check rejects.
    const qint64 car = wholeNumber(root.value(u"car"_s), 1);
    if (car < 1 || car > 7 || !IsValidCarID(int(car)))
        return fail(why, u"题库编号无效"_s);
    read.carId = int(car);
    const QJsonValue paper = root.value(u"paper"_s);
    static const QRegularExpression paperIdForm(u"^[0-9A-Za-z-]{0,64}$"_s);
    // A journal without a paper key is read with an empty paper id. A present key must be a string
    // of up to 64 letters, digits or hyphens.
    if (!paper.isUndefined() && (!paper.isString() || !paperIdForm.match(paper.toString()).hasMatch()))
        return fail(why, u"试卷编号无效"_s);
    read.paperId = paper.toString();
    const qint64 remaining = wholeNumber(root.value(u"remaining"_s), 1);
    // Zero seconds left is rejected as well as values over 45 minutes.
    if (remaining < 1 || remaining > kMaxSeconds)
        return fail(why, u"剩余时间无效"_s);
    read.remainingSeconds = int(remaining);

    // A missing or non-array questions value reads as empty and fails here.
    const QJsonArray questions = root.value(u"questions"_s).toArray();
    if (questions.isEmpty() || questions.size() > kMaxQuestions
        || wholeNumber(root.value(u"count"_s), 0) != questions.size())
        return fail(why, u"试题数量无效"_s);
    const int points = pointsPerRight(read.carId);
    for (const QJsonValue &value : questions) {
        const QJsonObject object = value.toObject();
        Entry entry;
        const qint64 id = wholeNumber(object.value(u"id"_s), 1);
        entry.table = object.value(u"table"_s).toString();
        entry.answer = object.value(u"answer"_s).toString();
        const qint64 mark = wholeNumber(object.value(u"mark"_s), -1);
        if (id < 1 || id > std::numeric_limits<int>::max() || !SqliteHelper::IsPlainIdentifier(entry.table)
            || !object.value(u"answer"_s).isString() || !isAnswerForm(entry.answer))
            return fail(why, u"试题记录无效"_s);
        // Unanswered without an answer; right with one. A wrong answer may be
        // empty (a multiple choice taken with no letter).
        if ((mark != -1 && mark != 0 && mark != points) || (mark == -1 && !entry.answer.isEmpty())
            || (mark == points && entry.answer.isEmpty()))
            return fail(why, u"答题记录无效"_s);
        entry.id = int(id);
        entry.mark = int(mark);
        read.questions << entry;
    }
    // Written only after every entry passed, so a failed read leaves *state as it was.
    if (state)
        *state = read;
    return true;
}

bool Save(const State &state, QString *why)
{
    // SaveWhole returns an empty string on success, otherwise the message passed on as why.
    const QString failed = FileHelper::SaveWhole(FilePath(), ToJson(state));
    if (!failed.isEmpty())
        return fail(why, failed);
    return true;
}

Found Load(State *state, QString *why)
{
    QFile file(FilePath());
    // No file means no journal, so why is left untouched and None is returned.
    if (!file.exists())
        return Found::None;
    if (!file.open(QIODevice::ReadOnly)) {
        fail(why, u"无法读取（%1）"_s.arg(file.errorString()));
        return Found::Corrupt;
    }
    // The size is checked before readAll, so an oversized file is never read into memory.
    if (file.size() > kMaxFileBytes) {
        fail(why, u"文件过大"_s);
        return Found::Corrupt;
    }
    return FromJson(file.readAll(), state, why) ? Found::Whole : Found::Corrupt;
}

bool Remove()
{
    // The result of remove is not used; success is judged by whether a regular file is still
    // there.
    QFile::remove(FilePath());
    // Something else of that name (a folder) is no journal.
    return !QFileInfo(FilePath()).isFile();
}

bool SetAside()
{
    const QString aside = FilePath() + u".bad"_s;
    // The old aside copy is removed first because QFile::rename does not overwrite an existing
    // file.
    QFile::remove(aside);
    if (QFile::rename(FilePath(), aside))
        return true;
    return Remove();
}

QString TimeText(int seconds)
{
    seconds = qMax(0, seconds);
    // 125 seconds gives "02:05". Minutes are not capped, so 6000 seconds gives "100:00", which
    // SecondsOf rejects.
    return u"%1:%2"_s.arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

int SecondsOf(const QString &text)
{
    const QStringList parts = text.split(u':');
    // Both fields must be exactly two characters: "02:05" gives 125, while "2:05" gives -1.
    if (parts.size() != 2 || parts.at(0).size() != 2 || parts.at(1).size() != 2)
        return -1;
    bool minutesOk = false;
    bool secondsOk = false;
    const int minutes = parts.at(0).toInt(&minutesOk);
    const int seconds = parts.at(1).toInt(&secondsOk);
    if (!minutesOk || !secondsOk || minutes < 0 || seconds < 0 || seconds > 59)
        return -1;
    return minutes * 60 + seconds;
}

} // namespace ExamJournal
