// The page cutting of the bank upgrade on any page, and the plain scan of
// RegExHelper against the regular-expression engine.
#include "FuzzSupport.h"
#include "PageCutter.h"
#include "RegExHelper.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The literal as a pattern piece that the plain scan accepts.
QString Escaped(const QString &literal)
{
    static const QString special = u".^$|()[]{}*+?\\"_s;
    QString piece;
    for (QChar c : literal) {
        if (special.contains(c))
            piece += u'\\';
        piece += c;
    }
    return piece;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The page, then optionally the two literals of a pattern.
    const QList<QByteArray> parts = FuzzSupport::Parts(data, size, 3);
    const QString page = QString::fromUtf8(parts[0]);

    (void)PageCutter::CheckPage(page);
    TextGrid grid(PageCutter::kColumnCount);
    int lastRow = 0;
    PageCutter::Cut(grid, page, {u"https://q.example.org/"_s, u"https://p.example.org/sblog/"_s},
                    [&](int row) { lastRow = row; });
    FUZZ_CHECK(grid.RowCount() >= 1 && lastRow <= grid.RowCount(), QString::number(grid.RowCount()));
    for (int row = 0; row < grid.RowCount(); ++row) {
        for (int col = 0; col < grid.ColumnCount(); ++col)
            (void)grid.Cell(col, row);
    }

    const QString prefix = QString::fromUtf8(parts[1]);
    const QString suffix = QString::fromUtf8(parts[2]);
    if (!prefix.isEmpty() && !suffix.isEmpty()) {
        const QString pattern = Escaped(prefix) + u"(.*?)"_s + Escaped(suffix);
        const QStringList scanned = RegExHelper::AllMatches(page, pattern);
        QStringList engine;
        const QRegularExpression re(pattern, QRegularExpression::DotMatchesEverythingOption);
        FUZZ_CHECK(re.isValid(), pattern);
        for (auto it = re.globalMatch(page); it.hasNext();)
            engine.append(it.next().captured(0));
        FUZZ_CHECK(scanned == engine, u"pattern %1: scan «%2» engine «%3»"_s.arg(
                                          pattern, scanned.join(u" | "_s), engine.join(u" | "_s)));
    }
    return 0;
}
