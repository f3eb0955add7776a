#pragma once

#include <QByteArray>
#include <QString>

// Every file the program writes is written whole or not at all. The bytes go
// to a temporary file beside the target ("<name>.XXXXXX.part"); every write,
// the flush to the disk (fsync) and the close are checked, and only then is
// the temporary file renamed over the target in one step. A full disk, a
// missing right or a program killed half-way leaves the old file exactly as
// it was, never an empty or cut one (a buffered write that "succeeded" is not
// yet on the disk, so the flush is where a full disk shows).
//
// A file that is replaced keeps its permissions; a new one gets those of
// Access. What went wrong is one plain line for the user, never the system's
// English.
class AtomicFile
{
public:
    enum class Access {
        Ordinary, // a new file as the user's umask makes it
        OwnerOnly, // 0600, also when an existing file is replaced (settings, database)
    };
    enum class Existing {
        Replace, // the old file is replaced in one step
        Keep, // a file of that name is never replaced: commit fails
    };

    struct Result
    {
        bool ok = false;
        QString reason; // why not, in a few plain words ("磁盘已满"); empty on success
        explicit operator bool() const { return ok; }
    };

    // Writes bytes to path whole or not at all.
    static Result write(const QString &path, const QByteArray &bytes, Access access = Access::Ordinary);

    // For content that a library writes to a file name of its own: the
    // temporary file is made (empty) at once; the library fills tempPath(),
    // and commit() checks it on the disk and gives it the target's name.
    explicit AtomicFile(const QString &target, Access access = Access::Ordinary);
    // Removes the temporary file unless it was committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Empty when the temporary file could not be made; created() says why.
    QString tempPath() const { return m_temp; }
    Result created() const { return m_created; }
    // Appends to the temporary file; false (and the reason kept for commit)
    // when the bytes did not all go out.
    bool append(const QByteArray &bytes);
    Result commit(Existing existing = Existing::Replace);

    // The plain words for a system error number (errno) of a file operation.
    static QString reasonOf(int errorNumber);
    // The lookup that gives the reasons in the user's language; the
    // language layer, which lies above this one, lends its own at start.
    static void setTranslator(QString (*translate)(const QString &));
    // For a writer that failed without saying why (a library): what the
    // folder shows now (full, read-only, gone), or a general failure.
    static QString reasonIn(const QString &folder);

    // Removes the temporary files that writes cut short left in dir (the
    // program killed while writing): "*.XXXXXX.part" not changed for a
    // minute, so a write of another running copy is left alone. Returns how
    // many were removed.
    static int removeStaleParts(const QString &dir);

private:
    QString m_target;
    QString m_temp;
    Access m_access;
    int m_fd = -1;
    Result m_created;
    int m_writeError = 0;
    bool m_committed = false;
};
