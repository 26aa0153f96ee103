#include "QuestionFontDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QuestionFontDialog::QuestionFontDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"dlgFont1"_s);
    setWindowTitle(u"试题字体"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    cbbFontName = new QFontComboBox(this);
    cbbFontName->setObjectName(u"cbbFontName"_s);
    spnFontSize = new QSpinBox(this);
    spnFontSize->setObjectName(u"spnFontSize"_s);
    spnFontSize->setRange(6, 96);
    spnFontSize->setSuffix(u" 磅"_s);
    chkBold = new QCheckBox(u"粗体"_s, this);
    chkBold->setObjectName(u"chkBold"_s);
    chkItalic = new QCheckBox(u"斜体"_s, this);
    chkItalic->setObjectName(u"chkItalic"_s);
    chkUnderline = new QCheckBox(u"下划线"_s, this);
    chkUnderline->setObjectName(u"chkUnderline"_s);
    chkStrikeOut = new QCheckBox(u"删除线"_s, this);
    chkStrikeOut->setObjectName(u"chkStrikeOut"_s);
    btnColor = new QPushButton(u"选择颜色…"_s, this);
    btnColor->setObjectName(u"btnColor"_s);
    lblPreview = new QLabel(u"驾驶机动车应当遵守道路交通安全法律、法规。"_s, this);
    lblPreview->setObjectName(u"lblPreview"_s);
    lblPreview->setMinimumSize(420, 80);
    lblPreview->setWordWrap(true);
    lblPreview->setFrameShape(QFrame::StyledPanel);

    auto *styles = new QHBoxLayout;
    for (QCheckBox *box : {chkBold, chkItalic, chkUnderline, chkStrikeOut})
        styles->addWidget(box);
    auto *form = new QFormLayout;
    form->addRow(u"字体："_s, cbbFontName);
    form->addRow(u"大小："_s, spnFontSize);
    form->addRow(u"字形："_s, styles);
    form->addRow(u"颜色："_s, btnColor);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(u"确定"_s);
    buttons->button(QDialogButtonBox::Cancel)->setText(u"取消"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lblPreview);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnColor, &QPushButton::clicked, this, &QuestionFontDialog::ChooseColor);
    connect(cbbFontName, &QFontComboBox::currentFontChanged, this, &QuestionFontDialog::UpdatePreview);
    connect(spnFontSize, &QSpinBox::valueChanged, this, &QuestionFontDialog::UpdatePreview);
    for (QCheckBox *box : {chkBold, chkItalic, chkUnderline, chkStrikeOut})
        connect(box, &QCheckBox::toggled, this, &QuestionFontDialog::UpdatePreview);
}

void QuestionFontDialog::Preset(const QString &name, int size, int colorNumber, const QString &style)
{
    cbbFontName->setCurrentFont(QFont(name));
    spnFontSize->setValue(size);
    m_color = ColorFromNumber(colorNumber);
    chkBold->setChecked(style == u"fsBold"_s);
    chkItalic->setChecked(style == u"fsItalic"_s);
    chkUnderline->setChecked(style == u"fsUnderline"_s);
    chkStrikeOut->setChecked(style == u"fsStrikeOut"_s);
    UpdatePreview();
}

QFont QuestionFontDialog::ChosenFont() const
{
    QFont font = cbbFontName->currentFont();
    font.setPointSize(spnFontSize->value());
    font.setBold(chkBold->isChecked());
    font.setItalic(chkItalic->isChecked());
    font.setUnderline(chkUnderline->isChecked());
    font.setStrikeOut(chkStrikeOut->isChecked());
    return font;
}

QColor QuestionFontDialog::ColorFromNumber(int number)
{
    return QColor(number & 0xff, (number >> 8) & 0xff, (number >> 16) & 0xff);
}

int QuestionFontDialog::NumberFromColor(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QString QuestionFontDialog::StyleName(const QFont &font)
{
    if (font.bold())
        return u"fsBold"_s;
    if (font.italic())
        return u"fsItalic"_s;
    if (font.underline())
        return u"fsUnderline"_s;
    if (font.strikeOut())
        return u"fsStrikeOut"_s;
    return {};
}

void QuestionFontDialog::UpdatePreview()
{
    lblPreview->setFont(ChosenFont());
    QPalette palette = lblPreview->palette();
    palette.setColor(QPalette::WindowText, m_color);
    lblPreview->setPalette(palette);
}

void QuestionFontDialog::ChooseColor()
{
    const QColor chosen = QColorDialog::getColor(m_color, this, u"选择颜色"_s);
    if (chosen.isValid()) {
        m_color = chosen;
        UpdatePreview();
    }
}
