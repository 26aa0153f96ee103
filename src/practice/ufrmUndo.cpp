/*
 * Builds the undone-questions window: a note, a reset button with its undo, and the practice
 * buttons. Practice first counts the undone questions through SelectorSupport::CountQuestions and
 * starts only when there are some. A reset clears the Done column of the current bank after
 * asking. Its batch is pushed on m_resets, so undo puts back the newest reset first. The undo
 * button is enabled exactly while that stack is not empty.
 */
#include "ufrmUndo.h"

#include "DriverHelper.h"
#include "SelectorSupport.h"
#include "WriteNotice.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using PracticeQuery::Selector;

namespace {
const QString kTitle = u"未做习题"_s;
} // namespace

TfrmUndo::TfrmUndo(PracticeHost *host, QWidget *owner) : TfrmBase(owner), m_host(host)
{
    setObjectName(u"frmUndo"_s);
    SelectorSupport::SetUpWindow(this, kTitle, 494, 395);

    auto *group = new QGroupBox(u"说明"_s, this);
    group->setObjectName(u"gbNote"_s);
    group->setGeometry(10, 6, 474, 224);
    auto *note = new QLabel(u"【未做习题】是指没有被做过的习题，\n\n"
                            "  只要做过一次且回答正确则自动变为【已做习题】，\n\n"
                            "  可以通过以下按钮将所有试题重置为【未做习题】。"_s,
                            group);
    note->setObjectName(u"lblNote"_s);
    note->setAlignment(Qt::AlignCenter);
    auto *column = new QVBoxLayout(group);
    column->addWidget(note);

    // The reset button (260), a 10-pixel gap and the undo button (100) are centred in the
    // 494-pixel width: (494 − 370) / 2 = 62, so undo starts at 62 + 270 = 332.
    const int left = (494 - 260 - 100 - 10) / 2;
    btnReset = SelectorSupport::MakeButton(this, u"btnReset"_s, u"重置所有试题为【未做习题】"_s,
                                           QRect(left, 250, 260, 40));
    btnUndoReset = SelectorSupport::MakeButton(this, u"btnUndoReset"_s, u"撤销"_s, QRect(left + 270, 250, 100, 40));
    btnUndoReset->setToolTip(u"恢复最近一次重置前的【已做习题】"_s);
    btnUndoReset->setEnabled(false);
    SelectorSupport::MakePracticeButtons(this, 345, &btnOrder, &btnRandom);

    connect(btnOrder, &QPushButton::clicked, this, &TfrmUndo::btnOrderClick);
    connect(btnRandom, &QPushButton::clicked, this, &TfrmUndo::btnRandomClick);
    connect(btnReset, &QPushButton::clicked, this, &TfrmUndo::btnResetClick);
    connect(btnUndoReset, &QPushButton::clicked, this, &TfrmUndo::btnUndoResetClick);
}

void TfrmUndo::showEvent(QShowEvent *event)
{
    setWindowTitle(kTitle);
    TfrmBase::showEvent(event);
}

void TfrmUndo::btnOrderClick()
{
    Start(true);
}

void TfrmUndo::btnRandomClick()
{
    Start(false);
}

void TfrmUndo::Start(bool ordered)
{
    const int count = SelectorSupport::CountQuestions(Selector::Undone);
    // A negative count means the query failed and was already shown in the error box, so nothing
    // more is said here.
    if (count < 0)
        return;
    if (count == 0) {
        // Everything done: an empty sheet would tell the learner nothing.
        setWindowTitle(kTitle + u" - 所有试题都已做过，可先重置为【未做习题】"_s);
        return;
    }
    if (SelectorSupport::StartPractice(m_host, Selector::Undone, ordered))
        close();
}

void TfrmUndo::btnResetClick()
{
    const SelectorSupport::Clearing clearing = SelectorSupport::ConfirmAndClear(
        DriverHelper::Progress::Done,
        u"确定要把所有试题重置为【未做习题】吗？\n\n%1题库中已做过的 %2 道题都将算作未做，学习报告中的进度也随之归零。\n"
        "重置之后，可以在本窗口按“撤销”恢复。"_s);
    if (clearing.count == 0)
        setWindowTitle(kTitle + u" - 没有已做过的试题，无需重置"_s);
    // Batch 0 also comes back when the learner declines or the clearing fails. So only a real
    // clearing is pushed, enables undo and is announced.
    if (clearing.batch == 0)
        return;
    m_resets.append(clearing.batch);
    btnUndoReset->setEnabled(true);
    setWindowTitle(SelectorSupport::TimedCaption(u"未做习题 - 重置成功 "_s));
}

void TfrmUndo::btnUndoResetClick()
{
    // An undo that fails is told by UndoClearing and keeps its batch on the stack, so the same
    // reset can be tried again.
    if (m_resets.isEmpty() || !SelectorSupport::UndoClearing(m_resets.last()))
        return;
    m_resets.removeLast();
    btnUndoReset->setEnabled(!m_resets.isEmpty());
    setWindowTitle(SelectorSupport::TimedCaption(u"未做习题 - 已撤销重置 "_s));
}
