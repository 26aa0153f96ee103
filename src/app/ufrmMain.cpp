#include "ufrmMain.h"

#include "AnswerKeys.h"
#include "AnswerSheet.h"
#include "BankAccess.h"
#include "ClearMemoryHelper.h"
#include "DialogHelper.h"
#include "DriverHelper.h"
#include "ExamJournal.h"
#include "GlobalHelper.h"
#include "IniHelper.h"
#include "LearnerNotes.h"
#include "PictureBox.h"
#include "Platform.h"
#include "QuestionFontDialog.h"
#include "SelectorSupport.h"
#include "RebuiltBank.h"
#include "SoundPack.h"
#include "SpeechEngine.h"
#include "VoiceSettings.h"
#include "SqliteHelper.h"
#include "mohe_config.h"
#include "ufrmBigPic.h"
#include "ufrmCar.h"
#include "ufrmChapter.h"
#include "ufrmSpecial.h"
#include "ufrmUndo.h"
#include "ufrmWrong.h"
#include "ufrmCustom.h"
#include "ufrmShortcut.h"
#include "ufrmSoftInfo.h"
#include "ufrmTestImport.h"
#include "ufrmTestModify.h"
#include "ufrmTestSearch.h"
#include "ufrmTestUpgrade.h"
#include "ufrmNotice.h"
#include "ufrmScoreManage.h"
#include "ufrmStudyReport.h"
#include "ufrmVoice.h"
#include "WriteNotice.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollArea>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRowHeight = 35;

QFont pixelFont(int pixels, bool bold)
{
    QFont font(u"Tahoma"_s);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent, const QFont &font)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFont(font);
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumHeight(36);
    return button;
}

QWidget *makeRow(const QString &name, QWidget *parent, const QList<QPushButton *> &buttons)
{
    auto *row = new QWidget(parent);
    row->setObjectName(name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (QPushButton *button : buttons) {
        button->setParent(row);
        layout->addWidget(button);
    }
    return row;
}


} // namespace

// Resources of a static library register only when asked to.
static void initIconResources()
{
    Q_INIT_RESOURCE(icons);
}

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    initIconResources();
    setWindowIcon(QIcon(Platform::SvgPixmap(u":/icons/mohe-jiakao.svg"_s, QSize(64, 64))));
    setObjectName(u"frmMain"_s);
    setWindowTitle(u"墨禾驾考"_s);
    resize(1012, 692);
    CreateControls();
    CreateMenus();
    FormCreate();
    ClearQuestionArea();
}

TfrmMain::~TfrmMain()
{
    qApp->removeEventFilter(this);
}

void TfrmMain::CreateControls()
{
    const QFont answerFont = pixelFont(23, true);
    const QFont toolFont = pixelFont(13, false);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    lblCarTitle = new QLabel(central);
    lblCarTitle->setObjectName(u"lblCarTitle"_s);
    lblCarTitle->setFont(pixelFont(23, true));
    lblCarTitle->setStyleSheet(u"color: red;"_s);
    lblCarTitle->setContentsMargins(10, 5, 10, 5);
    // The running tally sits at the right end of the title line.
    lblTally = new QLabel(central);
    lblTally->setObjectName(u"lblTally"_s);
    lblTally->setFont(pixelFont(15, false));
    lblTally->setContentsMargins(10, 5, 12, 5);
    auto *titleLine = new QHBoxLayout;
    titleLine->addWidget(lblCarTitle, 1);
    titleLine->addWidget(lblTally, 0, Qt::AlignRight | Qt::AlignVCenter);
    layout->addLayout(titleLine);

    spl1 = new QSplitter(Qt::Vertical, central);
    spl1->setObjectName(u"spl1"_s);
    spl1->setHandleWidth(10);
    spl1->setChildrenCollapsible(false);
    spl1->setStyleSheet(u"QSplitter::handle { background: #b8e6b8; }"_s);
    layout->addWidget(spl1, 1);

    // Upper part: question with the floating picture, then the answer area.
    auto *upper = new QWidget(spl1);
    auto *upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->setSpacing(0);

    pnlQuestion = new QWidget(upper);
    pnlQuestion->setObjectName(u"pnlQuestion"_s);
    auto *questionLayout = new QVBoxLayout(pnlQuestion);
    questionLayout->setContentsMargins(10, 5, 10, 5);
    // The question scrolls when a large font makes it longer than its room.
    scrQuestion = new QScrollArea(pnlQuestion);
    scrQuestion->setObjectName(u"scrQuestion"_s);
    scrQuestion->setWidgetResizable(true);
    scrQuestion->setFrameShape(QFrame::NoFrame);
    scrQuestion->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrQuestion->viewport()->setAutoFillBackground(false);
    lblQuestion = new QLabel(scrQuestion);
    lblQuestion->setObjectName(u"lblQuestion"_s);
    lblQuestion->setWordWrap(true);
    lblQuestion->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblQuestion->setTextFormat(Qt::PlainText);
    lblQuestion->setToolTip(u"单击：开始朗读试题"_s);
    QPalette questionPalette = lblQuestion->palette();
    questionPalette.setColor(QPalette::WindowText, Qt::blue);
    lblQuestion->setPalette(questionPalette);
    lblQuestion->setAutoFillBackground(false);
    scrQuestion->setWidget(lblQuestion);
    questionLayout->addWidget(scrQuestion);
    upperLayout->addWidget(pnlQuestion, 1);

    imgTest = new PictureBox(pnlQuestion);
    imgTest->setObjectName(u"imgTest"_s);
    imgTest->resize(351, 170);
    imgTest->hide();
    connect(imgTest, &PictureBox::doubleClicked, this, &TfrmMain::imgTestDblClick);

    gbAnswerArea = new QGroupBox(upper);
    gbAnswerArea->setObjectName(u"gbAnswerArea"_s);
    gbAnswerArea->setFixedHeight(125);
    auto *area = new QGridLayout(gbAnswerArea);
    area->setContentsMargins(8, 4, 8, 4);
    area->setHorizontalSpacing(12);

    const QFont blankFont = pixelFont(18, false);
    lbl1 = new QLabel(u"您的答案:________"_s, gbAnswerArea);
    lbl1->setObjectName(u"lbl1"_s);
    lbl1->setFont(blankFont);
    lbl2 = new QLabel(u"正确答案:________"_s, gbAnswerArea);
    lbl2->setObjectName(u"lbl2"_s);
    lbl2->setFont(blankFont);
    lblUserAnswer = new QLabel(gbAnswerArea);
    lblUserAnswer->setObjectName(u"lblUserAnswer"_s);
    lblUserAnswer->setFont(pixelFont(27, true));
    lblAnswer = new QLabel(gbAnswerArea);
    lblAnswer->setObjectName(u"lblAnswer"_s);
    lblAnswer->setFont(pixelFont(27, true));
    lblAnswer->setStyleSheet(u"color: green;"_s);
    // The answers sit over the blanks of their captions.
    area->addWidget(lbl1, 0, 0);
    area->addWidget(lbl2, 1, 0);
    for (const auto &[caption, answer] : {std::pair{lbl1, lblUserAnswer}, std::pair{lbl2, lblAnswer}}) {
        answer->setParent(caption);
        const QFontMetrics metrics(caption->font());
        const int blankStart = metrics.horizontalAdvance(caption->text().section(u':', 0, 0) + u':');
        answer->setGeometry(blankStart, 0, metrics.horizontalAdvance(u"________"_s), caption->sizeHint().height());
        answer->setAlignment(Qt::AlignCenter);
        caption->setMinimumHeight(answer->sizeHint().height());
        answer->setFixedHeight(caption->minimumHeight());
    }

    imgRight = new QLabel(gbAnswerArea);
    imgRight->setObjectName(u"imgRight"_s);
    imgRight->setFixedSize(32, 32);
    imgRight->setPixmap(Platform::SvgPixmap(u":/icons/right.svg"_s, QSize(32, 32)));
    imgWrong = new QLabel(gbAnswerArea);
    imgWrong->setObjectName(u"imgWrong"_s);
    imgWrong->setFixedSize(32, 32);
    imgWrong->setPixmap(Platform::SvgPixmap(u":/icons/wrong.svg"_s, QSize(32, 32)));
    // Showing and hiding the marks must not shift the buttons beside them.
    for (QLabel *mark : {imgRight, imgWrong}) {
        QSizePolicy policy = mark->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        mark->setSizePolicy(policy);
    }
    area->setColumnMinimumWidth(0, 170);
    area->addWidget(imgRight, 0, 1, 2, 1, Qt::AlignCenter);
    area->addWidget(imgWrong, 0, 1, 2, 1, Qt::AlignCenter);

    // The learner's own star and note on the question shown.
    btnStar = makeButton(u"btnStar"_s, u"☆ 收藏"_s, gbAnswerArea, toolFont);
    btnStar->setToolTip(u"收藏本题，可在【更多练习 -> 收藏练习】里再练"_s);
    btnNote = makeButton(u"btnNote"_s, u"笔记"_s, gbAnswerArea, toolFont);
    btnNote->setToolTip(u"为本题写下自己的笔记，显示在试题分析下面"_s);
    for (QPushButton *button : {btnStar, btnNote})
        button->setFixedWidth(70);
    area->addWidget(btnStar, 0, 4);
    area->addWidget(btnNote, 1, 4);
    connect(btnStar, &QPushButton::clicked, this, &TfrmMain::btnStarClick);
    connect(btnNote, &QPushButton::clicked, this, &TfrmMain::btnNoteClick);

    btnFontSizeReduce = makeButton(u"btnFontSizeReduce"_s, u"缩小字体"_s, gbAnswerArea, toolFont);
    btnFontSizeAdd = makeButton(u"btnFontSizeAdd"_s, u"放大字体"_s, gbAnswerArea, toolFont);
    btnListenTest = makeButton(u"btnListenTest"_s, u"开始听题模式"_s, gbAnswerArea, toolFont);
    btnListenTest->setToolTip(u"开始后会自动朗读答案和下一题"_s);
    btnSelectedOK = makeButton(u"btnSelectedOK"_s, u"选好了"_s, gbAnswerArea, toolFont);
    GridPanel1 = makeRow(u"GridPanel1"_s, gbAnswerArea, {btnFontSizeReduce, btnFontSizeAdd, btnListenTest, btnSelectedOK});
    btnShowAnswer = makeButton(u"btnShowAnswer"_s, u"显示分析"_s, gbAnswerArea, toolFont);
    btnReadAnalysis = makeButton(u"btnReadAnalysis"_s, u"朗读分析"_s, gbAnswerArea, toolFont);
    btnReadTest = makeButton(u"btnReadTest"_s, u"开始朗读试题"_s, gbAnswerArea, toolFont);
    btnSetWrong = makeButton(u"btnSetWrong"_s, u"设为易错题"_s, gbAnswerArea, toolFont);
    GridPanel5 = makeRow(u"GridPanel5"_s, gbAnswerArea, {btnShowAnswer, btnReadAnalysis, btnReadTest, btnSetWrong});
    area->addWidget(GridPanel1, 0, 2);
    area->addWidget(GridPanel5, 1, 2);

    const QString answerStyle = u"QPushButton { color: blue; } QPushButton:disabled { color: #a0a0a0; }"_s;
    btnA = makeButton(u"btnA"_s, u"A"_s, gbAnswerArea, answerFont);
    btnB = makeButton(u"btnB"_s, u"B"_s, gbAnswerArea, answerFont);
    btnC = makeButton(u"btnC"_s, u"C"_s, gbAnswerArea, answerFont);
    btnD = makeButton(u"btnD"_s, u"D"_s, gbAnswerArea, answerFont);
    GridPanelABCD = makeRow(u"GridPanelABCD"_s, gbAnswerArea, {btnA, btnB, btnC, btnD});
    btnRight = makeButton(u"btnRight"_s, u"对"_s, gbAnswerArea, answerFont);
    btnWrong = makeButton(u"btnWrong"_s, u"错"_s, gbAnswerArea, answerFont);
    GridPanelRightWrong = makeRow(u"GridPanelRightWrong"_s, gbAnswerArea, {btnRight, btnWrong});
    btnPre = makeButton(u"btnPre"_s, u"上一题"_s, gbAnswerArea, answerFont);
    btnNext = makeButton(u"btnNext"_s, u"下一题"_s, gbAnswerArea, answerFont);
    GridPanel4 = makeRow(u"GridPanel4"_s, gbAnswerArea, {btnPre, btnNext});
    for (QPushButton *button : {btnA, btnB, btnC, btnD, btnRight, btnWrong, btnPre, btnNext})
        button->setStyleSheet(answerStyle);
    auto *answerRow = new QHBoxLayout;
    answerRow->addWidget(GridPanelABCD, 4);
    answerRow->addWidget(GridPanelRightWrong, 2);
    area->addLayout(answerRow, 0, 3);
    area->addWidget(GridPanel4, 1, 3);
    area->setColumnStretch(0, 2);
    area->setColumnStretch(2, 4);
    area->setColumnStretch(3, 4);
    upperLayout->addWidget(gbAnswerArea);

    // Lower part: the answer sheet, with the analysis laid over it.
    pnlSheet = new QWidget(spl1);
    pnlSheet->setObjectName(u"pnlSheet"_s);
    sgShow = new QTableView(pnlSheet);
    sgShow->setObjectName(u"sgShow"_s);
    m_sheet = AnswerSheetModel::ShowIn(sgShow, kRowHeight);
    sgShow->setWordWrap(true);
    sgShow->setFont(pixelFont(13, false));
    connect(sgShow->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid() && !m_movingFocus)
                    sgShowSelectCell(current.column(), current.row());
            });

    memAnalysis = new QTextEdit(pnlSheet);
    memAnalysis->setObjectName(u"memAnalysis"_s);
    memAnalysis->setReadOnly(true);
    memAnalysis->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memAnalysis->setFont(pixelFont(18, false));
    // The right button opens the program's menu here too.
    memAnalysis->setContextMenuPolicy(Qt::NoContextMenu);
    memAnalysis->viewport()->setContextMenuPolicy(Qt::NoContextMenu);
    memAnalysis->hide();
    spl1->addWidget(upper);
    spl1->addWidget(pnlSheet);
    spl1->setStretchFactor(0, 1);
    spl1->setStretchFactor(1, 0);
    spl1->setSizes({420, 236});
    spl1->handle(1)->setToolTip(u"上下拖动改变大小"_s);
    connect(spl1, &QSplitter::splitterMoved, this, [this] { LayAnalysisOverSheet(); });

    setCentralWidget(central);

    connect(btnSelectedOK, &QPushButton::clicked, this, &TfrmMain::btnSelectedOKClick);
    for (QPushButton *button : {btnA, btnB, btnC, btnD, btnRight, btnWrong})
        connect(button, &QPushButton::clicked, this, &TfrmMain::btnABCDClick);
    connect(btnPre, &QPushButton::clicked, this, &TfrmMain::btnPreClick);
    connect(btnNext, &QPushButton::clicked, this, &TfrmMain::btnNextClick);
    connect(btnShowAnswer, &QPushButton::clicked, this, &TfrmMain::btnShowAnswerClick);
    connect(btnSetWrong, &QPushButton::clicked, this, &TfrmMain::btnSetWrongClick);
    connect(btnFontSizeAdd, &QPushButton::clicked, this, &TfrmMain::btnFontSizeAddClick);
    connect(btnFontSizeReduce, &QPushButton::clicked, this, &TfrmMain::btnFontSizeReduceClick);
    connect(btnReadTest, &QPushButton::clicked, this, &TfrmMain::btnReadTestClick);
    connect(btnReadAnalysis, &QPushButton::clicked, this, &TfrmMain::btnReadAnalysisClick);
    connect(btnListenTest, &QPushButton::clicked, this, &TfrmMain::btnListenTestClick);

    tmrListenTest = new QTimer(this);
    tmrListenTest->setObjectName(u"tmrListenTest"_s);
    tmrListenTest->setInterval(1000);
    connect(tmrListenTest, &QTimer::timeout, this, &TfrmMain::tmrListenTestTimer);

    tmClearMemory = new QTimer(this);
    tmClearMemory->setObjectName(u"tmClearMemory"_s);
    tmClearMemory->setInterval(1000);
    connect(tmClearMemory, &QTimer::timeout, this, &TfrmMain::tmClearMemoryTimer);
    tmClearMemory->start();

    // The window sees keys before its controls.
    qApp->installEventFilter(this);
}

void TfrmMain::CreateMenus()
{
    struct Item
    {
        const char *name;
        const char *caption;
    };
    auto addItems = [this](QMenu *menu, std::initializer_list<Item> items) {
        for (const Item &item : items) {
            if (!item.name) {
                menu->addSeparator();
                continue;
            }
            QAction *action = menu->addAction(QString::fromUtf8(item.caption));
            action->setObjectName(QString::fromLatin1(item.name));
            connect(action, &QAction::triggered, this, [this, action] { MainMenuClick(action->text()); });
        }
    };
    auto addTopItem = [this](const char *name, const char *caption) {
        QAction *action = menuBar()->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, action] { MainMenuClick(action->text()); });
    };

    menuBar()->setObjectName(u"mmMenu"_s);
    addTopItem("mniChangeCar", "题库选择");
    addTopItem("mniOrderPractise", "顺序练习");
    addTopItem("mniRandomPractise", "随机练习");
    QMenu *more = menuBar()->addMenu(u"更多练习"_s);
    more->setObjectName(u"mniMore"_s);
    addItems(more, {{"mniStudyMode", "背题模式"}, {"mniStarredPractise", "收藏练习"}});
    more->findChild<QAction *>(u"mniStudyMode"_s)->setCheckable(true);
    addTopItem("mniChapterPractise", "章节练习");
    addTopItem("mniSpecialPractise", "专项练习");
    addTopItem("mniWrongPractise", "错题练习");
    addTopItem("mniUndoPractise", "未做习题");
    addTopItem("mniWeakPractise", "练习薄弱项");
    addTopItem("mniTest", "全真模拟");
    addTopItem("mniScore", "成绩统计");
    addTopItem("mniStudyReport", "学习报告");

    QMenu *manage = menuBar()->addMenu(u"试题管理"_s);
    manage->setObjectName(u"mniManage"_s);
    addItems(manage, {{"mniSearchTest", "搜索试题"}, {"mniModifyTest", "修改试题"}});
    m_manageMenu = manage;

    QMenu *settings = menuBar()->addMenu(u"软件设置"_s);
    settings->setObjectName(u"mniSettings"_s);
    addItems(settings, {{"mniN1", "语音设置"},
                        {"mniN5", "试题字体"},
                        {"mniN2", "答题习惯"},
                        {"mniN4", "软件信息"},
                        {"mniN3", "快捷键"},
                        {"mniN18", "创建桌面快捷方式"}});
    addTopItem("mniHomePage", "官方网站");
    QMenu *contact = menuBar()->addMenu(u"联系客服"_s);
    contact->setObjectName(u"mniContact"_s);
    addItems(contact, {{"mniContactWangWang", "联系【旺旺客服】"}, {"mniContactQQ", "联系【QQ  客服】"}});

    pmMenu = new QMenu(this);
    pmMenu->setObjectName(u"pmMenu"_s);
    addItems(pmMenu, {{"mniN6", "题库选择"},
                      {nullptr, nullptr},
                      {"mniN7", "顺序练习"},
                      {"mniN8", "随机练习"},
                      {"mniN10", "章节练习"},
                      {"mniN11", "专项练习"},
                      {"mniN12", "错题练习"},
                      {"mniN9", "未做习题"},
                      {"mniN25", "练习薄弱项"},
                      {nullptr, nullptr},
                      {"mniN13", "全真模拟"},
                      {"mniN14", "成绩统计"},
                      {"mniN26", "学习报告"},
                      {nullptr, nullptr},
                      {"mniN19", "语音设置"},
                      {"mniN20", "试题字体"},
                      {"mniN21", "答题习惯"},
                      {"mniN22", "软件信息"},
                      {"mniN23", "快捷键"},
                      {"mniN24", "创建桌面快捷方式"}});

    // The bank-editing commands, shown only to the bank's editor.
    mniTestUpgrade = new QAction(u"增加试题"_s, this);
    mniTestUpgrade->setObjectName(u"mniTestUpgrade"_s);
    mniTestImport = new QAction(u"导入试题"_s, this);
    mniTestImport->setObjectName(u"mniTestImport"_s);
    for (QAction *action : {mniTestUpgrade, mniTestImport}) {
        connect(action, &QAction::triggered, this, [this, action] { MainMenuClick(action->text()); });
        m_manageMenu->addAction(action);
    }
}

void TfrmMain::FormCreate()
{
    const QString author = IniHelper::ReadIniString(u"Main"_s, u"Author"_s, QString(), kConfigFile);
    const bool editor = author.toLower() == u"korv"_s;
    mniTestUpgrade->setVisible(editor);
    mniTestImport->setVisible(editor);
    // Hints stay up for 10 s, long enough to read the picture box's three lines.
    imgTest->setToolTip(u"1、双击查看图片原图；\n2、移动图片可改变显示位置；\n3、拖动图片边框可改变大小。"_s);
    imgTest->setToolTipDuration(10000);
    lblQuestion->setToolTipDuration(10000);
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_firstShowDone)
        return;
    m_firstShowDone = true;
    // Run after the window is on screen, so a failure box has a window to sit on.
    QTimer::singleShot(0, this, [this] {
        FormShow();
        emit startupFinished();
    });
}

void TfrmMain::FormShow()
{
    SetCurrentBank(StoredBankOrFirst());
    try {
        FOfferResume = true;
        ShowCartTitle();
        TellIfBankNotWritable();
        setStringGridContent(QString());
        SetListSavesPosition(true);
        AppendModeText(u"［顺序练习］"_s);
    } catch (const SqliteError &error) {
        lblQuestion->setText(u"找不到数据库，exe程序不允单独运行！"_s);
        DialogHelper::ShowError(error.message());
    }
    // Also after a failure: a later change of font or bank must not write
    // values over settings that were never read.
    LoadSettings();
    // A paper left unfinished by a crash or a power loss is offered back.
    if (QFile::exists(ExamJournal::FilePath()))
        KeptSelector<TfrmNotice>(m_notice)->OfferUnfinishedExam();
}

int TfrmMain::StoredBankOrFirst()
{
    if (IniHelper::StateOf(kConfigFile) == IniHelper::FileState::Unreadable)
        return 1; // LoadSettings says why
    const int carId = IniHelper::ReadIniInteger(u"Main"_s, u"CurrentCar"_s, 1, kConfigFile);
    if (IsValidCarID(carId))
        return carId;
    DialogHelper::ShowNotice(u"设置中的题库编号“%1”无效，已改为打开科目一·小车题库。"_s.arg(
        IniHelper::ReadIniString(u"Main"_s, u"CurrentCar"_s, QString(), kConfigFile)));
    return 1;
}

void TfrmMain::TellIfBankNotWritable()
{
    const QString cause = SqliteHelper::WhyNotWritable();
    if (cause.isEmpty())
        return;
    DialogHelper::ShowOnce(u"bank-write"_s,
                           u"答题记录将无法保存：%1。\n\n题库文件：%2\n可以照常练习，但答题记录、错题和考试成绩都不会保存。请处理后重新打开墨禾驾考。"_s
                               .arg(cause, QDir::toNativeSeparators(SqliteHelper::GetDBPath(kDataFile))));
}

void TfrmMain::FollowReplacedBank()
{
    if (!RebuiltBank::Follow(m_session, m_bankGeneration))
        return;
    // Stars and notes were carried to the questions' new ids.
    m_listNotes = LearnerNotes::All();
    FillSheet();
    MoveFocus(m_session.currentNumber());
    MirrorSession();
    DialogHelper::ShowNotice(u"题库文件已经更新，程序已改用新的题库。\n答题卡中的题目已对应到新题库中的同一道题；新题库中已删去的题目不再显示。"_s);
}

void TfrmMain::ShowCartTitle()
{
    const BankAccess::Title title = BankAccess::BankTitle(CurrentBank.CarID);
    lblCarTitle->setText(title.text + u"题库共 "_s + title.total + u" 题"_s);
    m_titleTotal = title.total.toInt();
}

void TfrmMain::AppendModeText(const QString &text)
{
    // A list of part of the bank says how many questions it holds.
    QString mode = text;
    if (m_session.count() != m_titleTotal && mode.endsWith(u'］'))
        mode.insert(mode.size() - 1, u" · %1 题"_s.arg(m_session.count()));
    lblCarTitle->setText(lblCarTitle->text() + mode);
}

void TfrmMain::LoadSettings()
{
    LayAnalysisOverSheet();
    bool unreadable = false;
    Settings = ReadSettingsFile(&unreadable);
    if (unreadable)
        DialogHelper::ShowNotice(u"设置文件“%1”无法读取，本次使用默认设置。"_s.arg(
            QDir::toNativeSeparators(IniHelper::IniPath(kConfigFile))));
    ApplyQuestionFont();
    VoiceSettings::SetVoiceQuery(Settings.Voice);
    if (Settings.IsOpenRead) {
        try {
            VoiceSettings::ApplyStoredVoice();
        } catch (const SpeechError &error) {
            DialogHelper::ShowError(error.message());
        }
    }
}

void TfrmMain::ApplyQuestionFont()
{
    QFont font = lblQuestion->font();
    font.setFamily(Settings.QuestionName);
    if (Settings.QuestionSize > 0)
        font.setPointSize(Settings.QuestionSize);
    if (Settings.QuestionStyle == u"fsBold"_s)
        font.setBold(true);
    else if (Settings.QuestionStyle == u"fsItalic"_s)
        font.setItalic(true);
    else if (Settings.QuestionStyle == u"fsUnderline"_s)
        font.setUnderline(true);
    else if (Settings.QuestionStyle == u"fsStrikeOut"_s)
        font.setStrikeOut(true);
    lblQuestion->setFont(font);
    ApplyReadingSizes();

    QPalette palette = lblQuestion->palette();
    palette.setColor(QPalette::WindowText, QuestionFontDialog::ColorFromNumber(Settings.QuestionColor));
    lblQuestion->setPalette(palette);
}

// ---- Answer sheet -----------------------------------------------------------

void TfrmMain::setStringGridContent(const QString &sql)
{
    const QString statement = sql.trimmed().isEmpty()
                                  ? u" select id, TableName "_s + u" from "_s + CurrentBank.TestTable
                                        + u" order by ChapterID asc, id asc "_s
                                  : sql;
    SqliteTable result = SqliteHelper::GetTable(statement);
    m_bankGeneration = SqliteHelper::BankGeneration();

    QList<SessionQuestion> questions;
    questions.reserve(result.RowCount());
    QHash<QString, QHash<int, BankAccess::Stored>> storedByTable;
    for (; !result.Eof(); result.Next()) {
        SessionQuestion question =
            SessionQuestion::unanswered(result.FieldAsInteger(u"id"_s), result.FieldAsString(u"TableName"_s));
        // What earlier practice left in the bank, shown until answered in this list.
        if (!storedByTable.contains(question.table))
            storedByTable.insert(question.table, BankAccess::StoredProgress(question.table));
        question.stored = int(storedByTable.value(question.table).value(question.id, BankAccess::Stored::Nothing));
        questions << question;
    }
    ListTraits traits;
    traits.clearWrongWhenRight = FIsAutoSetIsWrongFalse;
    m_session.load({CurrentBank.CarID, CurrentBank.ChapterTable, CurrentBank.PicPath, {}}, std::move(questions), traits);
    m_listNotes = LearnerNotes::All();
    MirrorSession();
    FillSheet();
    UpdateColumnWidths();
    ShowTally();
    if (m_session.count() == 0) {
        // An empty list leaves nothing of the last question on screen.
        ClearQuestionArea();
        lblQuestion->clear();
        return;
    }

    const int carId = m_session.bank().carId;
    const int saved = IniHelper::ReadIniInteger(u"Main"_s, u"LastTestID"_s + QString::number(carId), 0, kConfigFile);
    int start = 1;
    if (FOfferResume && saved > 10
        && DialogHelper::AskConfirm(u"上次【顺序练习】到第 "_s + QString::number(saved) + u" 题，\n\n是否继续上次的练习进度？"_s,
                                    true)) {
        // Goes on after the last question answered; the last one, or a
        // position past the end (the bank changed since), starts again at 1.
        start = saved < m_session.count() ? saved + 1 : 1;
        SettingsStore::SaveLastTestID(carId, 0);
    }
    GoToQuestion(start);
}

void TfrmMain::FillSheet()
{
    QList<int> stored;
    stored.reserve(m_session.count());
    for (const SessionQuestion &question : m_session.questions())
        stored << question.stored;
    m_movingFocus = true;
    m_sheet->setCellTexts(m_session.cellTexts());
    m_sheet->setStoredProgress(std::move(stored));
    m_movingFocus = false;
}

LearnerNotes::Entry &TfrmMain::ShownNotes()
{
    const SessionQuestion question = m_session.current();
    return m_listNotes[{question.table, question.id}];
}

void TfrmMain::SetAutoSetIsWrongFalse()
{
    // Once set, a right answer takes a question off the wrong list for the
    // rest of the run, in whatever list it is answered.
    FIsAutoSetIsWrongFalse = true;
    ListTraits traits = m_session.traits();
    traits.clearWrongWhenRight = true;
    m_session.setTraits(traits);
}

void TfrmMain::SetListSavesPosition(bool saves)
{
    ListTraits traits = m_session.traits();
    traits.savesPosition = saves;
    m_session.setTraits(traits);
}

void TfrmMain::MirrorSession()
{
    FTestCount = m_session.count();
    FIndex = m_session.currentNumber();
    FTestID = FIndex == 0 ? QString() : QString::number(m_session.current().id);
    FAnswer = m_session.correctAnswer();
    if (m_session.type() != AnswerLogic::None)
        FTestType = m_session.type();
}

void TfrmMain::MoveFocus(int number)
{
    const QModelIndex index = m_sheet->indexOfNumber(number);
    if (!index.isValid())
        return;
    m_movingFocus = true;
    sgShow->setCurrentIndex(index);
    sgShow->scrollTo(index);
    m_movingFocus = false;
}

void TfrmMain::GetCellText(int column, int row)
{
    // A cell past the last question makes none current.
    m_session.select(row * AnswerSheetModel::kColumns + column + 1);
    MirrorSession();
}

void TfrmMain::sgShowSelectCell(int column, int row)
{
    GetCellText(column, row);
    ShowTest();
}

void TfrmMain::GoToQuestion(int number)
{
    MoveFocus(number);
    m_session.select(number);
    MirrorSession();
    ShowTest();
}

void TfrmMain::MoveTest(bool forward)
{
    const bool wraps = forward && m_session.currentNumber() == m_session.count();
    GoToQuestion(m_session.step(forward));
    if (wraps)
        TellListEnd();
}

void TfrmMain::SetStudyMode(bool on)
{
    m_session.setStudy(on);
    if (auto *item = menuBar()->findChild<QAction *>(u"mniStudyMode"_s))
        item->setChecked(on);
    ShowTally();
    if (m_session.currentNumber() != 0)
        ShowQuestion();
}

void TfrmMain::ShowTally()
{
    if (m_session.isStudy()) {
        lblTally->setText(u"背题模式：只看答案和分析，不作答、不记录"_s);
        return;
    }
    const QuestionSession::Tally tally = m_session.tally();
    lblTally->setText(u"本次 对 %1 错 %2，共 %3 题"_s.arg(tally.right).arg(tally.wrong).arg(m_session.count()));
}

void TfrmMain::TellListEnd()
{
    const QuestionSession::Tally tally = m_session.tally();
    DialogHelper::ShowInfo(u"已经到了本组最后一题之后，接着从第 1 题开始。\n\n本组 %1 题：本次答对 %2 题，答错 %3 题，没有做 %4 题。"_s
                               .arg(m_session.count())
                               .arg(tally.right)
                               .arg(tally.wrong)
                               .arg(tally.open));
}

void TfrmMain::ReadCurrentCell()
{
    const QModelIndex current = sgShow->currentIndex();
    GetCellText(current.column(), current.row());
}

void TfrmMain::ShowCurrentCell()
{
    ReadCurrentCell();
    ShowTest();
}

void TfrmMain::SaveLastTestID()
{
    // Only ordered practice of the whole bank: the chapter, topic, wrong and
    // undone lists in order number their own questions.
    if (m_session.traits().savesPosition && m_session.currentNumber() != 0)
        SettingsStore::SaveLastTestID(m_session.bank().carId, m_session.currentNumber());
}

void TfrmMain::UpdateColumnWidths()
{
    // round() here is round-half-to-even, as qRound is not.
    const int width = int(std::nearbyint((sgShow->width() - 60) / double(AnswerSheetModel::kColumns)));
    for (int column = 0; column < AnswerSheetModel::kColumns; ++column)
        sgShow->setColumnWidth(column, qMax(width, 10));
}

void TfrmMain::LayAnalysisOverSheet()
{
    sgShow->setGeometry(pnlSheet->rect());
    memAnalysis->setGeometry(sgShow->geometry());
    memAnalysis->raise();
}

void TfrmMain::PlacePicture()
{
    // The picture floats over the right part of the question area, keeping
    // its distance to the top, right and bottom edges as the window changes,
    // until the learner moves or resizes it; then it keeps its place.
    constexpr int kWidth = 351, kDesignHeight = 170, kTop = 5, kRight = 10, kBottomGap = 120;
    if (m_autoPictureGeometry.isNull() || imgTest->geometry() == m_autoPictureGeometry) {
        const QRect area = pnlQuestion->rect();
        const int height = qMax(kDesignHeight, area.height() - kTop - kBottomGap);
        m_autoPictureGeometry = QRect(qMax(0, area.width() - kWidth - kRight), kTop, kWidth, height);
        imgTest->setGeometry(m_autoPictureGeometry);
    }
    KeepQuestionClearOfPicture();
}

void TfrmMain::ClearQuestionArea()
{
    lblUserAnswer->clear();
    lblAnswer->clear();
    imgRight->hide();
    imgWrong->hide();
    GridPanelABCD->hide();
    GridPanelRightWrong->hide();
    btnSelectedOK->setEnabled(false);
    btnSetWrong->setEnabled(false);
    btnStar->setEnabled(false);
    btnNote->setEnabled(false);
    gbAnswerArea->setTitle(QString());
    imgTest->clearPicture();
    imgTest->hide();
    m_analysis.clear();
    m_analysisShown = false;
    SetAnswerVisible(false);
    btnShowAnswer->setText(u"显示分析"_s);
    KeepQuestionClearOfPicture();
}

// ---- Question display --------------------------------------------------------

void TfrmMain::ShowTest()
{
    if (m_session.currentNumber() == 0)
        return;
    FollowReplacedBank();
    ShowQuestion();
}

void TfrmMain::ShowQuestion()
{
    const SessionQuestion question = m_session.current();
    // The table comes from the list; BankAccess lets only a plain name into a statement.
    const SqliteTable row =
        BankAccess::QuestionWithChapter(question.table, m_session.bank().chapterView, QString::number(question.id));
    if (row.RowCount() == 0)
        return;

    lblUserAnswer->clear();
    imgRight->hide();
    imgWrong->hide();
    btnSelectedOK->setEnabled(false);

    const QString specialId = row.FieldAsString(u"SpecialID"_s);
    m_session.show(specialId, row.FieldAsString(u"Answer"_s));
    MirrorSession();
    lblQuestion->setText(AnswerLogic::QuestionText(question.number, specialId, row.FieldAsString(u"Question"_s),
                                                   row.FieldAsString(u"OptionA"_s), row.FieldAsString(u"OptionB"_s),
                                                   row.FieldAsString(u"OptionC"_s), row.FieldAsString(u"OptionD"_s)));

    if (Settings.IsOpenRead && IsReadAloudOn())
        ReadTest(SpokenQuestion());

    gbAnswerArea->setTitle(AnswerLogic::ChapterBanner(row.FieldAsString(u"Title"_s), row.FieldAsString(u"WrongTimes"_s)));

    const AnswerLogic::TestType type = m_session.type();
    if (type != AnswerLogic::None) {
        // Study mode takes no answers: the answer buttons stay greyed.
        const bool answering = !m_session.isStudy();
        GridPanelABCD->setVisible(type != AnswerLogic::TrueFalse);
        GridPanelRightWrong->setVisible(type == AnswerLogic::TrueFalse);
        GridPanelABCD->setEnabled(answering);
        GridPanelRightWrong->setEnabled(answering);
        btnSelectedOK->setEnabled(answering && type == AnswerLogic::MultipleChoice);
    }

    ShowPicture(row.FieldAsString(u"PicName"_s));

    lblAnswer->setText(m_session.correctAnswer());
    lblUserAnswer->setText(question.answer);
    SetUserAnswerColor(palette().color(QPalette::WindowText));
    if (m_session.isAnswered())
        ShowJudgement(m_session.isAnsweredRight());

    m_shownQuestion = row.FieldAsString(u"Question"_s);
    btnStar->setText(ShownNotes().starred ? u"★ 已收藏"_s : u"☆ 收藏"_s);
    btnStar->setEnabled(true);
    btnNote->setEnabled(true);
    // Laid out only when shown: most answers never open the analysis.
    m_analysisText = row.FieldAsString(u"Analysis"_s);
    ComposeAnalysis();
    // A question shown anew never shows its answer unasked; one answered
    // wrong in this list shows what the answer habits say for a wrong answer.
    // In study mode every question comes with both.
    const bool answeredWrong = m_session.isAnswered() && !m_session.isAnsweredRight();
    lblAnswer->setVisible(m_session.isStudy() || (answeredWrong && Settings.AutoAnswer));
    SetAnalysisVisible(m_session.isStudy() || (answeredWrong && Settings.AutoAnalysis));
    btnShowAnswer->setText(memAnalysis->isVisibleTo(this) ? u"隐藏分析"_s : u"显示分析"_s);

    const QString isWrong = row.FieldAsString(u"isWrong"_s);
    btnSetWrong->setEnabled(isWrong.trimmed().isEmpty() || isWrong == u"0"_s);
}

void TfrmMain::ComposeAnalysis()
{
    m_analysis = u"【试题分析】\n"_s + m_analysisText;
    if (const QString note = ShownNotes().note; !note.isEmpty())
        m_analysis += u"\n\n【我的笔记】\n"_s + note;
    m_analysisShown = false;
    if (memAnalysis->isVisible())
        FillAnalysis();
}

void TfrmMain::btnStarClick()
{
    const SessionQuestion question = m_session.current();
    if (question.number == 0 || !m_session.isShown())
        return;
    const SqliteHelper::WriteResult result =
        LearnerNotes::SetStarred(question.table, question.id, m_shownQuestion, !ShownNotes().starred);
    WriteNotice::Tell(result);
    if (!result.ok())
        return;
    ShownNotes().starred = !ShownNotes().starred;
    btnStar->setText(ShownNotes().starred ? u"★ 已收藏"_s : u"☆ 收藏"_s);
}

void TfrmMain::btnNoteClick()
{
    if (m_session.currentNumber() == 0 || !m_session.isShown())
        return;
    bool ok = false;
    const QString note = QInputDialog::getMultiLineText(
        this, u"我的笔记"_s, u"第 %1 题的笔记（清空即删除）："_s.arg(m_session.currentNumber()), ShownNotes().note, &ok);
    if (ok)
        SaveNote(note);
}

bool TfrmMain::SaveNote(const QString &note)
{
    const SessionQuestion question = m_session.current();
    if (question.number == 0 || !m_session.isShown())
        return false;
    const SqliteHelper::WriteResult result = LearnerNotes::SetNote(question.table, question.id, m_shownQuestion, note);
    WriteNotice::Tell(result);
    if (!result.ok())
        return false;
    ShownNotes().note = note.trimmed().isEmpty() ? QString() : note;
    ComposeAnalysis();
    return true;
}

void TfrmMain::ShowJudgement(bool right)
{
    imgRight->setVisible(right);
    imgWrong->setVisible(!right);
    SetUserAnswerColor(right ? Qt::darkGreen : Qt::red);
}

void TfrmMain::ShowPicture(const QString &picName)
{
    if (!imgTest->showQuestionPicture(m_session.bank().picPath, picName)) {
        imgTest->hide();
    } else {
        imgTest->show();
        imgTest->raise();
    }
    KeepQuestionClearOfPicture();
}

void TfrmMain::KeepQuestionClearOfPicture()
{
    // While the picture sits where the window put it, the question wraps to its
    // left instead of running underneath it.
    const bool beside = imgTest->isVisible() && imgTest->geometry() == m_autoPictureGeometry;
    lblQuestion->setContentsMargins(0, 0, beside ? imgTest->width() + 10 : 0, 0);
}

void TfrmMain::SetAnswerVisible(bool visible)
{
    lblAnswer->setVisible(visible);
    SetAnalysisVisible(visible);
}

void TfrmMain::SetAnalysisVisible(bool visible)
{
    if (visible)
        FillAnalysis();
    memAnalysis->setVisible(visible);
}

void TfrmMain::FillAnalysis()
{
    if (m_analysisShown)
        return;
    memAnalysis->setPlainText(m_analysis);
    memAnalysis->moveCursor(QTextCursor::Start);
    m_analysisShown = true;
}

void TfrmMain::SetUserAnswerColor(const QColor &color)
{
    QPalette palette = lblUserAnswer->palette();
    palette.setColor(QPalette::WindowText, color);
    lblUserAnswer->setPalette(palette);
}

void TfrmMain::imgTestDblClick()
{
    if (!m_bigPic)
        m_bigPic = new TfrmBigPic(this);
    m_bigPic->ShowPicture(imgTest->currentPixmap());
}

void TfrmMain::btnFontSizeAddClick()
{
    SetQuestionSize(Settings.QuestionSize + 1);
}

void TfrmMain::btnFontSizeReduceClick()
{
    SetQuestionSize(Settings.QuestionSize - 1);
}

void TfrmMain::SetQuestionSize(int size)
{
    Settings.QuestionSize = ClampQuestionSize(size);
    QFont font = lblQuestion->font();
    font.setPointSize(Settings.QuestionSize);
    lblQuestion->setFont(font);
    ApplyReadingSizes();
    SettingsStore::Write(&TSettings::QuestionSize, Settings.QuestionSize);
}

void TfrmMain::ApplyReadingSizes()
{
    // The analysis and the answer sheet grow with the question (the sizes of
    // the design at the default 18 pt), the sheet only as far as its cells
    // can show a number and an answer.
    const double scale = qMax(1.0, Settings.QuestionSize / 18.0);
    QFont analysis = memAnalysis->font();
    analysis.setPixelSize(qRound(18 * scale));
    memAnalysis->setFont(analysis);
    const double sheetScale = qMin(scale, 2.0);
    QFont sheet = sgShow->font();
    sheet.setPixelSize(qRound(13 * sheetScale));
    sgShow->setFont(sheet);
    sgShow->verticalHeader()->setDefaultSectionSize(qRound(kRowHeight * sheetScale));
}

// ---- Answering ---------------------------------------------------------------

void TfrmMain::AnswerTest(const QString &input)
{
    // Nothing on screen, or an input the question has no use for.
    if (!m_session.acceptsAnswer())
        return;
    // A rebuilt bank is followed first, so the answer goes to the new row.
    FollowReplacedBank();
    const AnswerOutcome outcome = m_session.answer(input, Settings.AutoNext);
    if (!outcome.taken)
        return;
    if (outcome.positionToSave != 0)
        SettingsStore::SaveLastTestID(m_session.bank().carId, outcome.positionToSave);
    if (!outcome.judged) {
        lblUserAnswer->setText(m_session.composedAnswer());
        return;
    }

    WriteNotice::Tell(DriverHelper::StoreAnswer(outcome.store.id, outcome.store.table, outcome.right,
                                                outcome.store.clearWrong));
    const SessionQuestion answered = m_session.question(outcome.number);
    const QModelIndex cell = m_sheet->indexOfNumber(outcome.number);
    m_sheet->setCellText(cell.row(), cell.column(), answered.cellText());
    PlayAnswerSound(Settings.Sound, outcome.right);
    ShowTally();

    if (outcome.movedOn) {
        // The bank was checked for this step already.
        MoveFocus(m_session.currentNumber());
        MirrorSession();
        ShowQuestion();
        if (outcome.number == m_session.count())
            TellListEnd();
        return;
    }
    lblUserAnswer->setText(answered.answer);
    ShowJudgement(outcome.right);
    if (outcome.right) {
        SetAnswerVisible(false);
        btnShowAnswer->setText(u"显示分析"_s);
    } else {
        lblAnswer->setVisible(Settings.AutoAnswer);
        SetAnalysisVisible(Settings.AutoAnalysis);
        // The caption follows the analysis box, also when the two settings differ.
        btnShowAnswer->setText(Settings.AutoAnalysis ? u"隐藏分析"_s : u"显示分析"_s);
        btnSetWrong->setEnabled(false);
    }
}

void TfrmMain::btnABCDClick()
{
    if (auto *button = qobject_cast<QPushButton *>(sender()))
        AnswerTest(button->text());
}

void TfrmMain::btnSelectedOKClick()
{
    AnswerTest(u"OK"_s);
}

void TfrmMain::btnPreClick()
{
    MoveTest(false);
}

void TfrmMain::btnNextClick()
{
    MoveTest(true);
}

void TfrmMain::btnShowAnswerClick()
{
    const bool show = btnShowAnswer->text() == u"显示分析"_s;
    SetAnswerVisible(show);
    btnShowAnswer->setText(show ? u"隐藏分析"_s : u"显示分析"_s);
}

void TfrmMain::btnSetWrongClick()
{
    if (m_session.currentNumber() == 0)
        return;
    FollowReplacedBank();
    const SessionQuestion question = m_session.current();
    const SqliteHelper::WriteResult result = DriverHelper::SetIsWrong(question.id, question.table);
    WriteNotice::Tell(result);
    // A mark that did not go in can be tried again.
    btnSetWrong->setEnabled(!result.ok());
}

// ---- Keys, menus, timer -----------------------------------------------------

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == pnlSheet) {
            LayAnalysisOverSheet();
            UpdateColumnWidths();
        } else if (watched == pnlQuestion) {
            PlacePicture();
        }
        return false;
    }
    // The right button only opens the menu: it does not move to the clicked question.
    if (watched == sgShow->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick
            || event->type() == QEvent::MouseButtonRelease)
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
        return true;
    if (watched == lblQuestion && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        btnReadTestClick();
        return false;
    }
    const AnswerKeys::Press press = AnswerKeys::Read(this, watched, event, true);
    if (press.key != 0)
        FormKeyPress(press.key);
    return press.taken || QMainWindow::eventFilter(watched, event);
}

void TfrmMain::FormKeyPress(int key)
{
    if (key == Qt::Key_Left) {
        btnPreClick();
        return;
    }
    if (key == Qt::Key_Right) {
        btnNextClick();
        return;
    }
    const QString input = AnswerLogic::KeyAnswer(FTestType, key);
    if (!input.isEmpty())
        AnswerTest(input);
}

void TfrmMain::contextMenuEvent(QContextMenuEvent *event)
{
    pmMenu->popup(event->globalPos());
}

void TfrmMain::MainMenuClick(const QString &caption)
{
    if (caption == u"题库选择"_s) {
        if (!m_car)
            m_car = new TfrmCar(this, this);
        ShowKeptWindow(m_car);
    } else if (caption == u"顺序练习"_s) {
        StartWholeBankPractice(true);
    } else if (caption == u"随机练习"_s) {
        StartWholeBankPractice(false);
    } else if (caption == u"背题模式"_s) {
        SetStudyMode(!m_session.isStudy());
    } else if (caption == u"收藏练习"_s) {
        SelectorSupport::StartStarredPractice(this);
    } else if (caption == u"章节练习"_s) {
        ShowKeptWindow(KeptSelector<TfrmChapter>(m_chapter));
    } else if (caption == u"专项练习"_s) {
        ShowKeptWindow(KeptSelector<TfrmSpecial>(m_special));
    } else if (caption == u"错题练习"_s) {
        ShowKeptWindow(KeptSelector<TfrmWrong>(m_wrong));
    } else if (caption == u"未做习题"_s) {
        ShowKeptWindow(KeptSelector<TfrmUndo>(m_undo));
    } else if (caption == u"搜索试题"_s) {
        ShowKeptWindow(KeptWindow<TfrmTestSearch>(m_testSearch));
    } else if (caption == u"修改试题"_s) {
        ShowKeptWindow(KeptWindow<TfrmTestModify>(m_testModify));
    } else if (caption == u"增加试题"_s) {
        KeptWindow<TfrmTestUpgrade>(m_testUpgrade)->showMaximized();
        ShowKeptWindow(m_testUpgrade);
    } else if (caption == u"导入试题"_s) {
        KeptWindow<TfrmTestImport>(m_testImport)->showMaximized();
        ShowKeptWindow(m_testImport);
    } else if (caption == u"全真模拟"_s) {
        ShowKeptWindow(KeptSelector<TfrmNotice>(m_notice));
    } else if (caption == u"成绩统计"_s) {
        ShowKeptWindow(KeptWindow<TfrmScoreManage>(m_scoreManage));
    } else if (caption == u"学习报告"_s) {
        ShowKeptWindow(KeptSelector<TfrmStudyReport>(m_studyReport));
    } else if (caption == u"练习薄弱项"_s) {
        KeptSelector<TfrmStudyReport>(m_studyReport)->StartWeakPractice();
    } else if (caption == u"语音设置"_s) {
        ShowKeptWindow(KeptWindow<TfrmVoice>(m_voice));
    } else if (caption == u"答题习惯"_s) {
        ShowKeptWindow(KeptWindow<TfrmCustom>(m_custom));
    } else if (caption == u"软件信息"_s) {
        ShowKeptWindow(KeptWindow<TfrmSoftInfo>(m_softInfo));
    } else if (caption == u"快捷键"_s) {
        ShowKeptWindow(KeptWindow<TfrmShortcut>(m_shortcut));
    } else if (caption == u"试题字体"_s) {
        ShowQuestionFontDialog();
    } else if (caption == u"创建桌面快捷方式"_s) {
        CreateDesktopShortcut();
    } else if (caption == u"官方网站"_s) {
        OpenAddress(QStringLiteral(MOHE_HOME_URL));
    } else if (caption == u"联系【旺旺客服】"_s) {
        OpenAddress(QStringLiteral(MOHE_SUPPORT_URL1));
    } else if (caption == u"联系【QQ  客服】"_s) {
        OpenAddress(QStringLiteral(MOHE_SUPPORT_URL2));
    }
}

void TfrmMain::CreateDesktopShortcut()
{
    QString why;
    const QString written = Platform::WriteDesktopShortcut(&why);
    if (!written.isEmpty())
        DialogHelper::ShowInfo(u"桌面快捷方式已创建：\n%1"_s.arg(QDir::toNativeSeparators(written)));
    else
        DialogHelper::ShowNotice(u"无法创建桌面快捷方式：%1。\n\n%2"_s.arg(
            why, QDir::toNativeSeparators(Platform::DesktopShortcutPath())));
}

void TfrmMain::OpenAddress(const QString &address)
{
    if (!Platform::OpenUrl(QUrl(address)))
        DialogHelper::ShowNotice(u"没有找到可以打开网页的浏览器。\n请把下面的地址复制到浏览器中打开：\n\n%1"_s.arg(address));
}

void TfrmMain::ShowKeptWindow(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

void TfrmMain::StartWholeBankPractice(bool ordered)
{
    FOfferResume = ordered;
    ShowCartTitle();
    const QStringList sql{u" select id, TableName "_s, u" from "_s + CurrentBank.TestTable,
                          ordered ? u" order by ChapterID asc, id  asc "_s : u" order by random() "_s};
    setStringGridContent(sql.join(u'\n'));
    SetListSavesPosition(ordered);
    AppendModeText(ordered ? u"［顺序练习］"_s : u"［随机练习］"_s);
}

void TfrmMain::ShowQuestionFontDialog()
{
    QuestionFontDialog dialog(this);
    dialog.Preset(Settings.QuestionName, Settings.QuestionSize, Settings.QuestionColor, Settings.QuestionStyle);
    if (dialog.exec() == QDialog::Accepted)
        ApplyChosenQuestionFont(dialog.ChosenFont(), dialog.ChosenColor());
}

void TfrmMain::ApplyChosenQuestionFont(const QFont &font, const QColor &color)
{
    Settings.QuestionName = font.family();
    Settings.QuestionSize = ClampQuestionSize(font.pointSize());
    Settings.QuestionColor = QuestionFontDialog::NumberFromColor(color);
    QFont clamped = font;
    clamped.setPointSize(Settings.QuestionSize);
    lblQuestion->setFont(clamped);
    QPalette palette = lblQuestion->palette();
    palette.setColor(QPalette::WindowText, color);
    lblQuestion->setPalette(palette);
    Settings.QuestionStyle = QuestionFontDialog::StyleName(font);
    SettingsStore::Write(&TSettings::QuestionName, Settings.QuestionName);
    SettingsStore::Write(&TSettings::QuestionSize, Settings.QuestionSize);
    SettingsStore::Write(&TSettings::QuestionColor, Settings.QuestionColor);
    SettingsStore::Write(&TSettings::QuestionStyle, Settings.QuestionStyle);
}

void TfrmMain::tmClearMemoryTimer()
{
    if (--m_clearMemoryCountdown > 0)
        return;
    ClearMemoryHelper::ClearMemory();
    m_clearMemoryCountdown = 10;
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    FormClose();
    QMainWindow::closeEvent(event);
}

void TfrmMain::FormClose()
{
    // A bank id outside the catalogue (a hand-edited file) is not written back.
    if (IsValidCarID(CurrentBank.CarID))
        SettingsStore::SaveCurrentCar(CurrentBank.CarID);
}

// ---- Read-aloud and listening -------------------------------------------------

bool TfrmMain::IsReadAloudOn() const
{
    return btnReadTest->text() == u"关闭朗读试题"_s;
}

bool TfrmMain::IsListeningOn() const
{
    return btnListenTest->text() == u"关闭听题模式"_s;
}

QString TfrmMain::SpokenQuestion() const
{
    if (IsListeningOn())
        return lblQuestion->text() + u"、正确答案："_s + FAnswer;
    return lblQuestion->text();
}

void TfrmMain::ReadTest(const QString &text)
{
    try {
        SpeechEngine &engine = SpeechEngine::Instance();
        engine.Stop();
        engine.Speak(text);
    } catch (const SpeechError &error) {
        // The feature goes off until switched on again; listening, which would
        // otherwise move on every second in silence behind the message, stops.
        VoiceSettings::SwitchReadAloudOff();
        if (m_voice)
            m_voice->ReadAloudSwitchedOff();
        if (IsListeningOn())
            btnListenTestClick();
        // The button says what is true now: nothing is being read.
        lblQuestion->setToolTip(u"单击：开始朗读试题"_s);
        btnReadTest->setText(u"开始朗读试题"_s);
        btnReadTest->setStyleSheet(QString());
        // Told once per run, and never over a paper being sat: a read asked
        // for by another window (the exam) is told when the learner comes
        // back to this one.
        m_speechFailure = VoiceSettings::CannotSpeakMessage(error, u"【软件设置 -> 语音设置】"_s);
        const QWidget *active = QApplication::activeWindow();
        if (!active || active == this)
            TellSpeechFailure();
    }
}

void TfrmMain::TellSpeechFailure()
{
    const QString message = std::exchange(m_speechFailure, QString());
    if (!message.isEmpty())
        DialogHelper::ShowOnce(u"speech"_s, message);
}

void TfrmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_speechFailure.isEmpty())
        QTimer::singleShot(0, this, &TfrmMain::TellSpeechFailure);
}

void TfrmMain::StopSpeech()
{
    try {
        SpeechEngine::Instance().Stop();
    } catch (const SpeechError &) {
        // Nothing was sounding that could be stopped.
    }
}

void TfrmMain::btnReadTestClick()
{
    if (!Settings.IsOpenRead) {
        lblQuestion->setToolTip(u"未开启语音功能"_s);
        return;
    }
    if (!IsReadAloudOn()) {
        lblQuestion->setToolTip(u"单击：关闭朗读试题"_s);
        btnReadTest->setText(u"关闭朗读试题"_s);
        btnReadTest->setStyleSheet(u"color: red;"_s);
        // A failure puts the button back.
        ReadTest(SpokenQuestion());
    } else {
        lblQuestion->setToolTip(u"单击：开始朗读试题"_s);
        btnReadTest->setText(u"开始朗读试题"_s);
        StopSpeech();
        btnReadTest->setStyleSheet(QString());
    }
}

void TfrmMain::btnReadAnalysisClick()
{
    FillAnalysis();
    ReadTest(memAnalysis->toPlainText());
}

void TfrmMain::btnListenTestClick()
{
    if (!IsListeningOn()) {
        tmrListenTest->start();
        btnListenTest->setText(u"关闭听题模式"_s);
        btnListenTest->setStyleSheet(u"color: red;"_s);
    } else {
        tmrListenTest->stop();
        btnListenTest->setText(u"开始听题模式"_s);
        btnListenTest->setStyleSheet(QString());
    }
}

void TfrmMain::tmrListenTestTimer()
{
    // Looks at the engine's state without waiting, so the window never stalls.
    if (SpeechEngine::Instance().IsDone() && IsListeningOn() && IsReadAloudOn())
        MoveTest(true);
}
