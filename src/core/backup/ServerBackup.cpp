#include "core/backup/ServerBackup.h"

#include "core/backup/TableCopy.h"
#include "core/data/OwnConnection.h"
#include "core/data/Schema.h"
#include "core/data/SqlDialect.h"
#include "core/i18n/UiText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <algorithm>
#include <memory>

namespace {

using DatabaseBackup::Outcome;
using DatabaseBackup::Progress;

// The tables a new database has no rows in; the name lists and print
// settings may hold their starter rows.
const char *const DataTables[] = {"tb_ReceiptMain", "tb_ReceiptDetail", "tb_Product", "tb_PayUnit"};

Outcome failed(const QString &error)
{
    Outcome outcome;
    outcome.error = error;
    return outcome;
}

void report(const Progress &progress, int percent)
{
    if (progress)
        progress(percent);
}

// Maps the done/total of one stage onto the stretch [from, to] of the
// percentages reported, each percentage once.
TableCopy::StepReport stage(const Progress &progress, int from, int to)
{
    if (!progress)
        return {};
    return [progress, from, to, last = -2](qint64 done, qint64 total) mutable {
        const int percent = total > 0 ? from + int((to - from) * done / total) : to;
        if (percent != last) {
            last = percent;
            progress(percent);
        }
    };
}

// A backup file ready to be read at the current schema version: the file
// itself, or a temporary copy brought up to date when it is older (the
// chosen file is never changed).
class SourceFile
{
public:
    // Empty when ready, otherwise why not.
    QString prepare(const QString &file)
    {
        const Outcome checked = DatabaseBackup::checkRestoreFile(file, QString());
        if (!checked.ok)
            return checked.error;
        int version = -1;
        {
            const OwnConnection source(checked.file, OwnConnection::FileMode::ReadOnly);
            version = Schema::storedVersion(source.db());
        }
        if (version == Schema::currentVersion()) {
            m_path = checked.file;
            return QString();
        }
        m_copy = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("quillora_XXXXXX.db")));
        if (!m_copy->open())
            return tx("无法建立临时文件");
        m_copy->close();
        QFile::remove(m_copy->fileName());
        if (!QFile::copy(checked.file, m_copy->fileName()))
            return tx("无法复制备份文件，磁盘可能已满");
        QFile::setPermissions(m_copy->fileName(), QFile::ReadOwner | QFile::WriteOwner);
        QString error;
        {
            const OwnConnection copy(m_copy->fileName(), OwnConnection::FileMode::ReadWrite);
            if (!Schema::migrate(copy.db(), &error))
                return tx("数据库升级失败：%1").arg(error);
        }
        m_path = m_copy->fileName();
        return QString();
    }
    QString path() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QTemporaryFile> m_copy;
};

// Brings the server's schema to the current version (an older one is
// migrated as the program does when it opens it); empty when done.
QString currentSchema(QSqlDatabase server)
{
    const int version = Schema::storedVersion(server);
    if (version < 0)
        return tx("无法读取服务器上数据库的版本");
    if (version > Schema::currentVersion())
        return tx("数据库由更新版本的程序创建");
    QString error;
    if (version < Schema::currentVersion() && !Schema::migrate(server, &error))
        return tx("数据库升级失败：%1").arg(error);
    return QString();
}

// Copies every table of source (inside a transaction of the caller's) into
// a new SQLite file given the current schema; empty when done.
QString copyInto(QSqlDatabase source, const QString &file, const TableCopy::StepReport &step)
{
    const int version = Schema::storedVersion(source);
    if (version != Schema::currentVersion()) {
        return version > Schema::currentVersion() ? tx("数据库由更新版本的程序创建")
                                                  : tx("服务器上的数据库版本不对，请先用本程序连接一次");
    }
    OwnConnection target(file, OwnConnection::FileMode::Create);
    QString error;
    if (!target.isOpen() || !Schema::migrate(target.db(), &error))
        return tx("无法写入备份文件：%1").arg(error.isEmpty() ? target.why() : error);
    if (!target.exec(QStringLiteral("BEGIN")))
        return tx("无法写入备份文件：%1").arg(target.why());
    error = TableCopy::replaceAll(source, target.db(), step);
    if (!error.isEmpty()) {
        target.rollback();
        return error;
    }
    if (!target.commit())
        return tx("无法写入备份文件：%1").arg(target.why());
    return QString();
}

// The statement that keeps every other desk from writing until the
// restore's transaction ends, taking the tables in the order a desk
// storing a receipt does (the numbering first), so the two never wait for
// each other in a circle.
QString lockInDeskOrder(const OwnConnection &server)
{
    const QStringList first = {QStringLiteral("tb_receiptnumbering"), QStringLiteral("tb_receiptmain"),
                               QStringLiteral("tb_receiptdetail"), QStringLiteral("tb_payunit")};
    QStringList tables = server.dialect().tableNames(server.db());
    std::stable_sort(tables.begin(), tables.end(), [&first](const QString &a, const QString &b) {
        const auto rank = [&first](const QString &table) {
            const qsizetype at = first.indexOf(table.toLower());
            return at < 0 ? first.size() : at;
        };
        return rank(a) < rank(b);
    });
    return server.dialect().lockAgainstWriters(tables);
}

// Empty when the server database holds nothing a shop has entered yet.
QString freshProblem(QSqlDatabase server)
{
    const QString NotEmpty = tx("服务器上的数据库已有数据，只能上传到空的数据库");
    const QStringList tables = SqlDialect::of(server).tableNames(server);
    if (!tables.contains(QStringLiteral("tb_User"), Qt::CaseInsensitive))
        return NotEmpty;
    for (const char *table : DataTables) {
        if (TableCopy::rowCount(server, QString::fromLatin1(table).toLower()) != 0)
            return NotEmpty;
    }
    QSqlQuery users(server);
    if (!users.exec(QStringLiteral("select UserName from tb_User")))
        return NotEmpty;
    while (users.next()) {
        if (users.value(0).toString() != QLatin1String("admin"))
            return NotEmpty;
    }
    return QString();
}

} // namespace

namespace ServerBackup {

Outcome backup(const ServerAddress &server, const QString &folder, const QString &fileName, const Progress &progress)
{
    report(progress, 0);
    const auto write = [&](const QString &file) -> QString {
        OwnConnection source(server);
        if (!source.isOpen())
            return tx("无法连接服务器：%1").arg(source.why());
        // Every table from the same moment, also while receipts are saved.
        if (!source.exec(source.dialect().beginReadSnapshot()))
            return tx("无法读取服务器上的数据：%1").arg(source.why());
        const QString error = copyInto(source.db(), file, stage(progress, 0, 95));
        source.rollback();
        return error;
    };
    const Outcome outcome = DatabaseBackup::writeBackupFile(folder, fileName, write, progress);
    report(progress, 100);
    return outcome;
}

Outcome restore(const Actor &actor, const QString &file, const ServerAddress &server, const QString &folder,
                const QString &safetyName, const Progress &progress)
{
    QString error = DatabaseBackup::restoreRefusal(actor);
    if (!error.isEmpty())
        return failed(error);
    report(progress, -1);
    SourceFile source;
    error = source.prepare(file);
    if (!error.isEmpty())
        return failed(error);

    OwnConnection target(server);
    if (!target.isOpen())
        return failed(tx("无法连接服务器：%1").arg(target.why()));
    error = currentSchema(target.db());
    if (!error.isEmpty())
        return failed(error);
    const OwnConnection from(source.path(), OwnConnection::FileMode::ReadOnly);
    if (!from.isOpen())
        return failed(tx("无法读取备份文件"));
    // Other desks' writes wait from here to the end: the safety copy and
    // the replacement see the same data, so a receipt stored before the
    // restore is in the copy and one stored after it lands on the
    // restored data.
    if (!target.exec(QStringLiteral("BEGIN")) || !target.exec(lockInDeskOrder(target)))
        return failed(tx("无法写入服务器：%1").arg(target.why()));
    const Outcome safety = DatabaseBackup::writeBackupFile(
        folder, safetyName, [&](const QString &copy) { return copyInto(target.db(), copy, stage(progress, 0, 40)); },
        {});
    if (!safety.ok) {
        target.rollback();
        return failed(tx("无法保存当前数据的副本：%1").arg(safety.error));
    }
    error = TableCopy::replaceAll(from.db(), target.db(), stage(progress, 40, 99));
    if (!error.isEmpty()) {
        target.rollback();
        return failed(error);
    }
    if (!target.commit())
        return failed(tx("无法写入服务器：%1").arg(target.why()));
    report(progress, 100);
    // Nothing is left to finish or to discard: Outcome::file stays empty.
    Outcome outcome;
    outcome.ok = true;
    return outcome;
}

Outcome upload(const QString &databaseFile, const ServerAddress &server, const Progress &progress)
{
    report(progress, -1);
    if (!QFileInfo(databaseFile).isFile())
        return failed(tx("本地数据无法上传：%1").arg(tx("本机没有数据文件")));
    SourceFile source;
    QString error = source.prepare(databaseFile);
    if (!error.isEmpty())
        return failed(tx("本地数据无法上传：%1").arg(error));

    OwnConnection target(server);
    if (!target.isOpen())
        return failed(tx("无法连接服务器：%1").arg(target.why()));
    const int version = Schema::storedVersion(target.db());
    if (version == 0 && target.dialect().tableNames(target.db()).isEmpty()) {
        if (!Schema::initialize(target.db(), &error))
            return failed(tx("数据库初始化失败：%1").arg(error));
    } else {
        // Looked at before a migration changes anything.
        error = version > 0 ? freshProblem(target.db()) : tx("服务器上的数据库已有数据，只能上传到空的数据库");
        if (error.isEmpty())
            error = currentSchema(target.db());
        if (!error.isEmpty())
            return failed(error);
    }

    OwnConnection from(source.path(), OwnConnection::FileMode::ReadOnly);
    // The program may go on saving into the file meanwhile: one snapshot.
    if (!from.isOpen() || !from.exec(from.dialect().beginReadSnapshot()))
        return failed(tx("无法读取数据文件"));
    const qint64 receipts = TableCopy::rowCount(from.db(), QStringLiteral("tb_ReceiptMain"));
    if (!target.exec(QStringLiteral("BEGIN")))
        return failed(tx("无法写入服务器：%1").arg(target.why()));
    // Looked at again under the lock, so no desk can have begun meanwhile.
    const QString lock = target.dialect().lockAgainstWriters(target.dialect().tableNames(target.db()));
    if (!target.exec(lock)) {
        target.rollback();
        return failed(tx("无法写入服务器：%1").arg(target.why()));
    }
    error = freshProblem(target.db());
    if (error.isEmpty())
        error = TableCopy::replaceAll(from.db(), target.db(), stage(progress, 0, 99));
    from.rollback();
    if (!error.isEmpty()) {
        target.rollback();
        return failed(error);
    }
    if (!target.commit())
        return failed(tx("无法写入服务器：%1").arg(target.why()));
    report(progress, 100);
    Outcome outcome;
    outcome.ok = true;
    outcome.receipts = receipts;
    return outcome;
}

} // namespace ServerBackup
