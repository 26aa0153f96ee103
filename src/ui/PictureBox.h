#pragma once

#include <QLabel>
#include <QRect>

class QMovie;
class QPainter;

// What a question's picture name stands for: "jpg" anywhere in it (any case)
// a still picture, otherwise "gif" an animation, otherwise no picture.
enum class PictureKind { None, Still, Animation };
PictureKind PictureKindOf(const QString &picName);
// A picture name is a plain file name: no folder part, nothing that could
// lead out of the picture folder.
bool IsPlainFileName(const QString &name);

// The floating box that shows a question's picture or animation stretched to
// its size, or a placeholder naming a picture that is missing. Dragging its
// 10-pixel border band resizes it from that side or corner; dragging its
// interior moves it within its parent.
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
    // Shows, in place of a picture, a placeholder saying that the picture
    // called name is missing, drawn at whatever size the box has.
    void setMissingPicture(const QString &name);
    void clearPicture();
    // Shows the picture picName of folder by its kind; a picture the
    // question names that is missing or unreadable shows the placeholder, a
    // name of no kind clears the box. True when the box shows something.
    bool showQuestionPicture(const QString &folder, const QString &picName);
    // The still picture, the animation's current frame or the placeholder;
    // null when empty.
    QPixmap currentPixmap() const;
    // The name the placeholder shows; empty while a picture (or nothing) is shown.
    QString missingPicture() const;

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
    void paintEvent(QPaintEvent *event) override;

private:
    void MyMouseDown(QMouseEvent *event);
    void MyMouseMove(QMouseEvent *event);
    QRect draggedGeometry(QPoint delta) const;
    void drawPlaceholder(QPainter &painter) const;

    QMovie *m_movie = nullptr;
    bool m_placeholder = false;
    QString m_missingName;
    bool m_dragging = false;
    Zone m_dragZone = Zone::Interior;
    QPoint m_pressGlobal;
    QRect m_pressGeometry;
};
