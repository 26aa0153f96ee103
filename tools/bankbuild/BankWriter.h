#pragma once

#include "BankSource.h"

#include <QByteArray>
#include <QString>

namespace BankWriter {

// Creates the keyed database at outFile: runs the schema, then inserts every
// question. The file is written beside outFile and renamed into place, so a
// failed build never leaves half a bank behind.
bool writeDatabase(const QString &schemaSql, const QList<SourceTable> &tables, const QString &outFile,
                   const QByteArray &key, QString &error);

// Renders every picture the questions use into outDir/Pic1 and outDir/Pic4
// (<name>.jpg from <name>.svg, <name>.gif from the frames <name>/NN.svg).
bool renderPictures(const QList<SourceTable> &tables, const QString &pictureDir, const QString &outDir,
                    QString &error);

} // namespace BankWriter
