#include "PictureBox.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QMovie>

#include <algorithm>
#include <limits>

namespace {

// 0, 1 or 2 for the near band, the middle and the far band of one axis.
int band(int coordinate, int length)
{
    if (coordinate <= PictureBox::kBorder)
        return 0;
    if (coordinate >= length - PictureBox::kBorder)
        return 2;
    return 1;
}

} // namespace

PictureBox::PictureBox(QWidget *parent) : QLabel(parent)
{
    setScaledContents(true);
    setMouseTracking(true);
    setMinimumSize(kMinimumSize);
}

PictureBox::~PictureBox() = default;

void PictureBox::setStillPicture(const QString &path)
{
    clearPicture();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (!image.isNull())
        setPixmap(QPixmap::fromImage(image));
}

void PictureBox::setAnimation(const QString &path)
{
    clearPicture();
    auto *movie = new QMovie(path, QByteArray(), this);
    if (!movie->isValid()) {
        delete movie;
        return;
    }
    m_movie = movie;
    setMovie(m_movie);
    m_movie->start();
}

void PictureBox::clearPicture()
{
    clear();
    delete m_movie;
    m_movie = nullptr;
}

QPixmap PictureBox::currentPixmap() const
{
    if (m_movie)
        return m_movie->currentPixmap();
    return pixmap();
}

PictureBox::Zone PictureBox::zoneAt(QPoint pos, QSize size)
{
    const int column = band(pos.x(), size.width());
    const int row = band(pos.y(), size.height());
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

void PictureBox::MyMouseDown(QMouseEvent *event)
{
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
        left = std::clamp(left + delta.x(), std::min(limitLeft, right - minWidth), right - minWidth);
        break;
    case Zone::TopRight:
    case Zone::Right:
    case Zone::BottomRight:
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
