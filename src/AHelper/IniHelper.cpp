#include "IniHelper.h"

#include "DataFolder.h"
#include "DialogHelper.h"
#include "FileHelper.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

// Values are kept as the UTF-8 bytes they are; Qt does the decoding.
#define SI_NO_CONVERSION
#include <SimpleIni.h>
#include <memory>
#include <optional>
#include <string>

using namespace Qt::StringLiterals;

namespace IniHelper {

class IniDocument : public CSimpleIniA
{
};

namespace {

// A parsed file and the bytes it was parsed from.
struct Parsed
{
    std::shared_ptr<IniDocument> ini;
    QByteArray bytes;
};

QHash<QString, Parsed> &parsedFiles()
{
    static QHash<QString, Parsed> files;
    return files;
}

int g_parseCount = 0;
QString g_lastWriteError;

std::shared_ptr<IniDocument> newIni()
{
    auto ini = std::make_shared<IniDocument>();
    ini->SetUnicode(true);
    ini->SetMultiKey(false);
    // A value holding a line break is written as a here-document instead of
    // spilling into a line of its own that would read as another key.
    ini->SetMultiLine(true);
    return ini;
}

// The parsed file. It is parsed again only when its bytes changed: comparing
// them is cheap, parsing a large file is not. (Times and sizes cannot tell a
// hand edit made within the same clock tick.) Null when Missing or Unreadable.
std::shared_ptr<IniDocument> document(const QString &path, FileState &state, QByteArray *readBytes = nullptr)
{
    QHash<QString, Parsed> &files = parsedFiles();
    const QFileInfo info(path);
    state = !info.exists() ? FileState::Missing : FileState::Unreadable;
    QFile file(path);
    if (!info.exists() || info.isDir() || !file.open(QIODevice::ReadOnly)) {
        files.remove(path);
        return nullptr;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        files.remove(path);
        return nullptr;
    }
    if (readBytes)
        *readBytes = bytes;
    if (auto it = files.constFind(path); it != files.constEnd() && it->bytes == bytes) {
        state = FileState::Readable;
        return it->ini;
    }
    files.remove(path);
    ++g_parseCount;
    auto ini = newIni();
    if (ini->LoadData(bytes.constData(), size_t(bytes.size())) < 0)
        return nullptr;
    state = FileState::Readable;
    files.insert(path, Parsed{ini, bytes});
    return ini;
}

std::optional<QString> valueOf(const IniDocument *ini, const QString &section, const QString &key)
{
    if (!ini)
        return std::nullopt;
    const char *value = ini->GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr);
    if (!value)
        return std::nullopt;
    return QString::fromUtf8(value);
}

bool saveText(const QString &path, const QByteArray &text)
{
    g_lastWriteError = FileHelper::SaveWhole(path, text);
    return g_lastWriteError.isEmpty();
}

void tellSettingsNotSaved(const QString &path)
{
    DialogHelper::ShowOnce(u"settings-write"_s,
                           u"设置没有保存：%1。\n\n设置文件：%2\n原来的设置文件没有被改动；本次改动的设置在关闭程序之前仍然有效。"_s.arg(
                               g_lastWriteError, QDir::toNativeSeparators(path)));
}

// The file with one key's value changed in place, every other byte kept: a
// large hand-edited file is not rewritten from its parse. Empty when the key
// is not on exactly one plain line of the section (then the caller saves the
// whole document).
QByteArray withValueInPlace(const QByteArray &bytes, const QByteArray &section, const QByteArray &key,
                            const QByteArray &stored, const QByteArray &value)
{
    // Multi-line values and values the reader would trim are left to the full save.
    if (value.contains('\n') || value.contains('\r') || value != value.trimmed() || value.startsWith("<<<"))
        return {};
    qsizetype found = -1;
    qsizetype valueStart = 0;
    qsizetype valueEnd = 0;
    bool inSection = false;
    for (qsizetype start = 0; start < bytes.size();) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QByteArrayView line(bytes.constData() + start, end - start);
        const QByteArrayView trimmed = line.trimmed();
        if (trimmed.startsWith('[') && trimmed.contains(']')) {
            const QByteArrayView name = trimmed.sliced(1, trimmed.indexOf(']') - 1).trimmed();
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
        } else if (!trimmed.startsWith(';') && !trimmed.startsWith('#')) {
            const qsizetype equals = line.indexOf('=');
            if (equals >= 0 && line.sliced(equals + 1).trimmed().startsWith("<<<"))
                return {}; // a here-document: its lines are not keys
            if (inSection && equals > 0 && line.first(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
                if (found >= 0)
                    return {}; // the key twice
                found = start;
                valueStart = start + equals + 1;
                valueEnd = end;
            }
        }
        start = end + 1;
    }
    if (found < 0 || QByteArrayView(bytes).sliced(valueStart, valueEnd - valueStart).trimmed() != stored)
        return {};
    // Only the value itself changes: the spaces around it and the line's own
    // ending stay, so "Key = Value" lines keep their look.
    if (valueEnd > valueStart && bytes.at(valueEnd - 1) == '\r')
        --valueEnd;
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (valueStart < valueEnd && isBlank(bytes.at(valueStart)))
        ++valueStart;
    while (valueEnd > valueStart && isBlank(bytes.at(valueEnd - 1)))
        --valueEnd;
    QByteArray changed = bytes;
    changed.replace(valueStart, valueEnd - valueStart, value);
    return changed;
}

// Whether the file can hold value as it is: the reader stops a value at a
// zero byte, takes a value starting with "<<<" for a here-document and ends a
// here-document at a line END_OF_TEXT, so such values would come back changed
// and could cut off the keys after them.
bool representable(const QByteArray &value)
{
    if (value.contains('\0'))
        return false;
    const std::shared_ptr<IniDocument> written = newIni();
    written->SetValue("Main", "Key", value.constData());
    std::string saved;
    if (written->Save(saved) < 0)
        return false;
    const std::shared_ptr<IniDocument> read = newIni();
    if (read->LoadData(saved.data(), saved.size()) < 0)
        return false;
    const char *back = read->GetValue("Main", "Key", nullptr);
    return back && value == back;
}

bool writeValue(const QString &section, const QString &key, const QString &value, const QString &fileName)
{
    const QString path = IniPath(fileName);
    g_lastWriteError.clear();
    FileState state;
    QByteArray bytes;
    std::shared_ptr<IniDocument> ini = document(path, state, &bytes);
    bool ok = false;
    if (state == FileState::Unreadable) {
        g_lastWriteError = QFileInfo(path).isDir() ? FileHelper::WriteCause(path, 0) : u"设置文件无法读取"_s;
    } else if (!representable(value.toUtf8())) {
        g_lastWriteError = u"这个值含有设置文件无法原样保存的内容"_s;
    } else {
        const std::optional<QString> stored = valueOf(ini.get(), section, key);
        if (stored == value)
            return true; // the file holds it already
        if (!ini)
            ini = newIni();
        const QByteArray sectionUtf8 = section.toUtf8();
        const QByteArray keyUtf8 = key.toUtf8();
        const QByteArray valueUtf8 = value.toUtf8();
        QByteArray text = stored ? withValueInPlace(bytes, sectionUtf8, keyUtf8, stored->toUtf8(), valueUtf8)
                                 : QByteArray();
        ini->SetValue(sectionUtf8.constData(), keyUtf8.constData(), valueUtf8.constData());
        if (text.isEmpty()) {
            std::string saved;
            if (ini->Save(saved) >= 0)
                text = QByteArray(saved.data(), qsizetype(saved.size()));
        }
        ok = !text.isEmpty() && saveText(path, text);
        if (ok) // the kept document is the new file
            parsedFiles().insert(path, Parsed{ini, text});
        else // forget the change: the next read takes the file as it still is
            parsedFiles().remove(path);
    }
    if (!ok && fileName == kConfigFile)
        tellSettingsNotSaved(path);
    return ok;
}

} // namespace

QString IniPath(const QString &fileName)
{
    return fileName == kConfigFile ? GlobalHelper::DataDir() + u"/Config.ini"_s : fileName;
}

Snapshot::Snapshot(const QString &fileName) : m_ini(document(IniPath(fileName), m_state)) {}

QString Snapshot::String(const QString &section, const QString &key, const QString &defaultValue) const
{
    if (m_state == FileState::Unreadable)
        return {};
    return valueOf(m_ini.get(), section, key).value_or(defaultValue);
}

int Snapshot::Integer(const QString &section, const QString &key, int defaultValue) const
{
    if (m_state == FileState::Unreadable)
        return -1;
    bool ok = false;
    const int number = valueOf(m_ini.get(), section, key).value_or(QString()).trimmed().toInt(&ok);
    return ok ? number : defaultValue;
}

bool Snapshot::Bool(const QString &section, const QString &key, bool defaultValue) const
{
    if (m_state == FileState::Unreadable)
        return false;
    bool ok = false;
    const int number = valueOf(m_ini.get(), section, key).value_or(QString()).trimmed().toInt(&ok);
    return ok ? number != 0 : defaultValue;
}

FileState StateOf(const QString &fileName)
{
    return Snapshot(fileName).State();
}

QString LastWriteError()
{
    return g_lastWriteError;
}

int ParseCount()
{
    return g_parseCount;
}

QString ReadIniString(const QString &section, const QString &key, const QString &defaultValue,
                      const QString &fileName)
{
    return Snapshot(fileName).String(section, key, defaultValue);
}

int ReadIniInteger(const QString &section, const QString &key, int defaultValue, const QString &fileName)
{
    return Snapshot(fileName).Integer(section, key, defaultValue);
}

bool ReadIniBool(const QString &section, const QString &key, bool defaultValue, const QString &fileName)
{
    return Snapshot(fileName).Bool(section, key, defaultValue);
}

bool WriteIniString(const QString &section, const QString &key, const QString &value, const QString &fileName)
{
    return writeValue(section, key, value, fileName);
}

bool WriteIniInteger(const QString &section, const QString &key, int value, const QString &fileName)
{
    return writeValue(section, key, QString::number(value), fileName);
}

bool WriteIniBool(const QString &section, const QString &key, bool value, const QString &fileName)
{
    return writeValue(section, key, value ? u"1"_s : u"0"_s, fileName);
}

} // namespace IniHelper
