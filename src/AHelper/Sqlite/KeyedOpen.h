#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

struct sqlite3;

// Opens an SQLCipher database file with its key and proves the key by a first
// read of the schema: the one keyed open of the program, the bank builder and
// the benchmarks. Each caller tells the fault in its own words.
class KeyedOpen final
{
public:
    enum class Access {
        ReadWrite, // an existing file
        ReadOnly,  // an existing file, never written
        Create,    // made when missing
    };
    enum class Fault {
        None,
        Missing,    // no file at the path (never with Create)
        CannotOpen, // the engine could not open the file
        NoCipher,   // the engine has no encryption
        Busy,       // the first read met a lock held elsewhere past the wait
        NotABank,   // the first read failed: a wrong key, a corrupt or a foreign file
        ReadFailed, // the first read failed otherwise (permissions, disk)
    };

    // busyTimeoutMs: how long each statement waits for a lock held elsewhere;
    // 0 does not wait.
    KeyedOpen(const QString &path, const QByteArray &key, Access access, int busyTimeoutMs = 0);
    ~KeyedOpen();
    Q_DISABLE_COPY_MOVE(KeyedOpen)

    Fault fault() const { return m_fault; }
    bool ok() const { return m_fault == Fault::None; }
    // The engine's result code and message of the step that failed.
    int code() const { return m_code; }
    QString detail() const { return m_detail; }
    // Schema objects the first read counted: 0 for a new or an empty database.
    int objects() const { return m_objects; }

    // The open handle, from now on the caller's to close; null after a fault.
    sqlite3 *take();

private:
    void fail(Fault fault, int code, const QString &detail);

    sqlite3 *m_db = nullptr;
    Fault m_fault = Fault::None;
    int m_code = 0;
    QString m_detail;
    int m_objects = 0;
};
