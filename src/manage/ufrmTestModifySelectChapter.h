#pragma once

#include "TestModifyLogic.h"
#include "ufrmBase.h"

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

// Chooses the chapter the question editor works on: the chapters of subject
// one or four, each with its question count.
class TfrmTestModifySelectChapter final : public TfrmBase
{
    Q_OBJECT
public:
    explicit TfrmTestModifySelectChapter(QWidget *owner);

    // The chapters listed, in catalogue order.
    int ChapterCount() const;

signals:
    // The chosen chapter: its subject, position in the catalogue (from 0),
    // title and question count.
    void chapterChosen(TestModifyLogic::Subject subject, int position, const QString &title, int total);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void rbKm1Click();
    void rbKm4Click();
    void btnOKClick();
    void FillChapters();
    TestModifyLogic::Subject CurrentSubject() const;

    struct Chapter
    {
        QString title;
        int total = 0;
    };

    QRadioButton *rbKm1 = nullptr;
    QRadioButton *rbKm4 = nullptr;
    QGroupBox *rgp = nullptr;
    QVBoxLayout *m_rgpLayout = nullptr;
    QButtonGroup *m_items = nullptr;
    QPushButton *btnOK = nullptr;
    QList<Chapter> m_chapters;
};
