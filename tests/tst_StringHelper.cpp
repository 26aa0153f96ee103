/*
 * Data-driven QtTest cases for StringHelper: each _data slot fills a table of named rows, and its
 * partner slot runs once per row, fetching the columns and comparing the call's result with the
 * "expected" column through QTEST. The cutting rows share one sample cell holding four bracket
 * pairs, and the kind column picks which cutting function a row exercises. abbreviated checks the
 * length limit against text that holds a character outside the basic plane.
 */
#include "StringHelper.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_StringHelper : public QObject
{
    Q_OBJECT

private slots:
    void cutting_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("expected");
        const QString cell = u"12{345}[AB]【1】《tb_km1_chapter1》"_s;
        QTest::newRow("between id") << u"between"_s << cell << u"{"_s << u"}"_s << 0 << u"345"_s;
        QTest::newRow("between answer") << u"between"_s << cell << u"["_s << u"]"_s << 0 << u"AB"_s;
        QTest::newRow("between table") << u"between"_s << cell << u"《"_s << u"》"_s << 0 << u"tb_km1_chapter1"_s;
        // Brackets with nothing between them give an empty result, the same as a missing opening
        // mark in the next row.
        QTest::newRow("between empty") << u"between"_s << u"1{2}[]【-1】"_s << u"["_s << u"]"_s << 0 << QString();
        QTest::newRow("between no start") << u"between"_s << cell << u"<"_s << u">"_s << 0 << QString();
        QTest::newRow("inclusive") << u"inclusive"_s << cell << u"【"_s << u"】"_s << 0 << u"【1】"_s;
        QTest::newRow("before from 0") << u"before"_s << cell << u"{"_s << QString() << 0 << u"12"_s;
        // Index 3 is the '3' right after "12{", so the search for "}" starts there and returns
        // "345".
        QTest::newRow("before from 3") << u"before"_s << cell << u"}"_s << QString() << 3 << u"345"_s;
        QTest::newRow("before no mark") << u"before"_s << cell << u"#"_s << QString() << 0 << QString();
    }
    void cutting()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, start);
        QString result;
        // Any kind other than between or inclusive falls to GetBefore, which reads start and first
        // and ignores second.
        if (kind == u"between"_s)
            result = StringHelper::GetBetween(text, first, second);
        else if (kind == u"inclusive"_s)
            result = StringHelper::GetBetweenInclusive(text, first, second);
        else
            result = StringHelper::GetBefore(text, start, first);
        QTEST(result, "expected");
    }

    void abbreviated_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxChars");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short kept") << u"甲乙丙"_s << 3 << u"甲乙丙"_s;
        QTest::newRow("long cut") << u"甲乙丙丁"_s << 3 << u"甲乙…"_s;
        // 🚗 takes two UTF-16 units, so 甲 plus the emoji plus … would need 4 units; with a limit of
        // 3 the cut falls before the emoji rather than through it.
        QTest::newRow("no half emoji") << u"甲🚗乙丙"_s << 3 << u"甲…"_s;
        // At 4 the same text fits 甲, both halves of 🚗 and the ellipsis exactly.
        QTest::newRow("whole emoji") << u"甲🚗乙丙"_s << 4 << u"甲🚗…"_s;
    }
    void abbreviated()
    {
        QFETCH(QString, text);
        QFETCH(int, maxChars);
        QTEST(StringHelper::Abbreviated(text, maxChars), "expected");
    }
};

QTEST_GUILESS_MAIN(tst_StringHelper)
#include "tst_StringHelper.moc"
