#include "AnswerKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace AnswerKeys {

Press Read(const QWidget *window, QObject *watched, QEvent *event, bool heldKeysIdle)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return {};
    if (static_cast<QWidget *>(watched)->window() != window || QApplication::activeModalWidget())
        return {};
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        return {key->key(), true};
    case Qt::Key_A:
    case Qt::Key_B:
    case Qt::Key_C:
    case Qt::Key_D:
    case Qt::Key_O:
        return {key->isAutoRepeat() ? 0 : key->key(), true};
    default:
        return {0, heldKeysIdle && key->isAutoRepeat()};
    }
}

} // namespace AnswerKeys
