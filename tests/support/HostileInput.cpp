#include "HostileInput.h"

#include "DialogHelper.h"
#include "Sqlite/SqliteDatabase.h"
#include "SqliteHelper.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace HostileInput {

QList<Text> Texts()
{
    return {
        {"single quotes", u"他说'停车'再走"_s},
        {"double quotes", u"他说\"停车\"再走"_s},
        {"percent", u"坡度10%的路段"_s},
        {"underscore", u"左_右车道"_s},
        {"comment", u"前方--施工"_s},
        {"semicolon", u"先停车;再观察"_s},
        {"drop table", u"'; DROP TABLE tb_score; --"_s},
        {"or true", u"\" OR 1=1 -- ' OR '1'='1"_s},
        {"10000 characters", u"长'%_"_s.repeated(2500)},
        {"control characters", u"甲\x01乙\t丙\n丁\r戊"_s},
        {"nul", u"甲"_s + QChar(0) + u"乙"_s},
        {"right-to-left mark", u"\u200F右到左"_s},
        {"emoji", u"开车🚗出发"_s},
        {"escape-like", u"字面_x0041_与_x005F_"_s},
        {"parent path", u"../../Data.dll"_s},
        {"absolute path", u"/etc/passwd"_s},
    };
}

BankDump DumpBank()
{
    BankDump dump;
    SqliteTable tables = SqliteHelper::GetTable(
        u"select name from sqlite_master where type = 'table' and name not like 'sqlite_%' order by name"_s);
    for (; !tables.Eof(); tables.Next()) {
        const QString table = tables.FieldAsString(u"name"_s);
        SqliteTable rows = SqliteHelper::GetTable(u"select rowid as mohe_rowid, * from \"%1\""_s.arg(table));
        QMap<qint64, QString> &out = dump[table];
        const int columns = int(rows.ColumnNames().size());
        for (; !rows.Eof(); rows.Next()) {
            QStringList values;
            for (int c = 1; c < columns; ++c)
                values << rows.FieldAsString(rows.ColumnNames().at(c));
            out.insert(rows.FieldAsString(u"mohe_rowid"_s).toLongLong(), values.join(QChar(0x1F)));
        }
    }
    return dump;
}

QStringList ChangedRows(const BankDump &before, const BankDump &after)
{
    QStringList changed;
    QStringList tables = before.keys() + after.keys();
    tables.removeDuplicates();
    tables.sort();
    for (const QString &table : tables) {
        const QMap<qint64, QString> was = before.value(table);
        const QMap<qint64, QString> now = after.value(table);
        QList<qint64> ids = was.keys() + now.keys();
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        for (qint64 id : ids) {
            if (was.contains(id) != now.contains(id) || was.value(id) != now.value(id))
                changed << table + u' ' + QString::number(id);
        }
    }
    return changed;
}

QStringList FolderListing(const QString &dir)
{
    QStringList listing;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString entry = path.mid(dir.size());
        QFile file(path);
        // The bank's own bytes change with any write; its rows are compared instead.
        if (it.fileInfo().isFile() && it.fileName() != u"Data.dll"_s && file.open(QIODevice::ReadOnly))
            entry += u' ' + QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
        listing << entry;
    }
    listing.sort();
    return listing;
}

bool LikeMatches(const QString &pattern, const QString &text)
{
    const auto folded = [](const QString &s) {
        QList<uint> codes = s.toUcs4();
        for (uint &c : codes) {
            if (c >= 'A' && c <= 'Z')
                c += 32;
        }
        return codes;
    };
    const QList<uint> p = folded(pattern);
    const QList<uint> t = folded(text);
    // matched[j]: the pattern so far matches the first j characters of text.
    QList<bool> matched(t.size() + 1, false);
    matched[0] = true;
    for (uint c : p) {
        QList<bool> next(t.size() + 1, false);
        if (c == '%') {
            bool any = false;
            for (qsizetype j = 0; j <= t.size(); ++j)
                next[j] = any = any || matched[j];
        } else {
            for (qsizetype j = 1; j <= t.size(); ++j)
                next[j] = matched[j - 1] && (c == '_' || c == t[j - 1]);
        }
        matched = std::move(next);
    }
    return matched[t.size()];
}

DataCopy::DataCopy(const QString &sourceDataDir) : m_previous(qgetenv("MOHE_DATA_DIR"))
{
    SqliteDatabase::CloseAll();
    m_valid = m_dir.isValid();
    QDirIterator it(sourceDataDir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (m_valid && it.hasNext()) {
        const QString source = it.next();
        const QString target = dataDir() + source.mid(sourceDataDir.size());
        m_valid = QDir().mkpath(QFileInfo(target).absolutePath()) && QFile::copy(source, target);
    }
    qputenv("MOHE_DATA_DIR", QFile::encodeName(dataDir()));
}

DataCopy::~DataCopy()
{
    SqliteDatabase::CloseAll();
    qputenv("MOHE_DATA_DIR", m_previous);
}

QString DataCopy::dataDir() const
{
    return m_dir.filePath(u"Data"_s);
}

QString DataCopy::configPath() const
{
    return dataDir() + u"/Config.ini"_s;
}

void AddTextRows()
{
    QTest::addColumn<QString>("text");
    for (const Text &t : Texts())
        QTest::newRow(t.name.constData()) << t.text;
}

QStringList ShownTexts()
{
    QStringList out;
    for (const DialogHelper::ShownBox &box : DialogHelper::TakeShown())
        out << box.title + u": "_s + box.text;
    return out;
}

bool IsChinese(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
}

} // namespace HostileInput
