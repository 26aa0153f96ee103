#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The way back from a data folder to text sources: what the program's question
// editor changed in Data.dll goes into question files the builder reads.
struct ExportRequest
{
    QString dataDir;     // holds Data.dll, Pic1/ and Pic4/; only read
    QString bankDir;     // receives questions/<table>.txt and pictures/
    QString sourcesDir;  // optional further bank folder whose picture sources count as present
    QByteArray key;      // the bank key
    bool force = false;  // write even when bankDir/questions already holds files
};

struct ExportSummary
{
    int tables = 0;
    int questions = 0;
    int pictures = 0;      // picture files copied from Pic1/Pic4
    QStringList warnings;  // things the builder will refuse until fixed by hand
};

namespace BankExport {

// Writes every chapter table of dataDir/Data.dll as bankDir/questions/<table>.txt,
// and every picture the questions use that has no drawn source (<stem>.svg, or
// the frame folder <stem>/ of a .gif) in bankDir/pictures or sourcesDir/pictures
// as bankDir/pictures/<name>, copied from Pic1/ or Pic4/. Everything is read and
// checked before the first file is written; each file is written under a
// temporary name and renamed into place.
bool exportBank(const ExportRequest &request, ExportSummary &summary, QString &error);

} // namespace BankExport
