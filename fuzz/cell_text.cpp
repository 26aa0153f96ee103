// Answer-sheet cell texts: reading a cell back, what a cell shows and its
// colour, and the answer rules applied to the parts read from it.
#include "AnswerLogic.h"
#include "AnswerSheet.h"
#include "FuzzSupport.h"

using namespace Qt::StringLiterals;

namespace {

bool WithoutMarks(const QString &part)
{
    static const QString marks = u"{}[]【】《》"_s;
    for (QChar c : part) {
        if (marks.contains(c))
            return false;
    }
    return true;
}

QString Describe(const SheetCell &cell)
{
    return u"%1 | %2 | %3 | %4 | %5"_s.arg(cell.number).arg(cell.id, cell.answer, cell.mark, cell.table);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = FuzzSupport::Text(data, size);
    const SheetCell cell = SheetCell::fromText(text);
    const QString visible = VisibleCellText(text);
    FUZZ_CHECK(text.isEmpty() == visible.isEmpty(), text);

    // A cell whose parts hold no marks reads back as it was written.
    if (WithoutMarks(cell.id) && WithoutMarks(cell.answer) && WithoutMarks(cell.mark) && WithoutMarks(cell.table)) {
        const SheetCell back = SheetCell::fromText(cell.toText());
        FUZZ_CHECK(back.number == cell.number && back.id == cell.id && back.answer == cell.answer
                       && back.mark == cell.mark && back.table == cell.table,
                   Describe(cell) + u" became "_s + Describe(back));
    }

    // Every line a cell of a sheet, read in both display modes.
    AnswerSheetModel model;
    model.setCellTexts(text.split(u'\n'));
    for (auto mode : {AnswerSheetModel::DisplayMode::NumberAndAnswer, AnswerSheetModel::DisplayMode::NumberOnly}) {
        model.setDisplayMode(mode);
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int column = 0; column < model.columnCount(); ++column) {
                const QModelIndex index = model.index(row, column);
                for (int role : {int(Qt::DisplayRole), int(Qt::BackgroundRole), int(Qt::TextAlignmentRole),
                                 AnswerSheetModel::kCellTextRole})
                    (void)model.data(index, role);
            }
        }
    }
    const QModelIndex at = model.indexOfNumber(cell.number);
    if (cell.number >= 1 && cell.number <= model.cellCount())
        FUZZ_CHECK(at.isValid() && at.row() * AnswerSheetModel::kColumns + at.column() + 1 == cell.number,
                   QString::number(cell.number));

    // The answer rules on the parts: a multiple-choice answer keeps only
    // A, B, C, D, each once and in that order.
    const QChar type = AnswerLogic::TypeLetter(cell.table);
    (void)AnswerLogic::TypeOf(cell.table);
    for (QChar letter : {QChar(u'C'), QChar(u'D'), QChar(u'E'), QChar(u'X'), type}) {
        const QString composed = AnswerLogic::ComposeAnswer(letter, cell.answer, cell.mark);
        (void)AnswerLogic::Commits(letter, cell.mark);
        if (letter == u'D') {
            static const QString order = u"ABCD"_s;
            qsizetype last = -1;
            for (QChar c : composed) {
                const qsizetype at = order.indexOf(c);
                FUZZ_CHECK(at > last, composed);
                last = at;
            }
        }
    }
    (void)AnswerLogic::QuestionText(cell.number, cell.table, cell.id, cell.answer, cell.mark, cell.table, text);
    (void)AnswerLogic::ChapterBanner(cell.table, cell.mark);
    (void)AnswerLogic::KeyAnswer(AnswerLogic::TypeOf(cell.table), cell.number);
    (void)AnswerLogic::StepIndex(cell.number, int(text.size()), cell.answer.isEmpty());
    return 0;
}
