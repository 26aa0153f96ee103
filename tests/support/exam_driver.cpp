// Runs the program's main window and a mock exam in it, for the exam crash
// test, which kills this process at random moments.
//
//   exam_driver answer   starts a paper and answers it at full speed; after
//                        each answer has returned it prints
//                        "ack <number> <answer> <mark> <mm:ss>", and "done"
//                        when every question is answered. Runs until killed.
//   exam_driver resume   starts as the program does, says yes to an offered
//                        unfinished paper and prints "time <mm:ss>" and one
//                        "cell <text>" per question, or "no-exam"; then ends.
//
// Message boxes are answered without being shown. The data folder comes from
// MOHE_DATA_DIR, as for the program.
#include "DialogHelper.h"
#include "MoheApplication.h"
#include "AnswerSheet.h"
#include "ufrmExam.h"
#include "ufrmMain.h"
#include "ufrmNotice.h"

#include <QLabel>
#include <QRandomGenerator>
#include <QTableView>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void say(const QString &line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

QString remaining(TfrmExam *exam)
{
    return exam->findChild<QLabel *>(u"lblTimeout"_s)->text();
}

QString cellText(TfrmExam *exam, int number)
{
    const QAbstractItemModel *model = exam->findChild<QTableView *>(u"sgShow"_s)->model();
    return model->index((number - 1) / 20, (number - 1) % 20).data(AnswerSheetModel::kCellTextRole).toString();
}

// Answers question number, rightly about four times in five, then the next.
void answerFrom(TfrmExam *exam, int number)
{
    if (number > exam->FTestCount) {
        say(u"done"_s);
        return;
    }
    exam->MoveFocus(number);
    exam->GetCellText((number - 1) % 20, (number - 1) / 20);
    exam->ShowTest();
    QString given = exam->FAnswer;
    if (QRandomGenerator::global()->bounded(5) == 0)
        given = given == u"对"_s ? u"错"_s : given == u"错"_s ? u"对"_s : given == u"A"_s ? u"B"_s : u"A"_s;
    if (exam->FTestType == AnswerLogic::MultipleChoice) {
        for (const QChar letter : given)
            exam->AnswerTest(QString(letter));
        exam->AnswerTest(u"OK"_s);
    } else {
        exam->AnswerTest(given);
    }
    // Every few answers a second of the clock goes by, so the time is
    // written too.
    if (number % 3 == 0)
        exam->tmTimeoutTimer();
    const SheetCell cell = SheetCell::fromText(cellText(exam, number));
    say(u"ack %1 %2 %3 %4"_s.arg(number).arg(cell.answer.isEmpty() ? u"-"_s : cell.answer, cell.mark, remaining(exam)));
    QTimer::singleShot(0, exam, [exam, number] { answerFrom(exam, number + 1); });
}

} // namespace

int main(int argc, char *argv[])
{
    MoheApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode != u"answer"_s && mode != u"resume"_s) {
        std::fputs("usage: exam_driver answer|resume\n", stderr);
        return 2;
    }
    DialogHelper::SetTestMode(true);
    if (mode == u"resume"_s)
        DialogHelper::AnswerNext(QMessageBox::Yes);

    TfrmMain window;
    QObject::connect(&window, &TfrmMain::startupFinished, &window, [&window, mode] {
        auto *notice = window.findChild<TfrmNotice *>();
        if (mode == u"resume"_s) {
            TfrmExam *exam = notice ? notice->examWindow() : nullptr;
            if (!exam || !exam->isVisible()) {
                say(u"no-exam"_s);
            } else {
                say(u"time "_s + remaining(exam));
                for (int number = 1; number <= exam->FTestCount; ++number)
                    say(u"cell "_s + cellText(exam, number));
            }
            QCoreApplication::exit(0);
            return;
        }
        window.MainMenuClick(u"全真模拟"_s);
        notice = window.findChild<TfrmNotice *>();
        notice->btnStartClick();
        TfrmExam *exam = notice->examWindow();
        if (!exam || !exam->isVisible()) {
            say(u"no-exam"_s);
            QCoreApplication::exit(1);
            return;
        }
        say(u"started %1"_s.arg(exam->FTestCount));
        answerFrom(exam, 1);
    });
    window.show();
    return app.exec();
}
