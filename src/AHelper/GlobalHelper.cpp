#include "GlobalHelper.h"

using namespace Qt::StringLiterals;

TCurrentBank CurrentBank;

namespace {

struct BankNames
{
    const char *base;
    const char *picFolder;
};

// Catalogue ids 1..7 in order.
constexpr BankNames kBanks[] = {
    {"vb_km1_1xiaoche", "Pic1"}, {"vb_km1_2keche", "Pic1"}, {"vb_km1_3huoche", "Pic1"}, {"vb_km1_4motuo", "Pic1"},
    {"vb_km1_5huifu", "Pic1"},   {"vb_km4", "Pic4"},        {"vb_km4_4motuo", "Pic1"},
};

} // namespace

bool IsValidCarID(int carId)
{
    return carId >= 1 && carId <= 7;
}

TCurrentBank BankOf(int carId)
{
    TCurrentBank names;
    names.CarID = carId;
    if (!IsValidCarID(carId))
        return names;
    const QString base = QString::fromLatin1(kBanks[carId - 1].base);
    names.TestTable = base;
    names.ExamTable = base + u"_exam"_s;
    names.ChapterTable = base + u"_chapter"_s;
    names.SpecialTable = base + u"_special"_s;
    names.PicPath = PicPathOf(carId);
    return names;
}

void SetCurrentBank(int carId)
{
    if (!IsValidCarID(carId)) {
        // The other names keep their previous values.
        CurrentBank.CarID = carId;
        return;
    }
    CurrentBank = BankOf(carId);
}

QString PicPathOf(int carId)
{
    if (!IsValidCarID(carId))
        return {};
    return GlobalHelper::DataDir() + u'/' + QString::fromLatin1(kBanks[carId - 1].picFolder) + u'/';
}
