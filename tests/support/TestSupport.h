#pragma once

#include "core/data/Database.h"
#include "core/messages/MessageBoxes.h"
#include "gui/widgets/Desktop.h"
#include "support/ServerDatabase.h"

#include <QList>
#include <QPair>
#include <QQueue>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QWidget>

#include <optional>

// Records every message box instead of showing it and answers questions
// from a queue (No when the queue is empty). Installs itself while alive.
class RecordingPrompter final : public Prompter
{
public:
    RecordingPrompter();
    ~RecordingPrompter() override;

    void message(MessageKind kind, const QString &text) override;
    // Recorded as a message; its details in details, at the same place.
    void messageWithDetails(MessageKind kind, const QString &text, const QString &details) override;
    bool confirm(const QString &text) override;
    // Recorded with the questions; answered from saveAnswers, Discard when
    // it is empty.
    SaveAnswer askSave(const QString &text) override;

    QList<QPair<MessageKind, QString>> messages;
    QStringList details; // one per message, empty for one without
    QStringList questions;
    QQueue<bool> answers;
    QQueue<SaveAnswer> saveAnswers;

    QStringList texts() const;
    void clear();
};

// A throw-away program folder with its Data folder: the program's paths,
// the settings file and the database all point into it while it lives.
class TempProgram
{
public:
    enum Content {
        EmptyData,
        WithDatabase
    };
    explicit TempProgram(Content content = WithDatabase);
    ~TempProgram();

    bool isValid() const { return m_valid; }
    QString dir() const; // with a trailing '/'
    QString path(const QString &relative) const { return dir() + relative; }
    // Writes a file below the program folder (folders created as needed).
    void writeFile(const QString &relative, const QByteArray &content) const;
    QByteArray readFile(const QString &relative) const;

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};

// Records the folders and programs the program asks the desktop to open
// instead of opening them. Installs itself while alive.
class RecordingLauncher final : public DesktopLauncher
{
public:
    RecordingLauncher();
    ~RecordingLauncher() override;
    bool openFolder(const QString &path) override;
    bool openFile(const QString &path) override;
    bool startProgram(const QString &program) override;

    QStringList opened;
    QStringList openedFiles;
    QStringList started;
};

// A connection of its own to any SQLite file, for databases and files made
// by hand.
class ScratchConnection
{
public:
    explicit ScratchConnection(const QString &path);
    ~ScratchConnection();
    ScratchConnection(const ScratchConnection &) = delete;
    ScratchConnection &operator=(const ScratchConnection &) = delete;

    QSqlDatabase db() const;
    bool exec(const QString &sql) const;
    // The first column of the first row, or an invalid value.
    QVariant value(const QString &sql) const;
    QStringList tables() const;

private:
    QString m_name;
};

#define QUILLORA_REQUIRE_SERVER(server)                                                                                \
    do {                                                                                                               \
        if (!(server).isValid()) {                                                                                     \
            if (qgetenv("CI") == "true")                                                                               \
                QFAIL(qPrintable(QStringLiteral("no test server: ") + (server).why()));                                \
            QSKIP(qPrintable(QStringLiteral("no test server: ") + (server).why()));                                    \
        }                                                                                                              \
    } while (false)

Q_DECLARE_METATYPE(SqlBackend)

// Rows "file" and "server" of a column "backend": called in
// initTestCase_data() every case of a test runs on both databases, in a
// test's own _data only that test does.
void addBackendRows();
// The backend of the running global row (initTestCase_data).
SqlBackend globalBackend();

// Writes the remote settings of the server the program's connection is on
// (nothing on the file), so a program started on the same folder, as at a
// desk, finds that server; false when they cannot be written.
bool storeSettingsOfOpenServer();

// The program's database on one backend: a temporary program folder with
// Data.db, or with its settings and a new database on the test server.
class BackendDatabase
{
public:
    explicit BackendDatabase(SqlBackend backend);
    ~BackendDatabase();

    // False for a server backend without a server (see ServerDatabase).
    bool isValid() const;
    QString why() const;
    // The program folder, with the settings file, on either backend.
    const TempProgram &program() const { return m_program; }

private:
    TempProgram m_program;
    std::optional<ServerDatabase> m_server;
};

// A file system of 64 KB mounted over a temporary folder, for tests of a
// full disk. Mounting needs root, as CI has; elsewhere isMounted() is false
// and the test skips saying so.
class SmallDisk
{
public:
    SmallDisk();
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    QString path(const QString &relative) const { return m_dir.path() + QLatin1Char('/') + relative; }
    // Takes up every byte left.
    void fill();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// Makes a file refuse writes while it lives: by its permissions, and for a
// user whom permissions do not stop (root) by the immutable flag. Where
// neither works isReadOnly() is false and the test skips saying so.
class ReadOnlyFile
{
public:
    explicit ReadOnlyFile(const QString &path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;

    bool isReadOnly() const;

private:
    QString m_path;
    bool m_immutable = false;
};

// Makes a folder refuse new files while it lives, in the same two ways.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    bool isReadOnly() const;

private:
    QString m_folder;
    bool m_immutable = false;
};

// Types text into the focused widget as key presses carrying the text, so
// any characters work (QTest::keyClicks only knows ASCII).
void typeText(const QString &text);

// The child widget (or other object) of window with that objectName; the
// test stops when there is none.
template <typename T>
T *child(QObject &window, const char *name)
{
    T *found = window.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no %s named %s", T::staticMetaObject.className(), name);
    return found;
}
