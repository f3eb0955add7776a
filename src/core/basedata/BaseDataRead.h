#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// What a read of base data does when the database refuses it. Report shows
// the error report, as for a list the user asked for. Silent is for lists
// that follow changes by themselves: it never shows a box (a box would
// come back with every focus of the window) and never waits for a server
// to be reached again; it reads only over a connection that is open.
enum class ReadFailure {
    Report,
    Silent
};

// Runs a select of the base-data stores; the query is active on success.
QSqlQuery readBaseData(const QString &sql, ReadFailure failure, const QVariantList &params = {});
