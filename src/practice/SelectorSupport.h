#pragma once

#include "PracticeQuery.h"
#include "SqliteHelper.h"

#include <QListWidget>
#include <functional>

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

// Runs update on every question table of the current bank, table by table,
// also past a table that fails; returns the first failure (told by the window).
SqliteHelper::WriteResult UpdateQuestionTables(const std::function<SqliteHelper::WriteResult(const QString &table)> &update);

// text followed by the time of day as HH:mm:ss.
QString TimedCaption(const QString &text);

} // namespace SelectorSupport
