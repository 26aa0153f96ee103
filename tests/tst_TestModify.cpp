/*
 * Tests the question editor window and the rules it relies on that need no window:
 * chapter-to-table mapping, topic-letter order, answer encoding, validation and id parsing. The
 * rule tests are table-driven through their _data functions and call TestModifyLogic directly.
 * Each window test gets a fresh TestBank and a shown TfrmTestModify from init. It drives widgets
 * found by object name and checks both the screen and the rows read back from the data file with
 * stored(). cleanup destroys both objects and fails if any message box was shown but never taken
 * with DialogHelper::TakeShown, so every test that expects a box must drain it.
 */
#include "DialogHelper.h"
#include "FindControl.h"
#include "GlobalHelper.h"
#include "SqliteHelper.h"
#include "TestBank.h"
#include "TestModifyLogic.h"
#include "ufrmTestModify.h"
#include "ufrmTestModifySelectChapter.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace TestModifyLogic;

// Registering Subject as a metatype lets it be a QTest data column, as chapterMapping_data and
// QFETCH(Subject, ...) require.
Q_DECLARE_METATYPE(TestModifyLogic::Subject)

namespace {

// Subject one chapter 1: three single-choice questions (answer B, topics CA);
// chapter 2: two true/false. Subject four motorcycle chapter: one question.
QMap<QString, QString> editorBank()
{
    // The keys are table names, and they must be the ones ChapterAt gives for subject one
    // positions 0 and 1 and subject four position 7, because the window tests open exactly those
    // chapters.
    return {{u"tb_km1_chapter1"_s, generatedQuestions(3, u'C', 1, u"一章"_s)},
            {u"tb_km1_chapter2"_s, generatedQuestions(2, u'E', 1, u"二章"_s)},
            {u"tb_km4_chapter8_motuo"_s, generatedQuestions(1, u'C', 1, u"摩托"_s)}};
}

// Reads one column of one row from kDataFile. The id is passed as a bound parameter, while the
// column and table are pasted into the SQL text, so they must be plain identifiers. It checks what
// a save really wrote, not what the widgets show.
QString stored(const QString &column, int id, const QString &table = u"tb_km1_chapter1"_s)
{
    return SqliteHelper::GetTable(u"select %1 from %2 where id = ?"_s.arg(column, table), kDataFile, {id})
        .FieldAsString(column);
}

// Builds topic ticks from capital letters by index letter minus 'A'. For example, "ACM" sets
// indexes 0, 2 and 12. Callers pass only capitals from A to R.
TopicTicks ticksOf(const QString &letters)
{
    // Value-initialised, so every letter not listed stays false.
    TopicTicks ticks{};
    for (QChar letter : letters)
        ticks[letter.unicode() - u'A'] = true;
    return ticks;
}

} // namespace

// Each window test owns a bank and an editor, both built in init and reset in cleanup. The helpers
// below all reach the widgets through m_editor, so they are valid only in window tests.
class tst_TestModify : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestBank> m_bank;
    // Null during the rule tests; child() would then search a null parent.
    std::unique_ptr<TfrmTestModify> m_editor;

    template<typename T>
    T *child(const QString &name) const
    {
        // Looks up a widget of type T by object name under the editor window.
        return FindControl<T>(m_editor.get(), name);
    }
    QLineEdit *idBox() const { return child<QLineEdit>(u"edtTestID"_s); }
    // The title of the message group box serves as the editor's status line, always starting with
    // "操作提示:".
    QString status() const { return child<QGroupBox>(u"grpMsg"_s)->title(); }
    // Topic boxes are named cbSpecial plus their letter, from cbSpecialA to cbSpecialR.
    QCheckBox *topic(QChar letter) const { return child<QCheckBox>(u"cbSpecial"_s + letter); }
    QString tickedTopics() const
    {
        // Walks A to R alphabetically, so the result is alphabetical and not the stored box order.
        // A stored "CA" reads back here as "AC".
        QString letters;
        for (QChar l = u'A'; l <= u'R'; l = QChar(l.unicode() + 1))
            if (topic(l)->isChecked())
                letters += l;
        return letters;
    }
    // Uses setChecked, which changes the state without a mouse click.
    void setTopic(QChar letter, bool on) { topic(letter)->setChecked(on); }
    // Calls ModifyTest directly instead of clicking the modify button and returns whether it
    // saved.
    bool save() { return m_editor->ModifyTest(); }

    // Opens the editor on subject one, chapter 1.
    void openChapter1()
    {
        // The title and the count 3 match what the chooser shows for the first subject-one
        // chapter. The count matches the three rows editorBank puts in tb_km1_chapter1.
        m_editor->SelectChapter(Subject::One, 0, u"道路交通安全法律、法规和规章"_s, 3);
    }

private slots:
    // Runs before every test function, once per data row.
    void init()
    {
        // Test mode is what lets TakeShown report the message boxes the editor raises; cleanup
        // relies on it.
        DialogHelper::SetTestMode(true);
        // Window tests are named window_behaviour and get a fresh bank; the
        // rules without a window (one-word names) need none.
        if (QByteArray(QTest::currentTestFunction()).contains('_')) {
            m_bank = std::make_unique<TestBank>(editorBank());
            // Stops the test at once, printing the bank's output, if the bank could not be built.
            QVERIFY2(m_bank->isValid(), qPrintable(m_bank->output()));
            // Parentless and shown, so isVisible checks and keyboard focus on its widgets behave
            // as on screen.
            m_editor = std::make_unique<TfrmTestModify>(nullptr);
            m_editor->show();
        }
    }

    // Resetting a null pointer in the rule tests is harmless.
    void cleanup()
    {
        // The editor goes before the bank it reads from.
        m_editor.reset();
        m_bank.reset();
        // Any box a test raised but did not take with TakeShown fails the test here, including an
        // unexpected refusal during save.
        QVERIFY(DialogHelper::TakeShown().isEmpty());
    }

    // --- rules without a window -------------------------------------------

    void chapterMapping_data()
    {
        // A null table string in a row means ChapterAt must return no chapter.
        QTest::addColumn<Subject>("subject");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("folder");
        // Subject one has valid positions 0 to 6 and subject four 0 to 7. The last position of
        // each is a motorcycle chapter, and subject four's motorcycle chapter takes its pictures
        // from Pic1, not Pic4.
        QTest::newRow("km1 first") << Subject::One << 0 << u"tb_km1_chapter1"_s << u"vb_km1_chapter1_special"_s << u"Pic1"_s;
        QTest::newRow("km1 fourth") << Subject::One << 3 << u"tb_km1_chapter4"_s << u"vb_km1_chapter4_special"_s << u"Pic1"_s;
        QTest::newRow("km1 bus") << Subject::One << 4 << u"tb_km1_chapter5_keche"_s << u"vb_km1_chapter5_keche_special"_s << u"Pic1"_s;
        QTest::newRow("km1 truck") << Subject::One << 5 << u"tb_km1_chapter6_huoche"_s << u"vb_km1_chapter6_huoche_special"_s << u"Pic1"_s;
        QTest::newRow("km1 motorcycle") << Subject::One << 6 << u"tb_km1_chapter7_motuo"_s << u"vb_km1_chapter7_motuo_special"_s << u"Pic1"_s;
        QTest::newRow("km1 beyond") << Subject::One << 7 << QString() << QString() << QString();
        QTest::newRow("km4 first") << Subject::Four << 0 << u"tb_km4_chapter1"_s << u"vb_km4_chapter1_special"_s << u"Pic4"_s;
        QTest::newRow("km4 seventh") << Subject::Four << 6 << u"tb_km4_chapter7"_s << u"vb_km4_chapter7_special"_s << u"Pic4"_s;
        QTest::newRow("km4 motorcycle uses Pic1") << Subject::Four << 7 << u"tb_km4_chapter8_motuo"_s << u"vb_km4_chapter8_motuo_special"_s << u"Pic1"_s;
        QTest::newRow("km4 beyond") << Subject::Four << 8 << QString() << QString() << QString();
        QTest::newRow("negative") << Subject::Four << -1 << QString() << QString() << QString();
    }
    void chapterMapping()
    {
        QFETCH(Subject, subject);
        QFETCH(int, position);
        QFETCH(QString, table);
        const std::optional<ChapterTarget> target = ChapterAt(subject, position);
        // The only place the no-chapter rows are checked: an empty expected table must pair with
        // nullopt, and a named table with a value.
        QCOMPARE(target.has_value(), !table.isEmpty());
        if (target) {
            QCOMPARE(target->table, table);
            // QTEST fetches the "view" and "folder" columns itself, so they need no QFETCH.
            QTEST(target->specialView, "view");
            QTEST(target->picFolder, "folder");
        }
    }

    void topicLettersInBoxOrder_data()
    {
        QTest::addColumn<QString>("ticked");
        QTest::addColumn<QString>("stored");
        // Stored letters follow the box order seen in the "all" row, OQMNPLKJIHBGFEDCAR, not the
        // alphabet. Traced for "ACM": M comes before C, and C before A, giving "MCA". In the same
        // order, Q comes first and R last, so "BCQR" becomes "QBCR".
        QTest::newRow("M C A") << u"ACM"_s << u"MCA"_s;
        QTest::newRow("picture sign") << u"BEO"_s << u"OBE"_s;
        QTest::newRow("Q and R at the ends") << u"BCQR"_s << u"QBCR"_s;
        QTest::newRow("all") << u"ABCDEFGHIJKLMNOPQR"_s << u"OQMNPLKJIHBGFEDCAR"_s;
        QTest::newRow("none") << QString() << QString();
    }
    void topicLettersInBoxOrder()
    {
        QFETCH(QString, ticked);
        QFETCH(QString, stored);
        // Checks both directions: ticks to stored letters, then the stored letters back to the
        // same ticks.
        QCOMPARE(SpecialFromTicks(ticksOf(ticked)), stored);
        QVERIFY(TicksFromSpecial(stored) == ticksOf(ticked));
    }

    void topicLettersReadOnlyCapitalsAtoR()
    {
        // Only M counts here: the lower-case letters, the space, the digit and S, which lies past
        // R, are all ignored.
        QVERIFY(TicksFromSpecial(u"ca zS1M"_s) == ticksOf(u"M"_s));
    }

    void answerFromTicksAndBack_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("a");
        QTest::addColumn<bool>("b");
        QTest::addColumn<bool>("c");
        QTest::addColumn<bool>("d");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("wrong");
        // Choice answers list the ticked letters in A-to-D order. 对 and 错 stand for the two
        // true/false buttons, and nothing ticked gives an empty answer.
        QTest::newRow("A and C") << u"AC"_s << true << false << true << false << false << false;
        QTest::newRow("all four") << u"ABCD"_s << true << true << true << true << false << false;
        QTest::newRow("single D") << u"D"_s << false << false << false << true << false << false;
        QTest::newRow("right") << u"对"_s << false << false << false << false << true << false;
        QTest::newRow("wrong") << u"错"_s << false << false << false << false << false << true;
        QTest::newRow("nothing") << QString() << false << false << false << false << false << false;
    }
    void answerFromTicksAndBack()
    {
        QFETCH(QString, answer);
        QFETCH(bool, a);
        QFETCH(bool, b);
        QFETCH(bool, c);
        QFETCH(bool, d);
        QFETCH(bool, right);
        QFETCH(bool, wrong);
        // The six flags are given in the order of the data columns: A, B, C, D, right, wrong.
        const AnswerTicks ticks{a, b, c, d, right, wrong};
        QCOMPARE(AnswerFromTicks(ticks), answer);
        QVERIFY(TicksFromAnswer(answer) == ticks);
    }

    void validate_data()
    {
        QTest::addColumn<QString>("special");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("options");
        QTest::addColumn<QString>("picName");
        // A non-empty value is a fragment that must appear in Validate's reason for refusing.
        QTest::addColumn<QString>("reasonPart"); // empty: may be saved
        // The rows pair topic letters with answer shapes. C needs one answer letter, D two to
        // four, and E only 对 or 错 with every option empty. A marks a question without a picture
        // and B one with a picture, and a .gif picture also needs Q.
        QTest::newRow("single ok") << u"CA"_s << u"B"_s << true << QString() << QString();
        QTest::newRow("multiple ok") << u"DA"_s << u"ABD"_s << true << QString() << QString();
        QTest::newRow("judgement ok") << u"EA"_s << u"错"_s << false << QString() << QString();
        QTest::newRow("animation ok") << u"QBE"_s << u"对"_s << false << u"a.gif"_s << QString();
        QTest::newRow("capital JPG ok") << u"BE"_s << u"对"_s << false << u"a.JPG"_s << QString();
        QTest::newRow("no type") << u"A"_s << u"B"_s << true << QString() << u"题型"_s;
        QTest::newRow("two types") << u"CDA"_s << u"B"_s << true << QString() << u"只能勾选其中一项"_s;
        // Letters past R and repeated letters are refused even when the rest of the question is
        // valid.
        QTest::newRow("letter beyond R") << u"CAS"_s << u"B"_s << true << QString() << u"A到R"_s;
        QTest::newRow("letter twice") << u"CAC"_s << u"B"_s << true << QString() << u"两次"_s;
        QTest::newRow("single two letters") << u"CA"_s << u"AB"_s << true << QString() << u"只能勾选一个"_s;
        QTest::newRow("multiple one letter") << u"DA"_s << u"A"_s << true << QString() << u"两到四个"_s;
        QTest::newRow("no answer") << u"CA"_s << QString() << true << QString() << u"正确答案"_s;
        QTest::newRow("choice answered 对") << u"CA"_s << u"对"_s << true << QString() << u"选项字母"_s;
        QTest::newRow("judgement with letter") << u"EA"_s << u"A"_s << false << QString() << u"“对”或“错”"_s;
        QTest::newRow("judgement both") << u"EA"_s << u"对错"_s << false << QString() << u"“对”或“错”"_s;
        QTest::newRow("judgement with options") << u"EA"_s << u"对"_s << true << QString() << u"清空选项A"_s;
        // The choice question with every option blank is reported against option A, the first
        // option checked.
        QTest::newRow("choice without options") << u"CA"_s << u"B"_s << false << QString() << u"选项A是空的"_s;
        QTest::newRow("picture marked text") << u"ACB"_s << u"B"_s << true << u"a.jpg"_s << u"不能勾选A"_s;
        QTest::newRow("picture not marked") << u"C"_s << u"B"_s << true << u"a.jpg"_s << u"要勾选B"_s;
        QTest::newRow("text marked picture") << u"CAB"_s << u"B"_s << true << QString() << u"不能勾选B"_s;
        QTest::newRow("animation unmarked") << u"BE"_s << u"对"_s << false << u"a.gif"_s << u"动画"_s;
    }
    void validate()
    {
        QFETCH(QString, special);
        QFETCH(QString, answer);
        QFETCH(bool, options);
        QFETCH(QString, picName);
        QFETCH(QString, reasonPart);
        QuestionFields f;
        f.specialId = special;
        f.question = u"问题"_s;
        for (QString &option : f.options)
            option = options ? u"选项"_s : QString();
        f.answer = answer;
        f.analysis = u"解析"_s;
        f.picName = picName;
        const QString reason = Validate(f);
        // An accepted question gives a null reason, so comparing with QString() also rejects an
        // empty but non-null text.
        if (reasonPart.isEmpty())
            QCOMPARE(reason, QString());
        else
            QVERIFY2(reason.contains(reasonPart), qPrintable(reason));

        // Resets to a valid single-choice question, so that the blank question and then the blank
        // analysis are each the only fault Validate sees. This second part runs again for every
        // row.
        f.specialId = u"CA"_s;
        f.answer = u"B"_s;
        f.picName.clear();
        for (QString &option : f.options)
            option = u"选项"_s;
        f.question.clear();
        QVERIFY(Validate(f).contains(u"试题提问"_s));
        f.question = u"问题"_s;
        f.analysis.clear();
        QVERIFY(Validate(f).contains(u"试题分析"_s));
    }

    void parseId_data()
    {
        QTest::addColumn<QString>("text");
        // value_or(0) turns a missing id into 0, so an id of 0 here covers both no id and a parsed
        // zero.
        QTest::addColumn<int>("id"); // 0: none
        QTest::addColumn<bool>("isNumber");
        QTest::newRow("plain") << u"12"_s << 12 << true;
        QTest::newRow("leading zeros") << u"007"_s << 7 << true;
        QTest::newRow("blanks") << u" 3 "_s << 3 << true;
        // Empty text counts as a number but yields no id. A value past int range is clamped to the
        // int maximum rather than refused.
        QTest::newRow("empty") << QString() << 0 << true;
        QTest::newRow("zero") << u"0"_s << 0 << true;
        QTest::newRow("huge") << u"99999999999"_s << std::numeric_limits<int>::max() << true;
        // A minus sign, a trailing letter or full-width digits make the text not a number at all.
        QTest::newRow("letters") << u"12a"_s << 0 << false;
        QTest::newRow("negative") << u"-1"_s << 0 << false;
        QTest::newRow("full-width digits") << u"１２"_s << 0 << false;
    }
    void parseId()
    {
        QFETCH(QString, text);
        QFETCH(int, id);
        // Starts false, so a row expecting true passes only if ParseId sets the flag.
        bool isNumber = false;
        QCOMPARE(ParseId(text, &isNumber).value_or(0), id);
        QTEST(isNumber, "isNumber");
    }

    // --- the editor on a real bank ----------------------------------------

    void editor_startsEmptyAndDisabled()
    {
        // Before any chapter is chosen, the id box is disabled but already reads 1.
        QCOMPARE(m_editor->windowTitle(), u"修改试题"_s);
        QVERIFY(!idBox()->isEnabled());
        QCOMPARE(idBox()->text(), u"1"_s);
        for (const char *name : {"btnModify", "btnPrev", "btnNext"})
            QVERIFY2(!child<QPushButton>(QString::fromLatin1(name))->isEnabled(), name);
        QCOMPARE(child<QLabel>(u"lblChapter"_s)->text(), u"当前章节: （未选择）"_s);
        QCOMPARE(topic(u'G')->text(), u"G.选错的题"_s);
        QVERIFY(!child<QCheckBox>(u"chkAutoNext"_s)->isChecked());
        // The refusal must raise no box, since cleanup fails on any box left untaken.
        QVERIFY(!save());
    }

    void chooser_appliesChapterOfEitherSubject()
    {
        QTest::mouseClick(child<QPushButton>(u"btnSelectChapter"_s), Qt::LeftButton);
        // The chooser is a child of the editor and is reused: the second opening below keeps
        // working through this same pointer.
        auto *chooser = m_editor->findChild<TfrmTestModifySelectChapter *>();
        QVERIFY(chooser && chooser->isVisible());
        QCOMPARE(chooser->windowTitle(), u"选择修改的章节"_s);
        // Subject one is preselected with seven chapters, and each radio caption carries its
        // question count in brackets.
        QCOMPARE(chooser->size(), QSize(614, 437));
        QCOMPARE(chooser->ChapterCount(), 7);
        auto *first = chooser->findChild<QRadioButton *>(u"rgpItem0"_s);
        QCOMPARE(first->text(), u"道路交通安全法律、法规和规章（3）"_s);
        QVERIFY(first->isChecked());

        QTest::mouseClick(chooser->findChild<QPushButton *>(u"btnOK"_s), Qt::LeftButton);
        // Confirming hides the chooser and loads question 1 of the chosen chapter into the editor.
        QVERIFY(!chooser->isVisible());
        QCOMPARE(m_editor->TableName(), u"tb_km1_chapter1"_s);
        QCOMPARE(child<QLabel>(u"lblChapter"_s)->text(), u"当前章节: 道路交通安全法律、法规和规章"_s);
        QCOMPARE(child<QLabel>(u"lblTotal"_s)->text(), u"3"_s);
        QCOMPARE(child<QPlainTextEdit>(u"mmoQuestion"_s)->toPlainText(), u"一章第1题"_s);
        // Topic captions carry a count for the chapter; all three generated questions are marked
        // C.
        QCOMPARE(topic(u'C')->text(), u"C.单选题（3题）"_s);
        QCOMPARE(child<QPushButton>(u"btnModify"_s)->text(), u"修  改"_s);

        // Subject four, last chapter: its pictures are subject one's.
        QTest::mouseClick(child<QPushButton>(u"btnSelectChapter"_s), Qt::LeftButton);
        // Switching to subject four relabels the chapter group and rebuilds the list with eight
        // chapters.
        auto *km4 = chooser->findChild<QRadioButton *>(u"rbKm4"_s);
        QTest::mouseClick(km4, Qt::LeftButton);
        QCOMPARE(chooser->findChild<QGroupBox *>(u"rgp"_s)->title(), u"科目四章节"_s);
        QCOMPARE(chooser->ChapterCount(), 8);
        chooser->findChild<QRadioButton *>(u"rgpItem7"_s)->setChecked(true);
        QTest::mouseClick(chooser->findChild<QPushButton *>(u"btnOK"_s), Qt::LeftButton);
        QCOMPARE(m_editor->TableName(), u"tb_km4_chapter8_motuo"_s);
        // The motorcycle chapter of subject four takes its pictures from Pic1, as ChapterAt's
        // table says.
        QCOMPARE(m_editor->PicPath(), GlobalHelper::DataDir() + u"/Pic1/"_s);
        QCOMPARE(child<QLabel>(u"lblTotal"_s)->text(), u"1"_s);
        QCOMPARE(child<QPlainTextEdit>(u"mmoQuestion"_s)->toPlainText(), u"摩托第1题"_s);
        // With a single question, both stepping buttons stay disabled.
        QVERIFY(!child<QPushButton>(u"btnPrev"_s)->isEnabled());
        QVERIFY(!child<QPushButton>(u"btnNext"_s)->isEnabled());
    }

    void save_roundTripsTextsTrimmedWithInnerLineBreaks()
    {
        openChapter1();
        idBox()->setText(u"2"_s);
        const QString question = u"他说'前方50%路段施工'，\n应当怎样做？"_s;
        const QString analysis = u"第一行 \"引号\"\n\n第三行 O'Neil 100%"_s;
        // Surrounding spaces and blank lines must be trimmed off on save. Inner line breaks,
        // including the empty middle line of the analysis, must be kept. The apostrophes, double
        // quotes and percent signs check that the text is stored verbatim.
        child<QPlainTextEdit>(u"mmoQuestion"_s)->setPlainText(u"  \n"_s + question + u"  \n\n"_s);
        child<QPlainTextEdit>(u"mmoAnalysis"_s)->setPlainText(analysis + u"\n \n"_s);
        child<QLineEdit>(u"edOptionA"_s)->setText(u"  减速'慢行' "_s);
        QVERIFY(save());
        QVERIFY(DialogHelper::TakeShown().isEmpty());
        // The success message ends with a bracketed part whose content is not checked here.
        QVERIFY2(status().startsWith(u"操作提示:  修改成功（"_s) && status().endsWith(u"）!"_s), qPrintable(status()));

        QCOMPARE(stored(u"Question"_s, 2), question);
        QCOMPARE(stored(u"Analysis"_s, 2), analysis);
        QCOMPARE(stored(u"OptionA"_s, 2), u"减速'慢行'"_s);
        // Rows 1 and 3 keep their generated text, so the save wrote only the row for id 2.
        QCOMPARE(stored(u"Question"_s, 1), u"一章第1题"_s); // no other row touched
        QCOMPARE(stored(u"Question"_s, 3), u"一章第3题"_s);

        // Moving away and back forces a reload from the database. QLineEdit emits textChanged only
        // when the text differs, so setting "2" again would not.
        idBox()->setText(u"1"_s);
        idBox()->setText(u"2"_s);
        QCOMPARE(child<QPlainTextEdit>(u"mmoQuestion"_s)->toPlainText(), question);
        QCOMPARE(child<QPlainTextEdit>(u"mmoAnalysis"_s)->toPlainText(), analysis);
        QCOMPARE(child<QLineEdit>(u"edOptionA"_s)->text(), u"减速'慢行'"_s);
    }

    // Turning question 1 into a multiple-choice question with topic M: the
    // stored letters follow the box order, the answer A-to-D, and the topic
    // captions count the change.
    void save_encodesTopicsAndAnswerAndRecounts()
    {
        openChapter1();
        // Question 1 is stored as "CA", which tickedTopics reads back alphabetically as "AC".
        QCOMPARE(tickedTopics(), u"AC"_s);
        QVERIFY(child<QCheckBox>(u"cbOptionB"_s)->isChecked());
        setTopic(u'M', true);
        QVERIFY(save());
        // The M tick goes first because the stored letters follow the box order, not the order of
        // ticking.
        QCOMPARE(stored(u"SpecialID"_s, 1), u"MCA"_s);
        QCOMPARE(topic(u'M')->text(), u"M.记分题（1题）"_s);

        idBox()->setText(u"2"_s);
        idBox()->setText(u"1"_s);
        QCOMPARE(tickedTopics(), u"ACM"_s);

        setTopic(u'C', false);
        setTopic(u'D', true);
        // Each click toggles one answer box: B off, then C and A on. That leaves A and C ticked,
        // stored in A-to-D order as "AC".
        QTest::mouseClick(child<QCheckBox>(u"cbOptionB"_s), Qt::LeftButton);
        QTest::mouseClick(child<QCheckBox>(u"cbOptionC"_s), Qt::LeftButton);
        QTest::mouseClick(child<QCheckBox>(u"cbOptionA"_s), Qt::LeftButton);
        QVERIFY(save());
        QCOMPARE(stored(u"SpecialID"_s, 1), u"MDA"_s);
        QCOMPARE(stored(u"Answer"_s, 1), u"AC"_s);
        // Captions are recounted after a save: C drops from 3 to 2, and D counts the question now
        // marked multiple.
        QCOMPARE(topic(u'C')->text(), u"C.单选题（2题）"_s);
        QCOMPARE(topic(u'D')->text(), u"D.多选题（1题）"_s);
    }

    void save_judgementAnswerFromRadioButtons()
    {
        // Position 1 of subject one is tb_km1_chapter2, the two true/false questions from
        // editorBank.
        m_editor->SelectChapter(Subject::One, 1, u"二章"_s, 2);
        QVERIFY(child<QRadioButton>(u"rbtnRight"_s)->isChecked()); // question 1 is 对
        // The two buttons are exclusive, so clicking 错 also clears 对.
        QTest::mouseClick(child<QRadioButton>(u"rbtnWrong"_s), Qt::LeftButton);
        QVERIFY(save());
        QCOMPARE(stored(u"Answer"_s, 1, u"tb_km1_chapter2"_s), u"错"_s);
        idBox()->setText(u"2"_s);
        idBox()->setText(u"1"_s);
        QVERIFY(child<QRadioButton>(u"rbtnWrong"_s)->isChecked());
        QVERIFY(!child<QRadioButton>(u"rbtnRight"_s)->isChecked());
    }

    void save_refusesWhatTheBuilderWouldReject_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("reasonPart");
        QTest::newRow("no type") << u"untick C"_s << u"题型"_s;
        QTest::newRow("two answers for single") << u"tick A"_s << u"只能勾选一个"_s;
        QTest::newRow("empty option") << u"clear D"_s << u"选项D是空的"_s;
        QTest::newRow("blank question") << u"blank question"_s << u"试题提问"_s;
        QTest::newRow("duplicate question") << u"copy question 3"_s << u"第3题"_s;
        QTest::newRow("judgement answer") << u"tick 对"_s << u"选项字母"_s;
    }
    void save_refusesWhatTheBuilderWouldReject()
    {
        QFETCH(QString, change);
        openChapter1();
        // Applies exactly one fault from the row to question 1, which is otherwise valid.
        if (change == u"untick C"_s)
            setTopic(u'C', false);
        else if (change == u"tick A"_s)
            child<QCheckBox>(u"cbOptionA"_s)->setChecked(true);
        else if (change == u"clear D"_s)
            child<QLineEdit>(u"edOptionD"_s)->setText(u"   "_s);
        else if (change == u"blank question"_s)
            child<QPlainTextEdit>(u"mmoQuestion"_s)->setPlainText(u" \n "_s);
        else if (change == u"copy question 3"_s)
            child<QPlainTextEdit>(u"mmoQuestion"_s)->setPlainText(u"一章第3题 "_s);
        else if (change == u"tick 对"_s)
            child<QRadioButton>(u"rbtnRight"_s)->setChecked(true);
        // The analysis edit and auto-next make the refusal visible: neither may be stored, and the
        // id must not step on.
        child<QPlainTextEdit>(u"mmoAnalysis"_s)->setPlainText(u"改过的解析"_s);
        child<QCheckBox>(u"chkAutoNext"_s)->setChecked(true);

        QVERIFY(!save());
        // A refusal shows exactly one box, and the same reason appears in the status line.
        const QList<DialogHelper::ShownBox> shown = DialogHelper::TakeShown();
        QCOMPARE(shown.size(), 1);
        QFETCH(QString, reasonPart);
        QVERIFY2(shown[0].text.contains(reasonPart), qPrintable(shown[0].text));
        QVERIFY(status().contains(reasonPart));
        // The analysis and topics read back as generated, so nothing of the refused edit reached
        // the row.
        QCOMPARE(stored(u"Analysis"_s, 1), u"测试用解析。"_s);
        QCOMPARE(stored(u"SpecialID"_s, 1), u"CA"_s);
        QCOMPARE(idBox()->text(), u"1"_s);
    }

    // Ids typed in turn; the buttons after the last.
    void navigation_followsTheId_data()
    {
        // Only the last id typed decides the result. Previous is enabled above id 1, and next only
        // below the chapter's count of 3, so an unknown 9 enables previous and disables next.
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<bool>("prev");
        QTest::addColumn<bool>("next");
        QTest::newRow("first") << QStringList{u"1"_s} << false << true;
        QTest::newRow("middle") << QStringList{u"2"_s} << true << true;
        QTest::newRow("last") << QStringList{u"3"_s} << true << false;
        QTest::newRow("last then first") << QStringList{u"3"_s, u"1"_s} << false << true;
        QTest::newRow("first then last") << QStringList{u"1"_s, u"3"_s} << true << false;
        QTest::newRow("beyond the count") << QStringList{u"9"_s} << true << false;
    }
    void navigation_followsTheId()
    {
        QFETCH(QStringList, typed);
        openChapter1();
        for (const QString &id : typed)
            idBox()->setText(id);
        QTEST(child<QPushButton>(u"btnPrev"_s)->isEnabled(), "prev");
        QTEST(child<QPushButton>(u"btnNext"_s)->isEnabled(), "next");
    }

    void navigation_buttonsStepOneAtATime()
    {
        openChapter1();
        // Each click moves the id by one and loads that question; next turns off at the last
        // question.
        auto *next = child<QPushButton>(u"btnNext"_s);
        auto *prev = child<QPushButton>(u"btnPrev"_s);
        QTest::mouseClick(next, Qt::LeftButton);
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(idBox()->text(), u"3"_s);
        QCOMPARE(child<QPlainTextEdit>(u"mmoQuestion"_s)->toPlainText(), u"一章第3题"_s);
        QVERIFY(!next->isEnabled());
        QTest::mouseClick(prev, Qt::LeftButton);
        QCOMPARE(child<QPlainTextEdit>(u"mmoQuestion"_s)->toPlainText(), u"一章第2题"_s);
        QVERIFY(next->isEnabled() && prev->isEnabled());
    }

    void missingId_keepsTheShownQuestionAndSavesNothing()
    {
        openChapter1();
        idBox()->setText(u"2"_s);
        // An unknown id only sets the status, and the fields of question 2 stay on screen.
        idBox()->setText(u"9"_s);
        QCOMPARE(status(), u"操作提示: 不存在该题：9"_s);
        QCOMPARE(child<QPlainTextEdit>(u"mmoQuestion"_s)->toPlainText(), u"一章第2题"_s);

        child<QPlainTextEdit>(u"mmoQuestion"_s)->setPlainText(u"改写"_s);
        // Saving while the id is unknown is refused with one box, and the rewritten text is not
        // written to row 2 either.
        QVERIFY(!save());
        QCOMPARE(DialogHelper::TakeShown().size(), 1);
        QCOMPARE(stored(u"Question"_s, 2), u"一章第2题"_s);
    }

    // tmrCleanMsgTimer is called here in place of the timer firing. The message is cleared on the
    // fifth tick after the last load or save, and four ticks are not enough.
    void statusText_clearsFiveTicksAfterTheLastLoadOrSave()
    {
        openChapter1();
        idBox()->setText(u"9"_s);
        for (int tick = 1; tick <= 4; ++tick)
            m_editor->tmrCleanMsgTimer();
        QCOMPARE(status(), u"操作提示: 不存在该题：9"_s);
        // Loading an existing question keeps the old message on screen but restarts the countdown.
        idBox()->setText(u"1"_s); // a load starts the five seconds again
        for (int tick = 1; tick <= 4; ++tick)
            m_editor->tmrCleanMsgTimer();
        QCOMPARE(status(), u"操作提示: 不存在该题：9"_s);
        m_editor->tmrCleanMsgTimer();
        // Clearing leaves the bare prefix, not an empty title.
        QCOMPARE(status(), u"操作提示: "_s);

        QVERIFY(save());
        for (int tick = 1; tick <= 4; ++tick)
            m_editor->tmrCleanMsgTimer();
        QVERIFY(status().contains(u"修改成功"_s));
        m_editor->tmrCleanMsgTimer();
        QCOMPARE(status(), u"操作提示: "_s);
    }

    // After a successful save, auto-next moves from 2 to 3. On the last question, a save still
    // succeeds but the id stays put.
    void autoNext_stepsAfterASaveButStaysOnTheLast()
    {
        openChapter1();
        child<QCheckBox>(u"chkAutoNext"_s)->setChecked(true);
        idBox()->setText(u"2"_s);
        QVERIFY(save());
        QCOMPARE(idBox()->text(), u"3"_s);
        QCOMPARE(child<QPlainTextEdit>(u"mmoQuestion"_s)->toPlainText(), u"一章第3题"_s);
        QVERIFY(save());
        QCOMPARE(idBox()->text(), u"3"_s);
        QCOMPARE(child<QPlainTextEdit>(u"mmoQuestion"_s)->toPlainText(), u"一章第3题"_s);
    }

    void idBox_takesDigitsOnlyAndRefusesAPastedNonNumber()
    {
        openChapter1();
        idBox()->setFocus();
        idBox()->selectAll();
        // Typed input is filtered to digits, so from "x2-" only the 2 remains and question 2 is
        // loaded.
        QTest::keyClicks(idBox(), u"x2-"_s);
        QCOMPARE(idBox()->text(), u"2"_s);
        QCOMPARE(child<QPlainTextEdit>(u"mmoQuestion"_s)->toPlainText(), u"一章第2题"_s);

        // setText bypasses the input filtering that applies while typing, so non-digit text can
        // reach the box this way. It is refused with one box naming the text, and the previous id
        // is put back.
        idBox()->setText(u"3号"_s); // as a paste arrives
        const QList<DialogHelper::ShownBox> shown = DialogHelper::TakeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains(u"3号"_s), qPrintable(shown[0].text));
        QCOMPARE(idBox()->text(), u"2"_s);
        QCOMPARE(child<QPlainTextEdit>(u"mmoQuestion"_s)->toPlainText(), u"一章第2题"_s);

        // What stays on screen is still question 2, and saving writes there.
        child<QPlainTextEdit>(u"mmoAnalysis"_s)->setPlainText(u"新解析"_s);
        // The save goes to row 2, the question still shown, and row 3 keeps its generated
        // analysis.
        QVERIFY(save());
        QCOMPARE(stored(u"Analysis"_s, 2), u"新解析"_s);
        QCOMPARE(stored(u"Analysis"_s, 3), u"测试用解析。"_s);
    }

    void picture_shownWhateverTheExtensionCase()
    {
        // A 40×30 image with a capital .JPG extension checks that the extension's case does not
        // stop the picture from showing.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        QDir().mkpath(GlobalHelper::DataDir() + u"/Pic1"_s);
        QVERIFY(image.save(GlobalHelper::DataDir() + u"/Pic1/km1c1_test.JPG"_s, "JPG"));
        // The row is changed in the database before the chapter opens, so the first load of
        // question 2 already sees the picture name.
        QVERIFY(SqliteHelper::ExecSQL(u"update tb_km1_chapter1 set PicName = 'km1c1_test.JPG' where id = 2"_s));
        openChapter1();
        auto *picture = child<QLabel>(u"imgTest"_s);
        QVERIFY(picture->pixmap().isNull());
        idBox()->setText(u"2"_s);
        // The picture is shown at its own 40×30 size, and moving back to question 1, which has no
        // picture, clears it.
        QCOMPARE(picture->pixmap().size(), QSize(40, 30));
        idBox()->setText(u"1"_s);
        QVERIFY(picture->pixmap().isNull());
    }
};

// Qt's moc must process this file because the test class with Q_OBJECT is declared in it.
QTEST_MAIN(tst_TestModify)
#include "tst_TestModify.moc"
