#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One question as written in a bank source file.
struct SourceQuestion
{
    int id = 0;
    QString specialId;
    QString question;
    QString optionA, optionB, optionC, optionD;
    QString answer;
    QString analysis;
    QString picName;
    int line = 0; // line of the record's first key, for messages
};

// The questions of one physical chapter table.
struct SourceTable
{
    QString tableName;
    int chapterId = 0;
    QString filePath;
    QList<SourceQuestion> questions;
};

// A fault in the sources, reported as file:line: message.
struct SourceError
{
    QString file;
    int line = 0;
    QString message;
    QString toString() const;
};

namespace BankSource {

// The fifteen physical chapter tables and their chapter numbers.
QStringList tableNames();
int chapterIdOf(const QString &tableName);
// Pictures of subject four's car chapters go to Pic4, everything else to Pic1.
QString pictureFolderOf(const QString &tableName);

// Reads and checks one question file. pictureDir is where picture sources live.
// Returns false and fills error at the first fault.
bool parseFile(const QString &filePath, const QString &tableName, const QString &pictureDir,
               SourceTable &table, SourceError &error);

} // namespace BankSource
