#pragma once

#include "BankSource.h"

#include <QByteArray>
#include <QString>

// What a build kept from the Data.dll it replaced.
struct CarryOver
{
    bool fromPrevious = false; // a previous bank was read
    int marks = 0;             // questions that kept a non-zero answer mark
    int scores = 0;            // tb_score rows kept
    QString setAside;          // where an unreadable previous file was moved, else empty
};

namespace BankWriter {

// Creates the keyed database at outFile: runs the schema, then inserts every
// question. When outFile already holds a bank, the learner's answer marks
// (matched by table and question text) and exam scores go into the new one in
// the same transaction; a previous file the key cannot open is renamed aside
// instead. The file is written beside outFile and renamed into place, so a
// failed build leaves the previous bank as it was and no half bank behind.
bool writeDatabase(const QString &schemaSql, const QList<SourceTable> &tables, const QString &outFile,
                   const QByteArray &key, CarryOver &carried, QString &error);

// Renders every picture the questions use into outDir/Pic1 and outDir/Pic4
// (<name>.jpg from <name>.svg, <name>.gif from the frames <name>/NN.svg).
bool renderPictures(const QList<SourceTable> &tables, const QString &pictureDir, const QString &outDir,
                    QString &error);

} // namespace BankWriter
