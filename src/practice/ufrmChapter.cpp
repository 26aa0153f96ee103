/*
 * Builds the chapter selector. On each show it rebuilds a tickable list with one entry per chapter
 * of the current bank, giving the chapter's total and the learner's progress. The two practice
 * buttons pass the ticked chapters to SelectorSupport::StartPractice. The window closes only when
 * the practice started; otherwise it stays open, with a hint in the title when nothing was ticked.
 */
#include "ufrmChapter.h"

#include "DialogHelper.h"
#include "GlobalHelper.h"
#include "SelectorSupport.h"
#include "SqliteHelper.h"

#include <QPushButton>

using namespace Qt::StringLiterals;
using PracticeQuery::Selector;

TfrmChapter::TfrmChapter(PracticeHost *host, QWidget *owner) : TfrmBase(owner), m_host(host)
{
    setObjectName(u"frmChapter"_s);
    SelectorSupport::SetUpWindow(this, u"章节练习"_s, 494, 372);
    lst1 = new CheckList(this);
    lst1->setObjectName(u"lst1"_s);
    lst1->setGeometry(10, 10, 474, 302);
    SelectorSupport::MakePracticeButtons(this, 322, &btnOrder, &btnRandom);
    connect(btnOrder, &QPushButton::clicked, this, &TfrmChapter::btnOrderClick);
    connect(btnRandom, &QPushButton::clicked, this, &TfrmChapter::btnRandomClick);
}

void TfrmChapter::showEvent(QShowEvent *event)
{
    FormShow();
    TfrmBase::showEvent(event);
}

void TfrmChapter::FormShow()
{
    setWindowTitle(u"章节练习"_s);
    // The list is emptied before the query, so a failing read leaves no entries from an earlier
    // show. Width 0 makes each row as wide as the list.
    lst1->setEntries({}, QSize(0, 40));
    try {
        QStringList entries;
        // Progress is keyed by chapter ID. A chapter with no progress row gets a
        // default-constructed EntryProgress from QHash::value.
        const QHash<int, PracticeQuery::EntryProgress> progress = PracticeQuery::ChapterProgress(CurrentBank.TestTable);
        for (SqliteTable table = SqliteHelper::GetTable(PracticeQuery::ChapterListSql(CurrentBank.ChapterTable));
             !table.Eof(); table.Next())
            entries << PracticeQuery::EntryText(table.FieldAsString(u"Title"_s), table.FieldAsString(u"Total"_s),
                                                progress.value(table.FieldAsInteger(u"ID"_s)));
        lst1->setEntries(entries, QSize(0, 40));
    } catch (const SqliteError &error) {
        DialogHelper::ShowError(error.message());
    }
}

void TfrmChapter::btnOrderClick()
{
    Start(true);
}

void TfrmChapter::btnRandomClick()
{
    Start(false);
}

void TfrmChapter::Start(bool ordered)
{
    // The chapter sent is the entry's position in the list, which is the
    // chapter number because the list is read in chapter order.
    const QString chapters = PracticeQuery::ChapterList(lst1->tickedPositions());
    if (chapters.isEmpty()) {
        // No chapter would give the learner an empty sheet.
        setWindowTitle(u"章节练习 - 没有勾选章节"_s);
        return;
    }
    if (SelectorSupport::StartPractice(m_host, Selector::Chapter, ordered, chapters))
        close();
}
