/*
 * Turns a libpq error text into one short user-facing line by testing for case-insensitive phrases
 * in a fixed order. The first test that matches decides, and anything unrecognized gets the
 * generic can't-connect line. plainServerMessage splits a program message at its full-width colon
 * and passes the server's part through plainServerError.
 */
#include "core/data/ServerError.h"

#include "core/i18n/UiText.h"

#include <QRegularExpression>

namespace {

// The quoted name in a message like `database "x" does not exist`.
QString quoted(const QString &text, const QString &after)
{
    // The word after goes into the pattern as is and must be followed by whitespace and a
    // double-quoted name; with text `role "clerk" does not exist` and after "role" the result is
    // clerk, and with no match it is empty.
    const QRegularExpression name(after + QStringLiteral("\\s+\"([^\"]*)\""));
    return name.match(text).captured(1);
}

bool has(const QString &text, const char *part) { return text.contains(QLatin1String(part), Qt::CaseInsensitive); }

} // namespace

QString plainServerError(const QString &driverText)
{
    // Collapsing whitespace lets a phrase that libpq broke across lines still match.
    const QString text = driverText.simplified();
    if (has(text, "password authentication failed") || has(text, "no password supplied")
        || has(text, "password is required"))
        return tx("用户名或密码不对");
    if (has(text, "database") && has(text, "does not exist"))
        return tx("服务器上没有名为“%1”的数据库").arg(quoted(text, QStringLiteral("database")));
    if (has(text, "role") && has(text, "does not exist"))
        return tx("服务器上没有名为“%1”的用户").arg(quoted(text, QStringLiteral("role")));
    if (has(text, "no pg_hba.conf entry") || has(text, "pg_hba.conf rejects"))
        return tx("服务器不允许这台电脑连接（服务器的 pg_hba.conf 中没有为它设置）");
    // This specific SSL case must stay ahead of the broader SSL test below, which would otherwise
    // claim it.
    if (has(text, "server does not support SSL"))
        return tx("服务器不支持加密连接，请把“加密连接”改为“优先加密”");
    if (has(text, "SSL") || has(text, "certificate"))
        return tx("无法建立加密连接");
    if (has(text, "could not translate host name") || has(text, "Name or service not known")
        || has(text, "Temporary failure in name resolution"))
        return tx("找不到服务器，请检查服务器名");
    if (has(text, "Connection refused"))
        return tx("服务器拒绝连接：请检查服务器名和端口，并确认服务器已启动、允许网络连接");
    if (has(text, "timeout expired") || has(text, "timed out"))
        return tx("服务器没有应答（连接超时），请检查服务器名、网络和防火墙");
    if (has(text, "No route to host") || has(text, "Network is unreachable"))
        return tx("网络不通，无法到达服务器");
    if (has(text, "too many connections") || has(text, "remaining connection slots"))
        return tx("服务器的连接数已满，请稍后重试");
    if (has(text, "the database system is starting up") || has(text, "the database system is shutting down"))
        return tx("服务器正在启动或关闭，请稍后重试");
    if (has(text, "permission denied"))
        return tx("该用户没有使用这个数据库的权限");
    if (has(text, "server closed the connection") || has(text, "terminating connection")
        || has(text, "connection to server") || has(text, "no connection to the server"))
        return tx("与服务器的连接已断开");
    return tx("无法连接服务器");
}

QString plainServerMessage(const QString &message, QString *detail)
{
    detail->clear();
    static const QRegularExpression latinWords(QStringLiteral("[A-Za-z]{3,}"));
    // Text without a run of three Latin letters is taken as already plain and returned with detail
    // left empty.
    if (!latinWords.match(message).hasMatch())
        return message;
    const QString separator = QStringLiteral("：");
    // A colon at position zero, or none at all, sends the whole trimmed message to detail, so the
    // result is plainServerError's line alone.
    const qsizetype cut = message.indexOf(separator);
    const QString own = cut > 0 ? message.left(cut) : QString();
    *detail = cut > 0 ? message.mid(cut + separator.size()).trimmed() : message.trimmed();
    // The program's own part is plain already, unless it is English too.
    if (own.isEmpty() || latinWords.match(own).hasMatch())
        return plainServerError(*detail);
    return own + separator + plainServerError(*detail);
}
