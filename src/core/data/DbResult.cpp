/*
 * Turns a refused or failed write into something a user can act on: the QSqlError overload keeps
 * the driver's text and classifies it, plainCause maps each known cause to a plain line, and
 * reportError prefers that line over the raw report. Causes that name a file or server read
 * Database's settings when the line is built, not when the write failed.
 */
#include "core/data/DbResult.h"

#include "core/data/Database.h"
#include "core/data/SqlDialect.h"
#include "core/i18n/UiText.h"
#include "core/messages/MessageBoxes.h"

#include <QDir>
#include <QSqlError>

DbResult DbResult::failure(const QString &function, const QSqlError &error)
{
    DbResult result = failure(function, error.text());
    // Classified by the dialect of the configured backend: PostgreSQL while a server is set,
    // SQLite otherwise.
    result.cause = Database::dialect().causeOf(error);
    return result;
}

QString DbResult::plainCause() const
{
    if (ok)
        return QString();
    switch (cause) {
    case Cause::Busy:
    case Cause::Conflict:
        return tx("数据库正被其他程序使用，请稍后重试。");
    case Cause::DiskFull:
        return tx("磁盘空间不足，数据没有写入。请清理磁盘后重试。");
    // The program's own refusal is shown as its reason, unchanged.
    case Cause::Refused:
        return reason;
    case Cause::ReadOnly:
        return tx("数据库文件 %1 是只读的，不能写入，请检查文件的属性和所在文件夹的权限。")
            .arg(QDir::toNativeSeparators(Database::filePath()));
    case Cause::Replaced:
        return tx("数据库文件 %1 在本程序运行时被其他程序移走或替换了，不能再写入。请关闭本程序后重新启动。")
            .arg(QDir::toNativeSeparators(Database::filePath()));
    case Cause::Disconnected:
        return tx("与数据库服务器 %1 的连接已断开，请检查网络后重试。")
            .arg(Database::server() ? Database::server()->displayName() : QString());
    case Cause::Gone:
        return tx("要修改的记录已被删除（可能是在另一台电脑上），修改没有保存。");
    case Cause::Duplicate:
    // No plain line here, so reportError falls back to the database's report; a bare refused() has
    // neither and shows nothing.
    case Cause::Other:
        break;
    }
    return QString();
}

void DbResult::reportError() const
{
    if (const QString plain = plainCause(); !plain.isEmpty())
        ShowError(plain);
    else if (hasError())
        ShowErrorReport(function, QStringLiteral("QSqlError"), error);
}
