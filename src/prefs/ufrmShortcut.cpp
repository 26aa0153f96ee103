/*
 * Shows the hotkeys in a grid: the five answering keys in the left label–edit pair of columns and
 * the four option keys in the right pair, refilled from Settings on each show. The fields are
 * disabled and read-only, so the window only displays the keys and never changes them.
 */
#include "ufrmShortcut.h"

#include "GlobalHelper.h"
#include "PrefsWindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TfrmShortcut::TfrmShortcut(QWidget *owner) : TfrmBase(owner)
{
    setObjectName(u"frmShortcut"_s);
    setWindowTitle(u"快捷键"_s);
    QWidget *body = PrefsWindow::FixedBody(this, 431, 243);

    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(40, 24, 40, 24);
    grid->setHorizontalSpacing(8);
    // Column 2 holds nothing. Its 40-pixel minimum width is the gap between the left pair (columns
    // 0 and 1) and the right pair (columns 3 and 4).
    grid->setColumnMinimumWidth(2, 40);
    // Each call puts a right-aligned label in column and its 100-pixel edit in column + 1, so a
    // row and a starting column fully place one field.
    const auto field = [&](int row, int column, const QString &caption, const QString &name) {
        auto *label = new QLabel(caption, body);
        auto *edit = new QLineEdit(body);
        edit->setObjectName(name);
        edit->setFixedWidth(100);
        edit->setAlignment(Qt::AlignCenter);
        edit->setReadOnly(true);
        edit->setEnabled(false);
        label->setBuddy(edit);
        grid->addWidget(label, row, column, Qt::AlignRight);
        grid->addWidget(edit, row, column + 1);
        return edit;
    };
    edtHotkeyPreTest = field(0, 0, u"上一题："_s, u"edtHotkeyPreTest"_s);
    edtHotkeyNextTest = field(1, 0, u"下一题："_s, u"edtHotkeyNextTest"_s);
    edtHotkeySelectOK = field(2, 0, u"选好了："_s, u"edtHotkeySelectOK"_s);
    edtHotkeyRight = field(3, 0, u"对："_s, u"edtHotkeyRight"_s);
    edtHotkeyWrong = field(4, 0, u"错："_s, u"edtHotkeyWrong"_s);
    edtHotkeyA = field(0, 3, u"A："_s, u"edtHotkeyA"_s);
    edtHotkeyB = field(1, 3, u"B："_s, u"edtHotkeyB"_s);
    edtHotkeyC = field(2, 3, u"C："_s, u"edtHotkeyC"_s);
    edtHotkeyD = field(3, 3, u"D："_s, u"edtHotkeyD"_s);
}

void TfrmShortcut::showEvent(QShowEvent *event)
{
    FormShow();
    TfrmBase::showEvent(event);
}

void TfrmShortcut::FormShow()
{
    edtHotkeyPreTest->setText(Settings.HotkeyPreTest);
    edtHotkeyNextTest->setText(Settings.HotkeyNextTest);
    edtHotkeySelectOK->setText(Settings.HotkeySelectOK);
    edtHotkeyRight->setText(Settings.HotkeyRight);
    edtHotkeyWrong->setText(Settings.HotkeyWrong);
    edtHotkeyA->setText(Settings.HotkeyA);
    edtHotkeyB->setText(Settings.HotkeyB);
    edtHotkeyC->setText(Settings.HotkeyC);
    edtHotkeyD->setText(Settings.HotkeyD);
}
