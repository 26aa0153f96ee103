/*
 * Builds the special-topic selector: a wrapping list of topic entries, three to a row, filled on
 * each show from the current bank's topic table. Each entry shows its total and progress, keyed by
 * the first character of the topic title. The ticked entry texts become a topic condition for
 * SelectorSupport::StartPractice. The window closes only when the practice started.
 */
#include "ufrmSpecial.h"

#include "DialogHelper.h"
#include "GlobalHelper.h"
#include "SelectorSupport.h"
#include "SqliteHelper.h"

#include <QPushButton>
#include <QStyle>

using namespace Qt::StringLiterals;
using PracticeQuery::Selector;

namespace {
constexpr int kEntryHeight = 45;
constexpr int kColumns = 3;
} // namespace

TfrmSpecial::TfrmSpecial(PracticeHost *host, QWidget *owner) : TfrmBase(owner), m_host(host)
{
    setObjectName(u"frmSpecial"_s);
    SelectorSupport::SetUpWindow(this, u"专项练习"_s, 494, 372);
    lst1 = new CheckList(this);
    lst1->setObjectName(u"lst1"_s);
    lst1->setGeometry(10, 10, 474, 302);
    // Entries run left to right in rows of three.
    lst1->setFlow(QListView::LeftToRight);
    lst1->setWrapping(true);
    lst1->setResizeMode(QListView::Adjust);
    lst1->setUniformItemSizes(true);
    SelectorSupport::MakePracticeButtons(this, 322, &btnOrder, &btnRandom);
    connect(btnOrder, &QPushButton::clicked, this, &TfrmSpecial::btnOrderClick);
    connect(btnRandom, &QPushButton::clicked, this, &TfrmSpecial::btnRandomClick);
}

QSize TfrmSpecial::EntrySize() const
{
    // Room is kept for a scroll bar: the rows wrap as if it were there.
    const int room = lst1->width() - 2 * lst1->frameWidth() - lst1->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // For example, a 474-pixel list with a 1-pixel frame and a 17-pixel scroll bar leaves 474 − 2
    // − 17 = 455, so each entry is 455 / 3 = 151 pixels wide; integer division drops the
    // remainder.
    return QSize(room / kColumns, kEntryHeight);
}

void TfrmSpecial::showEvent(QShowEvent *event)
{
    FormShow();
    TfrmBase::showEvent(event);
}

void TfrmSpecial::FormShow()
{
    lst1->setEntries({}, EntrySize());
    try {
        QStringList titles, totals;
        QString letters;
        for (SqliteTable table = SqliteHelper::GetTable(PracticeQuery::SpecialListSql(CurrentBank.SpecialTable));
             !table.Eof(); table.Next()) {
            titles << table.FieldAsString(u"Title"_s);
            totals << table.FieldAsString(u"Total"_s);
            // Each title adds exactly one character to letters, a null QChar for an empty title.
            // This keeps letters.at(i) aligned with titles.at(i) in the second loop.
            letters += titles.last().isEmpty() ? QChar() : titles.last().front();
        }
        // Progress is read once for all topics. A letter absent from the result gets a default
        // EntryProgress.
        const QHash<QChar, PracticeQuery::EntryProgress> progress = PracticeQuery::TopicProgress(CurrentBank.TestTable, letters);
        QStringList entries;
        for (qsizetype i = 0; i < titles.size(); ++i)
            entries << PracticeQuery::NarrowEntryText(titles.at(i), totals.at(i), progress.value(letters.at(i)));
        lst1->setEntries(entries, EntrySize());
    } catch (const SqliteError &error) {
        DialogHelper::ShowError(error.message());
    }
}

void TfrmSpecial::btnOrderClick()
{
    Start(true);
}

void TfrmSpecial::btnRandomClick()
{
    Start(false);
}

void TfrmSpecial::Start(bool ordered)
{
    const QString topics = PracticeQuery::TopicCondition(lst1->tickedTexts());
    if (SelectorSupport::StartPractice(m_host, Selector::Special, ordered, topics))
        close();
}
