#include "AnswerSheet.h"

#include <QHeaderView>
#include <QImage>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCellWidth = 40;
constexpr int kRowHeight = 60;

// The cell texts of a sheet whose questions carry the given marks, in order.
QStringList sheetWithMarks(const QStringList &marks)
{
    QStringList texts;
    for (int i = 0; i < marks.size(); ++i) {
        SheetCell cell{i + 1, QString::number(100 + i), marks.at(i) == u"-1"_s ? QString() : u"A"_s, marks.at(i),
                       u"tb_km1_1"_s};
        texts.append(cell.toText());
    }
    return texts;
}

} // namespace

class tst_AnswerSheet final : public QObject
{
    Q_OBJECT

private slots:
    void cellsPaintOnlyTheirOwnArea_data();
    void cellsPaintOnlyTheirOwnArea();
};

void tst_AnswerSheet::cellsPaintOnlyTheirOwnArea_data()
{
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<int>("moves");

    QTest::newRow("selection moved right") << QStringList{u"-1"_s, u"-1"_s, u"-1"_s, u"-1"_s, u"-1"_s, u"-1"_s} << 3;
    QTest::newRow("wrong and right beside unanswered")
        << QStringList{u"-1"_s, u"-1"_s, u"0"_s, u"1"_s, u"2"_s, u"-1"_s, u"-1"_s} << 6;
}

// Every cell except the current one shows its own colour right up to its
// edges: nothing of a neighbour's fill, nothing left behind by the selection.
void tst_AnswerSheet::cellsPaintOnlyTheirOwnArea()
{
    QFETCH(QStringList, marks);
    QFETCH(int, moves);

    AnswerSheetModel model;
    model.setCellTexts(sheetWithMarks(marks));
    QTableView view;
    view.setModel(&model);
    view.setItemDelegate(new AnswerSheetDelegate(&view));
    view.horizontalHeader()->hide();
    view.verticalHeader()->hide();
    view.horizontalHeader()->setDefaultSectionSize(kCellWidth);
    view.verticalHeader()->setDefaultSectionSize(kRowHeight);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.resize(AnswerSheetModel::kColumns * kCellWidth + 10, kRowHeight + 10);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.activateWindow();

    view.setCurrentIndex(model.index(0, 0));
    for (int i = 0; i < moves; ++i) {
        QTest::keyClick(view.viewport(), Qt::Key_Right);
        QCoreApplication::processEvents();
    }
    const int current = view.currentIndex().column();
    QCOMPARE(current, moves);

    const QImage image = view.viewport()->grab().toImage();
    QPalette palette = view.palette();
    palette.setCurrentColorGroup(view.isActiveWindow() ? QPalette::Active : QPalette::Inactive);
    const QColor highlight = palette.color(QPalette::Highlight);
    const QColor base = palette.color(QPalette::Base);
    QVERIFY(highlight != base);

    for (int column = 0; column < marks.size(); ++column) {
        const QRect cell = view.visualRect(model.index(0, column));
        // Below the text, clear of the current cell's focus frame.
        const int y = cell.top() + cell.height() * 3 / 4;
        const QString mark = marks.at(column);
        QColor expected = base;
        if (mark == u"1"_s || mark == u"2"_s)
            expected = QColor(0x00, 0x80, 0x00);
        else if (mark == u"0"_s)
            expected = QColor(0xff, 0x00, 0x00);
        else if (column == current)
            expected = highlight;

        if (column == current) {
            QCOMPARE(image.pixelColor(cell.center().x(), y), expected);
            continue;
        }
        for (int x : {cell.left(), cell.left() + 1, cell.right() - 3, cell.right() - 1, cell.right()}) {
            const QColor seen = image.pixelColor(x, y);
            QVERIFY2(seen == expected, qPrintable(u"cell %1 at x=%2 is %3, not %4"_s.arg(column + 1)
                                                      .arg(x)
                                                      .arg(seen.name(), expected.name())));
        }
    }
}

QTEST_MAIN(tst_AnswerSheet)
#include "tst_AnswerSheet.moc"
