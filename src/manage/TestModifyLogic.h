#pragma once

#include <QString>

#include <array>
#include <optional>

// The rules of the question editor that need no window: which table, topic
// view and picture folder a chapter of the chooser stands for, how the topic
// ticks and answer ticks become the stored texts and back, and whether a
// question may be saved as it stands.
namespace TestModifyLogic {

// The two subjects of the chapter chooser.
enum class Subject { One, Four };

// The topic letters, one per check box, in letter order.
inline constexpr int kTopicCount = 18;
// The order in which the topic boxes stand in their group; the stored
// SpecialID lists the ticked letters in this order. Readers only test whether
// a letter occurs, so the order is only for stable texts.
inline const QString kTopicBoxOrder = QStringLiteral("OQMNPLKJIHBGFEDCAR");

using TopicTicks = std::array<bool, kTopicCount>; // index 0 = A … 17 = R

// Where a chapter of the chooser lives in the bank.
struct ChapterTarget
{
    QString table;       // physical question table, e.g. tb_km1_chapter2
    QString specialView; // its topic-count view, e.g. vb_km1_chapter2_special
    QString picFolder;   // "Pic1" or "Pic4", inside the data folder
};

// The catalogue view the chooser lists for a subject.
QString ChapterCatalogueView(Subject subject);
// The chapter at a position (from 0) of the subject's catalogue; nothing for a
// position outside the fixed list.
std::optional<ChapterTarget> ChapterAt(Subject subject, int position);

// The ticked letters in box order ("MCA" for M, C and A ticked).
QString SpecialFromTicks(const TopicTicks &ticks);
// The boxes to tick for a stored SpecialID: each capital letter A..R that
// occurs, whatever else the text holds.
TopicTicks TicksFromSpecial(const QString &specialId);

struct AnswerTicks
{
    bool a = false, b = false, c = false, d = false;
    bool right = false; // 对
    bool wrong = false; // 错
    bool operator==(const AnswerTicks &) const = default;
};

// Option letters in A-to-D order, then 对 and/or 错.
QString AnswerFromTicks(const AnswerTicks &ticks);
AnswerTicks TicksFromAnswer(const QString &answer);

// A text as stored: leading and trailing blanks and line breaks removed,
// inner line breaks as single line feeds.
QString Tidy(const QString &text);

// Whether a picture name is a still picture or an animation, by its
// extension in any letter case.
bool IsStillPicture(const QString &picName);
bool IsAnimation(const QString &picName);

// A question as it is about to be saved (already tidied).
struct QuestionFields
{
    QString specialId;
    QString question;
    QString options[4];
    QString answer;
    QString analysis;
    QString picName; // not edited here, but the topic letters must fit it
};

// Why the question may not be saved, in Chinese; empty when it may. Follows
// the rules the bank builder checks, so an edited bank still builds.
QString Validate(const QuestionFields &fields);

// Reads an id box text: a whole number above 0, or nothing. isNumber tells
// whether the text was digits at all (an empty text counts as digits: it only
// names no question yet). Digits too large for an id give the largest int.
std::optional<int> ParseId(const QString &text, bool *isNumber = nullptr);

} // namespace TestModifyLogic
