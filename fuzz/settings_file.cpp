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

const QStringList kSections = {u"Main"_s, u"main"_s, u"Other"_s};

// Every key of every section, as "section/key".
QMap<QString, QString> AllKeys(const QString &path)
{
    const IniHelper::Snapshot file(path);
    QMap<QString, QString> values;
    for (const QString &section : {u"Main"_s, u"Other"_s}) {
        for (const QString &key : kKeys)
            values.insert(section + u'/' + key, file.String(section, key, kAbsent));
    }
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

    const QMap<QString, QString> before = AllKeys(path);
    const QString value = QString::fromUtf8(parts[1]);
    const size_t pick = qHash(parts[2]);
    const QString key = kKeys.at(int(pick % quint64(kKeys.size())));
    const QString section = kSections.at(int(pick / 16 % quint64(kSections.size())));
    // Written under its path, not the settings name, so no message box is due.
    if (IniHelper::WriteIniString(section, key, value, path)) {
        QMap<QString, QString> expected = before;
        expected.insert((section == u"Other"_s ? section : u"Main"_s) + u'/' + key, value);
        const QMap<QString, QString> after = AllKeys(path);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            FUZZ_CHECK(after.value(it.key()) == it.value(),
                       u"%1: «%2» expected «%3»; wrote %4/%5 = «%6»"_s.arg(it.key(), after.value(it.key()), it.value(),
                                                                          section, key, value));
        }
    }
    return 0;
}
