#include "core/data/SqliteHandle.h"

#include <sqlite3.h>

namespace {

// How long a statement waits for a lock another connection holds.
constexpr int BusyTimeoutMs = 3000;

} // namespace

SqliteHandle::SqliteHandle(const QString &path, int flags)
{
    // SQLite takes file names as UTF-8 on every system.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // Without a handle SQLite could not even allocate one.
        m_openError = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return;
    }
    sqlite3_busy_timeout(m_db, BusyTimeoutMs);
}

SqliteHandle::~SqliteHandle() { sqlite3_close_v2(m_db); }

QString SqliteHandle::errorText() const { return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : m_openError; }

bool SqliteHandle::exec(const QString &sql) const
{
    return m_db && sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}
