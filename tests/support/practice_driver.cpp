// Answers the practice questions of the bank in MOHE_DATA_DIR by key, as fast
// as it can, until it is killed. After each answer step has returned it prints
// "answered <id> <right|wrong>" and flushes, so a watcher knows which answers
// the program had taken before the kill.

#include "AnswerSheet.h"
#include "DialogHelper.h"
#include "FakeSoundPlayer.h"
#include "FakeSpeechEngine.h"
#include "MoheApplication.h"
#include "ufrmMain.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    MoheApplication app(argc, argv);
    // Boxes would wait for a click; they are recorded instead and reported on stderr.
    DialogHelper::SetTestMode(true);
    FakeSoundPlayer sound;
    FakeSpeechEngine speech;

    TfrmMain window;
    QSignalSpy started(&window, &TfrmMain::startupFinished);
    window.show();
    if (!started.wait(20000)) {
        std::fprintf(stderr, "not started\n");
        return 2;
    }
    auto *sheet = window.findChild<QTableView *>(u"sgShow"_s);
    if (!sheet || window.FTestCount == 0) {
        std::fprintf(stderr, "no questions\n");
        return 2;
    }
    const quint32 seed = quint32(qEnvironmentVariableIntValue("PRACTICE_SEED"));
    QRandomGenerator random(seed);
    const auto cellText = [&](int number) {
        const QModelIndex index = sheet->model()->index((number - 1) / 20, (number - 1) % 20);
        return sheet->model()->data(index, AnswerSheetModel::kCellTextRole).toString();
    };

    // The question whether to resume the last practice was answered No.
    DialogHelper::TakeShown();
    std::printf("started %d\n", window.FTestCount);
    std::fflush(stdout);
    for (;;) {
        const int number = window.FIndex;
        const QString id = window.FTestID;
        QTest::keyClick(&window, random.bounded(2) ? Qt::Key_A : Qt::Key_B);
        const QString cell = cellText(number);
        const bool right = cell.contains(u"【1】"_s);
        if (!right && !cell.contains(u"【0】"_s)) {
            std::fprintf(stderr, "not answered: %s\n", qPrintable(cell));
            return 3;
        }
        std::printf("answered %s %s\n", qPrintable(id), right ? "right" : "wrong");
        std::fflush(stdout);
        for (const DialogHelper::ShownBox &box : DialogHelper::TakeShown()) {
            // Past the last question the list says how it went: expected.
            if (!box.text.startsWith(u"已经到了本组最后一题之后"_s))
                std::fprintf(stderr, "box: %s\n", qPrintable(box.text));
        }
        if (window.FIndex == number)
            QTest::keyClick(&window, Qt::Key_Right);
        if (window.FIndex == number) { // the last question: back to the first
            sheet->setCurrentIndex(sheet->model()->index(0, 0));
        }
    }
}
