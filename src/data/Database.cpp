/*
 * Every call here reports no open database: open and isOpen give false, connection gives an
 * invalid handle, and close and setFilePath do nothing.
 */
#include "data/Database.h"
namespace Database {
bool open() { return false; }
void close() {}
bool isOpen() { return false; }
QSqlDatabase connection() { return QSqlDatabase(); }
QString filePath() { return QString(); }
void setFilePath(const QString &) {}
}
