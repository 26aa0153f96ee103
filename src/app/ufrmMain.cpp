#include "ufrmMain.h"

#include "DialogHelper.h"
#include "GlobalHelper.h"
#include "IniHelper.h"
#include "SqliteHelper.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(u"frmMain"_s);
    setWindowTitle(u"墨禾驾考"_s);
    resize(1024, 720);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);

    lblCarTitle = new QLabel(central);
    lblCarTitle->setObjectName(u"lblCarTitle"_s);
    lblCarTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont = lblCarTitle->font();
    titleFont.setPixelSize(24);
    titleFont.setBold(true);
    lblCarTitle->setFont(titleFont);
    layout->addWidget(lblCarTitle);

    lblQuestion = new QLabel(u"找不到数据库，exe程序不允单独运行！"_s, central);
    lblQuestion->setObjectName(u"lblQuestion"_s);
    lblQuestion->setWordWrap(true);
    lblQuestion->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblQuestion->setTextInteractionFlags(Qt::NoTextInteraction);
    layout->addWidget(lblQuestion, 1);
    setCentralWidget(central);

    mniTestUpgrade = new QAction(u"增加试题"_s, this);
    mniTestUpgrade->setObjectName(u"mniTestUpgrade"_s);
    mniTestImport = new QAction(u"导入试题"_s, this);
    mniTestImport->setObjectName(u"mniTestImport"_s);

    FormCreate();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::FormCreate()
{
    // The two bank-editing commands are for the bank's editor only.
    const QString author = IniHelper::ReadIniString(u"Main"_s, u"Author"_s, QString(), kConfigFile);
    const bool editor = author.toLower() == u"korv"_s;
    mniTestUpgrade->setVisible(editor);
    mniTestImport->setVisible(editor);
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
    try {
        SetCurrentBank(IniHelper::ReadIniInteger(u"Main"_s, u"CurrentCar"_s, 1, kConfigFile));
        FOfferResume = true;
        ShowCartTitle();
        LoadSettings();
    } catch (const SqliteError &error) {
        // The rest of the start-up does not run; the question label keeps its
        // design caption.
        DialogHelper::ShowError(error.message());
    }
}

void TfrmMain::ShowCartTitle()
{
    const QStringList sql{u" select * "_s, u" from  vb_StatCar "_s, u" where id = ?"_s};
    const SqliteTable table = SqliteHelper::GetTable(sql.join(u'\n'), kDataFile, {CurrentBank.CarID});
    lblCarTitle->setText(table.FieldAsString(u"Title"_s) + u"题库共 "_s + table.FieldAsString(u"Total"_s)
                         + u" 题"_s);
}

void TfrmMain::LoadSettings()
{
    Settings = ReadSettingsFile();
    ApplyQuestionFont();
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

    // The stored colour is laid out 0x00BBGGRR.
    const int c = Settings.QuestionColor;
    QPalette palette = lblQuestion->palette();
    palette.setColor(QPalette::WindowText, QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff));
    lblQuestion->setPalette(palette);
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
        IniHelper::WriteIniInteger(u"Main"_s, u"CurrentCar"_s, CurrentBank.CarID, kConfigFile);
}
