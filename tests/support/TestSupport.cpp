/*
 * Test doubles and fixtures shared by the test programs. RecordingPrompter and RecordingLauncher
 * install themselves as the program's prompter and launcher for their lifetime and record every
 * call. TempProgram points the program's paths at a temporary folder, optionally with a new
 * database file. BackendDatabase pairs TempProgram with a ServerDatabase according to the backend
 * of the current data row. The remaining helpers give a separate SQLite connection, a tiny disk,
 * files and folders that cannot be written, and typed keyboard input.
 */
#include "support/TestSupport.h"

#include "core/base/AppPaths.h"
#include "core/data/Database.h"
#include "core/data/Schema.h"
#include "core/remote/RemoteSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

#include <fcntl.h>
#include <linux/fs.h>
#include <optional>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

// The destructor sets the prompter back to nullptr rather than to any earlier one, so only one
// recorder should exist at a time.
RecordingPrompter::RecordingPrompter() { setPrompter(this); }
RecordingPrompter::~RecordingPrompter() { setPrompter(nullptr); }

// An empty detail is still appended so that details[i] always belongs to messages[i].
void RecordingPrompter::message(MessageKind kind, const QString &text)
{
    messages.append({kind, text});
    details.append(QString());
}

void RecordingPrompter::messageWithDetails(MessageKind kind, const QString &text, const QString &more)
{
    messages.append({kind, text});
    details.append(more);
}

// Queued answers are used in order. Once the queue is empty, confirm answers false and askSave
// answers Discard.
bool RecordingPrompter::confirm(const QString &text)
{
    questions.append(text);
    return answers.isEmpty() ? false : answers.dequeue();
}

SaveAnswer RecordingPrompter::askSave(const QString &text)
{
    questions.append(text);
    return saveAnswers.isEmpty() ? SaveAnswer::Discard : saveAnswers.dequeue();
}

QStringList RecordingPrompter::texts() const
{
    QStringList all;
    for (const auto &m : messages)
        all << m.second;
    return all;
}

// The queued answers are cleared too, so each test must queue its own.
void RecordingPrompter::clear()
{
    messages.clear();
    details.clear();
    questions.clear();
    answers.clear();
    saveAnswers.clear();
}

// If the temporary folder could not be made, m_valid stays false and the program's paths are left
// unchanged. The data folder and database path are cleared so that no earlier setting remains.
// With EmptyData no database file is made.
TempProgram::TempProgram(Content content)
{
    if (!m_dir.isValid())
        return;
    QDir(m_dir.path()).mkpath(QStringLiteral("Data/Language"));
    QDir(m_dir.path()).mkpath(QStringLiteral("Data/Template"));
    AppPaths::setProgramDir(m_dir.path());
    AppPaths::setDataDir(QString());
    Database::setFilePath(QString());
    m_valid = true;
    if (content == WithDatabase) {
        QString error;
        m_valid = Schema::createDatabaseFile(AppPaths::databaseFile(), &error);
        if (!m_valid)
            qWarning("cannot create test database: %s", qPrintable(error));
    }
}

TempProgram::~TempProgram()
{
    Database::close();
    Database::setFilePath(QString());
    AppPaths::setProgramDir(QString());
    AppPaths::setDataDir(QString());
}

QString TempProgram::dir() const { return m_dir.path() + QLatin1Char('/'); }

// Parent folders are made first. A file that cannot be opened is silently not written.
void TempProgram::writeFile(const QString &relative, const QByteArray &content) const
{
    const QString full = path(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

QByteArray TempProgram::readFile(const QString &relative) const
{
    QFile file(path(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

RecordingLauncher::RecordingLauncher() { Desktop::setLauncher(this); }

RecordingLauncher::~RecordingLauncher() { Desktop::setLauncher(nullptr); }

// None of these launches anything, and each reports success.
bool RecordingLauncher::openFolder(const QString &path)
{
    opened << path;
    return true;
}

bool RecordingLauncher::openFile(const QString &path)
{
    openedFiles << path;
    return true;
}

bool RecordingLauncher::startProgram(const QString &program)
{
    started << program;
    return true;
}

// Rows for a global data function; globalBackend reads the current row's value with QFETCH_GLOBAL.
void addBackendRows()
{
    QTest::addColumn<SqlBackend>("backend");
    QTest::newRow("file") << SqlBackend::SQLite;
    QTest::newRow("server") << SqlBackend::PostgreSQL;
}

SqlBackend globalBackend()
{
    QFETCH_GLOBAL(SqlBackend, backend);
    return backend;
}

// Returns true without storing anything when no server is set. Otherwise the open server's address
// is copied into the remote settings with useRemote on.
bool storeSettingsOfOpenServer()
{
    const std::optional<ServerAddress> server = Database::server();
    if (!server)
        return true;
    RemoteSettings settings;
    settings.dataSource = server->host;
    settings.port = QString::number(server->port);
    settings.database = server->database;
    settings.userID = server->user;
    settings.password = server->password;
    settings.useRemote = true;
    return bool(settings.store());
}

// SQLite gets a program folder with a database file. PostgreSQL gets an empty data folder and a
// new server database, and that server is set only if the database was created.
BackendDatabase::BackendDatabase(SqlBackend backend)
    : m_program(backend == SqlBackend::SQLite ? TempProgram::WithDatabase : TempProgram::EmptyData)
{
    if (backend == SqlBackend::PostgreSQL) {
        m_server.emplace();
        if (m_server->isValid())
            Database::setServer(m_server->address());
    }
}

BackendDatabase::~BackendDatabase() { Database::setServer(std::nullopt); }

// Valid when the folder exists and, for PostgreSQL, when the server database was created.
bool BackendDatabase::isValid() const { return m_program.isValid() && (!m_server || m_server->isValid()); }

QString BackendDatabase::why() const
{
    if (!m_program.isValid())
        return QStringLiteral("no temporary program folder");
    return m_server ? m_server->why() : QString();
}

// The static counter gives each instance its own connection name. A failed open is not reported;
// exec and value then fail.
ScratchConnection::ScratchConnection(const QString &path)
{
    static int count = 0;
    m_name = QStringLiteral("scratch-%1").arg(++count);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    db.open();
}

ScratchConnection::~ScratchConnection()
{
    db().close();
    QSqlDatabase::removeDatabase(m_name);
}

// The false argument fetches the connection without opening it.
QSqlDatabase ScratchConnection::db() const { return QSqlDatabase::database(m_name, false); }

bool ScratchConnection::exec(const QString &sql) const
{
    QSqlQuery query(db());
    return query.exec(sql);
}

// Returns the first column of the first row, or an invalid QVariant when the statement fails or
// returns no rows.
QVariant ScratchConnection::value(const QString &sql) const
{
    QSqlQuery query(db());
    return query.exec(sql) && query.next() ? query.value(0) : QVariant();
}

QStringList ScratchConnection::tables() const { return db().tables(); }

// Mounts a 64 KiB tmpfs over the temporary folder, which needs mount privileges. Without them
// m_mounted is false and files land on the ordinary disk.
SmallDisk::SmallDisk()
{
    m_mounted =
        m_dir.isValid() && ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, "size=64k") == 0;
}

// MNT_DETACH unmounts even while files on it are still open.
SmallDisk::~SmallDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

// The flush is needed because QFile buffers writes, so a full disk only shows when the data is
// flushed.
void SmallDisk::fill()
{
    QFile filler(path(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QByteArray block(1024, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    // Whatever is left is smaller than a block: take it byte by byte.
    while (filler.write("x", 1) == 1 && filler.flush()) {
    }
}

namespace {
// Sets or clears the file system's immutable flag. It returns false if the path cannot be opened
// or either ioctl fails, for example without the privilege to change the flag.
bool setImmutable(const QString &path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}
} // namespace

// The permission bits come first. If the file is still writable, as it is for root, the immutable
// flag is set instead, and m_immutable records this so the destructor can clear it.
ReadOnlyFile::ReadOnlyFile(const QString &path)
    : m_path(path)
{
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    if (!isReadOnly())
        m_immutable = setImmutable(path, true);
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (m_immutable)
        setImmutable(m_path, false);
    // Always restores owner read-write and read for everyone, whatever the mode was before.
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

bool ReadOnlyFile::isReadOnly() const { return !QFileInfo(m_path).isWritable(); }

namespace {
// Whether a new file can be made in folder.
bool canWriteIn(const QString &folder)
{
    // An existing file named "probe" in the folder would be overwritten and removed.
    QFile probe(QDir(folder).filePath(QStringLiteral("probe")));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}
} // namespace

// The folder is made read and execute for everyone. It is checked by really making a file in it,
// because permission bits do not stop root.
ReadOnlyFolder::ReadOnlyFolder(const QString &folder)
    : m_folder(folder)
{
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                      | QFile::ReadOther | QFile::ExeOther);
    if (canWriteIn(folder))
        m_immutable = setImmutable(folder, true);
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (m_immutable)
        setImmutable(m_folder, false);
    // Always restores owner write plus read and execute for everyone.
    QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

bool ReadOnlyFolder::isReadOnly() const { return !canWriteIn(m_folder); }

// Each character becomes a key press and a key release with key code 0 and the character as text.
// Both are sent synchronously to whichever widget has focus at that moment.
void typeText(const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(QApplication::focusWidget(), &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(QApplication::focusWidget(), &release);
    }
}
