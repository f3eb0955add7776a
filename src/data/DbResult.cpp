#include "data/DbResult.h"

#include "data/MessageBoxes.h"

void DbResult::reportError() const
{
    if (hasError())
        ShowErrorReport(function, QStringLiteral("QSqlError"), error);
}
