#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// A window's control by its object name. A control that is not there stops
// the run with its name: a renamed control is told, not met as a crash.
template<typename T>
T *FindControl(const QObject *window, const QString &name)
{
    T *found = window->findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}
