#include "core/base/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString (*lentTranslator)(const QString &) = nullptr;

// The reasons in the user's language, through the lookup the language layer
// lends (it lies above this one); Chinese until it has.
QString tx(const char *text)
{
    const QString chinese = QString::fromUtf8(text);
    return lentTranslator ? lentTranslator(chinese) : chinese;
}

} // namespace

void AtomicFile::setTranslator(QString (*translate)(const QString &)) { lentTranslator = translate; }

namespace {

// Less room than this on the disk counts as full when a writer that failed
// did not say why.
constexpr qint64 NearlyFull = qint64(1) << 20;

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

AtomicFile::Result failure(const QString &reason) { return {false, reason}; }

// The permission bits a new file gets from the process's umask.
mode_t ordinaryMode()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = status.readAll().split('\n');
        for (const QByteArray &line : lines) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(0666 & ~mask);
            }
        }
    }
    return 0644;
}

bool writeAll(int fd, const char *data, qint64 size, int *error)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = n < 0 ? errno : ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Renames without replacing: fails with EEXIST when target is there.
int renameKeeping(const QByteArray &from, const QByteArray &to)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
#endif
    // A file system without that kind of rename: a hard link never replaces.
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

// A rename lasts through a power cut only once the folder is on disk too.
void syncFolder(const QString &folder)
{
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

AtomicFile::Result AtomicFile::write(const QString &path, const QByteArray &bytes, Access access)
{
    AtomicFile file(path, access);
    if (file.tempPath().isEmpty())
        return file.created();
    file.append(bytes);
    return file.commit();
}

AtomicFile::AtomicFile(const QString &target, Access access)
    : m_access(access)
{
    const QFileInfo info(target);
    // A link is followed: the file it names is replaced, the link stays.
    m_target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    if (info.isDir()) {
        m_created = failure(tx("同名的文件夹已存在"));
        return;
    }
    // A file made read-only is not to be changed, though its folder would
    // let a rename replace it.
    if (info.exists() && ::access(encoded(m_target).constData(), W_OK) != 0) {
        m_created = failure(errno == EACCES ? tx("文件是只读的") : reasonOf(errno));
        return;
    }
    QByteArray pattern = encoded(m_target + QStringLiteral(".XXXXXX.part"));
    m_fd = ::mkstemps(pattern.data(), 5);
    if (m_fd < 0) {
        m_created = failure(reasonOf(errno));
        return;
    }
    m_temp = QFile::decodeName(pattern);
    m_created = {true, QString()};
}

AtomicFile::~AtomicFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temp.isEmpty() && !m_committed)
        ::unlink(encoded(m_temp).constData());
}

bool AtomicFile::append(const QByteArray &bytes)
{
    if (m_fd < 0 || m_writeError != 0)
        return false;
    return writeAll(m_fd, bytes.constData(), bytes.size(), &m_writeError);
}

AtomicFile::Result AtomicFile::commit(Existing existing)
{
    if (m_temp.isEmpty())
        return m_created;
    if (m_committed)
        return {true, QString()};
    if (m_writeError != 0)
        return failure(reasonOf(m_writeError));
    if (m_fd >= 0) {
        const int closed = ::close(m_fd);
        m_fd = -1;
        if (closed != 0)
            return failure(reasonOf(errno));
    }
    // Opened again by name: a library may have put a file of its own there.
    const int fd = ::open(encoded(m_temp).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failure(reasonOf(errno));
    struct stat old = {};
    const bool replacing = ::stat(encoded(m_target).constData(), &old) == 0;
    mode_t mode = replacing ? mode_t(old.st_mode & 07777) : ordinaryMode();
    if (m_access == Access::OwnerOnly)
        mode = 0600;
    int error = 0;
    if (::fchmod(fd, mode) != 0)
        error = errno;
    // Someone else's file stays theirs when root replaces it.
    if (error == 0 && replacing && ::geteuid() == 0 && old.st_uid != 0)
        (void)::fchown(fd, old.st_uid, old.st_gid);
    // Bytes still in the system's cache meet a full disk only here.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        return failure(reasonOf(error));

    if (existing == Existing::Keep) {
        if (const int refused = renameKeeping(encoded(m_temp), encoded(m_target)); refused != 0)
            return failure(reasonOf(refused));
    } else if (::rename(encoded(m_temp).constData(), encoded(m_target).constData()) != 0) {
        return failure(reasonOf(errno));
    }
    m_committed = true;
    syncFolder(QFileInfo(m_target).absolutePath());
    return {true, QString()};
}

QString AtomicFile::reasonOf(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return tx("磁盘已满");
    case EACCES:
    case EPERM:
        return tx("没有写入权限");
    case EROFS:
        return tx("磁盘是只读的");
    case ENOENT:
    case ENOTDIR:
        return tx("文件夹不存在");
    case EISDIR:
        return tx("同名的文件夹已存在");
    case EEXIST:
        return tx("同名的文件已存在");
    case ENAMETOOLONG:
        return tx("文件名太长");
    case EBUSY:
    case ETXTBSY:
        return tx("文件正被占用");
    case EIO:
        return tx("磁盘读写出错");
    default:
        return tx("无法写入文件");
    }
}

QString AtomicFile::reasonIn(const QString &folder)
{
    const QFileInfo dir(folder);
    if (!dir.isDir())
        return tx("文件夹不存在");
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.isReadOnly())
        return tx("磁盘是只读的");
    if (::access(encoded(dir.absoluteFilePath()).constData(), W_OK) != 0)
        return reasonOf(errno);
    if (storage.isValid() && storage.bytesAvailable() < NearlyFull)
        return tx("磁盘已满");
    return tx("无法写入文件");
}

int AtomicFile::removeStaleParts(const QString &dir)
{
    static const QRegularExpression partName(QStringLiteral("\\.[A-Za-z0-9]{6}\\.part(-journal)?$"));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-60);
    int removed = 0;
    const QFileInfoList files = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &file : files) {
        if (partName.match(file.fileName()).hasMatch() && file.lastModified().toUTC() < before
            && QFile::remove(file.absoluteFilePath()))
            ++removed;
    }
    return removed;
}
