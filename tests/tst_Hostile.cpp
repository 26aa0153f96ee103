// Hostile text in the boxes whose text reaches a statement, a settings file or
// a file name: the search keyword, the editor's fields and id box, the
// information texts, the score filter's dates and the export file names. Each
// text is stored and read back as it was, or refused in Chinese, and nothing
// else in the bank or the data folder changes.

#include "DialogHelper.h"
#include "GlobalHelper.h"
#include "HostileInput.h"
#include "IniHelper.h"
#include "ScoreRecords.h"
#include "SqliteHelper.h"
#include "TestBank.h"
#include "TestModifyLogic.h"
#include "ufrmScoreManage.h"
#include "ufrmSoftInfo.h"
#include "ufrmTestModify.h"
#include "ufrmTestSearch.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace HostileInput;

namespace {

// Chapter 1 holds one question per hostile text (ids 1..n, "题：" + text) and
// a few plain ones after them.
QMap<QString, QString> hostileBank()
{
    // Chapter 1 holds Texts().size() + 3 questions. The last three keep their generated text, and
    // the editor test uses one of them.
    return {{u"tb_km1_chapter1"_s, generatedQuestions(int(Texts().size()) + 3, u'C')},
            {u"tb_km1_chapter2"_s, generatedQuestions(2, u'E')}};
}

void fillHostileQuestions()
{
    // Question i + 1 gets "题：" followed by text i. Both values are bound as parameters, so the
    // text is never spliced into the statement.
    const QList<Text> texts = Texts();
    for (qsizetype i = 0; i < texts.size(); ++i)
        QVERIFY(SqliteHelper::UpdateSQL(u"update tb_km1_chapter1 set Question = ? where id = ?"_s, kDataFile,
                                        {QString(u"题："_s + texts.at(i).text), int(i + 1)}));
}

// Puts text into a line edit as the user's edit would leave it, zero bytes
// included, and tells the window as typing would.
void type(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    // setText does not emit textEdited, so the signal is sent by hand for windows that act only on
    // user edits.
    emit edit->textEdited(text);
}

// Types each character of text as a key press carrying that text.
void typeKeys(QWidget *widget, const QString &text)
{
    // toUcs4 yields whole code points, so a surrogate pair travels as one key event, rebuilt as a
    // QString of one or two UTF-16 units.
    for (uint code : text.toUcs4()) {
        const QString character = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        // Key_unknown with a text means the widget sees only the character, not a named key.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
        QCoreApplication::sendEvent(widget, &press);
        QCoreApplication::sendEvent(widget, &release);
    }
}

} // namespace

class tst_Hostile : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestBank> m_source;
    // A fresh copy of the source data folder for each test, so one row's writes never reach the
    // next.
    std::unique_ptr<DataCopy> m_bank;

    // Runs step and checks that it changed only the rows named in allowed
    // ("table rowid") and no file of the data folder except those in files.
    template<typename Step>
    void expectOnly(const QStringList &allowedRows, const QStringList &allowedFiles, Step step)
    {
        // Bank and folder are taken before the step, to be compared after it.
        const BankDump before = DumpBank();
        const QStringList filesBefore = FolderListing(m_bank->dataDir());
        step();
        // If the step already failed, the comparisons are skipped so that only the first failure
        // is reported.
        if (QTest::currentTestFailed())
            return;
        // The changed rows, as "table rowid" texts, must equal allowedRows exactly; an empty list
        // means no row may change.
        QCOMPARE(ChangedRows(before, DumpBank()), allowedRows);
        QStringList filesAfter = FolderListing(m_bank->dataDir());
        QStringList filesWere = filesBefore;
        // Listing entries begin with a path followed by a space. Entries of an allowed file, such
        // as "/Config.ini", are dropped from both listings before the rest must match.
        for (const QString &file : allowedFiles) {
            filesAfter.removeIf([&](const QString &entry) { return entry.startsWith(file + u' '); });
            filesWere.removeIf([&](const QString &entry) { return entry.startsWith(file + u' '); });
        }
        QCOMPARE(filesAfter, filesWere);
    }

private slots:
    void initTestCase()
    {
        // Built once for the whole case; init copies its data folder for each test.
        m_source = std::make_unique<TestBank>(hostileBank());
        QVERIFY2(m_source->isValid(), qPrintable(m_source->output()));
        fillHostileQuestions();
        // The three keys written here are the ones the settings test later checks have survived.
        writeTextFile(m_source->configPath(), u"[Main]\nCurrentCar=1\nQuestionSize=30\nExamRoom=东区考场\n"_s);
    }

    void init()
    {
        DialogHelper::SetTestMode(true);
        Settings = TSettings();
        m_bank = std::make_unique<DataCopy>(m_source->dataDir());
        QVERIFY(m_bank->isValid());
        // Every test works on bank 1, the bank the config file names as CurrentCar.
        SetCurrentBank(1);
    }

    void cleanup()
    {
        m_bank.reset();
        // Boxes left over are cleared so the next test starts with none. Unlike the review tests,
        // a leftover box does not fail here.
        DialogHelper::TakeShown();
    }

    void cleanupTestCase() { m_source.reset(); }

    // The keyword is searched with LIKE, as the window's "模糊搜索" says: % and _
    // are wildcards, everything else is matched as written.
    void searchKeyword_findsWhatLikeFinds_data() { AddTextRows(); }
    void searchKeyword_findsWhatLikeFinds()
    {
        QFETCH(QString, text);
        QWidget owner;
        TfrmTestSearch search(&owner);
        search.show();
        // These checks fix which bank scope and which columns are searched. The expected list
        // below reads Question and OptionB to match.
        search.findChild<QRadioButton *>(u"rbCar0"_s)->setChecked(true);
        search.findChild<QCheckBox *>(u"chkOptionB"_s)->setChecked(true);

        expectOnly({}, {}, [&] {
            search.findChild<QLineEdit *>(u"edtKeyword"_s)->setText(text);
            QTest::mouseClick(search.findChild<QPushButton *>(u"btnSearch"_s), Qt::LeftButton);
        });
        // No hostile keyword may raise a message box.
        QCOMPARE(ShownTexts(), QStringList());

        // The expected rows are found independently: the trimmed keyword wrapped in % on both
        // sides, matched by LikeMatches against Question and OptionB of every row, in ID then
        // TableName order.
        const QString pattern = u'%' + text.trimmed() + u'%';
        QStringList expected;
        SqliteTable all = SqliteHelper::GetTable(u"select ID, TableName, Question, OptionB from %1 order by ID, TableName"_s
                                                     .arg(CurrentBank.TestTable));
        for (; !all.Eof(); all.Next()) {
            if (LikeMatches(pattern, all.FieldAsString(u"Question"_s))
                || LikeMatches(pattern, all.FieldAsString(u"OptionB"_s)))
                expected << all.FieldAsString(u"ID"_s) + u'/' + all.FieldAsString(u"TableName"_s);
        }
        QStringList found;
        for (int row = 1; row <= search.RowCount(); ++row)
            found << search.Cell(row, 1) + u'/' + search.Cell(row, 9);
        // The list is never empty, because each hostile text is part of its own question, "题："
        // plus the text. Even an all-blank text gives "%%", which matches every row.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(found, expected);
    }

    // As long a keyword as the box takes, in characters of three bytes each:
    // beyond what the database's LIKE accepts, so it is refused in Chinese.
    void searchKeyword_longerThanLikeTakes_refusedInChinese()
    {
        QWidget owner;
        TfrmTestSearch search(&owner);
        search.show();
        auto *box = search.findChild<QLineEdit *>(u"edtKeyword"_s);
        expectOnly({}, {}, [&] {
            // The box is filled to its maxLength with 长, three bytes each in UTF-8, so the
            // keyword's byte length is three times maxLength.
            box->setText(QString(box->maxLength(), u'长'));
            QTest::mouseClick(search.findChild<QPushButton *>(u"btnSearch"_s), Qt::LeftButton);
        });
        const QList<DialogHelper::ShownBox> shown = DialogHelper::TakeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().title, u"提示"_s);
        QVERIFY2(shown.first().text.contains(u"关键字太长"_s), qPrintable(shown.first().text));
        QCOMPARE(search.RowCount(), 0);
    }

    // Question, option and analysis of a choice question, saved in the editor
    // and loaded again.
    void editorField_savedAndLoadedAsTidied_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        // Every hostile text is tried in each of the three fields, one row per pair.
        for (const QString &field : {u"mmoQuestion"_s, u"edOptionB"_s, u"mmoAnalysis"_s}) {
            for (const Text &t : Texts())
                QTest::addRow("%s %s", qPrintable(field), t.name.constData()) << field << t.text;
        }
    }
    void editorField_savedAndLoadedAsTidied()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        static const QHash<QString, QString> columns{
            {u"mmoQuestion"_s, u"Question"_s}, {u"edOptionB"_s, u"OptionB"_s}, {u"mmoAnalysis"_s, u"Analysis"_s}};
        const int id = int(Texts().size()) + 2; // a plain question
        TfrmTestModify editor(nullptr);
        editor.show();
        editor.SelectChapter(TestModifyLogic::Subject::One, 0, u"第一章"_s, id + 1);
        auto *idBox = editor.findChild<QLineEdit *>(u"edtTestID"_s);
        idBox->setText(QString::number(id));
        const auto fieldText = [&] {
            if (auto *memo = editor.findChild<QPlainTextEdit *>(field))
                return memo->toPlainText();
            return editor.findChild<QLineEdit *>(field)->text();
        };
        const auto setField = [&](const QString &value) {
            if (auto *memo = editor.findChild<QPlainTextEdit *>(field))
                memo->setPlainText(value);
            else
                editor.findChild<QLineEdit *>(field)->setText(value);
        };
        const QString rowId = SqliteHelper::GetTable(u"select rowid as r from tb_km1_chapter1 where id = ?"_s, kDataFile,
                                                     {id})
                                  .FieldAsString(u"r"_s);
        // The value stored before the save, to show that a refused save leaves it untouched.
        const QString wasStored = SqliteHelper::GetTable(u"select %1 as v from tb_km1_chapter1 where id = ?"_s.arg(
                                                             columns.value(field)),
                                                         kDataFile, {id})
                                      .FieldAsString(u"v"_s);

        bool saved = false;
        // What should be stored and shown is the tidied text, not the text as typed.
        const QString expected = TestModifyLogic::Tidy(text);
        const BankDump before = DumpBank();
        setField(text);
        // ModifyTest reports whether it saved. Both outcomes are accepted, but each must hold
        // together as checked below.
        saved = editor.ModifyTest();
        const QStringList shown = ShownTexts();
        const QStringList changed = ChangedRows(before, DumpBank());
        const QString stored = SqliteHelper::GetTable(u"select %1 as v from tb_km1_chapter1 where id = ?"_s.arg(
                                                          columns.value(field)),
                                                      kDataFile, {id})
                                   .FieldAsString(u"v"_s);
        if (saved) {
            QCOMPARE(shown, QStringList());
            // Only the edited question's row may change, named by its rowid.
            QCOMPARE(changed, QStringList{u"tb_km1_chapter1 "_s + rowId});
            QCOMPARE(stored, expected);
            // Moving the id box away and back reloads the question, so the field shows what was
            // read from the bank.
            idBox->setText(u"1"_s);
            idBox->setText(QString::number(id));
            QCOMPARE(fieldText(), expected);
        } else {
            // A refused save shows exactly one Chinese box and changes nothing.
            QCOMPARE(shown.size(), 1);
            QVERIFY2(IsChinese(shown.first()), qPrintable(shown.first()));
            QCOMPARE(changed, QStringList());
            QCOMPARE(stored, wasStored);
        }
    }

    void editorIdBox_refusesAnyTextThatIsNoNumber_data() { AddTextRows(); }
    void editorIdBox_refusesAnyTextThatIsNoNumber()
    {
        QFETCH(QString, text);
        TfrmTestModify editor(nullptr);
        editor.show();
        editor.SelectChapter(TestModifyLogic::Subject::One, 0, u"第一章"_s, 5);
        auto *idBox = editor.findChild<QLineEdit *>(u"edtTestID"_s);
        idBox->setText(u"2"_s);
        const QString question = editor.findChild<QPlainTextEdit *>(u"mmoQuestion"_s)->toPlainText();
        expectOnly({}, {}, [&] { idBox->setText(text); }); // as a paste arrives
        const QStringList shown = ShownTexts();
        // The refusal must name the rule and must not quote the whole text; its length is kept
        // under 300 characters.
        QVERIFY2(!shown.isEmpty() && shown.first().contains(u"题号只能是数字"_s), qPrintable(shown.join(u'|')));
        QVERIFY2(shown.first().size() < 300, "the refusal quotes the whole text");
        // The box goes back to the last valid id, and the loaded question stays as it was.
        QCOMPARE(idBox->text(), u"2"_s);
        QCOMPARE(editor.findChild<QPlainTextEdit *>(u"mmoQuestion"_s)->toPlainText(), question);
    }

    // 软件名称, 考场名称, 考台号码: stored without surrounding blanks, read back
    // the same from the settings file, every other key kept.
    void softInfo_storedAndReadBack_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        const QList<QPair<QString, QString>> boxes{
            {u"edtSoftName"_s, u"SoftName"_s}, {u"edtExamRoom"_s, u"ExamRoom"_s}, {u"edtExamNO"_s, u"ExamNO"_s}};
        for (const auto &[box, key] : boxes) {
            for (const Text &t : Texts())
                QTest::addRow("%s %s", qPrintable(key), t.name.constData()) << box << key << t.text;
        }
    }
    void softInfo_storedAndReadBack()
    {
        QFETCH(QString, box);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QWidget owner;
        TfrmSoftInfo window(&owner);
        window.show();
        auto *edit = window.findChild<QLineEdit *>(box);
        // The raw bytes of the settings file, to compare byte for byte when a text is refused.
        const QByteArray settingsBefore = [&] {
            QFile file(m_bank->configPath());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        // Only the settings file may change in the data folder.
        expectOnly({}, {u"/Config.ini"_s}, [&] { type(edit, text); });
        const QStringList shown = ShownTexts();
        // The file is read afresh and must still parse, whatever text was written into it.
        const IniHelper::Snapshot settings(kConfigFile);
        QCOMPARE(settings.State(), IniHelper::FileState::Readable);
        const QString stored = settings.String(u"Main"_s, key, u"<none>"_s);
        if (shown.isEmpty()) {
            // An accepted text is stored trimmed, and the window title reports success.
            QCOMPARE(stored, text.trimmed());
            QVERIFY2(window.windowTitle().contains(u"修改成功"_s), qPrintable(window.windowTitle()));
        } else {
            QCOMPARE(shown.size(), 1);
            QVERIFY2(IsChinese(shown.first()), qPrintable(shown.first()));
            QFile file(m_bank->configPath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), settingsBefore);
        }
        // The other keys keep their values. ExamRoom is checked only when it is not the key under
        // test.
        QCOMPARE(settings.String(u"Main"_s, u"CurrentCar"_s, {}), u"1"_s);
        QCOMPARE(settings.String(u"Main"_s, u"QuestionSize"_s, {}), u"30"_s);
        if (key != u"ExamRoom"_s)
            QCOMPARE(settings.String(u"Main"_s, u"ExamRoom"_s, {}), u"东区考场"_s);
        if (shown.isEmpty()) { // what the window shows next time is what is stored
            window.hide();
            window.show();
            QCOMPARE(edit->text(), stored);
        }
    }

    // The day boxes of the score filter take only dates, whatever is typed.
    void scoreDates_takeOnlyDates_data() { AddTextRows(); }
    void scoreDates_takeOnlyDates()
    {
        QFETCH(QString, text);
        QWidget owner;
        TfrmScoreManage window(&owner);
        window.show();
        window.findChild<QCheckBox *>(u"chkCreateTime"_s)->setChecked(true);
        auto *begin = window.findChild<QDateEdit *>(u"edtBeginDate"_s);
        expectOnly({}, {}, [&] {
            begin->setFocus();
            // At most 200 characters are typed, then Return confirms the box.
            typeKeys(begin, text.left(200));
            QTest::keyClick(begin, Qt::Key_Return);
        });
        // Whatever was typed, the box still holds a valid date and no box is shown.
        QVERIFY(begin->date().isValid());
        QCOMPARE(ShownTexts(), QStringList());
    }

    // Export to a file name the save dialog gave: written under exactly that
    // name, or refused in Chinese with no file written anywhere.
    void exportFileName_writtenExactlyOrRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("html");
        for (const Text &t : Texts()) {
            QTest::addRow("csv %s", t.name.constData()) << t.text << false;
            QTest::addRow("html %s", t.name.constData()) << t.text << true;
        }
    }
    void exportFileName_writtenExactlyOrRefused()
    {
        QFETCH(QString, text);
        QFETCH(bool, html);
        // One score row, so the export has content to write.
        QVERIFY(SqliteHelper::InsertSQL(
            u"insert into tb_score(Car, Score, RightCount, WrongCount, RightPercent, CreateTime) values(1, 95, 95, 5, '95.00%', '2026-01-02 08:00:00')"_s));
        QTemporaryDir root;
        // A nested folder under a temporary root. A name with ".." or slashes that leaves the
        // folder still lands inside the root listing, where the checks below can see it.
        const QString folder = root.filePath(u"a/b"_s);
        QVERIFY(QDir().mkpath(folder));
        const QString suffix = html ? u".html"_s : u".csv"_s;
        const QString path = folder + u'/' + text + suffix;

        QWidget owner;
        TfrmScoreManage window(&owner);
        window.show();
        const QStringList rootBefore = FolderListing(root.path());
        expectOnly({}, {}, [&] {
            // The next save dialog answers with this path instead of asking.
            TfrmScoreManage::AnswerNextSaveDialog(path);
            QTest::mouseClick(window.findChild<QPushButton *>(html ? u"btnExportHTML"_s : u"btnExportCSV"_s),
                              Qt::LeftButton);
        });
        const QList<DialogHelper::ShownBox> shown = DialogHelper::TakeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(IsChinese(shown.first().text), qPrintable(shown.first().text));
        QStringList rootAfter = FolderListing(root.path());
        if (shown.first().title == u"完成"_s) {
            // The file must exist at the cleaned path, so "a/b/../x.csv" is looked for as
            // "a/x.csv". A CSV must equal CsvText of all records, and the box must name the path
            // as given, in native separators.
            const QString written = QDir::cleanPath(path);
            QVERIFY2(QFileInfo(written).isFile(), qPrintable(written));
            QFile file(written);
            QVERIFY(file.open(QIODevice::ReadOnly));
            if (!html)
                QCOMPARE(file.readAll(), ScoreRecords::CsvText(ScoreRecords::Load({})));
            QVERIFY2(shown.first().text.contains(QDir::toNativeSeparators(path)), qPrintable(shown.first().text));
            const QString entry = written.mid(root.path().size());
            // Exactly one new entry, the written file, is removed from the listing of the root.
            QCOMPARE(rootAfter.removeIf([&](const QString &e) { return e.startsWith(entry + u' '); }), 1);
        } else {
            // A refusal starts with "导出失败" and stays under 400 characters, however long the name.
            QVERIFY2(shown.first().text.startsWith(u"导出失败"_s), qPrintable(shown.first().text));
            QVERIFY2(shown.first().text.size() < 400, "the refusal quotes the whole name");
        }
        // In both cases nothing else under the root may differ from before.
        QCOMPARE(rootAfter, rootBefore);
    }
};

QTEST_MAIN(tst_Hostile)
#include "tst_Hostile.moc"
