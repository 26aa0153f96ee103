#include "DialogHelper.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QSet>

using namespace Qt::StringLiterals;

namespace DialogHelper {

namespace {

struct TestHook
{
    bool on = false;
    QList<QMessageBox::StandardButton> answers;
    QList<ShownBox> shown;
    QSet<QString> toldTopics;
};

TestHook &hook()
{
    static TestHook instance;
    return instance;
}

QMessageBox::StandardButton ask(QMessageBox::Icon icon, const QString &title, const QString &text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    TestHook &h = hook();
    if (h.on) {
        h.shown << ShownBox{title, text};
        return h.answers.isEmpty() ? defaultButton : h.answers.takeFirst();
    }
    QMessageBox box(icon, title, text, buttons, QApplication::activeWindow());
    box.setDefaultButton(defaultButton);
    // Paths and addresses in a box can be selected and copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The program speaks Chinese whether or not Qt's translations are installed.
    if (QAbstractButton *yes = box.button(QMessageBox::Yes))
        yes->setText(u"是(&Y)"_s);
    if (QAbstractButton *no = box.button(QMessageBox::No))
        no->setText(u"否(&N)"_s);
    if (QAbstractButton *ok = box.button(QMessageBox::Ok))
        ok->setText(u"确定"_s);
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

QMessageBox::StandardButton AskChoice(const QString &text,
                                      const QList<std::pair<QMessageBox::StandardButton, QString>> &buttons,
                                      QMessageBox::StandardButton defaultButton)
{
    TestHook &h = hook();
    if (h.on) {
        h.shown << ShownBox{u"确认"_s, text};
        return h.answers.isEmpty() ? defaultButton : h.answers.takeFirst();
    }
    QMessageBox box(QMessageBox::Question, u"确认"_s, text, QMessageBox::NoButton, QApplication::activeWindow());
    for (const auto &[button, caption] : buttons)
        box.addButton(button)->setText(caption);
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(box.button(defaultButton));
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    return QMessageBox::StandardButton(box.exec());
}

void ShowInfo(const QString &text)
{
    ask(QMessageBox::Information, u"完成"_s, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool AskConfirm(const QString &text, bool yesByDefault)
{
    return ask(QMessageBox::Question, u"确认"_s, text, QMessageBox::Yes | QMessageBox::No,
               yesByDefault ? QMessageBox::Yes : QMessageBox::No)
           == QMessageBox::Yes;
}

void ShowNotice(const QString &text)
{
    ask(QMessageBox::Information, u"提示"_s, text, QMessageBox::Ok, QMessageBox::Ok);
}

void ShowMessage(const QString &text)
{
    ask(QMessageBox::NoIcon, u"墨禾驾考"_s, text, QMessageBox::Ok, QMessageBox::Ok);
}

void ShowError(const QString &text)
{
    ask(QMessageBox::Critical, u"墨禾驾考"_s, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool ShowOnce(const QString &topic, const QString &text)
{
    QSet<QString> &told = hook().toldTopics;
    if (told.contains(topic))
        return false;
    told.insert(topic);
    ask(QMessageBox::Warning, u"墨禾驾考"_s, text, QMessageBox::Ok, QMessageBox::Ok);
    return true;
}

void SetTestMode(bool on)
{
    hook() = TestHook{on, {}, {}, {}};
}

void AnswerNext(QMessageBox::StandardButton button)
{
    hook().answers << button;
}

QList<ShownBox> TakeShown()
{
    return std::exchange(hook().shown, {});
}

} // namespace DialogHelper
