/*
 * Provides the shared pieces of the preference windows: a zero-margin outer layout around one
 * fixed-size body with the 15-pixel Tahoma font, and the caption shown after a setting is written.
 */
#include "PrefsWindow.h"

#include <QLocale>
#include <QTime>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace PrefsWindow {

QWidget *FixedBody(QWidget *window, int width, int height)
{
    QFont font(u"Tahoma"_s);
    font.setPixelSize(15);
    window->setFont(font);
    // Zero margins make the window's client area exactly the body's width and height.
    auto *outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *body = new QWidget(window);
    body->setObjectName(u"pnlBody"_s);
    body->setFixedSize(width, height);
    outer->addWidget(body);
    return body;
}

QString SavedCaption(const QString &title, bool written)
{
    if (!written)
        return title;
    return title + u"  修改成功 "_s + QLocale().toString(QTime::currentTime(), QLocale::LongFormat);
}

} // namespace PrefsWindow
