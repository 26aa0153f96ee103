/*
 * A QLabel that shows a still picture, an animation or a drawn placeholder naming a missing
 * picture, and that the user can move or resize by dragging. showQuestionPicture picks
 * setStillPicture, setAnimation or clearPicture by the name's kind, and falls back to
 * setMissingPicture when nothing ended up shown. Each setter starts with clearPicture, so at most
 * one of pixmap, movie or placeholder is live. A press records the zone under the pointer, the
 * global press point and the starting geometry. Each move while dragging recomputes the geometry
 * from those three in draggedGeometry, and a release or double-click ends the drag.
 */
#include "PictureBox.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// 0, 1 or 2 for the near band, the middle and the far band of one axis.
int band(int coordinate, int length)
{
    // A coordinate on the band's edge counts as border: with length 100, 10 gives 0, 90 gives 2,
    // and 11 to 89 give 1.
    if (coordinate <= PictureBox::kBorder)
        return 0;
    if (coordinate >= length - PictureBox::kBorder)
        return 2;
    return 1;
}

} // namespace

PictureBox::PictureBox(QWidget *parent) : QLabel(parent)
{
    // Scaled contents stretch the picture, and each movie frame, to whatever size dragging gives
    // the box.
    setScaledContents(true);
    // Tracking delivers move events with no button held, so MyMouseMove can set the resize cursor
    // while hovering over the border band.
    setMouseTracking(true);
    setMinimumSize(kMinimumSize);
}

PictureBox::~PictureBox() = default;

void PictureBox::setStillPicture(const QString &path)
{
    clearPicture();
    QImageReader reader(path);
    // Applies the file's orientation metadata, so the picture shows upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // An unreadable file leaves the box empty; showQuestionPicture then sees a null pixmap and
    // shows the placeholder.
    if (!image.isNull())
        setPixmap(QPixmap::fromImage(image));
}

void PictureBox::setAnimation(const QString &path)
{
    clearPicture();
    auto *movie = new QMovie(path, QByteArray(), this);
    // An invalid movie is dropped at once, so m_movie stays null and currentPixmap falls back to
    // the label's empty pixmap.
    if (!movie->isValid()) {
        delete movie;
        return;
    }
    m_movie = movie;
    setMovie(m_movie);
    m_movie->start();
}

void PictureBox::setMissingPicture(const QString &name)
{
    clearPicture();
    // The flag switches paintEvent to drawPlaceholder and makes currentPixmap render a placeholder
    // image.
    m_placeholder = true;
    m_missingName = name;
    setAccessibleName(u"图片缺失："_s + name);
    update();
}

PictureKind PictureKindOf(const QString &picName)
{
    // These are substring tests, not extension tests: "a.gif.jpg" is Still because jpg is tested
    // first, and "a.png" is None.
    const QString name = picName.toLower();
    if (name.contains(u"jpg"_s))
        return PictureKind::Still;
    if (name.contains(u"gif"_s))
        return PictureKind::Animation;
    return PictureKind::None;
}

bool IsPlainFileName(const QString &name)
{
    // Rejecting separators, NUL, "." and ".." keeps folder + name inside folder.
    return !name.isEmpty() && name != u"."_s && name != u".."_s && !name.contains(u'/') && !name.contains(u'\\')
        && !name.contains(QChar(0));
}

bool PictureBox::showQuestionPicture(const QString &folder, const QString &picName)
{
    const PictureKind kind = PictureKindOf(picName);
    // Nothing is put between the two parts, so folder must already end with a separator.
    const QString path = folder + picName;
    const bool exists = IsPlainFileName(picName) && QFileInfo(path).isFile();
    if (exists && kind == PictureKind::Still)
        setStillPicture(path);
    else if (exists && kind == PictureKind::Animation)
        setAnimation(path);
    else
        clearPicture();
    // This catches both a missing file and one that exists but did not load. For example, "x.jpg"
    // absent gives a placeholder, while "x.png" gives an empty box and false.
    if (kind != PictureKind::None && currentPixmap().isNull())
        setMissingPicture(picName);
    return !currentPixmap().isNull();
}

void PictureBox::clearPicture()
{
    // clear() detaches the movie from the label before it is deleted.
    clear();
    delete m_movie;
    m_movie = nullptr;
    // Only the placeholder set the accessible name, so only then is it reset.
    if (m_placeholder) {
        m_placeholder = false;
        m_missingName.clear();
        setAccessibleName(QString());
    }
}

// Drawn at the box's size whenever it is painted: stretched, the text would be distorted.
void PictureBox::drawPlaceholder(QPainter &painter) const
{
    const QRect area = rect();
    painter.fillRect(area, QColor(0xf4, 0xf4, 0xf4));
    constexpr int frameWidth = 2;
    painter.setPen(QPen(QColor(0xc8, 0xc8, 0xc8), frameWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    // A pen of width 2 on a rectangle one pixel in lies on the outermost two pixels.
    painter.drawRect(QRectF(area).adjusted(1, 1, -1, -1));

    painter.setPen(QColor(0x50, 0x50, 0x50));
    painter.setFont(font());
    // A file name too long for a line is broken anywhere.
    QTextOption layout(Qt::AlignCenter);
    layout.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The text area sits 8 pixels in from each edge, clear of the 2-pixel frame.
    painter.drawText(QRectF(area.adjusted(8, 8, -8, -8)), u"图片缺失："_s + m_missingName, layout);
}

QPixmap PictureBox::currentPixmap() const
{
    if (m_movie)
        return m_movie->currentPixmap();
    if (m_placeholder) {
        // The pixmap is sized in device pixels and tagged with the ratio. At ratio 2, a 100×80 box
        // gives a 200×160 pixmap that still draws at 100×80.
        const qreal ratio = devicePixelRatioF();
        QPixmap placeholder(size() * ratio);
        placeholder.setDevicePixelRatio(ratio);
        QPainter painter(&placeholder);
        drawPlaceholder(painter);
        return placeholder;
    }
    return pixmap();
}

QString PictureBox::missingPicture() const
{
    return m_missingName;
}

PictureBox::Zone PictureBox::zoneAt(QPoint pos, QSize size)
{
    const int column = band(pos.x(), size.width());
    const int row = band(pos.y(), size.height());
    // column * 3 + row follows Zone's order. In a 100×100 box, (5, 50) gives 0 * 3 + 1 = Left,
    // (50, 50) gives 4 = Interior, and (95, 95) gives 8 = BottomRight.
    return static_cast<Zone>(column * 3 + row);
}

Qt::CursorShape PictureBox::cursorFor(Zone zone)
{
    switch (zone) {
    case Zone::TopLeft:
    case Zone::BottomRight:
        return Qt::SizeFDiagCursor;
    case Zone::TopRight:
    case Zone::BottomLeft:
        return Qt::SizeBDiagCursor;
    case Zone::Left:
    case Zone::Right:
        return Qt::SizeHorCursor;
    case Zone::Top:
    case Zone::Bottom:
        return Qt::SizeVerCursor;
    case Zone::Interior:
        break;
    }
    return Qt::ArrowCursor;
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    MyMouseDown(event);
}

void PictureBox::mouseMoveEvent(QMouseEvent *event)
{
    MyMouseMove(event);
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    event->accept();
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_dragging = false;
    event->accept();
    emit doubleClicked();
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    // With a placeholder the label itself holds nothing, so QLabel's painting is bypassed.
    if (!m_placeholder) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawPlaceholder(painter);
}

void PictureBox::MyMouseDown(QMouseEvent *event)
{
    // Every later move is computed from this snapshot, not from the previous move, so rounding
    // never accumulates.
    m_dragZone = zoneAt(event->position().toPoint(), size());
    m_pressGlobal = event->globalPosition().toPoint();
    m_pressGeometry = geometry();
    m_dragging = true;
    setCursor(cursorFor(m_dragZone));
    event->accept();
}

void PictureBox::MyMouseMove(QMouseEvent *event)
{
    event->accept();
    if (!m_dragging) {
        setCursor(cursorFor(zoneAt(event->position().toPoint(), size())));
        return;
    }
    // The delta is taken in global coordinates, because positions relative to the box shift as the
    // box moves under the pointer.
    const QRect target = draggedGeometry(event->globalPosition().toPoint() - m_pressGlobal);
    if (target != geometry())
        setGeometry(target);
}

// The geometry the box takes when the pointer has travelled delta since the
// press, kept inside the parent and no smaller than the minimum size.
QRect PictureBox::draggedGeometry(QPoint delta) const
{
    const QRect start = m_pressGeometry;
    const QWidget *owner = parentWidget();
    // Edges as exclusive coordinates: right = left + width.
    const int limitRight = owner ? owner->width() : std::numeric_limits<int>::max() / 2;
    const int limitBottom = owner ? owner->height() : std::numeric_limits<int>::max() / 2;
    const int limitLeft = owner ? 0 : std::numeric_limits<int>::min() / 2;
    const int limitTop = limitLeft;

    if (m_dragZone == Zone::Interior) {
        QRect moved = start.translated(delta);
        if (owner) {
            // In a parent 300 wide, a box 100 wide at x 150 dragged by +100 reaches 250 and is
            // clamped to 200. A box wider than its parent lands at 0.
            moved.moveLeft(std::max(0, std::min(moved.left(), limitRight - moved.width())));
            moved.moveTop(std::max(0, std::min(moved.top(), limitBottom - moved.height())));
        }
        return moved;
    }

    int left = start.x();
    int top = start.y();
    int right = start.x() + start.width();
    int bottom = start.y() + start.height();
    const int minWidth = minimumWidth();
    const int minHeight = minimumHeight();

    switch (m_dragZone) {
    case Zone::TopLeft:
    case Zone::Left:
    case Zone::BottomLeft:
        // std::clamp needs low ≤ high. Taking the min keeps that when right - minWidth is already
        // below the parent's edge: with right 30 and minWidth 40, left is pinned at -10. With left
        // 50, right 150 and delta -80, left becomes 0.
        left = std::clamp(left + delta.x(), std::min(limitLeft, right - minWidth), right - minWidth);
        break;
    case Zone::TopRight:
    case Zone::Right:
    case Zone::BottomRight:
        // The max keeps high ≥ low when the left edge already sits within minWidth of the parent's
        // right side.
        right = std::clamp(right + delta.x(), left + minWidth, std::max(limitRight, left + minWidth));
        break;
    default:
        break;
    }
    switch (m_dragZone) {
    case Zone::TopLeft:
    case Zone::Top:
    case Zone::TopRight:
        top = std::clamp(top + delta.y(), std::min(limitTop, bottom - minHeight), bottom - minHeight);
        break;
    case Zone::BottomLeft:
    case Zone::Bottom:
    case Zone::BottomRight:
        bottom = std::clamp(bottom + delta.y(), top + minHeight, std::max(limitBottom, top + minHeight));
        break;
    default:
        break;
    }
    return QRect(left, top, right - left, bottom - top);
}
