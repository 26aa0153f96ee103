#pragma once

#include "ufrmMain.h"

#include <QColor>
#include <memory>

class QPushButton;
class QTableView;
class TestBank;

// Starts the main window on a test bank (with the given Config.ini lines) and
// drives it as a learner would: keys, clicks, answer-sheet cells.
class ProgramDriver
{
public:
    explicit ProgramDriver(const TestBank &bank, const QString &configLines = {});

    template<typename T>
    T *find(const QString &name) const
    {
        return window->findChild<T *>(name);
    }
    QString text(const QString &label) const;
    QPushButton *button(const QString &name) const;
    QTableView *sheet() const;
    // Visible text (or another role) and colour of question n's cell.
    QString cell(int number, int role = Qt::DisplayRole) const;
    QColor cellColour(int number) const;

    void key(Qt::Key key);
    void click(const QString &button);
    void clickCell(int number);
    // A key of section Main as the settings file holds it now.
    QString setting(const QString &key) const;

    std::unique_ptr<TfrmMain> window;

private:
    QString m_configPath;
};
