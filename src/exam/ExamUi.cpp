/*
 * Small helpers the exam windows share: a font with CJK fallbacks, a label that shows an SVG from
 * the exam resources at its own size, and a one-time registration of those resources.
 * InitResources has to run before Picture can load anything under :/exam/.
 */
#include "ExamUi.h"

#include "Platform.h"

#include <QLabel>

using namespace Qt::StringLiterals;

// Resources of a static library register only when asked to.
static void initExamResources()
{
    Q_INIT_RESOURCE(exam);
}

namespace ExamUi {

QFont PixelFont(int pixels, bool bold)
{
    QFont font;
    // Families are tried in this order, so a glyph that Tahoma lacks comes from the first listed
    // family that has it.
    font.setFamilies({u"Tahoma"_s, u"WenQuanYi Micro Hei"_s, u"Noto Sans CJK SC"_s});
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QLabel *Picture(const QString &name, const QString &svg, QWidget *parent, int x, int y, int width, int height)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(x, y, width, height);
    label->setPixmap(Platform::SvgPixmap(u":/exam/"_s + svg, QSize(width, height)));
    label->setScaledContents(true);
    return label;
}

void InitResources()
{
    // A function-local static runs its initialiser once, so the resource registration happens on
    // the first call only.
    static const bool done = [] {
        initExamResources();
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace ExamUi
