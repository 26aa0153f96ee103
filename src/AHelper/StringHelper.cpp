/*
 * Substring helpers find their marks by plain search and return empty text when a mark is missing.
 * A shortener ends long text with an ellipsis.
 */
#include "StringHelper.h"

#include <algorithm>

namespace StringHelper {

QString GetBetween(const QString &text, const QString &startMark, const QString &endMark)
{
    const qsizetype start = text.indexOf(startMark);
    if (start < 0)
        return {};
    const qsizetype from = start + startMark.size();
    const qsizetype end = text.indexOf(endMark, from);
    // For "a[b]c" with "[" and "]": start is 1, from is 2 and end is 3, giving "b"; the inclusive
    // form gives "[b]".
    return end < 0 ? QString() : text.mid(from, end - from);
}

QString GetBetweenInclusive(const QString &text, const QString &startMark, const QString &endMark)
{
    const qsizetype start = text.indexOf(startMark);
    if (start < 0)
        return {};
    const qsizetype end = text.indexOf(endMark, start + startMark.size());
    return end < 0 ? QString() : text.mid(start, end + endMark.size() - start);
}

QString GetBefore(const QString &text, int start, const QString &mark)
{
    const qsizetype end = text.indexOf(mark, start);
    return end < 0 || start < 0 ? QString() : text.mid(start, end - start);
}

QString Abbreviated(const QString &text, int maxChars)
{
    if (text.size() <= maxChars)
        return text;
    // With maxChars 5, "abcdefg" keeps 4 characters and adds "…", 5 in all.
    qsizetype keep = std::max(maxChars - 1, 0);
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep; // not half a character
    return text.left(keep) + QChar(0x2026);
}

} // namespace StringHelper
