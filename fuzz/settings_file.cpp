// The settings file: reading every setting from any file, and a write of one
// key that must leave the file holding the value and every other key as it was.
#include "FuzzSupport.h"
#include "GlobalHelper.h"
#include "IniHelper.h"

#include <QMap>

using namespace Qt::StringLiterals;

namespace {

const QStringList kKeys = {u"AutoNext"_s,      u"QuestionName"_s, u"QuestionSize"_s, u"QuestionColor"_s,
                           u"HotkeyPreTest"_s, u"HotkeyA"_s,      u"SoftName"_s,     u"ExamRoom"_s,
                           u"Sound"_s,         u"Voice"_s,        u"Volume"_s,       u"CurrentCar"_s};
const QString kAbsent = u"\x01absent"_s;

QMap<QString, QString> MainKeys(const QString &path)
{
    const IniHelper::Snapshot file(path);
    QMap<QString, QString> values;
    for (const QString &key : kKeys)
        values.insert(key, file.String(u"Main"_s, key, kAbsent));
    return values;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("MOHE_DATA_DIR", FuzzSupport::WorkDir().toUtf8());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The file, then the value written and the key it goes to.
    const QList<QByteArray> parts = FuzzSupport::Parts(data, size, 3);
    const QString path = IniHelper::IniPath(kConfigFile);
    FuzzSupport::WriteFile(path, parts[0]);

    bool unreadable = true;
    const TSettings settings = ReadSettingsFile(&unreadable);
    FUZZ_CHECK(!unreadable, QString::fromUtf8(parts[0]));
    FUZZ_CHECK(settings.QuestionSize >= kMinQuestionSize && settings.QuestionSize <= kMaxQuestionSize,
               QString::number(settings.QuestionSize));

    const QMap<QString, QString> before = MainKeys(path);
    const QString value = QString::fromUtf8(parts[1]);
    const QString key = kKeys.at(int(qHash(parts[2]) % quint64(kKeys.size())));
    // Written under its path, not the settings name, so no message box is due.
    if (IniHelper::WriteIniString(u"Main"_s, key, value, path)) {
        QMap<QString, QString> expected = before;
        expected.insert(key, value);
        const QMap<QString, QString> after = MainKeys(path);
        for (const QString &k : kKeys) {
            FUZZ_CHECK(after.value(k) == expected.value(k),
                       u"key %1: «%2» expected «%3»; wrote %4 = «%5»"_s.arg(k, after.value(k), expected.value(k), key,
                                                                            value));
        }
    }
    return 0;
}
