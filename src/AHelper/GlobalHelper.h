#pragma once

#include "DataFolder.h"
#include "SettingsStore.h"

#include <QString>

// Process-wide state: the current bank, with the settings record and the data
// folder from the units below.

// The bank every practice and exam statement draws its names from.
struct TCurrentBank
{
    int CarID = 0;
    QString TestTable;
    QString ExamTable;
    QString ChapterTable;
    QString SpecialTable;
    QString PicPath; // ends with a separator
};

extern TCurrentBank CurrentBank;

// Makes bank carId (1..7) current. Any other id is stored, but the table
// names and the picture folder keep their previous values.
void SetCurrentBank(int carId);
// The names of bank carId (1..7) without making it current; only CarID is
// set for any other id.
TCurrentBank BankOf(int carId);

// True for the catalogue ids 1..7.
bool IsValidCarID(int carId);

// The picture folder of bank carId (1..7), ending with a separator; empty for
// any other id.
QString PicPathOf(int carId);
