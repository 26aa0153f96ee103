#include "AnswerLogic.h"
#include "AnswerSheet.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace AnswerLogic;

class tst_AnswerLogic : public QObject
{
    Q_OBJECT

private slots:
    void cellText_roundTrip()
    {
        const QString text = u"12{345}[AB]【1】《tb_km1_chapter1》"_s;
        const SheetCell cell = SheetCell::fromText(text);
        QCOMPARE(cell.number, 12);
        QCOMPARE(cell.id, u"345"_s);
        QCOMPARE(cell.answer, u"AB"_s);
        QCOMPARE(cell.mark, u"1"_s);
        QCOMPARE(cell.table, u"tb_km1_chapter1"_s);
        QCOMPARE(cell.toText(), text);
        QCOMPARE(SheetCell::newCellText(7, u"1234"_s, u"vb_km1_1xiaoche"_s), u"7{1234}[]【-1】《vb_km1_1xiaoche》"_s);
        QCOMPARE(VisibleCellText(u"7{1234}[]【-1】《t》"_s), u"7"_s);
        QCOMPARE(VisibleCellText(u"7{1234}[错]【0】《t》"_s), u"7\n错"_s);
        QCOMPARE(VisibleCellText(u"7{1234}[]【0】《t》"_s), u"7\n"_s); // an empty confirmed answer
    }

    void sheet_shapeAndColours()
    {
        AnswerSheetModel sheet;
        QCOMPARE(sheet.rowCount(), 1); // an empty sheet keeps one row
        QStringList cells;
        for (int n = 1; n <= 41; ++n)
            cells << SheetCell::newCellText(n, QString::number(n), u"t"_s);
        cells[1] = u"2{2}[A]【1】《t》"_s;
        cells[2] = u"3{3}[B]【0】《t》"_s;
        cells[3] = u"4{4}[对]【2】《t》"_s;
        sheet.setCellTexts(cells);
        QCOMPARE(sheet.rowCount(), 3);
        QCOMPARE(sheet.indexOfNumber(41), sheet.index(2, 0));
        QCOMPARE(sheet.indexOfNumber(20), sheet.index(0, 19));
        QCOMPARE(sheet.cellText(2, 1), QString()); // past the last question
        QCOMPARE(sheet.data(sheet.index(2, 0)).toString(), u"41"_s);
        QCOMPARE(sheet.data(sheet.index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(0, 128, 0));
        QCOMPARE(sheet.data(sheet.index(0, 2), Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
        QCOMPARE(sheet.data(sheet.index(0, 3), Qt::BackgroundRole).value<QColor>(), QColor(0, 128, 0));
        QVERIFY(!sheet.data(sheet.index(0, 0), Qt::BackgroundRole).isValid());
    }

    void typeOf_data()
    {
        QTest::addColumn<QString>("special");
        QTest::addColumn<int>("type");
        QTest::newRow("single") << u"CAJ"_s << int(SingleChoice);
        QTest::newRow("multiple") << u"DAF"_s << int(MultipleChoice);
        QTest::newRow("true/false") << u"EBO"_s << int(TrueFalse);
        QTest::newRow("lower case") << u"ea"_s << int(TrueFalse);
        QTest::newRow("C and E: last wins") << u"CE"_s << int(TrueFalse);
        QTest::newRow("none") << u"AB"_s << int(None);
    }
    void typeOf()
    {
        QFETCH(QString, special);
        QTEST(int(TypeOf(special)), "type");
    }

    void composeAnswer_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QString>("composed");
        QTest::newRow("single takes the last") << u"C"_s << QStringList{u"A"_s, u"C"_s} << u"C"_s;
        QTest::newRow("true/false") << u"E"_s << QStringList{u"对"_s} << u"对"_s;
        QTest::newRow("multiple in A-D order") << u"D"_s << QStringList{u"D"_s, u"A"_s, u"B"_s} << u"ABD"_s;
        QTest::newRow("multiple toggles off") << u"D"_s << QStringList{u"D"_s, u"A"_s, u"B"_s, u"A"_s} << u"BD"_s;
        QTest::newRow("OK drops out") << u"D"_s << QStringList{u"C"_s, u"OK"_s} << u"C"_s;
        QTest::newRow("OK alone is empty") << u"D"_s << QStringList{u"OK"_s} << QString();
        QTest::newRow("no type keeps the label") << QString() << QStringList{u"A"_s} << QString();
    }
    void composeAnswer()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, inputs);
        QString answer;
        const QChar letter = type.isEmpty() ? QChar() : type.at(0);
        for (const QString &input : inputs)
            answer = ComposeAnswer(letter, answer, input);
        QTEST(answer, "composed");
        QCOMPARE(Commits(letter, inputs.last()), letter != u'D' || inputs.last() == u"OK"_s);
    }

    void keys_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("input");
        QTest::newRow("single A") << int(SingleChoice) << int(Qt::Key_A) << u"A"_s;
        QTest::newRow("single D") << int(SingleChoice) << int(Qt::Key_D) << u"D"_s;
        QTest::newRow("single O does nothing") << int(SingleChoice) << int(Qt::Key_O) << QString();
        QTest::newRow("multiple C") << int(MultipleChoice) << int(Qt::Key_C) << u"C"_s;
        QTest::newRow("multiple O confirms") << int(MultipleChoice) << int(Qt::Key_O) << u"OK"_s;
        QTest::newRow("true/false A") << int(TrueFalse) << int(Qt::Key_A) << u"对"_s;
        QTest::newRow("true/false B") << int(TrueFalse) << int(Qt::Key_B) << u"错"_s;
        QTest::newRow("true/false C does nothing") << int(TrueFalse) << int(Qt::Key_C) << QString();
        QTest::newRow("other key") << int(SingleChoice) << int(Qt::Key_E) << QString();
    }
    void keys()
    {
        QFETCH(int, type);
        QFETCH(int, key);
        QTEST(KeyAnswer(TestType(type), key), "input");
    }

    void stepIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("next");
        QTest::newRow("forward") << 3 << true << 4;
        QTest::newRow("forward wraps after the last") << 10 << true << 1;
        QTest::newRow("back") << 3 << false << 2;
        QTest::newRow("back stays at 1") << 1 << false << 1;
    }
    void stepIndex()
    {
        QFETCH(int, index);
        QFETCH(bool, forward);
        QTEST(StepIndex(index, 10, forward), "next");
    }

    void questionTextAndBanner()
    {
        QCOMPARE(QuestionText(3, u"EA"_s, u"题目"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s), u"3、题目\n"_s);
        QCOMPARE(QuestionText(4, u"CA"_s, u"题目"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s),
                 u"4、题目\nA. a\nB. b\nC. c\nD. d"_s);
        QCOMPARE(ChapterBanner(u"道路交通信号"_s, u"3"_s), u"【章节: 道路交通信号】   【本题已做错 3 次】"_s);
        QCOMPARE(ChapterBanner(u"道路交通信号"_s, u"0"_s), u"【章节: 道路交通信号】"_s);
        QCOMPARE(ChapterBanner(u"道路交通信号"_s, QString()), u"【章节: 道路交通信号】"_s);
    }
};

QTEST_GUILESS_MAIN(tst_AnswerLogic)
#include "tst_AnswerLogic.moc"
