/*
 * Shows one search result in a non-modal window: the question text with the learner's star and
 * note, plus the question's picture. The picture floats in the bottom right of the scroll area's
 * viewport, and a left click on it opens a full-size view. The buttons do not load questions. Step
 * works out the target row from m_shownIndex, fCurrentRow and fTestCount, which the owner sets,
 * and emits rowRequested. ShowTestView is the only method that fills the window. An Escape key
 * press closes it.
 */
#include "ufrmTestView.h"

#include "LearnerNotes.h"
#include "PictureBox.h"
#include "SqliteHelper.h"
#include "TestSearch.h"
#include "ufrmBigPic.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The plain caption that lblMsg goes back to whenever a question is shown or a step succeeds. This
// clears an earlier "first question" or "last question" warning.
const QString kMsg = u"提示: "_s;


} // namespace

// Builds a fixed-height panel at the top, with the message and the two step buttons, and a scroll
// area below it that holds the wrapping question label.
TfrmTestView::TfrmTestView(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"frmTestView"_s);
    setWindowTitle(u"查看试题"_s);
    setModal(false);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);

    spnl1 = new QFrame(this);
    spnl1->setObjectName(u"spnl1"_s);
    spnl1->setFrameShape(QFrame::StyledPanel);
    spnl1->setFixedHeight(41);
    lblMsg = new QLabel(u"提示:"_s, spnl1);
    lblMsg->setObjectName(u"lblMsg"_s);
    QFont msgFont = lblMsg->font();
    msgFont.setPixelSize(16);
    lblMsg->setFont(msgFont);
    btnPrev = new QPushButton(u"上一题"_s, spnl1);
    btnPrev->setObjectName(u"btnPrev"_s);
    btnPrev->setFixedSize(100, 32);
    // With auto-default off, QDialog's default-button handling does not turn the Enter key into a
    // click on a step button.
    btnPrev->setAutoDefault(false);
    btnNext = new QPushButton(u"下一题"_s, spnl1);
    btnNext->setObjectName(u"btnNext"_s);
    btnNext->setFixedSize(100, 32);
    btnNext->setAutoDefault(false);
    auto *panelLayout = new QHBoxLayout(spnl1);
    panelLayout->setContentsMargins(8, 0, 4, 0);
    panelLayout->addWidget(lblMsg, 1);
    panelLayout->addWidget(btnPrev);
    panelLayout->addWidget(btnNext);

    sScrollBox1 = new QScrollArea(this);
    sScrollBox1->setObjectName(u"sScrollBox1"_s);
    // The label resizes with the viewport, so word wrap follows the window width instead of
    // growing sideways.
    sScrollBox1->setWidgetResizable(true);
    sScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lblTest = new QLabel;
    lblTest->setObjectName(u"lblTest"_s);
    lblTest->setWordWrap(true);
    lblTest->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text shows question text containing < or & exactly as stored, without reading it as
    // markup.
    lblTest->setTextFormat(Qt::PlainText);
    lblTest->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblTest->setMargin(8);
    QFont testFont = lblTest->font();
    testFont.setPixelSize(19);
    lblTest->setFont(testFont);
    QPalette palette = lblTest->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    lblTest->setPalette(palette);
    sScrollBox1->setWidget(lblTest);

    // The picture is a child of the scroll area, not of the scrolled label, so it does not scroll
    // with the text. PlacePicture is its only positioning.
    imgTest = new PictureBox(sScrollBox1);
    imgTest->setObjectName(u"imgTest"_s);
    imgTest->resize(200, 130);
    imgTest->setToolTip(u"点击看大图"_s);
    imgTest->setCursor(Qt::PointingHandCursor);
    imgTest->hide();
    // The picture stays put; a click on it opens the full-size view.
    imgTest->installEventFilter(this);
    // The scroll area's resizes are caught here so that the picture can be placed again against
    // the new viewport.
    sScrollBox1->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(spnl1);
    layout->addWidget(sScrollBox1, 1);
    resize(884, 562);

    connect(btnPrev, &QPushButton::clicked, this, &TfrmTestView::btnPrevClick);
    connect(btnNext, &QPushButton::clicked, this, &TfrmTestView::btnNextClick);
}

TfrmTestView::~TfrmTestView() = default;

void TfrmTestView::showEvent(QShowEvent *event)
{
    // The window is centred over its owner on the first show only. Later shows keep wherever the
    // learner moved it.
    if (!m_placed) {
        if (QWidget *owner = parentWidget())
            move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
        m_placed = true;
    }
    QDialog::showEvent(event);
    // The picture is placed after the base show, once the viewport has its final geometry.
    PlacePicture();
}

void TfrmTestView::keyPressEvent(QKeyEvent *event)
{
    FormKeyDown(event);
}

void TfrmTestView::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

// A press on the picture is swallowed, and it counts as a click only on a left-button release that
// is still inside the picture. Dragging off the picture cancels the click. Moves and double clicks
// are swallowed too, so they never reach the scroll area.
bool TfrmTestView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == sScrollBox1 && event->type() == QEvent::Resize)
        PlacePicture();
    if (watched == imgTest) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_pressPos = static_cast<QMouseEvent *>(event)->position().toPoint();
            return true;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
                && imgTest->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
                imgTestClick();
            return true;
        case QEvent::MouseMove:
        case QEvent::MouseButtonDblClick:
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmTestView::PlacePicture()
{
    // Bottom right of the visible area, clear of the scroll bars.
    const QRect area = sScrollBox1->viewport()->geometry();
    // With a viewport geometry whose right() is 860 and bottom() is 500, and a 200×130 picture,
    // the picture moves to (652, 362), 8 pixels in from the corner.
    imgTest->move(area.right() - imgTest->width() - 8, area.bottom() - imgTest->height() - 8);
    // The picture is raised so it stays above the viewport, which is a sibling created before it.
    imgTest->raise();
}

void TfrmTestView::ShowTestView(const QString &aTestID, const QString &aTableName, const TCurrentBank &bank)
{
    lblMsg->setText(kMsg);
    const TestSearch::Statement statement = TestSearch::QuestionStatement(aTableName, bank.ChapterTable, aTestID);
    // With no statement, or no matching row, the window keeps whatever it showed before. Only the
    // message line has been reset.
    if (statement.text.isEmpty())
        return;
    const SqliteTable row = SqliteHelper::GetTable(statement.text, kDataFile, statement.params);
    if (row.RowCount() == 0)
        return;
    // The learner's own star and note come with the question.
    QString text = TestSearch::ViewText(row);
    // Notes are looked up by table and numeric id. An id that is not a number converts to 0.
    const LearnerNotes::Entry notes = LearnerNotes::Of(aTableName, aTestID.toInt());
    if (notes.starred)
        text += u"\n★ 已收藏\n"_s;
    if (!notes.note.isEmpty())
        text += u"\n【我的笔记】"_s + notes.note + u'\n';
    lblTest->setText(text);
    ShowPicture(row.FieldAsString(u"PicName"_s).trimmed(), bank.PicPath);
    // The text wraps to the left of the picture, so none of it hides under it.
    lblTest->setContentsMargins(0, 0, imgTest->isVisible() ? imgTest->width() + 16 : 0, 0);
    // Each new question starts scrolled to the top left.
    sScrollBox1->verticalScrollBar()->setValue(0);
    sScrollBox1->horizontalScrollBar()->setValue(0);
}

void TfrmTestView::ShowPicture(const QString &picName, const QString &folder)
{
    // The picture is visible only when showQuestionPicture reports success. It is placed again
    // because its visibility and size may have changed.
    imgTest->setVisible(imgTest->showQuestionPicture(folder, picName));
    PlacePicture();
}

void TfrmTestView::imgTestClick()
{
    // No big view opens when there is no pixmap or when missingPicture() reports a missing file.
    if (imgTest->currentPixmap().isNull() || !imgTest->missingPicture().isEmpty())
        return;
    // The big-picture window is created on the first click and reused after that. It is owned by
    // this window.
    if (!m_bigPic)
        m_bigPic = new TfrmBigPic(this);
    m_bigPic->ShowPicture(imgTest->currentPixmap());
}

void TfrmTestView::btnPrevClick()
{
    Step(-1);
}

void TfrmTestView::btnNextClick()
{
    Step(+1);
}

// For example, with fTestCount 10 and the shown entry at model row 9, fCurrentRow becomes 10 and
// "next" only warns. If a new search left 5 rows, cleared the index, and fCurrentRow was still 8,
// current becomes 5, so "previous" asks for row 4. With no results, current is 0, and both
// directions only warn.
void TfrmTestView::Step(int delta)
{
    // Steps go from where the shown question stands in the list now.
    if (m_shownIndex.isValid())
        fCurrentRow = m_shownIndex.row() + 1;
    // A new search may have left fewer rows than the shown row number.
    const int current = qMin(fCurrentRow, fTestCount);
    if (delta < 0 && current <= 1) {
        lblMsg->setText(u"提示:  已经是第一题"_s);
        return;
    }
    if (delta > 0 && current >= fTestCount) {
        lblMsg->setText(u"提示:  已经是最后一题"_s);
        return;
    }
    lblMsg->setText(kMsg);
    fCurrentRow = current + delta;
    // fCurrentRow is updated before the emit, so it already names the requested row when the
    // receiver acts on it.
    emit rowRequested(fCurrentRow);
}
