/*
 * CheckList is a list whose rows are ticked by clicking anywhere on the row. The SelectorSupport
 * functions are shared by the selector windows. They set up fixed windows and buttons, hand
 * practice SQL to a PracticeHost, count questions, start the starred practice, and clear progress
 * columns with an undo batch. Each caught SqliteError is shown as an error dialog and turned into
 * false, -1 or an empty Clearing.
 */
#include "SelectorSupport.h"

#include "BankAccess.h"
#include "DialogHelper.h"
#include "GlobalHelper.h"
#include "LearnerNotes.h"
#include "PracticeHost.h"
#include "SqliteHelper.h"
#include "WriteNotice.h"

#include <QPushButton>
#include <QTime>

using namespace Qt::StringLiterals;

// With no selection, rows never highlight, and the tick box is the only state a row carries.
CheckList::CheckList(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::NoSelection);
    // A click on the tick box toggles it already (the state changed between
    // press and click); a click on the text does not, so toggle it here.
    connect(this, &QListWidget::itemPressed, this, [this](QListWidgetItem *item) { m_pressedState = item->checkState(); });
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (item->checkState() == m_pressedState)
            item->setCheckState(m_pressedState == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
}

// Clearing first drops the old entries and their ticks. Every new entry starts unticked, with the
// given size.
void CheckList::setEntries(const QStringList &texts, QSize entrySize)
{
    clear();
    for (const QString &text : texts) {
        auto *item = new QListWidgetItem(text, this);
        item->setSizeHint(entrySize);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// Positions are 1-based to match PracticeQuery::ChapterList. For example, ticks on rows 0 and 2
// give [1, 3].
QList<int> CheckList::tickedPositions() const
{
    QList<int> positions;
    for (int row = 0; row < count(); ++row)
        if (item(row)->checkState() == Qt::Checked)
            positions << row + 1;
    return positions;
}

QStringList CheckList::tickedTexts() const
{
    QStringList texts;
    for (int row = 0; row < count(); ++row)
        if (item(row)->checkState() == Qt::Checked)
            texts << item(row)->text();
    return texts;
}

namespace SelectorSupport {

// The size is fixed, so the absolute button geometries below stay valid.
void SetUpWindow(QWidget *window, const QString &title, int width, int height)
{
    window->setWindowTitle(title);
    QFont font(u"Tahoma"_s);
    font.setPixelSize(15);
    window->setFont(font);
    window->setFixedSize(width, height);
}

QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

void MakePracticeButtons(QWidget *parent, int y, QPushButton **order, QPushButton **random)
{
    // Centres two 120-wide buttons with a 10-pixel gap. For a parent 400 wide, left is (400 − 250)
    // / 2 = 75, and the second button starts at 205.
    const int left = (parent->width() - 2 * 120 - 10) / 2;
    *order = MakeButton(parent, u"btnOrder"_s, u"顺序练习"_s, QRect(left, y, 120, 40));
    *random = MakeButton(parent, u"btnRandom"_s, u"随机练习"_s, QRect(left + 130, y, 120, 40));
}

bool StartPractice(PracticeHost *host, PracticeQuery::Selector selector, bool ordered, const QString &selection)
{
    try {
        // The statement is built before the host is touched, so a table name that throws leaves
        // the host as it was.
        const QString sql = PracticeQuery::PracticeSql(selector, ordered, CurrentBank.TestTable, selection);
        // The saved position belongs to ordered practice of the whole bank; a
        // part of the bank neither offers nor overwrites it.
        host->SetOfferResume(false);
        host->ShowCartTitle();
        host->setStringGridContent(sql);
        host->AppendModeText(PracticeQuery::ModeText(selector, ordered));
        return true;
    } catch (const SqliteError &error) {
        DialogHelper::ShowError(error.message());
        return false;
    }
}

// Returns -1 when the count fails, which keeps a failure apart from a bank with 0 matching
// questions.
int CountQuestions(PracticeQuery::Selector selector)
{
    try {
        const SqliteTable table = SqliteHelper::GetTable(PracticeQuery::CountSql(selector, CurrentBank.TestTable));
        return table.FieldAsInteger(u"Total"_s);
    } catch (const SqliteError &error) {
        DialogHelper::ShowError(error.message());
        return -1;
    }
}

bool StartStarredPractice(PracticeHost *host)
{
    try {
        // The notes table is made ready first, and the result of that write is reported before the
        // starred list is queried.
        WriteNotice::Tell(LearnerNotes::Ensure());
        const QString sql = LearnerNotes::StarredListSql(CurrentBank.TestTable);
        // The starred list is wrapped as a subquery so it can be counted. When it is empty, the
        // learner is told how to star questions, and the host is left unchanged.
        if (SqliteHelper::GetTable(u"select count(*) as n from ("_s + sql + u")"_s).FieldAsInteger(u"n"_s) == 0) {
            DialogHelper::ShowNotice(u"当前题库还没有收藏的试题。\n练习时按“☆ 收藏”即可收藏正在做的题。"_s);
            return false;
        }
        host->SetOfferResume(false);
        host->ShowCartTitle();
        host->setStringGridContent(sql);
        host->AppendModeText(u"［收藏练习］"_s);
        return true;
    } catch (const SqliteError &error) {
        DialogHelper::ShowError(error.message());
        return false;
    }
}

// Counts first. When there is nothing to clear, it returns count 0 without asking. The question
// text takes the bank title as %1 and the count as %2. A declined question returns the count with
// the batch left at its default. Only a confirmed clear stores the undo batch.
Clearing ConfirmAndClear(DriverHelper::Progress column, const QString &question)
{
    const QStringList tables = PracticeQuery::QuestionTables(CurrentBank.CarID);
    Clearing clearing;
    try {
        clearing.count = DriverHelper::CountToClear(column, tables);
        if (clearing.count == 0)
            return clearing;
        const QString bank = BankAccess::BankTitle(CurrentBank.CarID).text;
        if (!DialogHelper::AskConfirm(question.arg(bank).arg(clearing.count)))
            return clearing;
    } catch (const SqliteError &error) {
        DialogHelper::ShowError(error.message());
        return {};
    }
    const DriverHelper::Cleared cleared = DriverHelper::ClearKeepingUndo(column, tables);
    WriteNotice::Tell(cleared.write);
    clearing.batch = cleared.batch;
    return clearing;
}

// Takes the batch that ConfirmAndClear returned and reports the write result before passing on
// whether it succeeded.
bool UndoClearing(qint64 batch)
{
    const SqliteHelper::WriteResult result = DriverHelper::UndoClear(batch);
    WriteNotice::Tell(result);
    return result.ok();
}

QString TimedCaption(const QString &text)
{
    // Appends the current time, for example "12:05:09", to the given text.
    return text + QTime::currentTime().toString(u"HH:mm:ss"_s);
}

} // namespace SelectorSupport
