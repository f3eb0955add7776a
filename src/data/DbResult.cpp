/*
 * Turns a QSqlError into a DbResult with a cause, and turns that cause into a line a user can act
 * on. failure classifies the error by SQLite's native code, and plainCause gives a translated line
 * for a busy or read-only database. reportError shows that line or, when there is none, the raw
 * error report.
 */
#include "data/DbResult.h"

#include "data/Database.h"
#include "data/MessageBoxes.h"
#include "i18n/UiText.h"

#include <QDir>
#include <QSqlError>

namespace {
// SQLite's primary result codes (the low byte of an extended code).
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;
constexpr int SqliteReadOnly = 8;
} // namespace

DbResult DbResult::failure(const QString &function, const QSqlError &error)
{
    DbResult result = failure(function, error.text());
    bool isNumber = false;
    // Only the low byte is compared, so the extended code 261 (256 + 5) counts as busy. A code
    // that is not a number leaves the cause as the text overload set it.
    const int code = error.nativeErrorCode().toInt(&isNumber) & 0xff;
    if (isNumber && (code == SqliteBusy || code == SqliteLocked))
        result.cause = Cause::Busy;
    else if (isNumber && code == SqliteReadOnly)
        result.cause = Cause::ReadOnly;
    return result;
}

QString DbResult::plainCause() const
{
    if (ok)
        return QString();
    switch (cause) {
    case Cause::Busy:
        return tx("数据库正被其他程序使用，请稍后重试。");
    case Cause::ReadOnly:
        return tx("数据库文件 %1 是只读的，不能写入，请检查文件的属性和所在文件夹的权限。")
            .arg(QDir::toNativeSeparators(Database::filePath()));
    case Cause::Other:
        break;
    }
    return QString();
}

void DbResult::reportError() const
{
    // The plain line replaces the raw report, so the user sees one message and not both.
    if (const QString plain = plainCause(); !plain.isEmpty())
        ShowError(plain);
    else if (hasError())
        ShowErrorReport(function, QStringLiteral("QSqlError"), error);
}
