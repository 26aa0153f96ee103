#pragma once

#include <QString>
#include <Qt>

// Question types, answer composition and judging, and key mapping: the rules
// of the practice window, kept apart from its widgets.
namespace AnswerLogic {

enum TestType { None = 0, SingleChoice = 1, MultipleChoice = 2, TrueFalse = 3 };

// The type letter of a question: of C, D and E in SpecialID (any case), the
// last one found in that order wins; 0 when none is there.
QChar TypeLetter(const QString &specialId);
TestType TypeOf(const QString &specialId);

// The given answer after one input. Single choice and true/false take the
// input; multiple choice toggles the letter and keeps A, B, C, D order (other
// inputs such as "OK" drop out); without a type the answer stays as it is.
QString ComposeAnswer(QChar typeLetter, const QString &current, const QString &input);

// Whether the input commits the answer (multiple choice waits for "OK").
bool Commits(QChar typeLetter, const QString &input);

// The question as shown: "n、question" and, unless true/false, the options.
QString QuestionText(int number, const QString &specialId, const QString &question, const QString &a,
                     const QString &b, const QString &c, const QString &d);

// "【章节: title】", with the wrong count unless it is 0 or blank.
QString ChapterBanner(const QString &chapterTitle, const QString &wrongTimes);

// Next or previous question number: no wrap backwards at 1, wrap to 1 after
// the last going forwards.
int StepIndex(int index, int count, bool forward);

// The answer a key gives for a question type, or empty when the key does nothing.
QString KeyAnswer(TestType type, int key);

} // namespace AnswerLogic
