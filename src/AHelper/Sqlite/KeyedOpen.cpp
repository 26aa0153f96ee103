/*
 * Opens an SQLCipher file with a key and checks the key by counting the schema objects. The
 * outcome goes into fault, code and detail; the constructor does not throw. Each failing step goes
 * through fail, which closes any handle that exists, so a faulted object holds no connection and
 * take returns null.
 */
#include "KeyedOpen.h"

#include <QFile>
#include <QFileInfo>

#include <utility>
#include <sqlite3.h>

KeyedOpen::KeyedOpen(const QString &path, const QByteArray &key, Access access, int busyTimeoutMs)
{
    // Without SQLITE_OPEN_CREATE a missing file fails to open; it is told apart
    // before, with the engine's own words for it.
    if (access != Access::Create && !QFileInfo::exists(path)) {
        fail(Fault::Missing, SQLITE_CANTOPEN, QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN)));
        return;
    }
    const int flags = access == Access::ReadOnly ? SQLITE_OPEN_READONLY
                      : access == Access::Create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                                 : SQLITE_OPEN_READWRITE;
    if (const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr); rc != SQLITE_OK) {
        // sqlite3_open_v2 can leave a handle even when it fails. Its message is then the more
        // specific one, and fail closes that handle.
        fail(Fault::CannotOpen, rc, QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc)));
        return;
    }
    if (const int rc = sqlite3_key(m_db, key.constData(), int(key.size())); rc != SQLITE_OK) {
        fail(Fault::NoCipher, rc, QString::fromUtf8(sqlite3_errmsg(m_db)));
        return;
    }
    if (busyTimeoutMs > 0)
        sqlite3_busy_timeout(m_db, busyTimeoutMs);

    // The key is derived and checked on the first read; an empty file reads as
    // a database without objects.
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        m_objects = sqlite3_column_int(stmt, 0);
        rc = SQLITE_OK;
    }
    const QString detail = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_finalize(stmt);
    // The mask keeps the primary result code, so an extended code such as SQLITE_BUSY_SNAPSHOT
    // (517 & 0xff = 5) is sorted as SQLITE_BUSY.
    switch (rc & 0xff) {
    case SQLITE_OK:
        return;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        fail(Fault::Busy, rc, detail);
        return;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        fail(Fault::NotABank, rc, detail);
        return;
    default:
        fail(Fault::ReadFailed, rc, detail);
    }
}

KeyedOpen::~KeyedOpen()
{
    // The handle is null after take or a fault, and closing null does nothing.
    sqlite3_close(m_db);
}

sqlite3 *KeyedOpen::take()
{
    // After this the object holds nothing, so its destructor does not close the handle the caller
    // now owns.
    return std::exchange(m_db, nullptr);
}

void KeyedOpen::fail(Fault fault, int code, const QString &detail)
{
    m_fault = fault;
    m_code = code;
    m_detail = detail;
    m_objects = 0;
    sqlite3_close(m_db);
    m_db = nullptr;
}
