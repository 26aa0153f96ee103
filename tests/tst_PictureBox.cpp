/*
 * Tests PictureBox and TfrmBigPic. PictureBox is a widget that can be moved and resized by
 * dragging, shows still pictures and animations, and draws a placeholder naming a missing picture.
 * TfrmBigPic is the window that shows a picture at full size. zoneAt, cursorFor, PictureKindOf and
 * IsPlainFileName are checked as pure functions. Drags are driven by mouse events sent straight to
 * the box. Pictures are written to a temporary folder for each test, and the animation is built
 * from bytes in memory. The big-picture window is checked for its title bar buttons, its size and
 * centring on the available screen area, and the ways it closes.
 */
#include "PictureBox.h"
#include "ufrmBigPic.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMovie>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using Zone = PictureBox::Zone;

namespace {

// Mouse events go straight to the widget: QTest::mouseMove drops held buttons.
void sendMouse(QWidget *widget, QEvent::Type type, QPoint global, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    // The local position is mapped from the global point when the event is sent. So once the box
    // has moved under the mouse, the same global point gives a new local position, as it would on
    // screen.
    QMouseEvent event(type, widget->mapFromGlobal(QPointF(global)), QPointF(global), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// A 1×1 animation of two frames, white then black, a tenth of a second each.
QByteArray twoFrameGif()
{
    // Both frames use this same header, and only the image data after it differs. Here and below,
    // sizeof minus one drops the string literal's terminating zero.
    const char frameHeader[] = "\x21\xF9\x04\x00\x0A\x00\x00\x00" // graphic control: 10 cs delay
                               "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00"; // image at 0,0 size 1×1
    // Explicit lengths are needed because the bytes contain zeros, which would end a plain
    // C-string append early.
    QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
    gif.append("\xFF\xFF\xFF\x00\x00\x00", 6);
    gif.append(frameHeader, sizeof frameHeader - 1);
    gif.append("\x02\x02\x44\x01\x00", 5); // colour 0
    gif.append(frameHeader, sizeof frameHeader - 1);
    gif.append("\x02\x02\x4C\x01\x00", 5); // colour 1
    gif.append('\x3B');
    return gif;
}

// The smallest rectangle holding every pixel darker than mid-grey.
QRect inkBounds(const QImage &image)
{
    // Starts as a null QRect, and the union with the first dark pixel yields just that pixel. With
    // dark pixels at (3,4) and (7,5) the result is QRect(3,4,5,2). With no dark pixel the rect
    // stays null, so isEmpty() is true.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // Returns true only when the whole array was written.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class tst_PictureBox : public QObject
{
    Q_OBJECT

private slots:
    void zoneAt_data();
    void zoneAt();
    void cursorFor_data();
    void cursorFor();
    void dragChangesGeometry_data();
    void dragChangesGeometry();
    void doubleClick_emitsSignal();
    void pictures_loadAndClear();
    void missingPicture_drawsPlaceholderWithName_data();
    void missingPicture_drawsPlaceholderWithName();
    void missingPicture_followsSizeAndGivesWayToPictures();
    void questionPicture_byItsName_data();
    void questionPicture_byItsName();

    void bigPic_hasCaptionAndOnlyCloseButton();
    void bigPic_fitsScreenAndCentres_data();
    void bigPic_fitsScreenAndCentres();
    void bigPic_closes_data();
    void bigPic_closes();
};

void tst_PictureBox::zoneAt_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<Zone>("zone");

    // The box is 100×80: the far bands start at 90 and 70.
    QTest::newRow("origin") << QPoint(0, 0) << Zone::TopLeft;
    // The band on each side is 10 pixels and inclusive: x up to 10 is Left and x from W-10 is
    // Right, so x from 11 to 89 is Interior. The points at W and H, one past the last pixel, still
    // count as edges. Where two bands meet, the zone is a corner.
    QTest::newRow("top-left inner corner") << QPoint(10, 10) << Zone::TopLeft;
    QTest::newRow("left at 0") << QPoint(0, 40) << Zone::Left;
    QTest::newRow("left at 10") << QPoint(10, 40) << Zone::Left;
    QTest::newRow("interior at 11") << QPoint(11, 40) << Zone::Interior;
    QTest::newRow("interior at W-11") << QPoint(89, 40) << Zone::Interior;
    QTest::newRow("right at W-10") << QPoint(90, 40) << Zone::Right;
    QTest::newRow("right at W") << QPoint(100, 40) << Zone::Right;
    QTest::newRow("top at 0") << QPoint(50, 0) << Zone::Top;
    QTest::newRow("top at 10") << QPoint(50, 10) << Zone::Top;
    QTest::newRow("interior at 11 down") << QPoint(50, 11) << Zone::Interior;
    QTest::newRow("interior at H-11") << QPoint(50, 69) << Zone::Interior;
    QTest::newRow("bottom at H-10") << QPoint(50, 70) << Zone::Bottom;
    QTest::newRow("bottom at H") << QPoint(50, 80) << Zone::Bottom;
    QTest::newRow("top-right") << QPoint(90, 10) << Zone::TopRight;
    QTest::newRow("bottom-left") << QPoint(10, 70) << Zone::BottomLeft;
    QTest::newRow("bottom-right") << QPoint(90, 70) << Zone::BottomRight;
    QTest::newRow("far corner") << QPoint(100, 80) << Zone::BottomRight;
    QTest::newRow("inner corner") << QPoint(11, 11) << Zone::Interior;
}

void tst_PictureBox::zoneAt()
{
    QFETCH(QPoint, pos);
    QFETCH(Zone, zone);
    QCOMPARE(PictureBox::zoneAt(pos, QSize(100, 80)), zone);
}

void tst_PictureBox::cursorFor_data()
{
    QTest::addColumn<Zone>("zone");
    QTest::addColumn<Qt::CursorShape>("shape");

    // Opposite corners share a diagonal cursor. The edges get horizontal or vertical arrows, and
    // the interior gets the plain arrow.
    QTest::newRow("top-left") << Zone::TopLeft << Qt::SizeFDiagCursor;
    QTest::newRow("bottom-right") << Zone::BottomRight << Qt::SizeFDiagCursor;
    QTest::newRow("top-right") << Zone::TopRight << Qt::SizeBDiagCursor;
    QTest::newRow("bottom-left") << Zone::BottomLeft << Qt::SizeBDiagCursor;
    QTest::newRow("left") << Zone::Left << Qt::SizeHorCursor;
    QTest::newRow("right") << Zone::Right << Qt::SizeHorCursor;
    QTest::newRow("top") << Zone::Top << Qt::SizeVerCursor;
    QTest::newRow("bottom") << Zone::Bottom << Qt::SizeVerCursor;
    QTest::newRow("interior") << Zone::Interior << Qt::ArrowCursor;
}

void tst_PictureBox::cursorFor()
{
    QFETCH(Zone, zone);
    QFETCH(Qt::CursorShape, shape);
    QCOMPARE(PictureBox::cursorFor(zone), shape);
}

void tst_PictureBox::dragChangesGeometry_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("travel");
    QTest::addColumn<QRect>("geometry");

    // The box starts at (100,100) sized 200×150 in a 600×400 parent.
    QTest::newRow("interior moves") << QPoint(100, 75) << QPoint(30, 20) << QRect(130, 120, 200, 150);
    QTest::newRow("interior stays in parent") << QPoint(100, 75) << QPoint(-500, 900) << QRect(0, 250, 200, 150);
    QTest::newRow("lower edge grows height") << QPoint(100, 145) << QPoint(0, 40) << QRect(100, 100, 200, 190);
    QTest::newRow("left edge grows width") << QPoint(5, 75) << QPoint(-20, 7) << QRect(80, 100, 220, 150);
    QTest::newRow("top-left corner") << QPoint(3, 3) << QPoint(10, 10) << QRect(110, 110, 190, 140);
    QTest::newRow("right edge stops at parent") << QPoint(197, 75) << QPoint(1000, 0) << QRect(100, 100, 500, 150);
    QTest::newRow("corner stops at minimum") << QPoint(197, 147) << QPoint(-500, -500) << QRect(100, 100, 40, 30);
    QTest::newRow("top edge stops at minimum") << QPoint(100, 2) << QPoint(0, 500) << QRect(100, 220, 200, 30);
}

void tst_PictureBox::dragChangesGeometry()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, travel);
    QFETCH(QRect, geometry);

    QWidget parent;
    parent.resize(600, 400);
    auto *box = new PictureBox(&parent);
    box->setGeometry(100, 100, 200, 150);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));

    const QPoint start = box->mapToGlobal(press);
    // A move with no button held sets the cursor for the zone under the mouse before anything is
    // pressed.
    sendMouse(box, QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
    QCOMPARE(box->cursor().shape(), PictureBox::cursorFor(PictureBox::zoneAt(press, box->size())));

    sendMouse(box, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // A halfway step makes one drag span more than one move event. The expected rectangles depend
    // only on the total travel.
    sendMouse(box, QEvent::MouseMove, start + travel / 2, Qt::NoButton, Qt::LeftButton);
    sendMouse(box, QEvent::MouseMove, start + travel, Qt::NoButton, Qt::LeftButton);
    sendMouse(box, QEvent::MouseButtonRelease, start + travel, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(box->geometry(), geometry);

    // Released: moving on changes nothing.
    sendMouse(box, QEvent::MouseMove, start + travel + QPoint(15, 15), Qt::NoButton, Qt::NoButton);
    QCOMPARE(box->geometry(), geometry);
}

void tst_PictureBox::doubleClick_emitsSignal()
{
    PictureBox box;
    box.resize(200, 150);
    QSignalSpy doubleClicked(&box, &PictureBox::doubleClicked);
    // One double click must emit the signal exactly once.
    QTest::mouseDClick(&box, Qt::LeftButton, {}, QPoint(100, 75));
    QCOMPARE(doubleClicked.count(), 1);
}

void tst_PictureBox::pictures_loadAndClear()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString jpeg = dir.filePath(u"sign.jpg"_s);
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(jpeg, "JPG"));
    const QString gif = dir.filePath(u"turn.gif"_s);
    QVERIFY(writeFile(gif, twoFrameGif()));

    PictureBox box;
    // A still picture is shown with scaled contents at its own 64×48 size.
    box.setStillPicture(jpeg);
    QVERIFY(box.hasScaledContents());
    QCOMPARE(box.currentPixmap().size(), QSize(64, 48));

    // An animation replaces the still picture: the movie runs with both frames, and the current
    // pixmap is one 1×1 frame.
    box.setAnimation(gif);
    QVERIFY(box.movie());
    QCOMPARE(box.movie()->frameCount(), 2);
    QCOMPARE(box.movie()->state(), QMovie::Running);
    QCOMPARE(box.currentPixmap().size(), QSize(1, 1));

    box.clearPicture();
    QVERIFY(box.currentPixmap().isNull());
    QVERIFY(!box.movie());

    // Loading a file that is not there leaves nothing shown. These calls draw no placeholder; only
    // setMissingPicture and showQuestionPicture do.
    box.setStillPicture(dir.filePath(u"missing.jpg"_s));
    QVERIFY(box.currentPixmap().isNull());
    box.setAnimation(dir.filePath(u"missing.gif"_s));
    QVERIFY(box.currentPixmap().isNull());
}

// One rule for every window: "jpg" anywhere in the name (any case) is a
// still picture, else "gif" an animation; a name that could leave the picture
// folder, or a file that is not there, shows which picture is missing.
void tst_PictureBox::questionPicture_byItsName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind"); // PictureKind
    QTest::addColumn<bool>("plain");
    QTest::addColumn<QString>("shown"); // still, animation, missing, nothing
    const int none = int(PictureKind::None);
    const int still = int(PictureKind::Still);
    const int animation = int(PictureKind::Animation);
    // Only sign.jpg, turn.gif and x/sign.jpg are written. So "SIGN.JPG" and "jpg.gif" are classed
    // as still pictures yet expect the placeholder. "x/sign.jpg" exists but is not a plain name,
    // so it also shows as missing. A name of no known kind shows nothing at all.
    QTest::newRow("still") << u"sign.jpg"_s << still << true << u"still"_s;
    QTest::newRow("still, capitals") << u"SIGN.JPG"_s << still << true << u"missing"_s;
    QTest::newRow("animation") << u"turn.gif"_s << animation << true << u"animation"_s;
    QTest::newRow("jpg wins") << u"jpg.gif"_s << still << true << u"missing"_s;
    QTest::newRow("other kind") << u"sign.png"_s << none << true << u"nothing"_s;
    QTest::newRow("no name") << QString() << none << false << u"nothing"_s;
    QTest::newRow("dots inside a name") << u"a..b.jpg"_s << still << true << u"missing"_s;
    QTest::newRow("parent folder") << u"../sign.jpg"_s << still << false << u"missing"_s;
    QTest::newRow("sub-folder") << u"x/sign.jpg"_s << still << false << u"missing"_s;
    QTest::newRow("backslash") << u"x\\sign.jpg"_s << still << false << u"missing"_s;
    QTest::newRow("dot dot") << u".."_s << none << false << u"nothing"_s;
}

void tst_PictureBox::questionPicture_byItsName()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(bool, plain);
    QFETCH(QString, shown);
    QCOMPARE(int(PictureKindOf(name)), kind);
    QCOMPARE(IsPlainFileName(name), plain);

    QTemporaryDir dir;
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(dir.filePath(u"sign.jpg"_s), "JPG"));
    QVERIFY(writeFile(dir.filePath(u"turn.gif"_s), twoFrameGif()));
    QVERIFY(QDir(dir.path()).mkdir(u"x"_s));
    QVERIFY(image.save(dir.filePath(u"x/sign.jpg"_s), "JPG"));

    PictureBox box;
    // The folder is passed with its trailing slash. The result is true whenever anything is shown,
    // the missing-picture placeholder included.
    const bool something = box.showQuestionPicture(dir.path() + u'/', name);
    QCOMPARE(something, shown != u"nothing"_s);
    if (shown == u"still")
        QCOMPARE(box.currentPixmap().size(), QSize(64, 48));
    else if (shown == u"animation")
        QVERIFY(box.movie());
    else if (shown == u"missing")
        QCOMPARE(box.missingPicture(), name);
    else
        QVERIFY(box.currentPixmap().isNull());
}

void tst_PictureBox::missingPicture_drawsPlaceholderWithName_data()
{
    QTest::addColumn<QSize>("boxSize");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("wraps");

    // The same name length fits on one line in 300 pixels but must wrap in 140.
    QTest::newRow("short name on one line") << QSize(300, 160) << u"sign12.jpg"_s << false;
    QTest::newRow("long name wraps") << QSize(140, 160) << u"km4_night_meeting_far_lights_0001.jpg"_s << true;
}

void tst_PictureBox::missingPicture_drawsPlaceholderWithName()
{
    QFETCH(QSize, boxSize);
    QFETCH(QString, name);
    QFETCH(bool, wraps);

    PictureBox box;
    box.resize(boxSize);
    box.setMissingPicture(name);
    QCOMPARE(box.missingPicture(), name);
    QCOMPARE(box.accessibleName(), u"图片缺失："_s + name);

    const QPixmap placeholder = box.currentPixmap();
    QVERIFY(!placeholder.isNull());
    // The placeholder matches the box in device-independent pixels. It is scaled back to the box
    // size so that the pixel checks below use box coordinates at any device pixel ratio.
    QCOMPARE(placeholder.deviceIndependentSize().toSize(), boxSize);
    const QImage image = placeholder.toImage().scaled(boxSize);
    // On screen the box shows just what it hands on to the full-size window.
    QCOMPARE(box.grab().toImage().convertToFormat(QImage::Format_RGB32),
             placeholder.toImage().convertToFormat(QImage::Format_RGB32));

    // A light grey frame round a lighter inside.
    for (const QPoint edge : {QPoint(0, boxSize.height() / 2), QPoint(boxSize.width() / 2, 0),
                              QPoint(boxSize.width() - 1, boxSize.height() / 2)}) {
        const QColor frame = image.pixelColor(edge);
        QVERIFY2(frame.red() == frame.green() && frame.green() == frame.blue() && frame.red() >= 160
                     && frame.red() < 240,
                 qPrintable(frame.name()));
    }
    // A pixel three rows in must be lighter than the corner pixel, which lies on the frame.
    QVERIFY(qGray(image.pixel(boxSize.width() / 2, 3)) > image.pixelColor(0, 0).red());

    // The text: dark, inside the frame, centred both ways, wrapped when too wide.
    const QRect ink = inkBounds(image);
    QVERIFY(!ink.isEmpty());
    // All dark pixels must lie at least 2 pixels inside the box and be centred within 3 pixels
    // both ways.
    QVERIFY(QRect(QPoint(2, 2), boxSize - QSize(4, 4)).contains(ink));
    QVERIFY2(qAbs(ink.center().x() - boxSize.width() / 2) <= 3, qPrintable(u"%1"_s.arg(ink.center().x())));
    QVERIFY2(qAbs(ink.center().y() - boxSize.height() / 2) <= 3, qPrintable(u"%1"_s.arg(ink.center().y())));
    const int lineHeight = box.fontMetrics().height();
    // Ink taller than one line of the box's font means the name was wrapped.
    QVERIFY2((ink.height() > lineHeight) == wraps,
             qPrintable(u"ink %1 px high, lines %2 px"_s.arg(ink.height()).arg(lineHeight)));

    // The name is part of what is drawn.
    PictureBox other;
    other.resize(boxSize);
    other.setMissingPicture(name + u'x');
    QVERIFY(other.currentPixmap().toImage() != placeholder.toImage());
}

void tst_PictureBox::missingPicture_followsSizeAndGivesWayToPictures()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString jpeg = dir.filePath(u"sign.jpg"_s);
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(jpeg, "JPG"));

    PictureBox box;
    box.resize(200, 100);
    box.setMissingPicture(u"a.jpg"_s);
    // Drawn afresh at the new size rather than stretched.
    box.resize(320, 180);
    QCOMPARE(box.currentPixmap().deviceIndependentSize().toSize(), QSize(320, 180));
    const QRect ink = inkBounds(box.currentPixmap().toImage());
    QVERIFY(qAbs(ink.center().x() - 160) <= 3);

    // A real picture clears the missing name and the accessible name. Resizing the box afterwards
    // leaves the picture's pixmap at 64×48.
    box.setStillPicture(jpeg);
    QCOMPARE(box.currentPixmap().size(), QSize(64, 48));
    QVERIFY(box.missingPicture().isEmpty());
    QVERIFY(box.accessibleName().isEmpty());
    box.resize(200, 100);
    QCOMPARE(box.currentPixmap().size(), QSize(64, 48));

    box.setMissingPicture(u"b.gif"_s);
    // clearPicture removes a placeholder too, along with its name.
    box.clearPicture();
    QVERIFY(box.currentPixmap().isNull());
    QVERIFY(box.missingPicture().isEmpty());
    QVERIFY(box.accessibleName().isEmpty());
}

void tst_PictureBox::bigPic_hasCaptionAndOnlyCloseButton()
{
    TfrmBigPic window;
    // The title bar offers the system menu and the close button only. The picture label does not
    // scale its contents.
    QCOMPARE(window.windowTitle(), u"图片原图"_s);
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
    auto *picture = window.findChild<QLabel *>(u"imgBig"_s);
    QVERIFY(picture);
    QVERIFY(!picture->hasScaledContents());
}

void tst_PictureBox::bigPic_fitsScreenAndCentres_data()
{
    QTest::addColumn<QSize>("picture");

    QTest::newRow("small") << QSize(200, 100);
    QTest::newRow("larger than the screen") << QSize(5000, 4000);
}

void tst_PictureBox::bigPic_fitsScreenAndCentres()
{
    QFETCH(QSize, picture);
    QPixmap pixmap(picture);
    pixmap.fill(Qt::blue);

    TfrmBigPic window;
    window.ShowPicture(pixmap);
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QRect available = window.screen()->availableGeometry();
    const QRect outer = window.frameGeometry();
    // The frame is the difference between the outer and inner sizes. The outer size is the picture
    // plus the frame, limited to the available area. The window is centred using integer halves of
    // the space left over. Even when a 5000×4000 picture makes the window smaller than that, the
    // label's pixmap keeps the picture's full size.
    const QSize frame = outer.size() - window.size();
    // The inside is the picture, with no band under it.
    const QSize wanted = picture + frame;
    QCOMPARE(outer.size(), wanted.boundedTo(available.size()));
    QCOMPARE(outer.topLeft(), available.topLeft()
                                  + QPoint((available.width() - outer.width()) / 2,
                                           (available.height() - outer.height()) / 2));
    QCOMPARE(window.findChild<QLabel *>(u"imgBig"_s)->pixmap().size(), picture);
}

void tst_PictureBox::bigPic_closes_data()
{
    QTest::addColumn<bool>("byClick");

    QTest::newRow("escape") << false;
    QTest::newRow("click on the picture") << true;
}

void tst_PictureBox::bigPic_closes()
{
    QFETCH(bool, byClick);
    QPixmap pixmap(120, 90);
    pixmap.fill(Qt::green);

    TfrmBigPic window;
    window.ShowPicture(pixmap);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Escape or a click on the picture must hide the window.
    if (byClick)
        QTest::mouseClick(window.findChild<QLabel *>(u"imgBig"_s), Qt::LeftButton, {}, QPoint(60, 45));
    else
        QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isVisible());

    // Shown again, the same window comes back.
    window.ShowPicture(pixmap);
    QVERIFY(window.isVisible());
}

// Widgets are created and shown here, so a full application object is needed.
QTEST_MAIN(tst_PictureBox)
#include "tst_PictureBox.moc"
