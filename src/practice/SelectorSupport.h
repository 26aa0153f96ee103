#pragma once

#include "DriverHelper.h"
#include "PracticeQuery.h"
#include "SqliteHelper.h"

#include <QListWidget>

class PracticeHost;
class QPushButton;
class QWidget;

// A tickable list of entries; a click on an entry's text ticks it too.
class CheckList final : public QListWidget
{
    Q_OBJECT
public:
    explicit CheckList(QWidget *parent);

    // Replaces the entries, all unticked, each of entrySize (width 0: the
    // list's width).
    void setEntries(const QStringList &texts, QSize entrySize);
    // 1-based positions of the ticked entries, first to last.
    QList<int> tickedPositions() const;
    QStringList tickedTexts() const;

private:
    Qt::CheckState m_pressedState = Qt::Unchecked;
};

// What the four selectors share.
namespace SelectorSupport {

// Lays out a selector: fixed client size and the 15-pixel Tahoma font.
void SetUpWindow(QWidget *window, const QString &title, int width, int height);
QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &text, const QRect &geometry);
// btnOrder and btnRandom side by side, centred, with their tops at y.
void MakePracticeButtons(QWidget *parent, int y, QPushButton **order, QPushButton **random);

// Starts a practice on the main window: bank title, answer sheet from the
// selector's statement, mode text. A failing query is shown in the error box
// and gives false; the title then keeps the bank title without mode text.
bool StartPractice(PracticeHost *host, PracticeQuery::Selector selector, bool ordered, const QString &selection = {});
// Number of questions the selector's practice would hold; -1 after a failing
// query (shown in the error box).
int CountQuestions(PracticeQuery::Selector selector);

// Practice of the starred questions of the current bank on host, in
// chapter order; none starred is told instead. False when not started.
bool StartStarredPractice(PracticeHost *host);

// A clearing of one progress column over the current bank, asked first.
struct Clearing
{
    // Questions the clearing touches (0: nothing to clear, nothing asked).
    int count = 0;
    // The batch to undo; 0 when nothing was cleared (declined, or failed and told).
    qint64 batch = 0;
};
// Counts what clearing column of every question table of the current bank
// would change and, unless that is nothing, asks question (%1: the bank's
// title, %2: the count; "否" by default) before clearing it in one
// transaction that keeps the old values for UndoClearing.
Clearing ConfirmAndClear(DriverHelper::Progress column, const QString &question);
// Puts back a clearing; a failure is told. True when undone.
bool UndoClearing(qint64 batch);

// text followed by the time of day as HH:mm:ss.
QString TimedCaption(const QString &text);

} // namespace SelectorSupport
