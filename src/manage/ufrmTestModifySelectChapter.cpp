/*
 * Lists the chapters of subject one or four as radio buttons and reports the checked one through
 * chapterChosen. The list is rebuilt from the chapter catalogue view each time the window is shown
 * or a subject radio is clicked. FillChapters keeps m_chapters and the button group in step:
 * button id i is catalogue row i in id order. btnOKClick relies on that to take the title and
 * count from the row rather than from the button caption.
 */
#include "ufrmTestModifySelectChapter.h"

#include "DialogHelper.h"
#include "SqliteHelper.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using TestModifyLogic::Subject;

TfrmTestModifySelectChapter::TfrmTestModifySelectChapter(QWidget *owner) : TfrmBase(owner)
{
    setObjectName(u"frmTestModifySelectChapter"_s);
    setWindowTitle(u"选择修改的章节"_s);

    auto *lbl1 = new QLabel(u"选择科目:"_s, this);
    lbl1->setObjectName(u"lbl1"_s);
    rbKm1 = new QRadioButton(u"科目一章节"_s, this);
    rbKm1->setObjectName(u"rbKm1"_s);
    rbKm1->setChecked(true);
    rbKm4 = new QRadioButton(u"科目四章节"_s, this);
    rbKm4->setObjectName(u"rbKm4"_s);
    auto *subjectRow = new QHBoxLayout;
    subjectRow->addWidget(lbl1);
    subjectRow->addWidget(rbKm1);
    subjectRow->addWidget(rbKm4);
    subjectRow->addStretch();

    rgp = new QGroupBox(u"科目一章节"_s, this);
    rgp->setObjectName(u"rgp"_s);
    rgp->setFixedSize(582, 320);
    m_rgpLayout = new QVBoxLayout(rgp);
    // The stretch stays last because FillChapters inserts chapter button i at layout index i,
    // ahead of it, so the list packs at the top of the box.
    m_rgpLayout->addStretch();
    m_items = new QButtonGroup(this);

    btnOK = new QPushButton(u"选好了"_s, this);
    btnOK->setObjectName(u"btnOK"_s);
    btnOK->setDefault(true);
    btnOK->setMinimumHeight(40);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addLayout(subjectRow);
    layout->addWidget(rgp);
    layout->addStretch();
    layout->addWidget(btnOK);
    resize(614, 437);

    connect(rbKm1, &QRadioButton::clicked, this, &TfrmTestModifySelectChapter::rbKm1Click);
    connect(rbKm4, &QRadioButton::clicked, this, &TfrmTestModifySelectChapter::rbKm4Click);
    connect(btnOK, &QPushButton::clicked, this, &TfrmTestModifySelectChapter::btnOKClick);
}

int TfrmTestModifySelectChapter::ChapterCount() const
{
    return int(m_chapters.size());
}

// The list is refilled on every show, so the check goes back to the first chapter each time the
// window opens.
void TfrmTestModifySelectChapter::showEvent(QShowEvent *event)
{
    FormShow();
    TfrmBase::showEvent(event);
}

void TfrmTestModifySelectChapter::FormShow()
{
    FillChapters();
}

void TfrmTestModifySelectChapter::rbKm1Click()
{
    rgp->setTitle(rbKm1->text());
    FillChapters();
}

void TfrmTestModifySelectChapter::rbKm4Click()
{
    rgp->setTitle(rbKm4->text());
    FillChapters();
}

Subject TfrmTestModifySelectChapter::CurrentSubject() const
{
    return rbKm1->isChecked() ? Subject::One : Subject::Four;
}

void TfrmTestModifySelectChapter::FillChapters()
{
    // Buttons are removed from the group before deletion so the group never holds a dangling
    // pointer; deleting the widget also takes it out of m_rgpLayout.
    for (QAbstractButton *item : m_items->buttons()) {
        m_items->removeButton(item);
        delete item;
    }
    m_chapters.clear();
    try {
        // Rows come in id order, and that order defines the position reported to chapterChosen.
        const QString sql = u" select * \r\n from "_s + TestModifyLogic::ChapterCatalogueView(CurrentSubject())
                            + u"\r\n order by id asc \r\n"_s;
        for (SqliteTable table = SqliteHelper::GetTable(sql); !table.Eof(); table.Next())
            m_chapters.append({table.FieldAsString(u"Title"_s), table.FieldAsInteger(u"Total"_s)});
    } catch (const SqliteError &error) {
        DialogHelper::ShowError(error.message());
    }
    for (int i = 0; i < m_chapters.size(); ++i) {
        // A chapter with title T and total 12 gets the caption T（12）.
        auto *item = new QRadioButton(m_chapters[i].title + u"（"_s + QString::number(m_chapters[i].total) + u"）"_s, rgp);
        item->setObjectName(u"rgpItem%1"_s.arg(i));
        m_items->addButton(item, i);
        m_rgpLayout->insertWidget(i, item);
    }
    // Checking the first button means checkedId is a valid position whenever any chapter is
    // listed.
    if (!m_items->buttons().isEmpty())
        m_items->button(0)->setChecked(true);
    // An empty catalogue leaves nothing to apply.
    btnOK->setEnabled(!m_chapters.isEmpty());
}

void TfrmTestModifySelectChapter::btnOKClick()
{
    // checkedId is -1 when nothing is checked, so the bounds check also covers an empty list.
    const int position = m_items->checkedId();
    if (position < 0 || position >= m_chapters.size())
        return;
    // Title and count come from the catalogue row, so a title holding "（"
    // stays whole.
    emit chapterChosen(CurrentSubject(), position, m_chapters[position].title, m_chapters[position].total);
    close();
}
