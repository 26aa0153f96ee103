#pragma once

class QEvent;
class QObject;
class QWidget;

// The keys of an answering window (practice and exam): ← and → move, A–D and
// O answer. The window watches every key press of the application and asks
// here which ones are its own.
namespace AnswerKeys {

struct Press
{
    // The key to act on, 0 for none.
    int key = 0;
    // The window keeps the event from its controls: the sheet must not move
    // a second time, and a held-down letter answers only once.
    bool taken = false;
};

// What event means to window: a key press in window itself (not in a window
// it opened, not under a modal dialog), without Ctrl, Alt or Meta. Held down,
// ← and → repeat; a letter acts once. With heldKeysIdle, any other key held
// down is taken too and does nothing (the practice list is not raced through).
Press Read(const QWidget *window, QObject *watched, QEvent *event, bool heldKeysIdle = false);

} // namespace AnswerKeys
