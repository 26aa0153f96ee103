/*
 * Tests the incremental upgrade window, which parses a pasted HTML question page into a ten-column
 * grid and saves chosen grid rows into a km1 or km4 chapter table. It also imports picture files
 * from a folder into the km1 or km4 picture tables, can stop either run after the current record,
 * and offers go-to-row actions. Each test gets a fresh TestBank and window from init, with the
 * line-input dialog replaced by a lambda that records its caption, prompt and default value and
 * returns m_answer. Cleanup destroys the window before the bank and then fails the test if any
 * dialog was shown and not taken.
 */
#include "DialogHelper.h"
#include "FindControl.h"
#include "GlobalHelper.h"
#include "PageCutter.h"
#include "SqliteHelper.h"
#include "TestBank.h"
#include "ufrmTestUpgrade.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Reads the fixture list page as UTF-8; a page that cannot be opened gives an empty string.
QString fixturePage()
{
    QFile file(QStringLiteral(MOHE_TEST_DATA "/pages/list_page.html"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Table names go into the SQL text directly, so only fixed names from the tests are passed.
int countRows(const QString &table)
{
    return SqliteHelper::GetTable(u"select count(*) as n from %1"_s.arg(table)).FieldAsInteger(u"n"_s);
}

} // namespace

class tst_TestUpgrade : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestBank> m_bank;
    // Rebuilt by init for each test so no grid or field state carries over.
    std::unique_ptr<TfrmTestUpgrade> m_window;
    // Filled with three entries per prompt: caption, prompt text and default value.
    QStringList m_asked;
    // What the replaced line-input dialog returns; cleared in init, so by default it returns an
    // empty string.
    QString m_answer;

    template<typename T>
    T *child(const QString &name) const
    {
        return FindControl<T>(m_window.get(), name);
    }
    QTableWidget *sg() const { return child<QTableWidget>(u"sg"_s); }
    QString msg() const { return child<QPushButton>(u"btnMsg"_s)->text(); }
    void click(const QString &button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    void analyse(const QString &page)
    {
        child<QPlainTextEdit>(u"memHtml"_s)->setPlainText(page);
        click(u"btnAnalysis"_s);
    }
    // Takes a 1-based grid row like the window's own numbering; a cell with no item reads as an
    // empty string.
    QString cell(int gridRow, int col) const
    {
        const auto *item = sg()->item(gridRow - 1, col);
        return item ? item->text() : QString();
    }
    void trigger(const QString &action) { child<QAction>(action)->trigger(); }

private slots:
    void init()
    {
        DialogHelper::SetTestMode(true);
        m_bank = std::make_unique<TestBank>();
        QVERIFY2(m_bank->isValid(), qPrintable(m_bank->output()));
        m_window = std::make_unique<TfrmTestUpgrade>(nullptr);
        m_asked.clear();
        m_answer.clear();
        // Replaces the interactive line input so the go-to-row action can be driven and checked
        // without a dialog.
        m_window->SetLineAsker([this](const QString &caption, const QString &prompt, const QString &value) {
            m_asked << caption << prompt << value;
            return m_answer;
        });
        m_window->show();
    }

    void cleanup()
    {
        // The window goes first so nothing it holds outlives the bank's data.
        m_window.reset();
        m_bank.reset();
        QVERIFY(DialogHelper::TakeShown().isEmpty());
    }

    void window_startsWithItsControls()
    {
        QCOMPARE(m_window->windowTitle(), u"增量升级试题（导入时数据库不能加密）"_s);
        QCOMPARE(msg(), u"0"_s);
        QVERIFY(child<QPushButton>(u"btnAnalysis"_s)->text().startsWith(u"分析HTML（"_s));
        QCOMPARE(child<QPushButton>(u"sButton2"_s)->text(), u"清空mem和sg"_s);
        QStringList headers;
        QList<int> widths;
        for (int col = 0; col < sg()->columnCount(); ++col) {
            headers << sg()->horizontalHeaderItem(col)->text();
            widths << sg()->columnWidth(col);
        }
        QCOMPARE(headers, (QStringList{u"0序号"_s, u"1题号"_s, u"2提问"_s, u"3选项A"_s, u"4选项B"_s, u"5选项C"_s,
                                       u"6选项D"_s, u"7答案"_s, u"8分析"_s, u"9图片名称"_s}));
        // Widths in header order, from the serial number column to the picture name column.
        QCOMPARE(widths, (QList<int>{60, 60, 300, 140, 140, 140, 140, 60, 200, 120}));
        // One entry per chapter: seven for km1 and eight for km4.
        QCOMPARE(child<QComboBox>(u"cbKm1"_s)->count(), 7);
        QCOMPARE(child<QComboBox>(u"cbKm4"_s)->count(), 8);
        QCOMPARE(child<QComboBox>(u"cbKm1"_s)->currentIndex(), 0);
        QVERIFY(child<QLineEdit>(u"edtBeginKm1"_s)->text().isEmpty());
        QVERIFY(child<QLineEdit>(u"edtPicKm4"_s)->text().endsWith(u"tb_km4_pic"_s));
        // The go-to menu holds the first, last and n-th row actions.
        QCOMPARE(child<QMenu>(u"popGo"_s)->actions().size(), 3);
    }

    void analysis_fillsGridAndShowsRow()
    {
        analyse(fixturePage());
        // The count shown on btnMsg is the five parsed questions, not the six grid rows.
        QCOMPARE(sg()->rowCount(), 6); // five questions and the row after them
        QCOMPARE(msg(), u"5"_s);
        QCOMPARE(cell(3, 1), u"103"_s);
        QCOMPARE(cell(3, 3), u"注意行人"_s);
        // Row 4 is a true/false question, so it has no option A and its answer is 对.
        QCOMPARE(cell(4, 3), QString());
        QCOMPARE(cell(4, 7), u"对"_s);
        // Selecting grid row 5 shows each of its ten columns on its own labelled line in memView.
        sg()->setCurrentCell(4, 0);
        const QStringList lines = child<QPlainTextEdit>(u"memView"_s)->toPlainText().split(u'\n');
        QCOMPARE(lines.size(), 10);
        QCOMPARE(lines.at(0), u"【序号】 5"_s);
        QCOMPARE(lines.at(6), u"【选项D】 人员转移到护栏外"_s);
        QCOMPARE(lines.at(7), u"【答案】 ACD"_s);
        QCOMPARE(lines.at(9), u"【图片名称】 "_s);
    }

    void analysis_keepsHandColumnsUntilNextRun()
    {
        analyse(fixturePage());
        // Grid row 2's analysis column is edited by hand before the same page is parsed again.
        sg()->setItem(1, 8, new QTableWidgetItem(u"手写分析"_s));
        analyse(fixturePage());
        // The hand-written analysis survives the second parse while the parsed answer is filled in
        // again.
        QCOMPARE(cell(2, 8), u"手写分析"_s);
        QCOMPARE(cell(2, 7), u"对"_s);
    }

    void analysis_refusesBadPage_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("told");
        QTest::newRow("unclosed") << u"<em>1</em><em>2 target=_blank>"_s << u"标记没有成对出现"_s;
        const QString line = u"<tr><td class=\"q\">没有试题的页面内容</td></tr>\n"_s;
        // Enough copies to go past 10 MiB of characters (10 × 1024 × 1024) by at least one line.
        QTest::newRow("10 MB") << line.repeated(10 * 1024 * 1024 / line.size() + 1) << u"太大"_s;
    }

    void analysis_refusesBadPage()
    {
        QFETCH(QString, page);
        QFETCH(QString, told);
        // A good page is parsed first so the refusal can be shown to leave the earlier grid
        // untouched.
        analyse(fixturePage());
        analyse(page);
        const auto shown = DialogHelper::TakeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().text.contains(told), qPrintable(shown.first().text));
        QCOMPARE(sg()->rowCount(), 6);
        QCOMPARE(cell(1, 1), u"101"_s);
    }

    void paste_refusesOversizedPage()
    {
        auto *memHtml = child<QPlainTextEdit>(u"memHtml"_s);
        // One character over the limit: the paste is refused with a message and memHtml stays
        // empty.
        QGuiApplication::clipboard()->setText(QString(PageCutter::kMaxPageChars + 1, u'a'));
        memHtml->paste();
        const auto shown = DialogHelper::TakeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().text.contains(u"太大"_s), qPrintable(shown.first().text));
        QVERIFY(memHtml->toPlainText().isEmpty());
        // A page within the limit pastes through unchanged.
        QGuiApplication::clipboard()->setText(fixturePage());
        memHtml->paste();
        QCOMPARE(memHtml->toPlainText(), fixturePage());
    }

    // A question saved into any chapter of either subject is counted under
    // that chapter in every bank that holds the chapter's table, and nowhere else.
    void chapters_matchTheBanksViews()
    {
        // Chapter views of all seven banks, collected by making each bank current in turn.
        QStringList chapterViews;
        for (int carId = 1; carId <= 7; ++carId) {
            SetCurrentBank(carId);
            chapterViews << CurrentBank.ChapterTable;
        }
        // Totals keyed by "view|title", so a change can be traced to both the bank view and the
        // chapter.
        const auto totals = [&] {
            QMap<QString, int> byTitle;
            for (const QString &view : chapterViews) {
                for (auto t = SqliteHelper::GetTable(u"select Title, Total from %1"_s.arg(view)); !t.Eof(); t.Next())
                    byTitle[view + u'|' + t.FieldAsString(u"Title"_s)] = t.FieldAsInteger(u"Total"_s);
            }
            return byTitle;
        };
        for (const auto subject : {PageCutter::Subject::One, PageCutter::Subject::Four}) {
            // Positions are walked from 0 until ChapterAt returns nothing for the subject.
            for (int position = 0;; ++position) {
                const auto target = PageCutter::ChapterAt(subject, position);
                if (!target)
                    break;
                // Chapter ids are 1-based, so position 0 is the chapter with id 1 in the subject's
                // chapter view.
                const QString title = SqliteHelper::GetTable(u"select Title from %1 where id = ?"_s.arg(
                                                                 PageCutter::ChapterView(subject)),
                                                             kDataFile, {position + 1})
                                          .FieldAsString(u"Title"_s);
                const QMap<QString, int> before = totals();
                // Values bind in this order: chapter id, question, options A to D, answer,
                // analysis, picture name (a null string) and the table name.
                QVERIFY(SqliteHelper::ExecSQL(PageCutter::InsertStatement(target->table), kDataFile,
                                              {target->chapterId, u"新题"_s, u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s, u"A"_s,
                                               u"说明"_s, QString(), target->table}));
                const QMap<QString, int> after = totals();
                QStringList grown;
                for (auto it = after.cbegin(); it != after.cend(); ++it) {
                    if (it.value() != before.value(it.key()))
                        grown << it.key();
                }
                // At least one view's total must change, and every change must be under the
                // inserted chapter's title.
                QVERIFY2(!grown.isEmpty(), qPrintable(target->table));
                for (const QString &key : grown)
                    QVERIFY2(key.endsWith(u'|' + title), qPrintable(target->table + u": "_s + grown.join(u", "_s)));
            }
        }
    }

    void save_rangeIntoTruckChapter()
    {
        // cbKm1 index 5 targets this table, and the saved rows must carry ChapterID 5.
        const QString table = u"tb_km1_chapter6_huoche"_s;
        analyse(fixturePage());
        // Grid row 3 gets an analysis with a single quote and a picture name to check they are
        // stored as written.
        sg()->setItem(2, 8, new QTableWidgetItem(u"驾驶人's 说明"_s));
        sg()->setItem(2, 9, new QTableWidgetItem(u"zhuyi_xingren.jpg"_s));
        const int before = countRows(table);
        child<QComboBox>(u"cbKm1"_s)->setCurrentIndex(5);
        child<QLineEdit>(u"edtBeginKm1"_s)->setText(u"2"_s);
        child<QLineEdit>(u"edtEndKm1"_s)->setText(u"4"_s);
        click(u"btnSaveKm1"_s);
        // Rows 2 to 4 inclusive are three records; the message ends with the last saved serial, 4.
        QCOMPARE(msg(), u"保存结束: 4"_s);
        QCOMPARE(countRows(table), before + 3);
        // The newest three rows by id are the ones just saved; they are read newest first and
        // prepended to restore grid order.
        auto rows = SqliteHelper::GetTable(
            u"select ChapterID, Question, OptionA, Answer, Analysis, PicName, isWrong, WrongTimes, TableName, "
            "SpecialID from %1 order by id desc limit 3"_s.arg(table));
        QStringList questions;
        for (; !rows.Eof(); rows.Next()) {
            QCOMPARE(rows.FieldAsInteger(u"ChapterID"_s), 5);
            QCOMPARE(rows.FieldAsString(u"TableName"_s), table);
            QCOMPARE(rows.FieldAsInteger(u"isWrong"_s), 0);
            QCOMPARE(rows.FieldAsInteger(u"WrongTimes"_s), 0);
            questions.prepend(rows.FieldAsString(u"Question"_s));
            // Only the edited grid row 3 has answer A among these rows, so its option A, analysis
            // and picture name are checked.
            if (rows.FieldAsString(u"Answer"_s) == u"A"_s) {
                QCOMPARE(rows.FieldAsString(u"OptionA"_s), u"注意行人"_s);
                QCOMPARE(rows.FieldAsString(u"Analysis"_s), u"驾驶人's 说明"_s);
                QCOMPARE(rows.FieldAsString(u"PicName"_s), u"zhuyi_xingren.jpg"_s);
            }
        }
        QCOMPARE(questions, (QStringList{cell(2, 2), cell(3, 2), cell(4, 2)}));
    }

    void stop_endsAfterTheCurrentRecord()
    {
        const QString table = u"tb_km1_chapter6_huoche"_s;
        analyse(fixturePage());
        const int before = countRows(table);
        child<QComboBox>(u"cbKm1"_s)->setCurrentIndex(5);
        child<QLineEdit>(u"edtBeginKm1"_s)->setText(u"1"_s);
        child<QLineEdit>(u"edtEndKm1"_s)->setText(u"5"_s);
        QList<bool> stopEnabled, saveEnabled;
        // progressed fires after each saved record; during the run Stop must be enabled and Save
        // disabled, and clicking Stop at record 2 ends the run there.
        connect(m_window.get(), &TfrmTestUpgrade::progressed, this, [&](int row) {
            stopEnabled << child<QPushButton>(u"btnStop"_s)->isEnabled();
            saveEnabled << child<QPushButton>(u"btnSaveKm1"_s)->isEnabled();
            if (row == 2)
                click(u"btnStop"_s);
        });
        click(u"btnSaveKm1"_s);
        QCOMPARE(countRows(table), before + 2);
        QCOMPARE(msg(), u"已停止: 2"_s);
        const auto *progress = child<QProgressBar>(u"pbProgress"_s);
        // The bar spans the five requested rows and stops at the two actually saved.
        QCOMPARE(progress->maximum(), 5);
        QCOMPARE(progress->value(), 2);
        QCOMPARE(stopEnabled, (QList<bool>{true, true}));
        QCOMPARE(saveEnabled, (QList<bool>{false, false}));
        // After the run the buttons return: Stop disabled, Save enabled.
        QVERIFY(!child<QPushButton>(u"btnStop"_s)->isEnabled());
        QVERIFY(child<QPushButton>(u"btnSaveKm1"_s)->isEnabled());

        // The picture run stops the same way.
        QTemporaryDir folder;
        // Each file starts with the bytes of a JPEG header so it has content to store.
        for (const char *name : {"a.jpg", "b.jpg", "c.jpg"}) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("\xFF\xD8 picture") > 0);
        }
        const int pictures = countRows(u"tb_km1_pic"_s);
        // The row handler above is dropped so it no longer records button states or clicks Stop at
        // 2.
        disconnect(m_window.get(), &TfrmTestUpgrade::progressed, this, nullptr);
        // Stopping after the first picture leaves exactly one new picture row.
        connect(m_window.get(), &TfrmTestUpgrade::progressed, this, [&](int done) {
            if (done == 1)
                click(u"btnStop"_s);
        });
        child<QLineEdit>(u"edtPicKm1"_s)->setText(folder.path());
        click(u"btnInportPicKm1"_s);
        QCOMPARE(countRows(u"tb_km1_pic"_s), pictures + 1);
        QCOMPARE(msg(), u"已停止"_s);
    }

    void save_refusesBadRange_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("told");
        // The first two cases fail the integer check, the rest the range checks against the
        // six-row grid.
        QTest::newRow("not a number") << u"二"_s << u"4"_s << u"不是整数"_s;
        QTest::newRow("empty") << QString() << QString() << u"不是整数"_s;
        QTest::newRow("beyond the grid") << u"3"_s << u"9"_s << u"超出表格"_s;
        // Row 6 is the empty row after the five questions, so a range reaching it is refused.
        QTest::newRow("the empty row") << u"5"_s << u"6"_s << u"第 6 行没有提问"_s;
        QTest::newRow("reversed") << u"4"_s << u"2"_s << u"起始序号大于结束序号"_s;
    }

    void save_refusesBadRange()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, told);
        analyse(fixturePage());
        const QString table = u"tb_km4_chapter2"_s;
        // The table's count must not change whichever check refuses the range.
        const int before = countRows(table);
        child<QComboBox>(u"cbKm4"_s)->setCurrentIndex(1);
        child<QLineEdit>(u"edtBeginKm4"_s)->setText(first);
        child<QLineEdit>(u"edtEndKm4"_s)->setText(last);
        click(u"btnSaveKm4"_s);
        const auto shown = DialogHelper::TakeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().text.contains(told), qPrintable(shown.first().text));
        QCOMPARE(countRows(table), before);
    }

    void pictures_folderStoresItsFilesOnly()
    {
        QTemporaryDir folder;
        // The explicit length keeps the embedded zero byte and everything after it, which the
        // stored hex must match.
        const QByteArray first("\xFF\xD8\xFF\xE0 jpeg bytes\x00\x01", 18);
        const QByteArray second("GIF89a gif bytes");
        for (const auto &[name, bytes] : {std::pair{u"a.jpg"_s, first}, std::pair{u"b.gif"_s, second}}) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        // The file inside a subfolder must not be imported; only the two top-level files are
        // counted.
        QVERIFY(QDir(folder.path()).mkdir(u"sub"_s));
        QFile inner(folder.filePath(u"sub/c.jpg"_s));
        QVERIFY(inner.open(QIODevice::WriteOnly));
        inner.write("inner");
        inner.close();

        child<QLineEdit>(u"edtPicKm1"_s)->setText(folder.path());
        click(u"btnInportPicKm1"_s);
        QCOMPARE(msg(), u"保存结束！"_s);
        QCOMPARE(countRows(u"tb_km1_pic"_s), 2);
        QCOMPARE(countRows(u"tb_km4_pic"_s), 0);
        auto stored = SqliteHelper::GetTable(u"select PicName, hex(Pic) as h from tb_km1_pic order by PicName"_s);
        QCOMPARE(stored.FieldAsString(u"PicName"_s), u"a.jpg"_s);
        // SQLite's hex() gives upper-case digits, so the expected bytes are upper-cased to
        // compare.
        QCOMPARE(stored.FieldAsString(u"h"_s).toLatin1(), first.toHex().toUpper());
        stored.Next();
        QCOMPARE(stored.FieldAsString(u"PicName"_s), u"b.gif"_s);
    }

    void pictures_missingFolderRefused()
    {
        // A folder that does not exist is refused with a message, and nothing is stored or
        // counted.
        child<QLineEdit>(u"edtPicKm4"_s)->setText(u"/no/such/folder/tb_km4_pic"_s);
        click(u"btnInportPicKm4"_s);
        const auto shown = DialogHelper::TakeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.first().text.contains(u"图片文件夹不存在"_s));
        QCOMPARE(countRows(u"tb_km4_pic"_s), 0);
        QCOMPARE(msg(), u"0"_s);
    }

    void clear_emptiesTextsAndCellsKeepsRows()
    {
        analyse(fixturePage());
        // Clearing empties every cell and both text panes but keeps the six rows and the header
        // labels.
        sg()->setCurrentCell(0, 0);
        click(u"sButton2"_s);
        QCOMPARE(sg()->rowCount(), 6);
        QCOMPARE(sg()->horizontalHeaderItem(2)->text(), u"2提问"_s);
        for (int row = 1; row <= 6; ++row)
            for (int col = 0; col < 10; ++col)
                QCOMPARE(cell(row, col), QString());
        QVERIFY(child<QPlainTextEdit>(u"memHtml"_s)->toPlainText().isEmpty());
        QVERIFY(child<QPlainTextEdit>(u"memView"_s)->toPlainText().isEmpty());
    }

    void goTo_rows_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("row"); // grid row selected afterwards
        // The current row starts at 2; answers that are zero, not a number or past row 6 leave it
        // there.
        QTest::newRow("three") << u"3"_s << 3;
        QTest::newRow("last") << u"6"_s << 6;
        QTest::newRow("zero does nothing") << u"0"_s << 2;
        QTest::newRow("not a number") << u"三"_s << 2;
        QTest::newRow("out of range") << u"7"_s << 2;
    }

    void goTo_rows()
    {
        QFETCH(QString, answer);
        QFETCH(int, row);
        analyse(fixturePage());
        sg()->setCurrentCell(1, 0);
        m_answer = answer;
        trigger(u"menuNLine"_s);
        // The prompt gives the range 1 to the grid's row count, with "1" as the default value.
        QCOMPARE(m_asked, (QStringList{u"前往第 n 条记录"_s, u"输入 1-6 范围的数字："_s, u"1"_s}));
        QCOMPARE(sg()->currentRow() + 1, row);
    }

    void goTo_firstAndLast()
    {
        analyse(fixturePage());
        trigger(u"menuLastLine"_s);
        QCOMPARE(sg()->currentRow() + 1, 6);
        trigger(u"menuFirstLine"_s);
        QCOMPARE(sg()->currentRow() + 1, 1);
        // Going to the first row also refreshes memView with that row, whose question number is
        // 101.
        QVERIFY(child<QPlainTextEdit>(u"memView"_s)->toPlainText().contains(u"【题号】 101"_s));
    }

    void escape_hidesWindow()
    {
        QVERIFY(m_window->isVisible());
        // Escape hides the window without destroying it.
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QVERIFY(!m_window->isVisible());
    }
};

QTEST_MAIN(tst_TestUpgrade)
#include "tst_TestUpgrade.moc"
