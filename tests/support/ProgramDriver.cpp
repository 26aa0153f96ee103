#include "ProgramDriver.h"

#include "IniHelper.h"
#include "TestBank.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

ProgramDriver::ProgramDriver(const TestBank &bank, const QString &configLines) : m_configPath(bank.configPath())
{
    if (!configLines.isEmpty())
        writeTextFile(m_configPath, u"[Main]\n"_s + configLines + u'\n');
    window = std::make_unique<TfrmMain>();
    QSignalSpy finished(window.get(), &TfrmMain::startupFinished);
    window->show();
    finished.wait(10000);
}

QString ProgramDriver::text(const QString &label) const
{
    return find<QLabel>(label)->text();
}

QPushButton *ProgramDriver::button(const QString &name) const
{
    return find<QPushButton>(name);
}

QTableView *ProgramDriver::sheet() const
{
    return find<QTableView>(u"sgShow"_s);
}

QString ProgramDriver::cell(int number, int role) const
{
    const QModelIndex index = sheet()->model()->index((number - 1) / 20, (number - 1) % 20);
    return sheet()->model()->data(index, role).toString();
}

QColor ProgramDriver::cellColour(int number) const
{
    const QModelIndex index = sheet()->model()->index((number - 1) / 20, (number - 1) % 20);
    return sheet()->model()->data(index, Qt::BackgroundRole).value<QColor>();
}

void ProgramDriver::key(Qt::Key key)
{
    QTest::keyClick(window.get(), key);
}

void ProgramDriver::click(const QString &name)
{
    QTest::mouseClick(button(name), Qt::LeftButton);
}

void ProgramDriver::clickCell(int number)
{
    const QModelIndex index = sheet()->model()->index((number - 1) / 20, (number - 1) % 20);
    QTest::mouseClick(sheet()->viewport(), Qt::LeftButton, {}, sheet()->visualRect(index).center());
}

QString ProgramDriver::setting(const QString &key) const
{
    return IniHelper::ReadIniString(u"Main"_s, key, u"<none>"_s, m_configPath);
}
