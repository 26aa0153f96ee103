#include "RebuiltBank.h"

#include "QuestionSession.h"
#include "SqliteHelper.h"

#include <QHash>

namespace RebuiltBank {

bool Follow(QuestionSession &session, int &generation)
{
    const int now = SqliteHelper::BankGeneration();
    if (now == generation)
        return false;
    QHash<QString, QHash<QString, QString>> idsByTable;
    for (const SessionQuestion &question : session.questions()) {
        if (!idsByTable.contains(question.table))
            idsByTable.insert(question.table, SqliteHelper::IdsSince(generation, question.table));
        const QString id = idsByTable.value(question.table).value(QString::number(question.id));
        session.setQuestionId(question.number, id.toInt());
    }
    generation = now;
    return true;
}

} // namespace RebuiltBank
