#include "users/Login.h"

#include "data/AdoHelper.h"
#include "users/Password.h"
#include "users/Session.h"

#include <QVector>

namespace Login {

std::optional<QStringList> activeUserNames()
{
    if (!ConnectDatabase(3))
        return std::nullopt;
    return GetStringList(QStringLiteral("select UserName from tb_User where Status = ? order by ID"),
                         {Session::StatusActive});
}

std::optional<LoginUser> authenticate(const QString &typedUserName, const QString &typedPassword)
{
    if (!ConnectDatabase(3))
        return std::nullopt;

    struct Candidate
    {
        qlonglong id;
        QString pwd;
        LoginUser user;
    };
    // Names are only checked for uniqueness before insert, so several rows
    // may match; the first whose password fits wins.
    QVector<Candidate> candidates;
    {
        QSqlQuery query = GetQuery(
            QStringLiteral("select ID, UserName, RealName, PWD, Power from tb_User"
                           " where lower(UserName) = lower(?) and Status = ? order by ID"),
            {typedUserName, Session::StatusActive});
        while (query.next()) {
            candidates.append({query.value(0).toLongLong(), query.value(3).toString(),
                               {query.value(1).toString(), query.value(2).toString(),
                                query.value(4).toString()}});
        }
    }

    const QString password = typedPassword.trimmed();
    for (const Candidate &candidate : candidates) {
        if (!Password::verify(password, candidate.pwd))
            continue;
        // A password still kept in clear text is replaced by its hash now
        // that the user has typed it.
        if (!Password::isHash(candidate.pwd)) {
            const QString hash = Password::hash(password);
            if (!hash.isEmpty())
                UpdateData(QStringLiteral("update tb_User set PWD = ? where ID = ?"),
                           {hash, candidate.id});
        }
        return candidate.user;
    }
    return std::nullopt;
}

} // namespace Login
