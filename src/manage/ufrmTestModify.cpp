/*
 * Lets the user edit the questions of one chapter table, one question at a time, in a non-modal
 * maximised window. A chapter picked in TfrmTestModifySelectChapter arrives through SelectChapter,
 * which sets the table, the topic-count view and the picture folder. From then on every change of
 * the id box runs ShowTest, which reads that row and fills the text boxes, option ticks, 对/错,
 * topic boxes and picture. ModifyTest checks the fields, refuses a question text already used by
 * another row of the table, and updates the row whose id is on screen. Each load or write sets
 * m_countdown to 5, and a one-second timer empties the status title when it reaches zero, so a
 * message stays about five seconds.
 */
#include "ufrmTestModify.h"

#include "DialogHelper.h"
#include "GlobalHelper.h"
#include "Platform.h"
#include "SqliteHelper.h"
#include "WriteNotice.h"
#include "StringHelper.h"
#include "ufrmBigPic.h"
#include "ufrmTestModifySelectChapter.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace TestModifyLogic;

namespace {

// The status title with no message; tmrCleanMsgTimer puts it back when the countdown runs out.
const QString kStatusEmpty = u"操作提示: "_s;

// One caption per topic box, in letter order; the index of a caption is also the index into
// cbSpecial and into TopicTicks, so the order must not change.
const char *const kTopicCaptions[kTopicCount] = {
    "A.文字题", "B.图片题", "C.单选题", "D.多选题", "E.判断题", "F.选对的题", "G.选错的题", "H.手势题", "I.信号灯",
    "J.罚款题", "K.距离题", "L.速度题", "M.记分题", "N.时间题", "O.标志题", "P.酒驾题", "Q.动画题", "R.灯光题"};

// Scrolls back to the first line, so a long text from the previous question does not leave the new
// one shown at its old scroll position.
void showTop(QPlainTextEdit *box, const QString &text)
{
    box->setPlainText(text);
    box->moveCursor(QTextCursor::Start);
    box->verticalScrollBar()->setValue(0);
}

} // namespace

// The timer started here ticks every second for as long as the dialog lives, counting m_countdown
// down.
TfrmTestModify::TfrmTestModify(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"frmTestModify"_s);
    setWindowTitle(u"修改试题"_s);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setModal(false);
    setFont(QFont(u"Tahoma"_s, font().pointSize()));
    BuildWindow();
    setWindowState(Qt::WindowMaximized);

    tmrCleanMsg = new QTimer(this);
    tmrCleanMsg->setObjectName(u"tmrCleanMsg"_s);
    tmrCleanMsg->setInterval(1000);
    connect(tmrCleanMsg, &QTimer::timeout, this, &TfrmTestModify::tmrCleanMsgTimer);
    tmrCleanMsg->start();
}

// Stacks five groups: the id row, the question/analysis splitter, the options, the topic boxes
// with the picture, and the status with the buttons. The id box and the three buttons start
// disabled; SelectChapter and UpdateNavigation enable them later.
void TfrmTestModify::BuildWindow()
{
    // Id row.
    auto *grp4 = new QGroupBox(this);
    grp4->setObjectName(u"grp4"_s);
    grp4->setFixedHeight(55);
    auto *lbl2 = new QLabel(u"题号:"_s, grp4);
    lbl2->setObjectName(u"lbl2"_s);
    // Shows 1 but stays disabled; until a chapter is chosen FTableName is empty and ShowTest
    // ignores any change.
    edtTestID = new QLineEdit(u"1"_s, grp4);
    edtTestID->setObjectName(u"edtTestID"_s);
    edtTestID->setFixedWidth(80);
    edtTestID->setAlignment(Qt::AlignCenter);
    edtTestID->setEnabled(false);
    edtTestID->installEventFilter(this);
    auto *lbl1 = new QLabel(u"/"_s, grp4);
    lbl1->setObjectName(u"lbl1"_s);
    lblTotal = new QLabel(u"100"_s, grp4);
    lblTotal->setObjectName(u"lblTotal"_s);
    lblChapter = new QLabel(u"当前章节: （未选择）"_s, grp4);
    lblChapter->setObjectName(u"lblChapter"_s);
    btnSelectChapter = new QPushButton(u"选择修改章节"_s, grp4);
    btnSelectChapter->setObjectName(u"btnSelectChapter"_s);
    btnSelectChapter->setAutoDefault(false);
    chkAutoNext = new QCheckBox(u"修改成功显示下一题"_s, grp4);
    chkAutoNext->setObjectName(u"chkAutoNext"_s);
    auto *row4 = new QHBoxLayout(grp4);
    row4->addWidget(lbl2);
    row4->addWidget(edtTestID);
    row4->addWidget(lbl1);
    row4->addWidget(lblTotal);
    row4->addSpacing(30);
    row4->addWidget(lblChapter, 1);
    row4->addWidget(btnSelectChapter);
    row4->addSpacing(20);
    row4->addWidget(chkAutoNext);

    // Question and analysis, split by a draggable border.
    auto *grp2 = new QGroupBox(u"试题提问"_s);
    grp2->setObjectName(u"grp2"_s);
    mmoQuestion = new QPlainTextEdit(grp2);
    mmoQuestion->setObjectName(u"mmoQuestion"_s);
    mmoQuestion->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    (new QVBoxLayout(grp2))->addWidget(mmoQuestion);
    auto *grp3 = new QGroupBox(u"试题分析"_s);
    grp3->setObjectName(u"grp3"_s);
    mmoAnalysis = new QPlainTextEdit(grp3);
    mmoAnalysis->setObjectName(u"mmoAnalysis"_s);
    mmoAnalysis->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    (new QVBoxLayout(grp3))->addWidget(mmoAnalysis);
    auto *spltr1 = new QSplitter(Qt::Vertical, this);
    spltr1->setObjectName(u"spltr1"_s);
    spltr1->setHandleWidth(5);
    spltr1->setChildrenCollapsible(false);
    spltr1->addWidget(grp2);
    spltr1->addWidget(grp3);
    // The question pane starts at 105 pixels and the analysis gets the rest; stretch factor 1 on
    // the analysis makes it alone grow with the window.
    spltr1->setSizes({105, 400});
    spltr1->setStretchFactor(1, 1);

    // Options and answer.
    auto *gbOption = new QGroupBox(u"答案选项"_s, this);
    gbOption->setObjectName(u"gbOption"_s);
    gbOption->setFixedHeight(180);
    auto *options = new QGridLayout(gbOption);
    for (int i = 0; i < 4; ++i) {
        // i from 0 to 3 gives A to D, used as caption and in the object name, e.g. cbOptionC for i
        // = 2.
        const QString letter = QString(QChar(u'A' + i));
        cbOption[i] = new QCheckBox(letter, gbOption);
        cbOption[i]->setObjectName(u"cbOption"_s + letter);
        edOption[i] = new QLineEdit(gbOption);
        edOption[i]->setObjectName(u"edOption"_s + letter);
        options->addWidget(cbOption[i], i, 0);
        options->addWidget(edOption[i], i, 1, 1, 3);
        // The two answer forms exclude each other: ticking an option letter
        // clears 对/错, so a wrong tick can always be undone.
        connect(cbOption[i], &QCheckBox::clicked, this, [this](bool ticked) {
            if (ticked) {
                // Auto-exclusive radio buttons refuse to be unchecked while one of the group is
                // on, so exclusivity is turned off around setChecked(false) and restored
                // afterwards.
                rbtnRight->setAutoExclusive(false);
                rbtnWrong->setAutoExclusive(false);
                rbtnRight->setChecked(false);
                rbtnWrong->setChecked(false);
                rbtnRight->setAutoExclusive(true);
                rbtnWrong->setAutoExclusive(true);
            }
        });
    }
    rbtnRight = new QRadioButton(u"对"_s, gbOption);
    rbtnRight->setObjectName(u"rbtnRight"_s);
    rbtnWrong = new QRadioButton(u"错"_s, gbOption);
    rbtnWrong->setObjectName(u"rbtnWrong"_s);
    for (QRadioButton *judgement : {rbtnRight, rbtnWrong}) {
        // Clicking 对 or 错 unticks all four letter boxes.
        connect(judgement, &QRadioButton::clicked, this, [this] {
            for (QCheckBox *box : cbOption)
                box->setChecked(false);
        });
    }
    options->addWidget(rbtnRight, 4, 1);
    options->addWidget(rbtnWrong, 4, 2);
    options->setColumnStretch(3, 1);

    // Topic boxes in five columns, the picture at the right.
    auto *gbSpecial = new QGroupBox(u"专项分类"_s, this);
    gbSpecial->setObjectName(u"gbSpecial"_s);
    gbSpecial->setFixedHeight(150);
    auto *special = new QHBoxLayout(gbSpecial);
    auto *topics = new QGridLayout;
    for (int i = 0; i < kTopicCount; ++i) {
        cbSpecial[i] = new QCheckBox(QString::fromUtf8(kTopicCaptions[i]), gbSpecial);
        cbSpecial[i]->setObjectName(u"cbSpecial"_s + QChar(u'A' + i));
        // Four rows per column: index i goes to row i % 4 and column i / 4, so I (i = 8) lands at
        // row 0, column 2.
        topics->addWidget(cbSpecial[i], i % 4, i / 4);
    }
    // Q follows the picture: the program sets it, the user cannot.
    QCheckBox *cbSpecialQ = cbSpecial[u'Q' - u'A'];
    // 'Q' - 'A' is 16, the index of Q.动画题; transparent to the mouse and out of the focus chain,
    // the box can be toggled by neither click nor keyboard.
    cbSpecialQ->setAttribute(Qt::WA_TransparentForMouseEvents);
    cbSpecialQ->setFocusPolicy(Qt::NoFocus);
    special->addLayout(topics, 1);
    grp1 = new QGroupBox(u" 单击查看大图，右键打开图片"_s, gbSpecial);
    grp1->setObjectName(u"grp1"_s);
    grp1->setFixedWidth(260);
    imgTest = new QLabel(grp1);
    imgTest->setObjectName(u"imgTest"_s);
    imgTest->setScaledContents(true);
    imgTest->setAlignment(Qt::AlignCenter);
    imgTest->setMinimumSize(1, 1);
    // With Ignored size policies and scaled contents the picture is stretched to the label's area
    // instead of growing the label to the image's size.
    imgTest->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    imgTest->installEventFilter(this);
    auto *picLayout = new QVBoxLayout(grp1);
    picLayout->setContentsMargins(4, 4, 4, 4);
    picLayout->addWidget(imgTest);
    special->addWidget(grp1);
    mniShow = new QAction(u"打开图片"_s, this);
    mniShow->setObjectName(u"mniShow"_s);
    connect(mniShow, &QAction::triggered, this, &TfrmTestModify::mniShowClick);
    // A right-click on the group or the picture offers mniShow, which hands the file to
    // Platform::OpenUrl.
    for (QWidget *w : {static_cast<QWidget *>(grp1), static_cast<QWidget *>(imgTest)}) {
        w->setContextMenuPolicy(Qt::ActionsContextMenu);
        w->addAction(mniShow);
    }

    // Status and the three buttons.
    grpMsg = new QGroupBox(kStatusEmpty, this);
    grpMsg->setObjectName(u"grpMsg"_s);
    grpMsg->setFixedHeight(88);
    btnModify = new QPushButton(u"修  改"_s, grpMsg);
    btnModify->setObjectName(u"btnModify"_s);
    // As the default button, 修改 is pressed by Enter; the other two are kept from becoming default.
    btnModify->setDefault(true);
    btnPrev = new QPushButton(u"上一题"_s, grpMsg);
    btnPrev->setObjectName(u"btnPrev"_s);
    btnPrev->setAutoDefault(false);
    btnNext = new QPushButton(u"下一题"_s, grpMsg);
    btnNext->setObjectName(u"btnNext"_s);
    btnNext->setAutoDefault(false);
    auto *buttons = new QHBoxLayout(grpMsg);
    for (QPushButton *button : {btnModify, btnPrev, btnNext}) {
        button->setEnabled(false);
        button->setMinimumHeight(40);
        buttons->addWidget(button);
    }
    btnPrev->setFixedWidth(200);
    btnNext->setFixedWidth(200);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->addWidget(grp4);
    layout->addWidget(spltr1, 1);
    layout->addWidget(gbOption);
    layout->addWidget(gbSpecial);
    layout->addWidget(grpMsg);
    resize(1100, 760);

    connect(btnModify, &QPushButton::clicked, this, &TfrmTestModify::btnModifyClick);
    connect(btnPrev, &QPushButton::clicked, this, &TfrmTestModify::btnPrevClick);
    connect(btnNext, &QPushButton::clicked, this, &TfrmTestModify::btnNextClick);
    connect(btnSelectChapter, &QPushButton::clicked, this, &TfrmTestModify::btnSelectChapterClick);
    connect(edtTestID, &QLineEdit::textChanged, this, &TfrmTestModify::edtTestIDChange);
}

// Returning true swallows the event before the watched widget sees it.
bool TfrmTestModify::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtTestID && event->type() == QEvent::KeyPress) {
        // Only digits are typed into the id box; editing keys and shortcuts
        // (no printable text) pass.
        const QString text = static_cast<QKeyEvent *>(event)->text();
        // A key such as 'a' or '-' is printable and not a digit, so it is eaten; Backspace, arrows
        // and Ctrl shortcuts give empty or non-printable text and pass. Ctrl+V passes too, so
        // ShowTest still has to refuse non-numbers.
        if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isDigit())
            return true;
    }
    // A left press on the picture opens the big view and is consumed; right presses go on to the
    // actions context menu.
    if (watched == imgTest && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        imgTestClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Connected to the chooser's chapterChosen; an unknown subject/position leaves everything as it
// was. m_shownId goes back to 0 so no question counts as shown until ShowTest loads one, and
// because SetIdText blocks textChanged, ShowTest is called here directly.
void TfrmTestModify::SelectChapter(Subject subject, int position, const QString &title, int total)
{
    const std::optional<ChapterTarget> target = ChapterAt(subject, position);
    if (!target)
        return;
    FTableName = target->table;
    FViewTableName = target->specialView;
    // Ends in a slash so PictureFile can append the bare file name.
    FPicPath = GlobalHelper::DataDir() + u'/' + target->picFolder + u'/';
    m_total = total;
    m_shownId = 0;
    lblChapter->setText(u"当前章节: "_s + title);
    lblTotal->setText(QString::number(total));
    ClearFields();
    edtTestID->setEnabled(true);
    SetIdText(1);
    ShowTest();
    MyShowSpecialCounter();
    btnModify->setEnabled(true);
    btnModify->setText(u"修  改"_s);
}

// Empties every field and tick and the picture name; ShowPicture then drops the shown picture or
// animation.
void TfrmTestModify::ClearFields()
{
    mmoQuestion->clear();
    mmoAnalysis->clear();
    for (int i = 0; i < 4; ++i) {
        edOption[i]->clear();
        cbOption[i]->setChecked(false);
    }
    rbtnRight->setAutoExclusive(false);
    rbtnWrong->setAutoExclusive(false);
    rbtnRight->setChecked(false);
    rbtnWrong->setChecked(false);
    rbtnRight->setAutoExclusive(true);
    rbtnWrong->setAutoExclusive(true);
    for (QCheckBox *box : cbSpecial)
        box->setChecked(false);
    FPicName.clear();
    ShowPicture();
}

// An id of 0 or less shows an empty box. Unchanged text is left alone, and signals are blocked
// while writing, so setting the id never re-enters ShowTest.
void TfrmTestModify::SetIdText(int id)
{
    const QString text = id > 0 ? QString::number(id) : QString();
    if (edtTestID->text() == text)
        return;
    const QSignalBlocker block(edtTestID);
    edtTestID->setText(text);
}

void TfrmTestModify::SetStatus(const QString &text)
{
    grpMsg->setTitle(text);
}

// An empty or unparsable id counts as 0, so only 下一题 can be enabled; with no chapter chosen both
// stay off.
void TfrmTestModify::UpdateNavigation()
{
    const int id = ParseId(edtTestID->text()).value_or(0);
    const bool chosen = !FTableName.isEmpty();
    btnPrev->setEnabled(chosen && id > 1);
    btnNext->setEnabled(chosen && id < m_total);
}

void TfrmTestModify::edtTestIDChange()
{
    ShowTest();
}

// The bad text is read before SetIdText overwrites it with the id of the question still on screen,
// which is empty when none has been loaded yet because m_shownId is 0.
void TfrmTestModify::RefuseNotANumber()
{
    const QString text = edtTestID->text().trimmed();
    SetIdText(m_shownId);
    UpdateNavigation();
    m_countdown = 5;
    SetStatus(u"操作提示: 题号只能是数字"_s);
    DialogHelper::ShowNotice(u"题号只能是数字，“%1”不是题号。"_s.arg(StringHelper::Abbreviated(text)));
}

// When ParseId yields no id but the text still counts as a number, only the buttons are updated
// and the fields keep the previous question.
void TfrmTestModify::ShowTest()
{
    if (FTableName.isEmpty())
        return;
    bool isNumber = true;
    const std::optional<int> id = ParseId(edtTestID->text(), &isNumber);
    if (!isNumber) {
        RefuseNotANumber();
        return;
    }
    UpdateNavigation();
    if (!id)
        return;
    FTestID = *id;
    m_countdown = 5;

    SqliteTable row;
    try {
        // The id is bound as a parameter; only the table name, which comes from ChapterAt in
        // SelectChapter, is joined into the text. TestID repeats id under the column name read
        // below.
        row = SqliteHelper::GetTable(u" select  *, id as TestID \r\n from "_s + FTableName + u"\r\n where id = ? "_s,
                                     kDataFile, {FTestID});
    } catch (const SqliteError &error) {
        DialogHelper::ShowError(error.message());
        return;
    }
    // A missing row keeps the previous question's fields, and m_shownId still names it, so
    // ModifyTest refuses to write under the new id.
    if (row.RowCount() == 0) {
        SetStatus(u"操作提示: 不存在该题："_s + edtTestID->text().trimmed());
        return;
    }

    // Rewrites the box with the row's id, with signals blocked so no second load follows.
    SetIdText(row.FieldAsInteger(u"TestID"_s));
    // Clearing only after the row has been read means a failed query or a missing row leaves the
    // old screen untouched.
    ClearFields();
    showTop(mmoQuestion, Tidy(row.FieldAsString(u"Question"_s)));
    showTop(mmoAnalysis, Tidy(row.FieldAsString(u"Analysis"_s)));
    static const char *const kOptionColumns[] = {"OptionA", "OptionB", "OptionC", "OptionD"};
    for (int i = 0; i < 4; ++i)
        edOption[i]->setText(row.FieldAsString(QString::fromLatin1(kOptionColumns[i])));
    const AnswerTicks answer = TicksFromAnswer(row.FieldAsString(u"Answer"_s));
    cbOption[0]->setChecked(answer.a);
    cbOption[1]->setChecked(answer.b);
    cbOption[2]->setChecked(answer.c);
    cbOption[3]->setChecked(answer.d);
    // Radio buttons would untick each other; a stored "对错" shows both.
    rbtnRight->setAutoExclusive(false);
    rbtnWrong->setAutoExclusive(false);
    rbtnRight->setChecked(answer.right);
    rbtnWrong->setChecked(answer.wrong);
    rbtnRight->setAutoExclusive(true);
    rbtnWrong->setAutoExclusive(true);

    FPicName = row.FieldAsString(u"PicName"_s).trimmed();
    ShowPicture();

    const TestModifyLogic::TopicTicks ticks = TicksFromSpecial(row.FieldAsString(u"SpecialID"_s));
    for (int i = 0; i < kTopicCount; ++i)
        cbSpecial[i]->setChecked(ticks[i]);
    // Q is ticked from the picture name, overriding whatever SpecialID said for it.
    cbSpecial[u'Q' - u'A']->setChecked(IsAnimation(FPicName));
    // m_shownId is set only here, after a full load; ModifyTest writes to this id alone.
    m_shownId = FTestID;
    UpdateNavigation();
}

// Returns the full path only for an existing regular file in FPicPath, otherwise an empty string;
// e.g. "../x.png" or "a/b.png" is rejected before the file system is asked.
QString TfrmTestModify::PictureFile() const
{
    // A picture name is a file name: anything that could leave the folder is no picture.
    if (FPicName.isEmpty() || FPicName.contains(u'/') || FPicName.contains(u'\\') || FPicName.contains(u".."_s))
        return {};
    const QString path = FPicPath + FPicName;
    return QFileInfo(path).isFile() ? path : QString();
}

// The old movie is detached from the label before it is deleted, so the label never holds a
// deleted movie.
void TfrmTestModify::ShowPicture()
{
    if (m_movie) {
        imgTest->setMovie(nullptr);
        delete m_movie;
        m_movie = nullptr;
    }
    imgTest->clear();
    if (FPicName.isEmpty())
        return;
    const QString file = PictureFile();
    // Animations play through QMovie and stay in m_movie for imgTestClick; other pictures are read
    // once with their stored orientation applied. Any failure ends in the 找不到图片 text with the
    // name.
    if (!file.isEmpty() && IsAnimation(FPicName)) {
        auto *movie = new QMovie(file, QByteArray(), this);
        if (movie->isValid()) {
            m_movie = movie;
            imgTest->setMovie(m_movie);
            m_movie->start();
            return;
        }
        delete movie;
    } else if (!file.isEmpty()) {
        QImageReader reader(file);
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (!image.isNull()) {
            imgTest->setPixmap(QPixmap::fromImage(image));
            return;
        }
    }
    imgTest->setText(u"找不到图片：\n"_s + FPicName);
}

// Reads the topic boxes in index order, the form SpecialFromTicks takes.
TestModifyLogic::TopicTicks TfrmTestModify::TopicTicks() const
{
    TestModifyLogic::TopicTicks ticks{};
    for (int i = 0; i < kTopicCount; ++i)
        ticks[i] = cbSpecial[i]->isChecked();
    return ticks;
}

// Returns true only when the update was written; every refusal sets the status and shows a notice
// first.
bool TfrmTestModify::ModifyTest()
{
    if (FTableName.isEmpty())
        return false;
    m_countdown = 5;
    // Only the question on screen is written: after a missing or unfinished
    // id the fields still show another question.
    const std::optional<int> id = ParseId(edtTestID->text());
    if (!id || *id != m_shownId) {
        const QString reason = u"题号“%1”没有对应的试题，未修改。"_s.arg(edtTestID->text().trimmed());
        SetStatus(u"操作提示: "_s + reason);
        DialogHelper::ShowNotice(reason);
        return false;
    }

    QuestionFields fields;
    // Q is written as currently ticked, which ShowTest took from the picture name.
    fields.specialId = SpecialFromTicks(TopicTicks());
    fields.question = Tidy(mmoQuestion->toPlainText());
    for (int i = 0; i < 4; ++i)
        fields.options[i] = Tidy(edOption[i]->text());
    fields.answer = AnswerFromTicks({cbOption[0]->isChecked(), cbOption[1]->isChecked(), cbOption[2]->isChecked(),
                                     cbOption[3]->isChecked(), rbtnRight->isChecked(), rbtnWrong->isChecked()});
    fields.analysis = Tidy(mmoAnalysis->toPlainText());
    // The picture name is passed for Validate; the update below does not change PicName.
    fields.picName = FPicName;

    QString reason = Validate(fields);
    if (reason.isEmpty()) {
        try {
            // id <> ? excludes the row itself, so saving an unchanged question does not find
            // itself; a match names the other row's id in the message.
            const SqliteTable same = SqliteHelper::GetTable(
                u" select id from "_s + FTableName + u" where Question = ? and id <> ? limit 1 "_s, kDataFile,
                {fields.question, m_shownId});
            if (same.RowCount() > 0)
                reason = u"本章第%1题的提问与这道题相同，同一章节不能有两道相同的题。"_s.arg(same.FieldAsString(u"id"_s));
        } catch (const SqliteError &error) {
            DialogHelper::ShowError(error.message());
            return false;
        }
    }
    if (!reason.isEmpty()) {
        SetStatus(u"操作提示: 未修改，"_s + reason);
        DialogHelper::ShowNotice(u"未修改：\n"_s + reason);
        return false;
    }

    // Values are bound in the order of the placeholders: the eight fields, then the id.
    const QString sql = QStringList{u" update "_s + FTableName,
                                    u" set SpecialID = ?"_s,
                                    u" , Question = ?"_s,
                                    u" , OptionA = ?"_s,
                                    u" , OptionB = ?"_s,
                                    u" , OptionC = ?"_s,
                                    u" , OptionD = ?"_s,
                                    u" , Answer = ?"_s,
                                    u" , Analysis = ?"_s,
                                    u" where id = ?"_s}
                            .join(u"\r\n"_s);
    const QVariantList params{fields.specialId, fields.question, fields.options[0], fields.options[1],
                              fields.options[2], fields.options[3], fields.answer,     fields.analysis,
                              m_shownId};
    // On failure WriteNotice::Tell reports the result and the screen keeps the unsaved edits.
    if (const SqliteHelper::WriteResult result = SqliteHelper::UpdateSQL(sql, kDataFile, params); !result) {
        WriteNotice::Tell(result);
        return false;
    }

    SetStatus(u"操作提示:  修改成功（"_s + QTime::currentTime().toString(u"HH:mm:ss"_s) + u"）!"_s);
    MyShowSpecialCounter();
    // setText is not blocked here, so textChanged runs ShowTest for the next question; on the last
    // question nothing moves.
    if (chkAutoNext->isChecked() && m_shownId < m_total)
        edtTestID->setText(QString::number(m_shownId + 1)); // the change loads it
    return true;
}

// Relabels topic boxes from the view's rows in the order returned, first row to box A; fewer rows
// leave later boxes with their old text. Called after a chapter is chosen and after each save, so
// counts follow the edits.
void TfrmTestModify::MyShowSpecialCounter()
{
    if (FViewTableName.isEmpty())
        return;
    try {
        SqliteTable table = SqliteHelper::GetTable(u" select * \r\n from "_s + FViewTableName);
        for (int i = 0; i < kTopicCount && !table.Eof(); ++i, table.Next())
            cbSpecial[i]->setText(table.FieldAsString(u"Title"_s) + u"（"_s + table.FieldAsString(u"Total"_s)
                                  + u"题）"_s);
    } catch (const SqliteError &error) {
        DialogHelper::ShowError(error.message());
    }
}

void TfrmTestModify::btnModifyClick()
{
    ModifyTest();
}

// std::min pulls an id beyond the chapter back in: with 100 questions and 250 typed, 上一题 goes to
// 100.
void TfrmTestModify::btnPrevClick()
{
    const int id = ParseId(edtTestID->text()).value_or(0);
    if (id > 1)
        edtTestID->setText(QString::number(std::min(id - 1, m_total)));
}

// An empty box counts as 0, so 下一题 goes to question 1.
void TfrmTestModify::btnNextClick()
{
    const int id = ParseId(edtTestID->text()).value_or(0);
    if (id < m_total)
        edtTestID->setText(QString::number(id + 1));
}

// The chooser is made and connected once as a child of this dialog; later clicks only bring it
// forward.
void TfrmTestModify::btnSelectChapterClick()
{
    if (!m_chooser) {
        m_chooser = new TfrmTestModifySelectChapter(this);
        connect(m_chooser, &TfrmTestModifySelectChapter::chapterChosen, this, &TfrmTestModify::SelectChapter);
    }
    m_chooser->show();
    m_chooser->raise();
    m_chooser->activateWindow();
}

// For an animation the frame currently shown is passed; the big-picture window is made once and
// reused.
void TfrmTestModify::imgTestClick()
{
    const QPixmap picture = m_movie ? m_movie->currentPixmap() : imgTest->pixmap();
    if (picture.isNull())
        return;
    if (!m_bigPic)
        m_bigPic = new TfrmBigPic(this);
    m_bigPic->ShowPicture(picture);
}

void TfrmTestModify::mniShowClick()
{
    const QString file = PictureFile();
    if (!file.isEmpty())
        Platform::OpenUrl(QUrl::fromLocalFile(file));
}

// The status is cleared on the tick that reaches zero; m_countdown then keeps falling below zero,
// so nothing is cleared again until a load or write sets it back to 5.
void TfrmTestModify::tmrCleanMsgTimer()
{
    if (--m_countdown == 0)
        SetStatus(kStatusEmpty);
}
