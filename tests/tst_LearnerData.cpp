// A learner's data under faults: a full disk, a bank that cannot be written, a
// bank rebuilt while the program runs, hand-edited font sizes.

#include "DialogHelper.h"
#include "FakeSpeechEngine.h"
#include "GlobalHelper.h"
#include "IniHelper.h"
#include "ProgramDriver.h"
#include "SqliteHelper.h"
#include "FileSizeLimit.h"
#include "TestBank.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTextEdit>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList texts(const QList<DialogHelper::ShownBox> &boxes)
{
    QStringList result;
    for (const auto &box : boxes)
        result << box.text;
    return result;
}

// Rebuilds bank's tb_km1_chapter1 from questions (ids 1..4) with a new
// question 1 in front, so every old question's id moves up by one.
bool rebuildWithAQuestionInFront(const TestBank &bank, const QString &questions)
{
    QTemporaryDir sources;
    QString newQuestions = u"id: 1\nspecial: EA\nquestion: 新增的题\nanswer: 对\nanalysis: 解析。\n\n"_s;
    newQuestions += QString(questions).replace(QRegularExpression(u"id: (\\d)"_s), u"id: 0\\1"_s);
    for (int id = 4; id >= 1; --id)
        newQuestions.replace(u"id: 0%1\n"_s.arg(id), u"id: %1\n"_s.arg(id + 1));
    QString output;
    return writeTextFile(sources.filePath(u"questions/tb_km1_chapter1.txt"_s), newQuestions)
           && QDir().mkpath(sources.filePath(u"pictures"_s))
           && TestBank::runBankbuild(sources.path(), bank.dataDir(), output) == 0;
}

// isDid/isWrong/WrongTimes of the question with this text.
QString marksOf(const QString &question)
{
    const SqliteTable row = SqliteHelper::GetTable(
        u"select isDid, isWrong, WrongTimes from tb_km1_chapter1 where Question = ?"_s, kDataFile, {question});
    return row.FieldAsString(u"isDid"_s) + u'/' + row.FieldAsString(u"isWrong"_s) + u'/'
           + row.FieldAsString(u"WrongTimes"_s);
}

const QString kSettings = u"QuestionSize=30\nExamRoom=东区考场\nLastTestID1=0"_s;

} // namespace

class tst_LearnerData : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeSpeechEngine> m_speech = std::make_unique<FakeSpeechEngine>();

private slots:
    void init()
    {
        DialogHelper::SetTestMode(true);
        Settings = TSettings();
    }
    void cleanupTestCase() { m_speech.reset(); }

    void fullDisk_keepsEverythingStoredAndTellsOnceEach()
    {
        TestBank bank;
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        ProgramDriver program(bank, kSettings);
        QVERIFY(DialogHelper::TakeShown().isEmpty());
        const QByteArray settingsBefore = contents(bank.configPath());
        {
            const FileSizeLimit full(16);
            program.key(Qt::Key_B); // question 1, true/false: wrong
            program.key(Qt::Key_Right);
            program.key(Qt::Key_A); // question 2, single choice: wrong
            program.click(u"btnFontSizeAdd"_s);
        }
        const QStringList shown = texts(DialogHelper::TakeShown());
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown.filter(u"设置没有保存：磁盘空间已满"_s).size() == 1, qPrintable(shown.join(u'|')));
        QVERIFY2(shown.filter(u"答题记录没有保存：磁盘空间已满"_s).size() == 1, qPrintable(shown.join(u'|')));
        // The settings file is the old one, whole; the bank is unchanged and sound.
        QCOMPARE(contents(bank.configPath()), settingsBefore);
        QCOMPARE(marksOf(u"一个记分周期为十二个月。"_s), u"0/0/0"_s);
        QCOMPARE(SqliteHelper::GetTable(u"pragma integrity_check"_s).FieldAsString(u"integrity_check"_s), u"ok"_s);
        // With room again, writing works and nothing more is said.
        program.click(u"btnFontSizeAdd"_s);
        QCOMPARE(program.setting(u"QuestionSize"_s), u"32"_s);
        QCOMPARE(program.setting(u"ExamRoom"_s), u"东区考场"_s);
        QVERIFY(DialogHelper::TakeShown().isEmpty());
    }

    void bankNotWritableAtStart_isToldOnceInChinese()
    {
        TestBank bank;
        const FileSizeLimit full(16);
        ProgramDriver program(bank);
        QStringList shown = texts(DialogHelper::TakeShown());
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith(u"答题记录将无法保存：磁盘空间已满。"_s), qPrintable(shown.first()));
        for (int i = 0; i < 3; ++i)
            program.key(Qt::Key_B);
        shown = texts(DialogHelper::TakeShown());
        // Only the settings file's own failure is new; no engine text in English.
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(u"设置没有保存"_s), qPrintable(shown.first()));
    }

    void wrongAnswer_storesMarkAndCountTogether()
    {
        TestBank bank;
        ProgramDriver program(bank);
        // A fault in the second update must undo the first.
        QVERIFY(SqliteHelper::ExecSQL(u"create trigger refuse after update of WrongTimes on tb_km1_chapter1 "
                                      u"begin select raise(abort, 'refused'); end"_s));
        program.key(Qt::Key_B);
        QCOMPARE(marksOf(u"一个记分周期为十二个月。"_s), u"0/0/0"_s);
        DialogHelper::TakeShown();
        QVERIFY(SqliteHelper::ExecSQL(u"drop trigger refuse"_s));
        program.key(Qt::Key_B);
        QCOMPARE(marksOf(u"一个记分周期为十二个月。"_s), u"0/1/1"_s);
    }

    void bankRebuiltWhileRunning_answersGoToTheSameQuestionInTheNewFile()
    {
        const QString oldQuestions = generatedQuestions(4, u'E', 1, u"旧"_s);
        TestBank bank(QMap<QString, QString>{{u"tb_km1_chapter1"_s, oldQuestions}});
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        ProgramDriver program(bank);
        program.key(Qt::Key_A); // 旧第1题 right, moves on

        // A new version puts a question in front, so every id moves by one.
        QVERIFY(rebuildWithAQuestionInFront(bank, oldQuestions));

        program.key(Qt::Key_B); // 旧第2题, right
        const QStringList shown = texts(DialogHelper::TakeShown());
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith(u"题库文件已经更新"_s), qPrintable(shown.first()));
        QCOMPARE(marksOf(u"旧第2题"_s), u"1/0/0"_s);
        QCOMPARE(marksOf(u"旧第3题"_s), u"0/0/0"_s);
        QCOMPARE(marksOf(u"新增的题"_s), u"0/0/0"_s);
        // The sheet now shows the questions of the new file under their old numbers.
        program.clickCell(3);
        QVERIFY(program.text(u"lblQuestion"_s).contains(u"旧第3题"_s));
    }

    // A star and a note stay with their question: shown with it, listed in
    // 收藏练习, and carried over a rebuild that moves every id.
    void starAndNote_followTheirQuestionThroughARebuild()
    {
        const QString oldQuestions = generatedQuestions(4, u'E', 1, u"旧"_s);
        TestBank bank(QMap<QString, QString>{{u"tb_km1_chapter1"_s, oldQuestions}});
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        {
            ProgramDriver program(bank);
            program.clickCell(2);
            program.click(u"btnStar"_s);
            QCOMPARE(program.button(u"btnStar"_s)->text(), u"★ 已收藏"_s);
            QVERIFY(program.window->SaveNote(u"记住：满分 12 分"_s));
            program.click(u"btnShowAnswer"_s);
            QVERIFY(program.find<QTextEdit>(u"memAnalysis"_s)->toPlainText().endsWith(u"【我的笔记】\n记住：满分 12 分"_s));
            program.clickCell(3);
            QCOMPARE(program.button(u"btnStar"_s)->text(), u"☆ 收藏"_s);
            QVERIFY(!program.find<QTextEdit>(u"memAnalysis"_s)->toPlainText().contains(u"我的笔记"_s));
        }

        // A new version puts a question in front, so every id moves by one.
        QVERIFY(rebuildWithAQuestionInFront(bank, oldQuestions));
        ProgramDriver program(bank);
        program.window->MainMenuClick(u"收藏练习"_s);
        QCOMPARE(program.window->FTestCount, 1);
        QVERIFY(program.text(u"lblCarTitle"_s).endsWith(u"［收藏练习 · 1 题］"_s));
        QVERIFY(program.text(u"lblQuestion"_s).contains(u"旧第2题"_s));
        QCOMPARE(program.button(u"btnStar"_s)->text(), u"★ 已收藏"_s);
        program.click(u"btnShowAnswer"_s);
        QVERIFY(program.find<QTextEdit>(u"memAnalysis"_s)->toPlainText().endsWith(u"【我的笔记】\n记住：满分 12 分"_s));
        // Unstarred and the note cleared: nothing is kept.
        program.click(u"btnStar"_s);
        QVERIFY(program.window->SaveNote(QString()));
        QCOMPARE(SqliteHelper::GetTable(u"select count(*) as n from tb_favorite"_s).FieldAsInteger(u"n"_s), 0);
        program.window->MainMenuClick(u"收藏练习"_s);
        QCOMPARE(DialogHelper::TakeShown().size(), 1);
    }

    void startReadsTheSettingsFileOnce()
    {
        TestBank bank;
        writeTextFile(bank.configPath(), u"[Main]\n"_s + kSettings + u'\n');
        const int before = IniHelper::ParseCount();
        ProgramDriver program(bank);
        QCOMPARE(IniHelper::ParseCount() - before, 1);
        QCOMPARE(Settings.ExamRoom, u"东区考场"_s);
    }

    void questionSize_staysInItsRange_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("shown");
        QTest::newRow("largest int, larger") << u"2147483647"_s << u"btnFontSizeAdd"_s << 200;
        QTest::newRow("huge") << u"2000000000"_s << u"btnFontSizeReduce"_s << 199;
        QTest::newRow("tiny, smaller") << u"1"_s << u"btnFontSizeReduce"_s << 8;
        QTest::newRow("negative") << u"-40"_s << u"btnFontSizeAdd"_s << 9;
    }
    void questionSize_staysInItsRange()
    {
        QFETCH(QString, stored);
        QFETCH(QString, button);
        QFETCH(int, shown);
        TestBank bank;
        ProgramDriver program(bank, u"QuestionSize="_s + stored);
        program.click(button);
        QCOMPARE(program.find<QLabel>(u"lblQuestion"_s)->font().pointSize(), shown);
        QCOMPARE(program.setting(u"QuestionSize"_s), QString::number(shown));
    }

    // At either end of the size range the whole question can be read on a
    // 1024×768 screen: it scrolls instead of being cut off; the analysis and
    // the answer sheet grow with it.
    void questionSize_atTheExtremes_nothingIsCutOff_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("smallest") << 8;
        QTest::newRow("default") << 18;
        QTest::newRow("largest") << 200;
    }
    void questionSize_atTheExtremes_nothingIsCutOff()
    {
        QFETCH(int, size);
        TestBank bank;
        ProgramDriver program(bank, u"QuestionSize=%1"_s.arg(size));
        program.window->showNormal();
        program.window->resize(1024, 738);
        QCoreApplication::processEvents();
        auto *label = program.find<QLabel>(u"lblQuestion"_s);
        auto *scroll = program.find<QScrollArea>(u"scrQuestion"_s);
        QVERIFY(!label->text().isEmpty());
        // The label has room for every line it wraps to, inside the scroll area.
        QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                 qPrintable(u"%1 < %2"_s.arg(label->height()).arg(label->heightForWidth(label->width()))));
        if (size == 200)
            QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        const int analysis = program.find<QTextEdit>(u"memAnalysis"_s)->font().pixelSize();
        const int sheet = program.sheet()->font().pixelSize();
        QCOMPARE(analysis, qRound(18 * qMax(1.0, size / 18.0)));
        QCOMPARE(sheet, qRound(13 * qMin(qMax(1.0, size / 18.0), 2.0)));
    }
};

QTEST_MAIN(tst_LearnerData)
#include "tst_LearnerData.moc"
