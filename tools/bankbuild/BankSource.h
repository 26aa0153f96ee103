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

// Values are one line each; a backslash starts an escape: \n line break, \r
// carriage return, \t tab, \s space (kept even at either end of the value),
// \uXXXX any UTF-16 code unit in hex (the halves of a surrogate pair only
// together), \\ a backslash. Anything else after a backslash is a fault.
// decodeValue returns false and names the fault in error.
bool decodeValue(const QString &written, QString &value, QString &error);
// The written form of value: backslashes, line breaks, tabs and control
// characters escaped, and white space at either end spelled out so that the
// trimming of the line keeps it. decodeValue(encodeValue(v)) == v for every v.
QString encodeValue(const QString &value);

// Where a picture of the bank comes from.
enum class PictureSource {
    None,   // nothing to build it from
    Svg,    // <stem>.svg, rendered to <stem>.jpg
    Frames, // <stem>/NN.svg, rendered to <stem>.gif
    File,   // <stem>.jpg or <stem>.gif itself, copied unchanged
};
// The source of picName (<stem>.jpg or <stem>.gif) in pictureDir. A drawn
// source (SVG or frames) wins over a plain picture file of the same name.
PictureSource pictureSourceOf(const QString &pictureDir, const QString &picName);

// Reads and checks one question file. pictureDir is where picture sources live.
// Returns false and fills error at the first fault.
bool parseFile(const QString &filePath, const QString &tableName, const QString &pictureDir,
               SourceTable &table, SourceError &error);

} // namespace BankSource
