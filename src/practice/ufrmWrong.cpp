/*
 * Builds the wrong-book window: an explanation, a tick box for auto-removal of questions answered
 * right, a line with the wrong count, two clearing buttons sharing one undo, and the practice
 * buttons. The tick box is written to the settings on every toggle and reloaded on show. Both
 * clearings go through Clear, which pushes batch and name on m_cleared; undo pops the newest.
 * After each clearing or undo the count line is read again. Practice starts only when
 * CountQuestions finds questions, and may then set the host's auto-removal flag.
 */
#include "ufrmWrong.h"

#include "DialogHelper.h"
#include "DriverHelper.h"
#include "GlobalHelper.h"
#include "PracticeHost.h"
#include "SelectorSupport.h"
#include "WriteNotice.h"
#include "SettingsStore.h"
#include "SqliteHelper.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using PracticeQuery::Selector;

namespace {
const QString kTitle = u"错题练习"_s;
} // namespace

TfrmWrong::TfrmWrong(PracticeHost *host, QWidget *owner) : TfrmBase(owner), m_host(host)
{
    setObjectName(u"frmWrong"_s);
    SelectorSupport::SetUpWindow(this, kTitle, 494, 404);

    auto *group = new QGroupBox(this);
    group->setObjectName(u"gbWrong"_s);
    group->setGeometry(10, 6, 474, 214);
    auto *about = new QLabel(u"错题练习试题组成：\n\n"
                             "1、练习中手工设置为错题的试题。\n\n"
                             "2、软件自动记录练习中答错的试题。\n\n"
                             "3、软件自动记录模拟考试中答错的试题。"_s,
                             group);
    about->setObjectName(u"lblAbout"_s);
    cbAutoSetIsWrongFalse = new QCheckBox(u"答对的试题从错题练习中自动去除"_s, group);
    cbAutoSetIsWrongFalse->setObjectName(u"cbAutoSetIsWrongFalse"_s);
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(20, 12, 12, 10);
    column->addWidget(about);
    column->addStretch();
    column->addWidget(cbAutoSetIsWrongFalse);

    lblMsg = new QLabel(this);
    lblMsg->setObjectName(u"lblMsg"_s);
    lblMsg->setGeometry(10, 228, 474, 30);
    lblMsg->setAlignment(Qt::AlignCenter);

    // Two 160-pixel buttons and a 100-pixel undo with two 10-pixel gaps take 440 pixels. (494 −
    // 440) / 2 = 27 is the left edge, giving buttons at 27, 197 and 367.
    const int left = (494 - 2 * 160 - 100 - 20) / 2;
    btnClearWrongTimesZero =
        SelectorSupport::MakeButton(this, u"btnClearWrongTimesZero"_s, u"清空做错累计次数"_s, QRect(left, 266, 160, 40));
    btnClear = SelectorSupport::MakeButton(this, u"btnClear"_s, u"清空错题库"_s, QRect(left + 170, 266, 160, 40));
    btnUndoClear = SelectorSupport::MakeButton(this, u"btnUndoClear"_s, u"撤销"_s, QRect(left + 340, 266, 100, 40));
    btnUndoClear->setToolTip(u"恢复最近一次清空的内容"_s);
    btnUndoClear->setEnabled(false);
    SelectorSupport::MakePracticeButtons(this, 354, &btnOrder, &btnRandom);

    connect(btnOrder, &QPushButton::clicked, this, &TfrmWrong::btnOrderClick);
    connect(btnRandom, &QPushButton::clicked, this, &TfrmWrong::btnRandomClick);
    connect(btnClearWrongTimesZero, &QPushButton::clicked, this, &TfrmWrong::btnClearWrongTimesZeroClick);
    connect(btnClear, &QPushButton::clicked, this, &TfrmWrong::btnClearClick);
    connect(btnUndoClear, &QPushButton::clicked, this, &TfrmWrong::btnUndoClearClick);
    // The tick is kept from one start to the next.
    connect(cbAutoSetIsWrongFalse, &QCheckBox::toggled, this,
            [this](bool ticked) { SettingsStore::Write(&TSettings::WrongAutoRemove, ticked); });
}

void TfrmWrong::showEvent(QShowEvent *event)
{
    FormShow();
    TfrmBase::showEvent(event);
}

void TfrmWrong::FormShow()
{
    setWindowTitle(kTitle);
    // Blocking the box's signals keeps setChecked from emitting toggled, so showing the stored
    // value does not write it back to the settings.
    const QSignalBlocker quiet(cbAutoSetIsWrongFalse);
    cbAutoSetIsWrongFalse->setChecked(Settings.WrongAutoRemove);
    ShowWrongCount();
}

void TfrmWrong::ShowWrongCount()
{
    // On a failing read the count line keeps its previous text.
    try {
        // The count comes from kDataFile with the statement's bound parameters, keyed by the
        // bank's CarID.
        const PracticeQuery::Statement count = PracticeQuery::WrongCountStatement(CurrentBank.CarID);
        const SqliteTable table = SqliteHelper::GetTable(count.sql, kDataFile, count.params);
        lblMsg->setText(PracticeQuery::WrongCountText(table.FieldAsString(u"Total"_s)));
    } catch (const SqliteError &error) {
        DialogHelper::ShowError(error.message());
    }
}

void TfrmWrong::btnOrderClick()
{
    Start(true);
}

void TfrmWrong::btnRandomClick()
{
    Start(false);
}

void TfrmWrong::Start(bool ordered)
{
    const int count = SelectorSupport::CountQuestions(Selector::Wrong);
    // A negative count is a failed query already shown in the error box.
    if (count < 0)
        return;
    if (count == 0) {
        // An empty wrong book would only give the learner an empty sheet.
        setWindowTitle(kTitle + u" - 错题库中没有试题，无需练习"_s);
        return;
    }
    // The auto-removal flag is set only after the practice has started, so a failing start leaves
    // the host unchanged.
    if (!SelectorSupport::StartPractice(m_host, Selector::Wrong, ordered))
        return;
    // Once set, the flag stays for the rest of the run; an unticked box
    // does not clear it.
    if (cbAutoSetIsWrongFalse->isChecked())
        m_host->SetAutoSetIsWrongFalse();
    close();
}

void TfrmWrong::btnClearWrongTimesZeroClick()
{
    Clear(DriverHelper::Progress::WrongTimes,
          u"确定要清空做错累计次数吗？\n\n%1题库中有 %2 道题记有做错的次数，清空后都将归零（错题库不变）。\n"
          "清空之后，可以在本窗口按“撤销”恢复。"_s,
          u"清空做错累计次数"_s, u"没有需要清空的做错累计次数"_s);
}

void TfrmWrong::btnClearClick()
{
    Clear(DriverHelper::Progress::Wrong,
          u"确定要清空错题库吗？\n\n%1题库的错题库中有 %2 道题，清空后它们不再出现在错题练习中。\n"
          "清空之后，可以在本窗口按“撤销”恢复。"_s,
          u"清空错题库"_s, u"错题库已经是空的"_s);
}

void TfrmWrong::Clear(DriverHelper::Progress column, const QString &question, const QString &done, const QString &nothing)
{
    const SelectorSupport::Clearing clearing = SelectorSupport::ConfirmAndClear(column, question);
    // Count 0 means nothing was asked, so the title gets the "nothing" hint. Batch is then 0 too,
    // and the next check returns.
    if (clearing.count == 0)
        setWindowTitle(kTitle + u" - "_s + nothing);
    // Batch 0 also follows a declined or failed clearing; the title then stays as it was and
    // nothing is kept for undo.
    if (clearing.batch == 0)
        return;
    // The name is kept with the batch so the undo caption can tell which clearing it put back,
    // e.g. 已撤销清空错题库.
    m_cleared.append({clearing.batch, done});
    btnUndoClear->setEnabled(true);
    setWindowTitle(SelectorSupport::TimedCaption(u"错题练习 - %1成功 "_s.arg(done)));
    // The count line is read again so it matches the bank after the clearing.
    ShowWrongCount();
}

void TfrmWrong::btnUndoClearClick()
{
    // A failed undo is told by UndoClearing and keeps its entry, so it can be tried again.
    if (m_cleared.isEmpty() || !SelectorSupport::UndoClearing(m_cleared.last().first))
        return;
    const QString done = m_cleared.takeLast().second;
    btnUndoClear->setEnabled(!m_cleared.isEmpty());
    setWindowTitle(SelectorSupport::TimedCaption(u"错题练习 - 已撤销%1 "_s.arg(done)));
    ShowWrongCount();
}
