#include "ufrmCar.h"

#include "DialogHelper.h"
#include "GlobalHelper.h"
#include "PracticeHost.h"
#include "SqliteHelper.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmCar::TfrmCar(PracticeHost *host, QWidget *owner) : TfrmBase(owner), m_host(host)
{
    setObjectName(u"frmCar"_s);
    setWindowTitle(u"题库选择"_s);
    QFont font(u"Tahoma"_s);
    font.setPixelSize(16);
    setFont(font);

    rg1 = new QGroupBox(u"题库选择"_s, this);
    rg1->setObjectName(u"rg1"_s);
    rg1->setMinimumWidth(360);
    m_entries = new QVBoxLayout(rg1);
    m_entries->setSpacing(10);
    m_group = new QButtonGroup(this);

    btnOrder = new QPushButton(u"顺序练习"_s, this);
    btnOrder->setObjectName(u"btnOrder"_s);
    btnOrder->setMinimumSize(120, 40);
    btnRandom = new QPushButton(u"随机练习"_s, this);
    btnRandom->setObjectName(u"btnRandom"_s);
    btnRandom->setMinimumSize(120, 40);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOrder);
    buttons->addWidget(btnRandom);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rg1);
    layout->addLayout(buttons);

    connect(btnOrder, &QPushButton::clicked, this, &TfrmCar::btnOrderClick);
    connect(btnRandom, &QPushButton::clicked, this, &TfrmCar::btnRandomClick);
}

void TfrmCar::showEvent(QShowEvent *event)
{
    FormShow();
    TfrmBase::showEvent(event);
}

void TfrmCar::FormShow()
{
    for (QAbstractButton *entry : m_group->buttons()) {
        m_group->removeButton(entry);
        delete entry;
    }
    const QStringList sql{u" select *          "_s, u" from   vb_StatCar "_s, u" order  by id asc  "_s};
    SqliteTable table = SqliteHelper::GetTable(sql.join(u'\n'));
    for (int i = 0; !table.Eof(); ++i, table.Next()) {
        auto *entry = new QRadioButton(table.FieldAsString(u"Title"_s) + u"："_s + table.FieldAsString(u"Total"_s)
                                           + u" 题"_s,
                                       rg1);
        entry->setObjectName(u"rbCar%1"_s.arg(i + 1));
        m_group->addButton(entry, i);
        m_entries->addWidget(entry);
    }
    if (QAbstractButton *current = m_group->button(CurrentBank.CarID - 1))
        current->setChecked(true);
}

void TfrmCar::btnOrderClick()
{
    Choose(true);
}

void TfrmCar::btnRandomClick()
{
    Choose(false);
}

void TfrmCar::Choose(bool ordered)
{
    const int selected = m_group->checkedId();
    if (selected < 0) {
        // Only possible after a hand-edited bank id outside the catalogue.
        DialogHelper::ShowNotice(u"请先选择一个题库。"_s);
        return;
    }
    SetCurrentBank(selected + 1);
    m_host->StartWholeBankPractice(ordered);
    close();
}
