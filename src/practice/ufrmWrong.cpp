#include "ufrmWrong.h"

#include "DialogHelper.h"
#include "DriverHelper.h"
#include "GlobalHelper.h"
#include "PracticeHost.h"
#include "SelectorSupport.h"
#include "WriteNotice.h"
#include "SqliteHelper.h"

#include <QCheckBox>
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

    const int left = (494 - 2 * 180 - 10) / 2;
    btnClearWrongTimesZero =
        SelectorSupport::MakeButton(this, u"btnClearWrongTimesZero"_s, u"清空做错累计次数"_s, QRect(left, 266, 180, 40));
    btnClear = SelectorSupport::MakeButton(this, u"btnClear"_s, u"清空错题库"_s, QRect(left + 190, 266, 180, 40));
    SelectorSupport::MakePracticeButtons(this, 354, &btnOrder, &btnRandom);

    connect(btnOrder, &QPushButton::clicked, this, &TfrmWrong::btnOrderClick);
    connect(btnRandom, &QPushButton::clicked, this, &TfrmWrong::btnRandomClick);
    connect(btnClearWrongTimesZero, &QPushButton::clicked, this, &TfrmWrong::btnClearWrongTimesZeroClick);
    connect(btnClear, &QPushButton::clicked, this, &TfrmWrong::btnClearClick);
}

void TfrmWrong::showEvent(QShowEvent *event)
{
    FormShow();
    TfrmBase::showEvent(event);
}

void TfrmWrong::FormShow()
{
    setWindowTitle(kTitle);
    ShowWrongCount();
}

void TfrmWrong::ShowWrongCount()
{
    // On a failing read the count line keeps its previous text.
    try {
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
    if (count < 0)
        return;
    if (count == 0) {
        // An empty wrong book would only give the learner an empty sheet.
        setWindowTitle(kTitle + u" - 错题库中没有试题，无需练习"_s);
        return;
    }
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
    if (const SqliteHelper::WriteResult result = SelectorSupport::UpdateQuestionTables(&DriverHelper::ResetWrongTimes); !result) {
        WriteNotice::Tell(result);
        return;
    }
    setWindowTitle(SelectorSupport::TimedCaption(u"错题练习 - 清空做错累计次数成功 "_s));
}

void TfrmWrong::btnClearClick()
{
    if (const SqliteHelper::WriteResult result = SelectorSupport::UpdateQuestionTables(&DriverHelper::ClearAllIsWrong); !result) {
        WriteNotice::Tell(result);
        ShowWrongCount();
        return;
    }
    setWindowTitle(SelectorSupport::TimedCaption(u"错题练习 - 清空错题库成功 "_s));
    ShowWrongCount();
}
