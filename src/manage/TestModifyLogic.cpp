/*
 * Holds the window-free rules of the question editor. It maps a chooser position to its table,
 * topic view and picture folder, converts topic and answer check boxes to stored texts and back,
 * tidies texts, and checks a question before it is saved. Topic letters A to R map to array
 * indices 0 to 17 through topicLetter and topicIndex, which the tick conversions and Validate
 * share. Validate returns the first problem it finds, in a fixed order, so the message shown
 * depends on that order.
 */
#include "TestModifyLogic.h"

#include <QRegularExpression>

#include <limits>

using namespace Qt::StringLiterals;

namespace TestModifyLogic {

namespace {

QChar topicLetter(int index)
{
    return QChar(u'A' + index);
}

int topicIndex(QChar letter)
{
    // Only capital A to R map to 0..17; a lowercase letter or any other character gives -1, which
    // Validate reports.
    return letter >= u'A' && letter <= u'R' ? letter.unicode() - u'A' : -1;
}

const QString kOptionLetters = u"ABCD"_s;

} // namespace

QString ChapterCatalogueView(Subject subject)
{
    return subject == Subject::One ? u"vb_km1_chapter_all"_s : u"vb_km4_chapter_all"_s;
}

std::optional<ChapterTarget> ChapterAt(Subject subject, int position)
{
    if (subject == Subject::One) {
        if (position >= 0 && position <= 3) {
            const QString n = QString::number(position + 1);
            return ChapterTarget{u"tb_km1_chapter"_s + n, u"vb_km1_chapter"_s + n + u"_special"_s, u"Pic1"_s};
        }
        // Positions 4 to 6 are named chapters rather than numbered ones; every subject-one chapter
        // keeps its pictures in Pic1.
        static const char *const kSpecialChapters[] = {"chapter5_keche", "chapter6_huoche", "chapter7_motuo"};
        if (position >= 4 && position <= 6) {
            const QString name = QString::fromLatin1(kSpecialChapters[position - 4]);
            return ChapterTarget{u"tb_km1_"_s + name, u"vb_km1_"_s + name + u"_special"_s, u"Pic1"_s};
        }
        return std::nullopt;
    }
    if (position >= 0 && position <= 6) {
        const QString n = QString::number(position + 1);
        return ChapterTarget{u"tb_km4_chapter"_s + n, u"vb_km4_chapter"_s + n + u"_special"_s, u"Pic4"_s};
    }
    // The motorcycle chapter of subject four keeps its pictures with subject one's.
    if (position == 7)
        return ChapterTarget{u"tb_km4_chapter8_motuo"_s, u"vb_km4_chapter8_motuo_special"_s, u"Pic1"_s};
    return std::nullopt;
}

QString SpecialFromTicks(const TopicTicks &ticks)
{
    QString special;
    // Walks the box order, not A to R, so ticks on A, C and M give "MCA".
    for (QChar letter : kTopicBoxOrder) {
        if (ticks[topicIndex(letter)])
            special += letter;
    }
    return special;
}

TopicTicks TicksFromSpecial(const QString &specialId)
{
    TopicTicks ticks{};
    // Each letter is tested once, so repeats or other characters in the stored text change
    // nothing.
    for (int i = 0; i < kTopicCount; ++i)
        ticks[i] = specialId.contains(topicLetter(i));
    return ticks;
}

QString AnswerFromTicks(const AnswerTicks &ticks)
{
    QString answer;
    // The fixed order means ticking D and then A still gives "AD", the letter order that
    // Validate's patterns expect.
    if (ticks.a)
        answer += u'A';
    if (ticks.b)
        answer += u'B';
    if (ticks.c)
        answer += u'C';
    if (ticks.d)
        answer += u'D';
    if (ticks.right)
        answer += u"对"_s;
    if (ticks.wrong)
        answer += u"错"_s;
    return answer;
}

AnswerTicks TicksFromAnswer(const QString &answer)
{
    AnswerTicks ticks;
    // Tests by containment, so "BA" ticks A and B, and AnswerFromTicks then gives back "AB".
    ticks.a = answer.contains(u'A');
    ticks.b = answer.contains(u'B');
    ticks.c = answer.contains(u'C');
    ticks.d = answer.contains(u'D');
    ticks.right = answer.contains(u"对"_s);
    ticks.wrong = answer.contains(u"错"_s);
    return ticks;
}

QString Tidy(const QString &text)
{
    QString tidy = text.trimmed();
    // CRLF pairs become single line feeds before lone carriage returns are converted; otherwise
    // each CRLF would become two line feeds.
    tidy.replace(u"\r\n"_s, u"\n"_s);
    tidy.replace(u'\r', u'\n');
    return tidy;
}

bool IsStillPicture(const QString &picName)
{
    return picName.endsWith(u".jpg"_s, Qt::CaseInsensitive) || picName.endsWith(u".jpeg"_s, Qt::CaseInsensitive);
}

bool IsAnimation(const QString &picName)
{
    return picName.endsWith(u".gif"_s, Qt::CaseInsensitive);
}

QString Validate(const QuestionFields &f)
{
    TopicTicks seen{};
    // Every letter must be A to R and occur only once; "ACA" fails on its second A.
    for (QChar letter : f.specialId) {
        const int index = topicIndex(letter);
        if (index < 0)
            return u"专项分类只能是A到R的字母，“%1”不是。"_s.arg(letter);
        if (seen[index])
            return u"专项分类中字母%1出现了两次。"_s.arg(letter);
        seen[index] = true;
    }

    // C, D and E mark single, multiple and judgement questions, and exactly one of them must be
    // ticked.
    const bool single = seen[topicIndex(u'C')];
    const bool multiple = seen[topicIndex(u'D')];
    const bool judgement = seen[topicIndex(u'E')];
    const int types = int(single) + int(multiple) + int(judgement);
    if (types == 0)
        return u"请在专项分类中勾选题型：C.单选题、D.多选题、E.判断题中的一项。"_s;
    if (types > 1)
        return u"题型只能有一种：C.单选题、D.多选题、E.判断题只能勾选其中一项。"_s;

    if (f.question.isEmpty())
        return u"试题提问不能为空。"_s;

    // A judgement question must have all four options empty and a choice question all four filled;
    // the first option that breaks this is named.
    for (int i = 0; i < 4; ++i) {
        if (judgement && !f.options[i].isEmpty())
            return u"判断题没有选项，请清空选项%1。"_s.arg(kOptionLetters[i]);
        if (!judgement && f.options[i].isEmpty())
            return u"选择题的四个选项都要填写，选项%1是空的。"_s.arg(kOptionLetters[i]);
    }

    static const QRegularExpression singleAnswer(u"^[ABCD]$"_s);
    // A multiple answer must list distinct letters in A-to-D order, at least two of them: "AC"
    // passes, while "CA" and "AA" fail.
    static const QRegularExpression multipleAnswer(u"^A?B?C?D?$"_s);
    if (f.answer.isEmpty())
        return u"请勾选正确答案。"_s;
    // A judgement answer must be exactly 对 or 错; both together, or either one with letters, are
    // refused.
    if (judgement) {
        if (f.answer != u"对"_s && f.answer != u"错"_s)
            return u"判断题的答案是“对”或“错”，不勾选选项字母。"_s;
    } else if (f.answer.contains(u"对"_s) || f.answer.contains(u"错"_s)) {
        return u"选择题的答案是选项字母，不选“对”或“错”。"_s;
    } else if (single && !singleAnswer.match(f.answer).hasMatch()) {
        return u"单选题的答案只能勾选一个选项。"_s;
    } else if (multiple && (f.answer.size() < 2 || !multipleAnswer.match(f.answer).hasMatch())) {
        return u"多选题的答案要勾选两到四个选项。"_s;
    }

    if (f.analysis.isEmpty())
        return u"试题分析不能为空。"_s;

    // The picture name decides A, B and Q. Without a picture, A is required and B refused; with
    // x.gif, B and Q are required and A refused.
    const bool hasPicture = !f.picName.isEmpty();
    if (seen[topicIndex(u'A')] == hasPicture)
        return hasPicture ? u"这道题有图片，不能勾选A.文字题。"_s : u"这道题没有图片，要勾选A.文字题。"_s;
    if (seen[topicIndex(u'B')] != hasPicture)
        return hasPicture ? u"这道题有图片，要勾选B.图片题。"_s : u"这道题没有图片，不能勾选B.图片题。"_s;
    if (seen[topicIndex(u'Q')] != IsAnimation(f.picName))
        return IsAnimation(f.picName) ? u"这道题的图片是动画，要标为Q.动画题。"_s
                                      : u"这道题的图片不是动画，不能标为Q.动画题。"_s;
    return {};
}

std::optional<int> ParseId(const QString &text, bool *isNumber)
{
    // Only plain digits count as a number, so a signed text such as "-3" or "+3" sets isNumber to
    // false.
    const QString trimmed = text.trimmed();
    static const QRegularExpression digits(u"^[0-9]+$"_s);
    const bool number = trimmed.isEmpty() || digits.match(trimmed).hasMatch();
    if (isNumber)
        *isNumber = number;
    if (trimmed.isEmpty() || !number)
        return std::nullopt;
    bool ok = false;
    const int id = trimmed.toInt(&ok);
    // A number too large for an id is a number all the same; it names no question.
    if (!ok)
        return std::numeric_limits<int>::max();
    // "0" is digits but names no question, so isNumber stays true while nothing is returned.
    if (id <= 0)
        return std::nullopt;
    return id;
}

} // namespace TestModifyLogic
