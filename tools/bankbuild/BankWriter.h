#pragma once

#include "BankSource.h"

#include <QByteArray>
#include <QString>

#include <functional>

// What a build kept from the Data.dll it replaced.
struct CarryOver
{
    bool fromPrevious = false; // a previous bank was read
    int marks = 0;             // questions that kept a non-zero answer mark
    int marksById = 0;         // of those, matched by id because their text changed
    int scores = 0;            // tb_score rows kept
    QString setAside;          // where an unreadable previous file was moved, else empty
};

// How long a build waits for a previous bank in use, and where a test steps in.
struct BuildOptions
{
    int busyTimeoutMs = 10000;
    std::function<void()> beforeLock;  // the new file filled, the previous one not yet locked
    std::function<void()> whileLocked; // the new file complete, the previous one locked and about to be replaced
};

namespace BankWriter {

// Creates the keyed database at outFile: runs the schema, then inserts every
// question. When outFile already holds a bank, its write lock is taken once the
// new file is filled; the learner's answer marks and exam scores are read under
// it, go into the new file in the same transaction as the questions, and the new
// file is renamed into place before the lock is let go, so no answer written
// meanwhile is lost. Marks are matched by table and question text, then, for a
// question whose text changed, by table and id (when that old row was not
// matched by its text). A previous file the key cannot open is renamed aside; a
// previous file in use past the wait, or not readable at all, is refused. The
// new file is written beside outFile, so a failed build leaves the previous bank
// as it was and no half bank behind.
bool writeDatabase(const QString &schemaSql, const QList<SourceTable> &tables, const QString &outFile,
                   const QByteArray &key, const BuildOptions &options, CarryOver &carried, QString &error);

// Renders every picture the questions use into outDir/Pic1.new and
// outDir/Pic4.new (<name>.jpg from <name>.svg, <name>.gif from the frames
// <name>/NN.svg); placePictures then puts them in place of Pic1 and Pic4, and
// discardPictures removes them after a failed build.
bool renderPictures(const QList<SourceTable> &tables, const QString &pictureDir, const QString &outDir,
                    QString &error);
bool placePictures(const QString &outDir, QString &error);
void discardPictures(const QString &outDir);

} // namespace BankWriter
