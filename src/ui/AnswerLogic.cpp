#include "AnswerLogic.h"

using namespace Qt::StringLiterals;

namespace AnswerLogic {

QChar TypeLetter(const QString &specialId)
{
    const QString upper = specialId.toUpper();
    QChar letter;
    for (QChar candidate : {u'C', u'D', u'E'}) {
        if (upper.contains(candidate))
            letter = candidate;
    }
    return letter;
}

TestType TypeOf(const QString &specialId)
{
    switch (TypeLetter(specialId).unicode()) {
    case u'C':
        return SingleChoice;
    case u'D':
        return MultipleChoice;
    case u'E':
        return TrueFalse;
    default:
        return None;
    }
}

QString ComposeAnswer(QChar typeLetter, const QString &current, const QString &input)
{
    if (typeLetter == u'C' || typeLetter == u'E')
        return input;
    if (typeLetter != u'D')
        return current;
    QString s = current;
    if (const qsizetype at = s.indexOf(input); !input.isEmpty() && at >= 0)
        s.remove(at, input.size());
    else
        s += input;
    QString ordered;
    for (QChar letter : {u'A', u'B', u'C', u'D'}) {
        if (s.contains(letter))
            ordered += letter;
    }
    return ordered;
}

bool Commits(QChar typeLetter, const QString &input)
{
    return typeLetter != u'D' || input == u"OK"_s;
}

QString QuestionText(int number, const QString &specialId, const QString &question, const QString &a,
                     const QString &b, const QString &c, const QString &d)
{
    QString text = QString::number(number) + u'、' + question + u'\n';
    if (!specialId.toUpper().contains(u'E'))
        text += u"A. "_s + a + u"\nB. "_s + b + u"\nC. "_s + c + u"\nD. "_s + d;
    return text;
}

QString ChapterBanner(const QString &chapterTitle, const QString &wrongTimes)
{
    QString banner = u"【章节: "_s + chapterTitle + u'】';
    if (!wrongTimes.trimmed().isEmpty() && wrongTimes != u"0"_s)
        banner += u"   【本题已做错 "_s + wrongTimes + u" 次】"_s;
    return banner;
}

int StepIndex(int index, int count, bool forward)
{
    if (!forward)
        return index > 1 ? index - 1 : index;
    return index < count ? index + 1 : 1;
}

QString KeyAnswer(TestType type, int key)
{
    switch (key) {
    case Qt::Key_A:
        return type == TrueFalse ? u"对"_s : type == None ? QString() : u"A"_s;
    case Qt::Key_B:
        return type == TrueFalse ? u"错"_s : type == None ? QString() : u"B"_s;
    case Qt::Key_C:
        return type == SingleChoice || type == MultipleChoice ? u"C"_s : QString();
    case Qt::Key_D:
        return type == SingleChoice || type == MultipleChoice ? u"D"_s : QString();
    case Qt::Key_O:
        return type == MultipleChoice ? u"OK"_s : QString();
    default:
        return {};
    }
}

} // namespace AnswerLogic
