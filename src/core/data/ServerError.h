#pragma once

#include <QString>

// What a database server's refusal to connect means, in one plain Chinese
// line: libpq's English ("password authentication failed for user …",
// "Connection refused …") is never the main text. The server's own words
// stay available behind a "详细信息" button.
QString plainServerError(const QString &driverText);

// A message of the program's that may end in a server's words ("无法写入
// 服务器：permission denied for schema public …"): the program's part with
// the server's words made plain; *detail receives the server's words (empty
// when the message had none).
QString plainServerMessage(const QString &message, QString *detail);
