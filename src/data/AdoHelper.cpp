/*
 * Access helpers for SQL statements in which every call returns a fixed result and touches no
 * database. Connecting, running statements and the existence checks all give false, queries come
 * back as an inactive QSqlQuery and string lists as nullopt. InsertData, UpdateData and DeleteData
 * forward to ExecSql, and NameExists forwards to Exists on the column Name.
 */
#include "data/AdoHelper.h"
bool ConnectDatabase(int) { return false; }
QSqlQuery GetQuery(const QString &, const QVariantList &) { return QSqlQuery(); }
bool ExecSql(const QString &, const QVariantList &) { return false; }
bool InsertData(const QString &s, const QVariantList &p) { return ExecSql(s, p); }
bool UpdateData(const QString &s, const QVariantList &p) { return ExecSql(s, p); }
bool DeleteData(const QString &s, const QVariantList &p) { return ExecSql(s, p); }
bool Exists(const QString &, const QString &, const QString &) { return false; }
bool NameExists(const QString &t, const QString &n) { return Exists(t, QStringLiteral("Name"), n); }
std::optional<QStringList> GetStringList(const QString &, const QVariantList &) { return std::nullopt; }
bool isPlainIdentifier(const QString &) { return false; }
Transaction::Transaction() {}
Transaction::~Transaction() {}
bool Transaction::commit() { return false; }
