#include "data/Schema.h"
namespace Schema {
int currentVersion() { return 0; }
int storedVersion(QSqlDatabase) { return -1; }
bool migrate(QSqlDatabase, QString *) { return false; }
bool createDatabaseFile(const QString &, QString *) { return false; }
}
