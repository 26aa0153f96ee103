// The score-records window on a real bank: filters and statistics, the tick
// boxes with their menu, deletion, and the exports through the save dialog.

#include "DialogHelper.h"
#include "FindControl.h"
#include "GlobalHelper.h"
#include "SqliteHelper.h"
#include "TestBank.h"
#include "ufrmScoreManage.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

void insertScore(int car, int score, const QString &createTime)
{
    QVERIFY(SqliteHelper::ExecSQL(
        u"insert into tb_score(Car, Score, RightCount, WrongCount, RightPercent, CreateTime) values(?, ?, ?, ?, ?, ?)"_s,
        kDataFile, {car, score, score, 100 - score, QString(QString::number(score) + u".00%"_s), createTime}));
}

QStringList texts(const QList<DialogHelper::ShownBox> &boxes)
{
    QStringList result;
    for (const auto &box : boxes)
        result << box.text;
    return result;
}

} // namespace

class tst_ScoreManage : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestBank> m_bank;
    std::unique_ptr<TfrmScoreManage> m_window;

    template<typename T>
    T *control(const QString &name) const
    {
        return FindControl<T>(m_window.get(), name);
    }
    QTableView *grid() const { return control<QTableView>(u"sg1"_s); }
    QAbstractItemModel *model() const { return grid()->model(); }
    QString text(const QString &label) const { return control<QLabel>(label)->text(); }
    QStringList statistics() const
    {
        return {text(u"lblTotal"_s), text(u"lblPass"_s), text(u"lblFail"_s), text(u"lblPassPercent"_s)};
    }
    QString cellText(int row, int column) const { return model()->index(row, column).data().toString(); }
    QList<bool> ticks() const
    {
        QList<bool> result;
        for (int row = 0; row < model()->rowCount(); ++row)
            result << (model()->index(row, 0).data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked);
        return result;
    }
    bool headerTicked() const
    {
        return model()->headerData(0, Qt::Horizontal, Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
    }
    void clickTick(int row)
    {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(model()->index(row, 0)).center());
    }
    void clickHeaderTick()
    {
        QHeaderView *header = grid()->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2));
    }
    void menu(const QString &action) { control<QAction>(action)->trigger(); }
    QList<int> listedTicks(bool value) const
    {
        QList<int> rows;
        const QList<bool> all = ticks();
        for (int i = 0; i < all.size(); ++i) {
            if (all.at(i) == value)
                rows << i;
        }
        return rows;
    }

private slots:
    void init()
    {
        DialogHelper::SetTestMode(true);
        m_bank = std::make_unique<TestBank>();
        QVERIFY2(m_bank->isValid(), qPrintable(m_bank->output()));
        insertScore(1, 95, u"2026-03-01 00:00:00"_s);
        insertScore(1, 89, u"2026-03-01 23:59:59"_s);
        insertScore(1, 90, u"2026-02-28 23:59:59"_s);
        insertScore(1, 70, u"2026-03-02 00:00:00"_s);
        insertScore(6, 100, u"2026-03-01 12:00:00"_s);
        insertScore(2, 89, u"2026-03-03 10:00:00"_s);
        m_window = std::make_unique<TfrmScoreManage>(nullptr);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        m_window.reset();
        m_bank.reset();
        TfrmScoreManage::TakeProposedPaths();
        DialogHelper::TakeShown();
    }

    void shouldHaveDefaultValues()
    {
        QCOMPARE(m_window->windowTitle(), u"全真模拟成绩"_s);
        auto *banks = control<QComboBox>(u"cbbKm"_s);
        QCOMPARE(banks->count(), 8);
        QCOMPARE(banks->itemText(0), u"全部科目"_s);
        QCOMPARE(banks->itemText(1), u"科目一·小车"_s);
        QCOMPARE(banks->currentIndex(), 0);
        QVERIFY(!banks->isEditable());
        QVERIFY(!control<QCheckBox>(u"chkCreateTime"_s)->isChecked());
        for (const QString &name : {u"edtBeginDate"_s, u"edtEndDate"_s}) {
            auto *edit = control<QDateEdit>(name);
            QCOMPARE(edit->date(), QDate::currentDate());
            QVERIFY(!edit->isEnabled());
            QVERIFY(edit->calendarPopup());
            QCOMPARE(edit->displayFormat(), u"yyyy/MM/dd"_s);
        }
        QCOMPARE(control<QPushButton>(u"btnExportCSV"_s)->text(), u"导出到 CSV"_s);
        QCOMPARE(control<QPushButton>(u"btnExportHTML"_s)->text(), u"导出到 HTML"_s);

        QTableView *view = grid();
        QStringList headers;
        for (int column = 0; column < model()->columnCount(); ++column)
            headers << model()->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{QString(), u"ID"_s, u"考试科目"_s, u"考试分数"_s, u"回答正确数"_s, u"回答错误数"_s,
                                       u"正确率"_s, u"考试时间"_s}));
        QVERIFY(view->isColumnHidden(1));
        QCOMPARE(view->columnWidth(2), 400);
        QCOMPARE(view->rowHeight(0), 30);
        QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(model()->index(0, 3).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));

        QStringList items;
        for (QAction *action : control<QMenu>(u"pmDelete"_s)->actions())
            items << (action->isSeparator() ? u"-"_s : action->text());
        QCOMPARE(items, (QStringList{u"全选"_s, u"反选"_s, u"-"_s, u"删除所选成绩"_s}));

        // Listed at once, newest first, the catalogue's title beside each.
        QCOMPARE(model()->rowCount(), 6);
        QCOMPARE(cellText(0, 7), u"2026-03-03 10:00:00"_s);
        QCOMPARE(cellText(0, 2), u"科目一·客车"_s);
        QCOMPARE(cellText(5, 7), u"2026-02-28 23:59:59"_s);
        QCOMPARE(statistics(), (QStringList{u"6"_s, u"3"_s, u"3"_s, u"50.00%"_s}));
    }

    void filters_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<QStringList>("stats");
        QTest::newRow("one whole day")
            << u"全部科目"_s << u"2026-03-01"_s << u"2026-03-01"_s
            << QStringList{u"2026-03-01 23:59:59"_s, u"2026-03-01 12:00:00"_s, u"2026-03-01 00:00:00"_s}
            << QStringList{u"3"_s, u"2"_s, u"1"_s, u"66.67%"_s};
        QTest::newRow("one bank")
            << u"科目一·小车"_s << QString() << QString()
            << QStringList{u"2026-03-02 00:00:00"_s, u"2026-03-01 23:59:59"_s, u"2026-03-01 00:00:00"_s,
                           u"2026-02-28 23:59:59"_s}
            << QStringList{u"4"_s, u"2"_s, u"2"_s, u"50.00%"_s};
        QTest::newRow("90 passes") << u"科目一·小车"_s << u"2026-02-28"_s << u"2026-02-28"_s
                                   << QStringList{u"2026-02-28 23:59:59"_s}
                                   << QStringList{u"1"_s, u"1"_s, u"0"_s, u"100.00%"_s};
        QTest::newRow("89 fails") << u"科目一·客车"_s << QString() << QString()
                                  << QStringList{u"2026-03-03 10:00:00"_s}
                                  << QStringList{u"1"_s, u"0"_s, u"1"_s, u"0.00%"_s};
        QTest::newRow("no rows") << u"科目一·货车"_s << QString() << QString() << QStringList{}
                                 << QStringList{u"0"_s, u"0"_s, u"0"_s, u"0.00%"_s};
        QTest::newRow("all banks again") << u"全部科目"_s << QString() << QString()
                                         << QStringList{u"2026-03-03 10:00:00"_s, u"2026-03-02 00:00:00"_s,
                                                        u"2026-03-01 23:59:59"_s, u"2026-03-01 12:00:00"_s,
                                                        u"2026-03-01 00:00:00"_s, u"2026-02-28 23:59:59"_s}
                                         << QStringList{u"6"_s, u"3"_s, u"3"_s, u"50.00%"_s};
    }
    void filters()
    {
        QFETCH(QString, bank);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(QStringList, times);
        // Start from another bank, so that every case changes the choice.
        control<QComboBox>(u"cbbKm"_s)->setCurrentIndex(7);
        auto *byDate = control<QCheckBox>(u"chkCreateTime"_s);
        if (!begin.isEmpty()) {
            QTest::mouseClick(byDate, Qt::LeftButton, {}, QPoint(byDate->width() - 8, byDate->height() / 2));
            QVERIFY(byDate->isChecked());
            QVERIFY(control<QDateEdit>(u"edtBeginDate"_s)->isEnabled());
            QVERIFY(control<QDateEdit>(u"edtEndDate"_s)->isEnabled());
            control<QDateEdit>(u"edtBeginDate"_s)->setDate(QDate::fromString(begin, Qt::ISODate));
            control<QDateEdit>(u"edtEndDate"_s)->setDate(QDate::fromString(end, Qt::ISODate));
        }
        control<QComboBox>(u"cbbKm"_s)->setCurrentText(bank);

        QStringList listed;
        for (int row = 0; row < model()->rowCount(); ++row)
            listed << cellText(row, 7);
        QCOMPARE(listed, times);
        QTEST(statistics(), "stats");
        QVERIFY(!headerTicked());
    }

    void dateFilterOff_listsEveryDayAgain()
    {
        auto *byDate = control<QCheckBox>(u"chkCreateTime"_s);
        byDate->setChecked(true);
        QCOMPARE(model()->rowCount(), 0); // nothing today
        control<QDateEdit>(u"edtEndDate"_s)->setDate(QDate(2026, 3, 1));
        QCOMPARE(model()->rowCount(), 0); // from today back to March: nothing
        control<QDateEdit>(u"edtBeginDate"_s)->setDate(QDate(2026, 3, 2));
        control<QDateEdit>(u"edtEndDate"_s)->setDate(QDate(2026, 3, 3));
        QCOMPARE(model()->rowCount(), 2);
        byDate->setChecked(false);
        QCOMPARE(model()->rowCount(), 6);
        QVERIFY(!control<QDateEdit>(u"edtBeginDate"_s)->isEnabled());
    }

    void typedDates_areTaken()
    {
        control<QCheckBox>(u"chkCreateTime"_s)->setChecked(true);
        control<QDateEdit>(u"edtEndDate"_s)->setDate(QDate(2026, 12, 31));
        auto *begin = control<QDateEdit>(u"edtBeginDate"_s);
        begin->setFocus();
        begin->setSelectedSection(QDateTimeEdit::YearSection);
        QTest::keyClicks(begin, u"20260301"_s);
        QCOMPARE(begin->date(), QDate(2026, 3, 1));
        QCOMPARE(begin->text(), u"2026/03/01"_s);
        // Every result on or after 1 March.
        QCOMPARE(text(u"lblTotal"_s), u"5"_s);
    }

    void headerTick_ticksAndUnticksEveryRow()
    {
        clickHeaderTick();
        QCOMPARE(ticks(), QList<bool>(6, true));
        QVERIFY(headerTicked());
        clickHeaderTick();
        QCOMPARE(ticks(), QList<bool>(6, false));
        QVERIFY(!headerTicked());
    }

    void rowTicks_byClickAndMenu()
    {
        clickTick(1);
        clickTick(4);
        QCOMPARE(listedTicks(true), (QList<int>{1, 4}));
        QVERIFY(!headerTicked());

        menu(u"mniSelectInvert"_s);
        QCOMPARE(listedTicks(false), (QList<int>{1, 4}));
        QVERIFY(!headerTicked());

        menu(u"mniSelectAll"_s);
        QCOMPARE(ticks(), QList<bool>(6, true));
        QVERIFY(headerTicked());

        // Every row ticked: invert unticks them all and the header box.
        menu(u"mniSelectInvert"_s);
        QCOMPARE(ticks(), QList<bool>(6, false));
        QVERIFY(!headerTicked());

        // None ticked: invert ticks them all and the header box.
        menu(u"mniSelectInvert"_s);
        QCOMPARE(ticks(), QList<bool>(6, true));
        QVERIFY(headerTicked());

        // A refresh leaves everything unticked.
        control<QComboBox>(u"cbbKm"_s)->setCurrentIndex(1);
        QCOMPARE(ticks(), QList<bool>(4, false));
        QVERIFY(!headerTicked());
    }

    void deleteTicked_data()
    {
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QStringList>("left");
        const QStringList all{u"2026-03-03 10:00:00"_s, u"2026-03-02 00:00:00"_s, u"2026-03-01 23:59:59"_s,
                              u"2026-03-01 12:00:00"_s, u"2026-03-01 00:00:00"_s, u"2026-02-28 23:59:59"_s,
                              u"2026-03-04 08:00:00"_s};
        QTest::newRow("nothing ticked, yes") << QList<int>{} << QMessageBox::Yes << all;
        QTest::newRow("two ticked, no") << QList<int>{0, 2} << QMessageBox::No << all;
        QTest::newRow("two ticked, yes")
            << QList<int>{0, 2} << QMessageBox::Yes
            << QStringList{u"2026-03-02 00:00:00"_s, u"2026-03-01 12:00:00"_s, u"2026-03-01 00:00:00"_s,
                           u"2026-02-28 23:59:59"_s, u"2026-03-04 08:00:00"_s};
    }
    void deleteTicked()
    {
        QFETCH(QList<int>, ticked);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QStringList, left);
        // Stored after the list was filled: only a refresh shows it.
        insertScore(7, 96, u"2026-03-04 08:00:00"_s);
        for (int row : ticked)
            clickTick(row);
        DialogHelper::AnswerNext(answer);
        menu(u"mniDelete"_s);

        const QList<DialogHelper::ShownBox> shown = DialogHelper::TakeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().title, u"确认"_s);
        QCOMPARE(shown.first().text, u"删除后无法恢复，是否继续删除？"_s);
        QStringList stored;
        for (SqliteTable table = SqliteHelper::GetTable(u"select CreateTime from tb_score order by id"_s); !table.Eof();
             table.Next())
            stored << table.FieldAsString(u"CreateTime"_s);
        QStringList expected = left;
        expected.sort();
        stored.sort();
        QCOMPARE(stored, expected);
        if (answer == QMessageBox::Yes) {
            QCOMPARE(model()->rowCount(), left.size());
            QCOMPARE(cellText(0, 7), u"2026-03-04 08:00:00"_s);
            QCOMPARE(text(u"lblTotal"_s), QString::number(left.size()));
        } else {
            QCOMPARE(model()->rowCount(), 6);
            QCOMPARE(listedTicks(true), ticked);
        }
    }

    void exportListed_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("CSV") << u"btnExportCSV"_s << u"csv"_s;
        QTest::newRow("HTML") << u"btnExportHTML"_s << u"html"_s;
    }
    void exportListed()
    {
        QFETCH(QString, button);
        QFETCH(QString, suffix);
        control<QComboBox>(u"cbbKm"_s)->setCurrentText(u"科目四·小车"_s);
        QTemporaryDir dir;
        // A name without suffix gets the export's own.
        TfrmScoreManage::AnswerNextSaveDialog(dir.filePath(u"我的成绩"_s));
        QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton);

        const QString path = dir.filePath(u"我的成绩."_s + suffix);
        QCOMPARE(TfrmScoreManage::TakeProposedPaths(),
                 QStringList{QDir::home().filePath(u"全真模拟成绩-"_s + QDate::currentDate().toString(u"yyyyMMdd"_s)
                                                   + u'.' + suffix)});
        const QList<DialogHelper::ShownBox> shown = DialogHelper::TakeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().title, u"完成"_s);
        QVERIFY2(shown.first().text.contains(QDir::toNativeSeparators(path)), qPrintable(shown.first().text));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(file.readAll());
        // Only the listed row, and for the page the filter it was listed with.
        QCOMPARE(written.count(u"2026-03-01 12:00:00"_s), suffix == u"csv"_s ? 1 : 2);
        QVERIFY(!written.contains(u"2026-03-02 00:00:00"_s));
        if (suffix == u"html"_s) {
            QVERIFY(written.contains(u"考试科目：科目四·小车"_s));
            QVERIFY(written.contains(u"<svg"_s));
        }
    }

    void exportCancelled_writesNothing()
    {
        TfrmScoreManage::AnswerNextSaveDialog(QString());
        QTest::mouseClick(control<QPushButton>(u"btnExportCSV"_s), Qt::LeftButton);
        QCOMPARE(TfrmScoreManage::TakeProposedPaths().size(), 1);
        QVERIFY(DialogHelper::TakeShown().isEmpty());
    }

    void exportFailure_isToldInChinese()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"没有这个文件夹/成绩.html"_s);
        TfrmScoreManage::AnswerNextSaveDialog(path);
        QTest::mouseClick(control<QPushButton>(u"btnExportHTML"_s), Qt::LeftButton);
        const QStringList shown = texts(DialogHelper::TakeShown());
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith(u"导出失败：文件夹不存在。"_s), qPrintable(shown.first()));
        QVERIFY(!QFile::exists(path));
    }

    void escape_hidesAndShowingAgainRefreshes()
    {
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QVERIFY(!m_window->isVisible());
        insertScore(3, 92, u"2026-03-05 09:00:00"_s);
        m_window->show();
        QCOMPARE(text(u"lblTotal"_s), u"7"_s);
        QCOMPARE(cellText(0, 2), u"科目一·货车"_s);
    }
};

QTEST_MAIN(tst_ScoreManage)
#include "tst_ScoreManage.moc"
