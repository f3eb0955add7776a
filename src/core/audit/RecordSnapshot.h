#pragma once

#include "core/base/Money.h"
#include "core/data/Database.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string_view>

// The database as it stands at one moment, read on a connection of its
// own: the file through SQLite's C interface (fast enough for millions of
// lines), a server through a read-only REPEATABLE READ transaction. The
// record check and the adoption read every receipt, line and entry
// through it, so the program's connection stays free and what is read
// belongs together.
class SnapshotRows
{
public:
    virtual ~SnapshotRows() = default;
    // The next row; false at the end and on an error (error() then says it).
    virtual bool next() = 0;
    // A column of the current row: UTF-8 text valid until the next row, an
    // integer, a stored amount.
    virtual std::string_view bytes(int column) = 0;
    virtual qint64 integer(int column) = 0;
    virtual Decimal decimal(int column) = 0;
    virtual QString error() const = 0;
};

class RecordSnapshot
{
public:
    virtual ~RecordSnapshot() = default;

    // The program's database (its file or its server); nullptr with *error
    // when it cannot be opened.
    static std::unique_ptr<RecordSnapshot> open(QString *error);
    static std::unique_ptr<RecordSnapshot> openFile(const QString &path, QString *error);
    static std::unique_ptr<RecordSnapshot> openServer(const ServerAddress &server, QString *error);

    // Runs a select with text parameters; the rows report their own error.
    virtual std::unique_ptr<SnapshotRows> query(const QString &sql, const QStringList &params = {}) = 0;
    virtual const SqlDialect &dialect() const = 0;
};
