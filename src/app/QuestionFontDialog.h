#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>

class QCheckBox;
class QFontComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

// The question-font dialog: name, size, styles and colour of the question text.
class QuestionFontDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit QuestionFontDialog(QWidget *parent = nullptr);

    // Presets the controls from the stored settings; style is one style name.
    void Preset(const QString &name, int size, int colorNumber, const QString &style);
    QFont ChosenFont() const;
    QColor ChosenColor() const { return m_color; }

    // Colours are stored as numbers laid out 0x00BBGGRR.
    static QColor ColorFromNumber(int number);
    static int NumberFromColor(const QColor &color);
    // The one style name stored for a font: the first of bold, italic,
    // underline and strike-out that it has, or empty.
    static QString StyleName(const QFont &font);

private:
    void UpdatePreview();
    void ChooseColor();

    QFontComboBox *cbbFontName = nullptr;
    QSpinBox *spnFontSize = nullptr;
    QCheckBox *chkBold = nullptr;
    QCheckBox *chkItalic = nullptr;
    QCheckBox *chkUnderline = nullptr;
    QCheckBox *chkStrikeOut = nullptr;
    QPushButton *btnColor = nullptr;
    QLabel *lblPreview = nullptr;
    QColor m_color = Qt::blue;
};
