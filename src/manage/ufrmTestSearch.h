#pragma once

#include "GlobalHelper.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class TfrmTestView;

// The rows of the last search, as text, in result order.
class TestSearchModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kColumnCount = 10;
    static constexpr int kTableNameColumn = 9;

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(QList<QStringList> rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<QStringList> m_rows;
};

// Finds the questions of one bank by a keyword in their text (and chosen
// options) and lists them; a double click opens the question in the viewer.
// The bank searched is chosen in the window; the program's current bank and
// the practice stay as they are.
class TfrmTestSearch final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTestSearch(QWidget *owner);
    ~TfrmTestSearch() override;

    void btnSearchClick();
    void sgDblClick();
    // Selects grid row `row` (1..N, in the order shown).
    void SelectRow(int row);
    // The grid row (1..N, as shown) of the selection; 0 when none.
    int SelectedRow() const;
    // Number of listed questions.
    int RowCount() const;
    // A cell as shown, row 1..N in the order shown.
    QString Cell(int row, int column) const;

    // Created by the first search or double click; null before.
    TfrmTestView *viewer() const;
    // The bank the listed rows were found in.
    const TCurrentBank &searchedBank() const { return m_searchedBank; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormKeyDown(QKeyEvent *event);
    void EnsureViewer();

    QGroupBox *srdgrpCar = nullptr;
    QButtonGroup *m_carButtons = nullptr;
    QLabel *lbl3 = nullptr;
    QLabel *lblCount = nullptr;
    QLabel *lbl1 = nullptr;
    QCheckBox *chkQuestion = nullptr;
    QCheckBox *chkOptionA = nullptr;
    QCheckBox *chkOptionB = nullptr;
    QCheckBox *chkOptionC = nullptr;
    QCheckBox *chkOptionD = nullptr;
    QLabel *lbl2 = nullptr;
    QLineEdit *edtKeyword = nullptr;
    QPushButton *btnSearch = nullptr;
    QTableView *sg = nullptr;
    TestSearchModel *m_model = nullptr;
    QSortFilterProxyModel *m_sorted = nullptr;
    QPointer<TfrmTestView> m_view;
    TCurrentBank m_searchedBank;
    bool m_placed = false;
};
