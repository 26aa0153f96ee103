/*
 * Checks the statements PracticeQuery builds for each practice selector, both as exact SQL text
 * and by running them against a generated bank. The data-driven slots compare the output of
 * PracticeSql, ModeText, ChapterList and TopicCondition character for character, so spacing in the
 * expected strings matters. Later slots build a TestBank and call SetCurrentBank so that
 * CurrentBank names that bank's question view. They then read rows back through SqliteHelper, with
 * the column helper collecting one field from a statement run against kDataFile. QuestionTables is
 * checked against the FROM clauses of each bank's stored view definition.
 */
#include "DialogHelper.h"
#include "GlobalHelper.h"
#include "PracticeQuery.h"
#include "SqliteHelper.h"
#include "TestBank.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using PracticeQuery::Selector;

// Registers Selector with the meta-type system so it can serve as a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(PracticeQuery::Selector)

namespace {

// Runs a statement, with optional bound parameters, against the data file and returns the named
// field of every row as text, in row order; a statement with no rows gives an empty list.
QStringList column(const QString &sql, const QString &name, const QVariantList &params = {})
{
    SqliteTable table = SqliteHelper::GetTable(sql, kDataFile, params);
    QStringList values;
    for (; !table.Eof(); table.Next())
        values << table.FieldAsString(name);
    return values;
}

} // namespace

class tst_PracticeQuery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DialogHelper::SetTestMode(true); }

    void statementAndModeText_data()
    {
        QTest::addColumn<Selector>("selector");
        QTest::addColumn<bool>("ordered");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("mode");
        // Every expected statement starts with this select of id and TableName from the view name
        // passed to PracticeSql below; only the where and order clauses differ from row to row.
        const QString head = u" select id, TableName \n from vb_km1_1xiaoche\n"_s;
        QTest::newRow("chapter order") << Selector::Chapter << true << u"1,3"_s
                                       << head + u" where ChapterID in ( 1,3 ) \n order by ChapterID asc, id asc \n"_s
                                       << u"［章节练习 - 顺序练习］"_s;
        QTest::newRow("chapter random") << Selector::Chapter << false << u"2"_s
                                        << head + u" where ChapterID in ( 2 ) \n order by random() \n"_s
                                        << u"［章节练习 - 随机练习］"_s;
        // With no chapter ticked the statement keeps an empty in list rather than dropping the
        // condition; statementsOnABank shows that it returns no rows.
        QTest::newRow("chapter none ticked") << Selector::Chapter << true << QString()
                                             << head + u" where ChapterID in (  ) \n order by ChapterID asc, id asc \n"_s
                                             << u"［章节练习 - 顺序练习］"_s;
        const QString topics = u" SpecialID like '%A%' or SpecialID like '%J%' "_s;
        QTest::newRow("special order") << Selector::Special << true << topics
                                       << head + u" where  "_s + topics + u"\n order by ChapterID asc, id asc \n"_s
                                       << u"［专项练习 - 顺序练习］"_s;
        QTest::newRow("special random") << Selector::Special << false << topics
                                        << head + u" where  "_s + topics + u"\n order by random() \n"_s
                                        << u"［专项练习 - 随机练习］"_s;
        // Unlike the chapter case, an empty topic condition drops the where clause altogether, so
        // every question in the view is selected.
        QTest::newRow("special none ticked is the whole bank")
            << Selector::Special << true << QString() << head + u" order by ChapterID asc, id asc \n"_s
            << u"［专项练习 - 顺序练习］"_s;
        // In ordered mode wrong questions are sorted by WrongTimes descending, not by chapter.
        QTest::newRow("wrong order") << Selector::Wrong << true << QString()
                                     << head + u" where isWrong = 1 \n order by WrongTimes desc \n"_s
                                     << u"［错题练习 - 顺序练习］"_s;
        QTest::newRow("wrong random") << Selector::Wrong << false << QString()
                                      << head + u" where isWrong = 1 \n order by random() \n"_s
                                      << u"［错题练习 - 随机练习］"_s;
        // The expected text has two spaces before asc here, and the comparison is exact, so this
        // whitespace must match the statement character for character.
        QTest::newRow("undone order") << Selector::Undone << true << QString()
                                      << head + u" where isDid = 0 \n order by ChapterID asc, id  asc \n"_s
                                      << u"［未做习题 - 顺序练习］"_s;
        QTest::newRow("undone random") << Selector::Undone << false << QString()
                                       << head + u" where isDid = 0 \n order by random() \n"_s
                                       << u"［未做习题 - 随机练习］"_s;
    }
    void statementAndModeText()
    {
        QFETCH(Selector, selector);
        QFETCH(bool, ordered);
        QFETCH(QString, selection);
        // QTEST compares against the named data column of the current row, so both the statement
        // and the mode caption are checked for each selector and order.
        QTEST(PracticeQuery::PracticeSql(selector, ordered, u"vb_km1_1xiaoche"_s, selection), "sql");
        QTEST(PracticeQuery::ModeText(selector, ordered), "mode");
    }

    void chapterList_data()
    {
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<QString>("list");
        // An empty tick list gives an empty string, the same empty selection the chapter none
        // ticked row passes to PracticeSql.
        QTest::newRow("none") << QList<int>{} << QString();
        QTest::newRow("first and third, no spaces") << QList<int>{1, 3} << u"1,3"_s;
        // Numbers are joined with commas in the order given and without spaces, so multi-digit
        // chapters stay whole.
        QTest::newRow("two digits") << QList<int>{2, 10, 11} << u"2,10,11"_s;
    }
    void chapterList()
    {
        QFETCH(QList<int>, ticked);
        QTEST(PracticeQuery::ChapterList(ticked), "list");
    }

    void topicCondition_data()
    {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QString>("condition");
        QTest::newRow("none") << QStringList{} << QString();
        // Only the leading letter of the label is used; the topic name and the count in brackets
        // are dropped.
        QTest::newRow("one") << QStringList{u"E.判断题（3）"_s} << u" SpecialID like '%E%' "_s;
        QTest::newRow("joined by or") << QStringList{u"A.文字题（5）"_s, u"J.罚款题（1）"_s, u"R.灯光题（0）"_s}
                                      << u" SpecialID like '%A%' or SpecialID like '%J%' or SpecialID like '%R%' "_s;
        // Only a topic letter may reach the statement.
        QTest::newRow("quote is not a topic") << QStringList{u"'x（1）"_s, u"B.图片题（2）"_s}
                                              << u" SpecialID like '%B%' "_s;
        // When labels are given but none yields a topic, the condition becomes 0 = 1 and matches
        // nothing, whereas an empty list gives an empty condition and, as the special rows above
        // show, the whole bank.
        QTest::newRow("no real topic matches nothing") << QStringList{u"S（1）"_s, u"a（1）"_s} << u" 0 = 1 "_s;
    }
    void topicCondition()
    {
        QFETCH(QStringList, ticked);
        QTEST(PracticeQuery::TopicCondition(ticked), "condition");
    }

    void nonPlainViewName_isRefused()
    {
        // A view name containing a semicolon or a space makes PracticeSql and ChapterListSql throw
        // SqliteError instead of returning a statement.
        QVERIFY_THROWS_EXCEPTION(SqliteError, PracticeQuery::PracticeSql(Selector::Wrong, true, u"vb; drop"_s));
        QVERIFY_THROWS_EXCEPTION(SqliteError, PracticeQuery::ChapterListSql(u"a b"_s));
    }

    // The fixed lists of tables the clearing buttons update must be exactly
    // the tables each bank's question view is made of.
    void questionTables_matchTheBankViews_data()
    {
        QTest::addColumn<int>("carId");
        // Banks 1 to 7 each get a row; questionTables_unknownBankHasNone covers the ids just
        // outside that range.
        for (int carId = 1; carId <= 7; ++carId)
            QTest::addRow("bank %d", carId) << carId;
    }
    void questionTables_matchTheBankViews()
    {
        QFETCH(int, carId);
        TestBank bank;
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        // SetCurrentBank sets CurrentBank.TestTable to this bank's view name, which is then looked
        // up in sqlite_master.
        SetCurrentBank(carId);
        const QStringList definition =
            column(u"select sql from sqlite_master where type = 'view' and name = ?"_s, u"sql"_s, {CurrentBank.TestTable});
        // Exactly one view of that name must exist.
        QCOMPARE(definition.size(), 1);
        QStringList fromView;
        // Each FROM keyword, in any letter case, followed by a name yields one table; the captures
        // keep their order in the view text, and QCOMPARE on the lists checks that order too.
        static const QRegularExpression from(u"FROM\\s+(\\w+)"_s, QRegularExpression::CaseInsensitiveOption);
        for (auto it = from.globalMatch(definition.first()); it.hasNext();)
            fromView << it.next().captured(1);
        QCOMPARE(PracticeQuery::QuestionTables(carId), fromView);
    }

    void questionTables_unknownBankHasNone()
    {
        // Ids 0 and 8 lie outside the seven banks and give an empty list.
        QVERIFY(PracticeQuery::QuestionTables(0).isEmpty());
        QVERIFY(PracticeQuery::QuestionTables(8).isEmpty());
    }

    // The statements run on a real bank: wrong questions most often wrong
    // first, undone ones in chapter order, chapters by position.
    void statementsOnABank()
    {
        // Chapters 1, 3 and 4 get 4, 3 and 2 generated questions respectively.
        TestBank bank(QMap<QString, QString>{{u"tb_km1_chapter1"_s, generatedQuestions(4, u'C')},
                                             {u"tb_km1_chapter3"_s, generatedQuestions(3, u'E')},
                                             {u"tb_km1_chapter4"_s, generatedQuestions(2, u'E')}});
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        SetCurrentBank(1);
        // WrongTimes = id marks questions 1 and 3 of chapter 1 wrong once and three times; with
        // chapter 3 question 2 wrong 7 times, the wrong order descends 7, 3, 1, giving 3:2, 1:3,
        // 1:1.
        QVERIFY(SqliteHelper::ExecSQL(u"update tb_km1_chapter1 set isWrong = 1, WrongTimes = id where id in (1, 3)"_s));
        QVERIFY(SqliteHelper::ExecSQL(u"update tb_km1_chapter3 set isWrong = 1, WrongTimes = 7, isDid = 1 where id = 2"_s));
        // Chapter 1 questions 1 to 3 are now done, as is chapter 3 question 2, so the undone list
        // is 1:4, 3:1, 3:3, 4:1, 4:2 in chapter-then-id order.
        QVERIFY(SqliteHelper::ExecSQL(u"update tb_km1_chapter1 set isDid = 1 where id <= 3"_s));
        const QString view = CurrentBank.TestTable;
        // Each row becomes the last character of TableName, a colon and the id; 3:2 is therefore
        // question 2 of the row whose TableName ends in 3.
        auto rows = [](const QString &sql) {
            QStringList out;
            for (SqliteTable t = SqliteHelper::GetTable(sql); !t.Eof(); t.Next())
                out << t.FieldAsString(u"TableName"_s).right(1) + u':' + t.FieldAsString(u"id"_s);
            return out;
        };
        QCOMPARE(rows(PracticeQuery::PracticeSql(Selector::Wrong, true, view)), (QStringList{u"3:2"_s, u"1:3"_s, u"1:1"_s}));
        QCOMPARE(rows(PracticeQuery::PracticeSql(Selector::Undone, true, view)),
                 (QStringList{u"1:4"_s, u"3:1"_s, u"3:3"_s, u"4:1"_s, u"4:2"_s}));
        QCOMPARE(rows(PracticeQuery::PracticeSql(Selector::Chapter, true, view, u"3,4"_s)),
                 (QStringList{u"3:1"_s, u"3:2"_s, u"3:3"_s, u"4:1"_s, u"4:2"_s}));
        // The empty selection builds an empty in list, which matches no chapter.
        QVERIFY(rows(PracticeQuery::PracticeSql(Selector::Chapter, true, view, QString())).isEmpty());
        // CountSql for wrong questions returns a single Total row of 3, one for each question
        // marked wrong above.
        QCOMPARE(column(PracticeQuery::CountSql(Selector::Wrong, view), u"Total"_s), QStringList{u"3"_s});

        // WrongCountStatement carries its SQL and its bound parameters separately; both are passed
        // to column, and the count agrees with CountSql.
        const PracticeQuery::Statement count = PracticeQuery::WrongCountStatement(CurrentBank.CarID);
        QCOMPARE(column(count.sql, u"Total"_s, count.params), QStringList{u"3"_s});
        QCOMPARE(PracticeQuery::WrongCountText(u"3"_s), u"当前题库错题数量有：3 题"_s);
    }
};

// Uses a core application, as none of these slots create widgets.
QTEST_GUILESS_MAIN(tst_PracticeQuery)
#include "tst_PracticeQuery.moc"
