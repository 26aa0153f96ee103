#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// Small pieces the exam windows share: their font and their drawn backgrounds.
namespace ExamUi {

// The exam's font at a pixel size: Tahoma where installed, else a family
// that has the Chinese glyphs.
QFont PixelFont(int pixels, bool bold = false);

// A label showing an SVG of the exam resources stretched over rect.
QLabel *Picture(const QString &name, const QString &svg, QWidget *parent, int x, int y, int width, int height);

// Puts the exam resources in reach; safe to call more than once.
void InitResources();

} // namespace ExamUi
