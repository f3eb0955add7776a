#include "core/backup/DatabaseBackup.h"

#include "core/base/AtomicFile.h"
#include "core/data/Database.h"
#include "core/data/Schema.h"
#include "core/data/SqliteHandle.h"
#include "core/i18n/UiText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryFile>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <sqlite3.h>
#include <system_error>

#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

using StepReport = std::function<void(qint64 done, qint64 total)>;

// Pages per step of the online backup. The source is locked only during a
// step, so the program can go on saving receipts while a backup runs.
constexpr int PagesPerStep = 256;
// A save between two steps makes the backup start over. After that many
// new starts the rest is copied in one step, during which a save waits.
constexpr int RestartsBeforeOneStep = 3;
constexpr qint64 CopyBlock = qint64(1) << 20;
// How often a step that finds the database locked is tried again, on top
// of the busy timeout of the connection.
constexpr int LockedRetries = 3;

// The tables every version of this program's schema has.
const char *const OwnTables[] = {"tb_User",    "tb_ReceiptMain", "tb_ReceiptDetail", "tb_Product",
                                 "tb_PayUnit", "tb_ProductUnit", "tb_PayType",       "tb_Accountant",
                                 "tb_Payee",   "tb_Remark",      "tb_PrintSetting"};

DatabaseBackup::Outcome failed(const QString &error)
{
    DatabaseBackup::Outcome outcome;
    outcome.error = error;
    return outcome;
}

DatabaseBackup::Outcome succeeded(const QString &file)
{
    DatabaseBackup::Outcome outcome;
    outcome.ok = true;
    outcome.file = file;
    return outcome;
}

// The first column of every row of sql as text; nullopt when it fails.
std::optional<QStringList> column(const SqliteHandle &db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &statement, nullptr) != SQLITE_OK)
        return std::nullopt;
    QStringList rows;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        rows << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
        return std::nullopt;
    return rows;
}

// Empty when file is a whole database of this program at a schema version
// it knows; otherwise why not. check is "quick_check" or "integrity_check".
QString problemOf(const QString &file, const char *check)
{
    const SqliteHandle db(file, SQLITE_OPEN_READONLY);
    if (!db.isOpen())
        return tx("文件无法打开");
    const QString pragma = QStringLiteral("PRAGMA %1").arg(QLatin1String(check));
    const auto result = column(db, pragma.toLatin1().constData());
    if (!result)
        return tx("文件不是数据库或已损坏");
    if (*result != QStringList(QStringLiteral("ok")))
        return tx("数据库完整性检查未通过");
    const auto version = column(db, "PRAGMA user_version");
    const auto tables = column(db, "select name from sqlite_master where type = 'table'");
    if (!version || version->size() != 1 || !tables)
        return tx("文件不是数据库或已损坏");
    for (const char *table : OwnTables)
        if (!tables->contains(QLatin1String(table), Qt::CaseInsensitive))
            return tx("不是本程序的数据文件");
    const int stored = version->first().toInt();
    if (stored < 1)
        return tx("不是本程序的数据文件");
    if (stored > Schema::currentVersion())
        return tx("数据文件的版本比本程序新");
    return QString();
}

// Maps the done/total of one stage onto the stretch [from, to] of the
// percentages reported, each percentage once.
StepReport stage(const DatabaseBackup::Progress &progress, int from, int to)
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

void report(const DatabaseBackup::Progress &progress, int percent)
{
    if (progress)
        progress(percent);
}

// SQLite's result code in words for the user (its own texts are English).
QString plainCause(int code)
{
    switch (code & 0xff) {
    case SQLITE_FULL:
        return AtomicFile::reasonOf(ENOSPC);
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return AtomicFile::reasonOf(EACCES);
    case SQLITE_IOERR:
        return AtomicFile::reasonOf(EIO);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return tx("数据文件正被占用");
    default:
        return tx("文件不是数据库或已损坏");
    }
}

// Copies the database source into the existing file target through SQLite,
// which sees only committed data. Empty on success, otherwise why not.
QString onlineCopy(const QString &source, const QString &target, const StepReport &step)
{
    const SqliteHandle from(source, SQLITE_OPEN_READONLY);
    if (!from.isOpen())
        return tx("无法读取数据文件");
    const SqliteHandle to(target, SQLITE_OPEN_READWRITE);
    if (!to.isOpen())
        return tx("无法写入备份文件");
    sqlite3_backup *backup = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!backup)
        return tx("无法开始复制数据：%1").arg(to.errorText());
    int rc = SQLITE_OK;
    int retries = 0;
    int restarts = 0;
    int lastRemaining = -1;
    for (;;) {
        rc = sqlite3_backup_step(backup, restarts < RestartsBeforeOneStep ? PagesPerStep : -1);
        if (rc == SQLITE_OK || rc == SQLITE_DONE) {
            retries = 0;
            const int total = sqlite3_backup_pagecount(backup);
            const int remaining = sqlite3_backup_remaining(backup);
            // Not a step further than before: the copy started over.
            if (lastRemaining >= 0 && remaining > lastRemaining - PagesPerStep / 2)
                ++restarts;
            lastRemaining = remaining;
            if (step)
                step(total - remaining, total);
            if (rc == SQLITE_DONE)
                break;
        } else if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && retries++ < LockedRetries) {
            sqlite3_sleep(100);
        } else {
            break;
        }
    }
    const int finish = sqlite3_backup_finish(backup);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        return tx("数据文件正被占用");
    if (rc != SQLITE_DONE || finish != SQLITE_OK)
        return tx("复制数据失败：%1").arg(plainCause(rc != SQLITE_DONE ? rc : finish));
    return QString();
}

// Writes a new file into folder under fileName by way of a temporary file
// that write fills; check also requires it to pass quick_check as one of
// our databases (a copy of the current data kept before a restore is taken
// as it is, damage included, since it may be what is being repaired).
DatabaseBackup::Outcome writeFile(const QString &folder, const QString &fileName, const DatabaseBackup::Writer &write,
                                  const DatabaseBackup::Progress &progress, bool check)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return failed(tx("无法创建备份目录"));
    const QDir dir(folder);
    const QString target = dir.absoluteFilePath(fileName);
    if (QFileInfo::exists(target))
        return failed(tx("同名的备份文件已存在"));

    AtomicFile temp(target, AtomicFile::Access::OwnerOnly);
    if (temp.tempPath().isEmpty())
        return failed(tx("无法在备份目录中写入文件：%1").arg(temp.created().reason));
    QString error = write(temp.tempPath());
    if (error.isEmpty() && check) {
        report(progress, -1);
        error = problemOf(temp.tempPath(), "quick_check");
    }
    if (!error.isEmpty())
        return failed(error);
    // Flushed to the disk and checked, then named without replacing
    // anything: a second backup within the same second fails and the first
    // one stays as it was.
    const AtomicFile::Result named = temp.commit(AtomicFile::Existing::Keep);
    if (!named)
        return failed(QFileInfo::exists(target) ? tx("同名的备份文件已存在")
                                                : tx("无法命名备份文件：%1").arg(named.reason));
    return succeeded(target);
}

// Writes a copy of databaseFile into folder under fileName.
DatabaseBackup::Outcome writeCopy(const QString &databaseFile, const QString &folder, const QString &fileName,
                                  const DatabaseBackup::Progress &progress, int from, int to, bool check)
{
    const StepReport step = stage(progress, from, to);
    return writeFile(
        folder, fileName, [&](const QString &temp) { return onlineCopy(databaseFile, temp, step); }, progress, check);
}

bool syncToDisk(QFile &file)
{
    if (!file.flush())
        return false;
#if defined(Q_OS_WIN)
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// A rename lasts through a power cut only once the folder is on disk too.
void syncFolder(const QString &folder)
{
#if !defined(Q_OS_WIN)
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

QString copyBytes(const QString &from, QFile &to, const StepReport &step)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return tx("无法读取备份文件");
    const qint64 total = source.size();
    QByteArray block(CopyBlock, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        const qint64 read = source.read(block.data(), block.size());
        if (read < 0)
            return tx("无法读取备份文件");
        if (read == 0)
            break;
        if (to.write(block.constData(), read) != read)
            return tx("无法写入数据目录，磁盘可能已满");
        done += read;
        if (step)
            step(done, total);
    }
    return done == total ? QString() : tx("备份文件在复制时被改变");
}

// Makes sure no transaction of any connection is under way on the file:
// waits for one that is, and rolls back what a crashed program left in a
// journal. Empty when the file is free.
QString claim(const QString &databaseFile)
{
    if (!QFileInfo::exists(databaseFile))
        return QString();
    const SqliteHandle live(databaseFile, SQLITE_OPEN_READWRITE);
    if (!live.isOpen() || !live.exec(QStringLiteral("BEGIN EXCLUSIVE")))
        return tx("数据文件正被占用");
    live.exec(QStringLiteral("ROLLBACK"));
    return QString();
}

} // namespace

namespace DatabaseBackup {

QString backupFileName(const QDateTime &moment)
{
    return QStringLiteral("Data_") + moment.toString(QStringLiteral("yyyy_MM_dd_HH：mm：ss")) + QStringLiteral(".bak");
}

QString safetyFileName(const QDateTime &moment)
{
    return QStringLiteral("Data_还原前_") + moment.toString(QStringLiteral("yyyy_MM_dd_HH：mm：ss"))
           + QStringLiteral(".bak");
}

Outcome backup(const QString &databaseFile, const QString &folder, const QString &fileName, const Progress &progress)
{
    report(progress, 0);
    const Outcome outcome = writeCopy(databaseFile, folder, fileName, progress, 0, 100, true);
    report(progress, 100);
    return outcome;
}

Outcome writeBackupFile(const QString &folder, const QString &fileName, const Writer &write, const Progress &progress)
{
    return writeFile(folder, fileName, write, progress, true);
}

Outcome checkRestoreFile(const QString &file, const QString &databaseFile)
{
    const QFileInfo chosen(file);
    if (!chosen.isFile())
        return failed(tx("备份文件不存在"));
    std::error_code sameError;
    if (std::filesystem::equivalent(chosen.filesystemAbsoluteFilePath(),
                                    QFileInfo(databaseFile).filesystemAbsoluteFilePath(), sameError))
        return failed(tx("不能用正在使用的数据文件还原"));
    const QString problem = problemOf(chosen.absoluteFilePath(), "integrity_check");
    if (!problem.isEmpty())
        return failed(problem);
    return succeeded(chosen.absoluteFilePath());
}

QString restoreRefusal(const Actor &actor)
{
    return Rights::mayRestore(actor) ? QString() : tx("只有管理员才能还原数据");
}

Outcome prepareRestore(const Actor &actor, const QString &file, const QString &databaseFile, const QString &folder,
                       const QString &safetyName, const Progress &progress)
{
    const QString refused = restoreRefusal(actor);
    if (!refused.isEmpty())
        return failed(refused);
    report(progress, -1);
    const Outcome checked = checkRestoreFile(file, databaseFile);
    if (!checked.ok)
        return checked;

    // Beside the database, so that the final rename stays on one file system.
    const QFileInfo database(databaseFile);
    QTemporaryFile prepared(database.absolutePath() + QStringLiteral("/Data_XXXXXX.restore"));
    if (!prepared.open())
        return failed(tx("无法在数据目录中写入文件"));
    report(progress, 0);
    QString error = copyBytes(checked.file, prepared, stage(progress, 0, 50));
    report(progress, -1);
    if (error.isEmpty() && !syncToDisk(prepared))
        error = tx("无法写入数据目录，磁盘可能已满");
    prepared.close();
    if (!error.isEmpty())
        return failed(error);
    error = problemOf(prepared.fileName(), "quick_check");
    if (!error.isEmpty())
        return failed(error);

    report(progress, 50);
    const Outcome safety = writeCopy(databaseFile, folder, safetyName, progress, 50, 100, false);
    if (!safety.ok)
        return failed(tx("无法保存当前数据的副本：%1").arg(safety.error));

    if (database.exists())
        QFile::setPermissions(prepared.fileName(), QFile::permissions(databaseFile));
    prepared.setAutoRemove(false);
    report(progress, 100);
    return succeeded(prepared.fileName());
}

Outcome finishRestore(const Actor &actor, const QString &preparedFile, const QString &databaseFile)
{
    const QString refused = restoreRefusal(actor);
    if (!refused.isEmpty()) {
        discardRestore(preparedFile);
        return failed(refused);
    }
    Database::close();
    const QString busy = claim(databaseFile);
    if (!busy.isEmpty()) {
        discardRestore(preparedFile);
        return failed(busy);
    }
    std::error_code renameError;
    std::filesystem::rename(QFileInfo(preparedFile).filesystemAbsoluteFilePath(),
                            QFileInfo(databaseFile).filesystemAbsoluteFilePath(), renameError);
    if (renameError) {
        discardRestore(preparedFile);
        return failed(tx("无法替换数据文件"));
    }
    syncFolder(QFileInfo(databaseFile).absolutePath());
    return succeeded(databaseFile);
}

int removeStaleFiles(const QString &folder)
{
    // A backup of another running copy writes its file all the time, a
    // restore's prepared file is renamed at once: a minute's quiet is a
    // program that was killed.
    static const QRegularExpression leftName(
        QStringLiteral("^Data_[A-Za-z0-9]{6}\\.(restore|tmp)(-journal)?$|\\.[A-Za-z0-9]{6}\\.part(-journal)?$"));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-60);
    int removed = 0;
    if (folder.isEmpty())
        return removed;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &file : files) {
        if (leftName.match(file.fileName()).hasMatch() && file.lastModified().toUTC() < before
            && QFile::remove(file.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

void discardRestore(const QString &preparedFile)
{
    if (!preparedFile.isEmpty())
        QFile::remove(preparedFile);
}

} // namespace DatabaseBackup
