#pragma once

#include <QLabel>
#include <QRect>

class QMovie;

// The floating box that shows a question's picture or animation stretched to
// its size. Dragging its 10-pixel border band resizes it from that side or
// corner; dragging its interior moves it within its parent.
class PictureBox final : public QLabel
{
    Q_OBJECT
public:
    // Ordered by column (left, middle, right), then by row (top, middle, bottom).
    enum class Zone { TopLeft, Left, BottomLeft, Top, Interior, Bottom, TopRight, Right, BottomRight };
    Q_ENUM(Zone)

    // Width in pixels of the border band that resizes instead of moving.
    static constexpr int kBorder = 10;
    static constexpr QSize kMinimumSize{40, 30};

    explicit PictureBox(QWidget *parent = nullptr);
    ~PictureBox() override;

    void setStillPicture(const QString &path);
    void setAnimation(const QString &path);
    void clearPicture();
    // The still picture, or the animation's current frame; null when empty.
    QPixmap currentPixmap() const;

    // pos is relative to the box's top-left corner.
    static Zone zoneAt(QPoint pos, QSize size);
    static Qt::CursorShape cursorFor(Zone zone);

signals:
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void MyMouseDown(QMouseEvent *event);
    void MyMouseMove(QMouseEvent *event);
    QRect draggedGeometry(QPoint delta) const;

    QMovie *m_movie = nullptr;
    bool m_dragging = false;
    Zone m_dragZone = Zone::Interior;
    QPoint m_pressGlobal;
    QRect m_pressGeometry;
};
