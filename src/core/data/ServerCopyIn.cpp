#include "core/data/ServerCopyIn.h"

#include "core/i18n/UiText.h"

#include <QLocale>
#include <QSqlDriver>

#include <libpq-fe.h>

namespace {

// Bytes gathered before they go to the server.
constexpr int SendBytes = 256 * 1024;

QString serverMessage(PGconn *connection) { return QString::fromUtf8(PQerrorMessage(connection)).trimmed(); }

QString resultMessage(PGresult *result) { return QString::fromUtf8(PQresultErrorMessage(result)).trimmed(); }

// A text of the copy format: backslash, tab and line ends escaped.
void appendText(QByteArray &out, const QByteArray &utf8)
{
    for (const char c : utf8) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

void appendValue(QByteArray &out, const QVariant &value)
{
    if (value.isNull()) {
        out += "\\N";
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        // bytea's hex form; its backslash escaped for the copy format.
        out += "\\\\x";
        out += value.toByteArray().toHex();
        break;
    case QMetaType::Bool:
        out += value.toBool() ? 't' : 'f';
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest text that reads back as the same number.
        out += QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        out += QByteArray::number(value.toLongLong());
        break;
    default:
        appendText(out, value.toString().toUtf8());
    }
}

} // namespace

namespace {

// libpq's connection under Qt's driver of db; null for any other.
PGconn *connectionOf(QSqlDatabase db)
{
    // Qt's driver hands it out under the struct's name.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

} // namespace

bool ServerCopyIn::canUse(QSqlDatabase db) { return connectionOf(db) != nullptr; }

ServerCopyIn::ServerCopyIn(QSqlDatabase db, const QString &tableAndColumns)
    : m_connection(connectionOf(db))
{
    if (!m_connection) {
        m_error = tx("不是 PostgreSQL 服务器的连接");
        return;
    }
    const QString sql = QStringLiteral("COPY %1 FROM STDIN").arg(tableAndColumns);
    PGresult *result = PQexec(m_connection, sql.toUtf8().constData());
    m_open = PQresultStatus(result) == PGRES_COPY_IN;
    if (!m_open)
        m_error = result ? resultMessage(result) : serverMessage(m_connection);
    PQclear(result);
    m_buffer.reserve(SendBytes + 4096);
}

ServerCopyIn::~ServerCopyIn()
{
    if (m_open)
        fail();
}

bool ServerCopyIn::addRow(const QVariantList &values)
{
    if (!m_open)
        return false;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            m_buffer += '\t';
        appendValue(m_buffer, values.at(i));
    }
    m_buffer += '\n';
    return m_buffer.size() < SendBytes || send();
}

bool ServerCopyIn::send()
{
    if (!m_buffer.isEmpty() && PQputCopyData(m_connection, m_buffer.constData(), int(m_buffer.size())) != 1) {
        m_error = serverMessage(m_connection);
        fail();
        return false;
    }
    m_buffer.clear();
    return true;
}

bool ServerCopyIn::finish()
{
    if (!m_open || !send())
        return false;
    m_open = false;
    if (PQputCopyEnd(m_connection, nullptr) != 1) {
        m_error = serverMessage(m_connection);
        return false;
    }
    // The copy's result, then nothing: the connection is ready for the
    // next statement.
    bool ok = true;
    while (PGresult *result = PQgetResult(m_connection)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK) {
            ok = false;
            if (m_error.isEmpty())
                m_error = resultMessage(result);
        }
        PQclear(result);
    }
    return ok;
}

void ServerCopyIn::fail()
{
    m_open = false;
    // Tells the server the copy failed, so the transaction is failed
    // rather than holding half the rows, and drains the results.
    if (PQputCopyEnd(m_connection, "copy abandoned") == 1) {
        while (PGresult *result = PQgetResult(m_connection))
            PQclear(result);
    }
    if (m_error.isEmpty())
        m_error = serverMessage(m_connection);
}
