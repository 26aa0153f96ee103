// The text cutting helpers on any text, marks and start position.
#include "FuzzSupport.h"
#include "StringHelper.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts = FuzzSupport::Parts(data, size, 4);
    const QString text = QString::fromUtf8(parts[0]);
    const QString startMark = QString::fromUtf8(parts[1]);
    const QString endMark = QString::fromUtf8(parts[2]);
    bool ok = false;
    int start = parts[3].trimmed().toInt(&ok);
    if (!ok)
        start = parts[3].isEmpty() ? 0 : int(qint8(parts[3].at(0)));
    const QString detail = u"text «%1» marks «%2» «%3» start %4"_s.arg(text, startMark, endMark).arg(start);

    const QString between = StringHelper::GetBetween(text, startMark, endMark);
    const QString inclusive = StringHelper::GetBetweenInclusive(text, startMark, endMark);
    if (!between.isEmpty()) {
        // Cut after the first start mark, up to the first end mark after it.
        const qsizetype first = text.indexOf(startMark);
        FUZZ_CHECK(text.mid(first + startMark.size()).startsWith(between + endMark), detail);
        FUZZ_CHECK(endMark.isEmpty() || !between.contains(endMark), detail);
        FUZZ_CHECK(inclusive == startMark + between + endMark, detail);
    }
    if (!inclusive.isEmpty()) {
        FUZZ_CHECK(inclusive.startsWith(startMark) && inclusive.endsWith(endMark), detail);
        FUZZ_CHECK(inclusive == startMark + between + endMark, detail);
    }

    const QString before = StringHelper::GetBefore(text, start, endMark);
    if (!before.isEmpty()) {
        FUZZ_CHECK(start >= 0 && text.mid(start).startsWith(before + endMark), detail);
        FUZZ_CHECK(endMark.isEmpty() || !before.contains(endMark), detail);
    }
    (void)StringHelper::GetBefore(text, 0, startMark);
    return 0;
}
