#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>

// The program's message boxes. Tests switch on the test mode: boxes are then
// recorded and answered without being shown, so nothing blocks.
namespace DialogHelper {

// "完成", OK, information icon.
void ShowInfo(const QString &text);
// "确认", Yes and No, question icon; true when Yes was pressed. No is the
// default button unless yesByDefault (Enter then answers Yes).
bool AskConfirm(const QString &text, bool yesByDefault = false);
// "确认" with buttons in the program's own words (a standard button each, for
// the answer); defaultButton is also what Esc or closing the box gives.
QMessageBox::StandardButton AskChoice(const QString &text,
                                      const QList<std::pair<QMessageBox::StandardButton, QString>> &buttons,
                                      QMessageBox::StandardButton defaultButton);
// "提示", OK, information icon.
void ShowNotice(const QString &text);
// A plain box with the program's name as its title (failed statements).
void ShowMessage(const QString &text);
// The application's error box for failures that end a handler.
void ShowError(const QString &text);
// A warning box ("墨禾驾考") shown at most once per run for each topic, so a
// failure that repeats at every answer is told once. False when already told.
bool ShowOnce(const QString &topic, const QString &text);

struct ShownBox
{
    QString title;
    QString text;
};

// Test hook: while on, boxes are not shown but recorded; each box takes the next
// queued answer, or its default (OK, No) when none is queued. Switching it also
// forgets which ShowOnce topics were told.
void SetTestMode(bool on);
void AnswerNext(QMessageBox::StandardButton button);
QList<ShownBox> TakeShown();

} // namespace DialogHelper
