#include "DialogHelper.h"
#include "SqliteHelper.h"
#include "TestBank.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kQuestionColumns =
    u"id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, "
    "isWrong, WrongTimes, isDid, TableName"_s;

const QStringList kBanks = {u"vb_km1_1xiaoche"_s, u"vb_km1_2keche"_s, u"vb_km1_3huoche"_s, u"vb_km1_4motuo"_s,
                            u"vb_km1_5huifu"_s,   u"vb_km4"_s,        u"vb_km4_4motuo"_s};

const QStringList kTables = {u"tb_km1_chapter1"_s,        u"tb_km1_chapter2"_s,       u"tb_km1_chapter3"_s,
                             u"tb_km1_chapter4"_s,        u"tb_km1_chapter5_keche"_s, u"tb_km1_chapter6_huoche"_s,
                             u"tb_km1_chapter7_motuo"_s,  u"tb_km4_chapter1"_s,       u"tb_km4_chapter2"_s,
                             u"tb_km4_chapter3"_s,        u"tb_km4_chapter4"_s,       u"tb_km4_chapter5"_s,
                             u"tb_km4_chapter6"_s,        u"tb_km4_chapter7"_s,       u"tb_km4_chapter8_motuo"_s};

QStringList column(const QString &sql, const QString &name)
{
    SqliteTable t = SqliteHelper::GetTable(sql);
    QStringList values;
    for (; !t.Eof(); t.Next())
        values << t.FieldAsString(name);
    return values;
}

// Type letters of an exam paper in paper order, run-length coded: "E40 C60".
QString paperShape(const QString &examView)
{
    // The exam view is read once: every read draws a new paper.
    SqliteTable paper = SqliteHelper::GetTable(u"select id, TableName from "_s + examView);
    QString previous;
    int run = 0;
    QStringList shape;
    for (; !paper.Eof(); paper.Next()) {
        const SqliteTable row = SqliteHelper::GetTable(
            u"select SpecialID from "_s + paper.FieldAsString(u"TableName"_s) + u" where id = ?"_s, kDataFile,
            {paper.FieldAsInteger(u"id"_s)});
        const QString special = row.FieldAsString(u"SpecialID"_s);
        const QString type = special.contains(u'C') ? u"C"_s : special.contains(u'D') ? u"D"_s : u"E"_s;
        if (type != previous && run > 0) {
            shape << previous + QString::number(run);
            run = 0;
        }
        previous = type;
        ++run;
    }
    if (run > 0)
        shape << previous + QString::number(run);
    return shape.join(u' ');
}

} // namespace

class tst_Schema : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DialogHelper::SetTestMode(true); }

    void everyObjectHasItsColumns()
    {
        TestBank bank;
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        QList<QPair<QString, QString>> objects;
        for (const QString &table : kTables) {
            objects << qMakePair(table, kQuestionColumns);
            objects << qMakePair(QString(table).replace(u"tb_"_s, u"vb_"_s) + u"_special"_s, u"Title, Total"_s);
        }
        for (const QString &base : kBanks) {
            objects << qMakePair(base, kQuestionColumns) << qMakePair(base + u"_exam"_s, u"id, TableName"_s)
                    << qMakePair(base + u"_chapter"_s, u"id, Title, Total"_s)
                    << qMakePair(base + u"_special"_s, u"Title, Total"_s);
        }
        objects << qMakePair(u"vb_StatCar"_s, u"id, Title, Total"_s) << qMakePair(u"vb_StatWrong"_s, u"id, Total"_s)
                << qMakePair(u"vb_km1_chapter_all"_s, u"id, Title, Total"_s)
                << qMakePair(u"vb_km4_chapter_all"_s, u"id, Title, Total"_s)
                << qMakePair(u"tb_score"_s, u"id, Car, Score, RightCount, WrongCount, RightPercent, CreateTime"_s)
                << qMakePair(u"tb_Pic_Km1"_s, u"id, PicName, Pic"_s) << qMakePair(u"tb_Pic_Km4"_s, u"id, PicName, Pic"_s)
                << qMakePair(u"tb_km1_pic"_s, u"PicName, Pic"_s) << qMakePair(u"tb_km4_pic"_s, u"PicName, Pic"_s);
        const QString staging = u"ChapterID, SpecialID, Question, PicName, OptionA, OptionB, OptionC, OptionD, "
                                "Answer, Analysis, isWrong, WrongTimes"_s;
        objects << qMakePair(u"Temp_Test_Km1"_s, staging) << qMakePair(u"Temp_Test_Km4"_s, staging);
        for (const auto &[name, columns] : objects) {
            try {
                SqliteHelper::GetTable(u"select %1 from %2 limit 0"_s.arg(columns, name));
            } catch (const SqliteError &error) {
                QFAIL(qPrintable(name + u": "_s + error.message()));
            }
        }
    }

    void catalogueAndChapters()
    {
        TestBank bank;
        QCOMPARE(column(u"select * from vb_StatCar order by id"_s, u"id"_s),
                 (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s}));
        QCOMPARE(column(u"select * from vb_StatCar order by id"_s, u"Total"_s),
                 (QStringList{u"3"_s, u"3"_s, u"3"_s, u"4"_s, u"3"_s, u"3"_s, u"1"_s}));
        QCOMPARE(column(u"select * from vb_StatWrong order by id"_s, u"Total"_s).size(), 7);
        // Chapters run 1, 2, 3 … inside every bank; the vehicle chapter is the fifth.
        QCOMPARE(column(u"select * from vb_km1_4motuo_chapter order by id"_s, u"Total"_s),
                 (QStringList{u"3"_s, u"0"_s, u"0"_s, u"0"_s, u"1"_s}));
        QCOMPARE(column(u"select ChapterID from vb_km1_4motuo where TableName = 'tb_km1_chapter7_motuo'"_s,
                        u"ChapterID"_s),
                 QStringList{u"5"_s});
        QCOMPARE(column(u"select id from vb_km4_4motuo_chapter"_s, u"id"_s), QStringList{u"1"_s});
        QCOMPARE(column(u"select ChapterID from vb_km4_4motuo"_s, u"ChapterID"_s), QStringList{u"1"_s});
        QCOMPARE(column(u"select id from vb_km4_chapter order by id"_s, u"id"_s).size(), 7);
        QCOMPARE(column(u"select id from vb_km1_chapter_all"_s, u"id"_s).size(), 7);
        QCOMPARE(column(u"select id from vb_km4_chapter_all"_s, u"id"_s).size(), 8);
    }

    void specialViews_haveEighteenTopicsInLetterOrder()
    {
        TestBank bank;
        QStringList views;
        for (const QString &base : kBanks)
            views << base + u"_special"_s;
        for (const QString &table : kTables)
            views << QString(table).replace(u"tb_"_s, u"vb_"_s) + u"_special"_s;
        for (const QString &view : views) {
            const QStringList titles = column(u"select * from "_s + view, u"Title"_s);
            QCOMPARE(titles.size(), 18);
            for (int i = 0; i < 18; ++i)
                QCOMPARE(titles.at(i).at(0), QChar(u'A' + i));
        }
        // Zero counts are listed too; counts follow the letters.
        QCOMPARE(column(u"select * from vb_km4_chapter1_special"_s, u"Total"_s).join(u','),
                 u"3,0,1,1,1,1,0,0,0,0,0,0,0,0,0,0,0,0"_s);
    }

    void examView_drawsAFreshPaperOfTheRightShape_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("questions");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("shape");
        QTest::newRow("subject one")
            << u"tb_km1_chapter1"_s << generatedQuestions(60, u'C') + generatedQuestions(50, u'E', 61)
            << u"vb_km1_1xiaoche_exam"_s << u"E40 C60"_s;
        QTest::newRow("subject four")
            << u"tb_km4_chapter2"_s
            << generatedQuestions(25, u'E') + generatedQuestions(30, u'D', 26) + generatedQuestions(25, u'C', 56)
            << u"vb_km4_exam"_s << u"E20 C20 D10"_s;
        QTest::newRow("short bank yields what it has")
            << u"tb_km4_chapter8_motuo"_s << generatedQuestions(5, u'C') + generatedQuestions(3, u'E', 6)
            << u"vb_km4_4motuo_exam"_s << u"E3 C5"_s;
    }
    void examView_drawsAFreshPaperOfTheRightShape()
    {
        QFETCH(QString, table);
        QFETCH(QString, questions);
        QFETCH(QString, view);
        TestBank bank(QMap<QString, QString>{{table, questions}});
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        QTEST(paperShape(view), "shape");
        const QStringList first = column(u"select * from "_s + view, u"id"_s);
        QStringList second = column(u"select * from "_s + view, u"id"_s);
        for (int i = 0; i < 5 && second == first; ++i)
            second = column(u"select * from "_s + view, u"id"_s);
        QVERIFY(second != first);
        QCOMPARE(QSet<QString>(first.begin(), first.end()).size(), first.size()); // no question twice
    }
};

QTEST_GUILESS_MAIN(tst_Schema)
#include "tst_Schema.moc"
