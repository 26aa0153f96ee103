#pragma once

#include <QString>

// Text cutting. Positions are 1-based; each search finds the first occurrence.
namespace StringHelper {

// The characters after the first start mark up to the first end mark after it.
QString GetBetween(const QString &text, const QString &startMark, const QString &endMark);
// From the first start mark through the end of the first end mark after it.
QString GetBetweenInclusive(const QString &text, const QString &startMark, const QString &endMark);
// The characters from position start + 1 up to the first mark; start 0 gives
// everything before the mark.
QString GetBefore(const QString &text, int start, const QString &mark);

// At most maxChars characters of text, ending in "…" when cut: what a user
// typed, quoted in a message, cannot stretch the box past the screen.
QString Abbreviated(const QString &text, int maxChars = 40);

} // namespace StringHelper
