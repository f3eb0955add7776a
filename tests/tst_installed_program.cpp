// The program installed as a Linux desktop program: `cmake --install` lays
// out what a desktop expects and nothing of the developer's; the installed
// program, started by an ordinary user, makes that user's data folder on
// the first start, writes nothing under the prefix, starts again on the
// same data and takes in what a newer version delivers without touching
// what the user changed. The command line answers without a display.
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names the desktop entry and the AppStream file under share, and the checkers are pointed at
// those names.
const QString AppId = QStringLiteral("org.quillora.Quillora");

// Everything below dir: each file's path with its permissions and a hash of
// its content, so any write shows.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Permissions are recorded for every entry, directories included, as hex; a content hash
        // is added only for regular files that open, so a new entry, a changed mode or changed
        // bytes all make two snapshots differ.
        QByteArray state = QByteArray::number(int(QFile::permissions(path)), 16);
        QFile file(path);
        if (it.fileInfo().isFile() && file.open(QIODevice::ReadOnly))
            state += ' ' + QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
        // Keys are paths with the folder's own prefix cut off, so two snapshots of the same folder
        // compare entry by entry.
        files.insert(path.mid(dir.size()), state);
    }
    return files;
}

// Yields an empty array when the file cannot be opened, so comparing a missing file against a
// missing one passes.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opened, was truncated and took every byte.
bool writeAll(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// Keeps only the permission bits, dropping the file type; a regular file with st_mode 0100600
// gives 0600, and a failed stat gives -1.
int mode(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// A failed stat gives uid_t(-1), which the compare against the ordinary user's uid then rejects.
uid_t owner(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_uid : uid_t(-1);
}

// The tests run as root in CI; the program is started as this ordinary
// user then, as the current one otherwise.
const passwd *ordinaryUser() { return ::geteuid() == 0 ? ::getpwnam("nobody") : ::getpwuid(::geteuid()); }

struct Outcome
{
    // Stays -1 when the program timed out or did not exit normally, so such runs never match an
    // expected exit code.
    int exitCode = -1;
    QString out;
    QString err;
};

// The installed program in a clean environment: only HOME, PATH, the
// locale and the variables given; no display unless one is given.
Outcome run(const QString &program, const QStringList &arguments, const QStringList &environment)
{
    // env -i drops everything inherited, so only PATH, the locale and the caller's variables reach
    // the program; with no DISPLAY passed, nothing gives it a display.
    QStringList command{QStringLiteral("env"), QStringLiteral("-i"), QStringLiteral("PATH=/usr/bin:/bin"),
                        QStringLiteral("LC_ALL=C.UTF-8")};
    command << environment << program << arguments;
    // As root, runuser's own options are put in front so env and the program run as the ordinary
    // user; "--" ends runuser's options.
    if (::geteuid() == 0)
        command =
            QStringList{QStringLiteral("-u"), QString::fromLocal8Bit(ordinaryUser()->pw_name), QStringLiteral("--")}
            + command;
    QProcess process;
    // runuser lives in sbin, which a test's PATH may lack.
    const QString runuser = QStandardPaths::findExecutable(QStringLiteral("runuser"),
                                                           {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    // Without root, takeFirst pulls "env" out as the program and leaves the rest as its arguments.
    process.start(::geteuid() == 0 ? runuser : command.takeFirst(), command);
    Outcome outcome;
    // Waits at most two minutes; on a timeout the process is killed and reaped, and the outcome
    // keeps exit code -1 with the note in err.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        outcome.err = QStringLiteral("did not end: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return outcome;
    }
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.out = QString::fromUtf8(process.readAllStandardOutput());
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

// A home folder of the ordinary user's own.
class TempHome
{
public:
    TempHome()
    {
        // As root the folder is handed to the ordinary user, since the program runs as that user
        // and must write its data there; the home counts as valid only if that chown succeeded.
        if (m_dir.isValid() && ::geteuid() == 0) {
            const passwd *user = ordinaryUser();
            m_valid = ::chown(QFile::encodeName(m_dir.path()).constData(), user->pw_uid, user->pw_gid) == 0;
        } else {
            m_valid = m_dir.isValid();
        }
    }
    bool isValid() const { return m_valid; }
    QString path(const QString &relative = QString()) const
    {
        // An empty relative path gives the home folder itself.
        return relative.isEmpty() ? m_dir.path() : m_dir.filePath(relative);
    }

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};

// Fails under CI, skips elsewhere, when a checking tool is not installed.
#define REQUIRE_TOOL(tool)                                                                                             \
    do {                                                                                                               \
        if (QStandardPaths::findExecutable(tool).isEmpty()) {                                                          \
            if (qgetenv("CI") == "true")                                                                               \
                QFAIL(qPrintable(QStringLiteral("%1 is not installed").arg(tool)));                                    \
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(tool)));                                        \
        }                                                                                                              \
    } while (false)

} // namespace

class TestInstalledProgram : public QObject
{
    Q_OBJECT

private slots:
    // The prefix is readable and searchable by all and writable only by its owner, so a program
    // running as the ordinary user cannot write under it; the build is then installed there once
    // for all tests, with merged output shown if the install fails.
    void initTestCase()
    {
        QVERIFY(m_prefix.isValid());
        QVERIFY(ordinaryUser());
        // Readable by the ordinary user, writable by no one but root.
        QVERIFY(QFile::setPermissions(m_prefix.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                           | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                           | QFile::ExeOther));
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(QUILLORA_CMAKE), {QStringLiteral("--install"), QStringLiteral(QUILLORA_BUILD_DIR),
                                                       QStringLiteral("--prefix"), m_prefix.path()});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());
    }

    void installsWhatADesktopExpects_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("program") << "bin/quillora";
        QTest::newRow("prepared database") << "share/quillora/Data.db";
        QTest::newRow("settings") << "share/quillora/Config.ini";
        QTest::newRow("language") << "share/quillora/Language/English.ini";
        QTest::newRow("template") << "share/quillora/Template/三等分（固定行数）.fr3";
        QTest::newRow("schema") << "share/quillora/schema/001_initial.sql";
        QTest::newRow("server schema") << "share/quillora/schema/postgres/001_initial.sql";
        QTest::newRow("desktop entry") << "share/applications/" + AppId + ".desktop";
        QTest::newRow("AppStream") << "share/metainfo/" + AppId + ".metainfo.xml";
        QTest::newRow("scalable icon") << "share/icons/hicolor/scalable/apps/quillora.svg";
        QTest::newRow("icon 48") << "share/icons/hicolor/48x48/apps/quillora.png";
        QTest::newRow("icon 128") << "share/icons/hicolor/128x128/apps/quillora.png";
        QTest::newRow("icon 256") << "share/icons/hicolor/256x256/apps/quillora.png";
        QTest::newRow("manual page") << "share/man/man1/quillora.1";
    }

    // Each listed file must exist and be non-empty; binaries under bin must also be executable.
    void installsWhatADesktopExpects()
    {
        QFETCH(QString, file);
        const QFileInfo info(m_prefix.filePath(file));
        QVERIFY2(info.isFile(), qPrintable(file));
        QVERIFY(info.size() > 0);
        if (file.startsWith(QLatin1String("bin/")))
            QVERIFY(info.isExecutable());
        if (file.endsWith(QLatin1String(".png"))) {
            // The size comes from the folder name: for
            // "share/icons/hicolor/48x48/apps/quillora.png", section 3 is "48x48" and the part
            // before 'x' is 48, so the image must be 48 by 48.
            const int size = file.section(QLatin1Char('/'), 3, 3).section(QLatin1Char('x'), 0, 0).toInt();
            QCOMPARE(QImage(info.filePath()).size(), QSize(size, size));
        }
    }

    void installsNoDeveloperTools()
    {
        // bin must hold the program and nothing else.
        QCOMPARE(QDir(m_prefix.filePath(QStringLiteral("bin"))).entryList(QDir::Files),
                 QStringList(QStringLiteral("quillora")));
        // The pristine copies of a data folder, and a folder's place holder,
        // are no part of the delivery.
        QVERIFY(!QFileInfo::exists(m_prefix.filePath(QStringLiteral("share/quillora/.delivered"))));
        QVERIFY(!QFileInfo::exists(m_prefix.filePath(QStringLiteral("share/quillora/Template/.keep"))));
    }

    void desktopFilesPassTheirCheckers_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("desktop entry") << "desktop-file-validate"
                                       << QStringList{"share/applications/" + AppId + ".desktop"};
        QTest::newRow("AppStream") << "appstreamcli"
                                   << QStringList{"validate", "--no-net", "share/metainfo/" + AppId + ".metainfo.xml"};
    }

    void desktopFilesPassTheirCheckers()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, arguments);
        // Run only when the tool is found; the working directory is the prefix so the relative
        // paths in the rows resolve.
        REQUIRE_TOOL(tool);
        QProcess check;
        check.setWorkingDirectory(m_prefix.path());
        check.setProcessChannelMode(QProcess::MergedChannels);
        check.start(tool, arguments);
        QVERIFY(check.waitForFinished(60000));
        const QByteArray said = check.readAll();
        // A non-zero exit fails with the tool's merged output as the message.
        QVERIFY2(check.exitCode() == 0, said.constData());
        // desktop-file-validate passes a file it only warns about.
        if (tool == QLatin1String("desktop-file-validate"))
            QVERIFY2(said.trimmed().isEmpty(), said.constData());
    }

    void desktopEntryStartsTheProgramWithItsIcon()
    {
        const QString entry =
            QString::fromUtf8(readAll(m_prefix.filePath(QStringLiteral("share/applications/") + AppId + ".desktop")));
        const QStringList lines = entry.split(QLatin1Char('\n'));
        // These keys must appear as whole lines, with exactly these values.
        for (const char *line : {"Exec=quillora", "Icon=quillora", "Categories=Office;Finance;", "Name=Quillora"})
            QVERIFY2(lines.contains(QLatin1String(line)), line);
        // For the translated name and the comments only the key's presence is checked, not the
        // text.
        QVERIFY(entry.contains(QStringLiteral("\nName[zh_CN]=")));
        QVERIFY(entry.contains(QStringLiteral("\nComment=")));
        QVERIFY(entry.contains(QStringLiteral("\nComment[zh_CN]=")));
    }

    // The first start as an ordinary user makes the data folder where the
    // row says; later starts keep it.
    void firstStartMakesTheUsersDataFolder_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("dataDir"); // below HOME
        QTest::newRow("default") << QStringList() << QStringList() << ".local/share/quillora";
        QTest::newRow("XDG_DATA_HOME") << QStringList("XDG_DATA_HOME=%1/xdg") << QStringList() << "xdg/quillora";
        QTest::newRow("--data-dir") << QStringList() << QStringList{"--data-dir", "%1/other disk/quillora"}
                                    << "other disk/quillora";
    }

    void firstStartMakesTheUsersDataFolder()
    {
        QFETCH(QStringList, environment);
        QFETCH(QStringList, arguments);
        QFETCH(QString, dataDir);
        TempHome home;
        QVERIFY(home.isValid());
        // "%1" in a row stands for the temporary home, so rows can name paths inside it.
        environment.replaceInStrings(QStringLiteral("%1"), home.path());
        arguments.replaceInStrings(QStringLiteral("%1"), home.path());
        // An offscreen platform and QUILLORA_QUIT_AFTER_START=1 are added; the test needs each
        // start to end with exit code 0 within run's time limit.
        environment << QStringLiteral("HOME=") + home.path() << QStringLiteral("QT_QPA_PLATFORM=offscreen")
                    << QStringLiteral("QUILLORA_QUIT_AFTER_START=1");
        const QString program = m_prefix.filePath(QStringLiteral("bin/quillora"));
        const QString data = home.path(dataDir) + QLatin1Char('/');
        const QString delivery = m_prefix.filePath(QStringLiteral("share/quillora/"));

        // The first start.
        const QMap<QString, QByteArray> installed = snapshot(m_prefix.path());
        const Outcome first = run(program, arguments, environment);
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        QCOMPARE(snapshot(m_prefix.path()), installed);
        {
            // The connection is scoped so it closes before the later checks and the next start.
            ScratchConnection database(data + QStringLiteral("Data.db"));
            for (const char *table : {"tb_ReceiptMain", "tb_ReceiptDetail", "tb_User", "tb_PrintSetting"})
                QVERIFY2(database.tables().contains(QLatin1String(table)), table);
            // Exactly one admin user is expected in the new database.
            QCOMPARE(database.value(QStringLiteral("select count(*) from tb_User where UserName = 'admin'")).toInt(),
                     1);
            // A row of this user's own, to find again after the next start.
            QVERIFY(database.exec(QStringLiteral("insert into tb_PayUnit (Name) values ('第一次启动')")));
        }
        // The data belongs to the user who started the program, and both the database and the
        // settings are mode 0600.
        QCOMPARE(owner(data + QStringLiteral("Data.db")), ordinaryUser()->pw_uid);
        QCOMPARE(mode(data + QStringLiteral("Data.db")), 0600);
        QCOMPARE(mode(data + QStringLiteral("Config.ini")), 0600);
        // The settings begin as a byte-for-byte copy of the delivered ones.
        QCOMPARE(readAll(data + QStringLiteral("Config.ini")), readAll(delivery + QStringLiteral("Config.ini")));
        for (const QString &folder : {QStringLiteral("Language"), QStringLiteral("Template")}) {
            const QStringList delivered = QDir(delivery + folder).entryList(QDir::Files);
            // Requiring a non-empty delivery keeps two empty lists from passing the compare.
            QVERIFY(!delivered.isEmpty());
            QCOMPARE(QDir(data + folder).entryList(QDir::Files), delivered);
        }
        // When the data goes elsewhere, the default folder must not be made as well.
        if (!dataDir.startsWith(QLatin1String(".local")))
            QVERIFY(!QFileInfo::exists(home.path(QStringLiteral(".local/share/quillora"))));

        // A newer version delivers a new template, a changed language file
        // and a changed template; the user has changed that template and
        // the settings. (Later rows start on this delivery.)
        const QString userTemplate = QStringLiteral("Template/三等分（固定行数）.fr3");
        // The user's edits are appended to the data copies, while the delivery under the prefix is
        // changed by the test itself to play a newer version.
        const QByteArray changedTemplate = readAll(data + userTemplate) + "<!-- changed by the user -->";
        QVERIFY(writeAll(data + userTemplate, changedTemplate));
        const QByteArray changedSettings = readAll(data + QStringLiteral("Config.ini")) + "\n[Mine]\nKey=1\n";
        QVERIFY(writeAll(data + QStringLiteral("Config.ini"), changedSettings));
        const QByteArray newerEnglish = readAll(delivery + QStringLiteral("Language/English.ini")) + "新=New\n";
        QVERIFY(writeAll(delivery + QStringLiteral("Language/English.ini"), newerEnglish));
        QVERIFY(writeAll(delivery + QStringLiteral("Template/新模板.fr3"), readAll(delivery + userTemplate)));
        const QByteArray newerTemplate = readAll(delivery + userTemplate) + "<!-- newer -->";
        QVERIFY(writeAll(delivery + userTemplate, newerTemplate));

        // The next start.
        const QMap<QString, QByteArray> delivered = snapshot(m_prefix.path());
        const Outcome second = run(program, arguments, environment);
        QVERIFY2(second.exitCode == 0, qPrintable(second.err));
        QCOMPARE(snapshot(m_prefix.path()), delivered);
        {
            ScratchConnection database(data + QStringLiteral("Data.db"));
            QCOMPARE(
                database.value(QStringLiteral("select count(*) from tb_PayUnit where Name = '第一次启动'")).toInt(), 1);
        }
        // The template the user changed keeps the user's version though the delivery changed it
        // too, and the changed settings stay.
        QCOMPARE(readAll(data + userTemplate), changedTemplate);
        QCOMPARE(readAll(data + QStringLiteral("Config.ini")), changedSettings);
        // The language file the user left alone takes the newer delivered content, and the newly
        // delivered template is copied in.
        QCOMPARE(readAll(data + QStringLiteral("Language/English.ini")), newerEnglish);
        QCOMPARE(readAll(data + QStringLiteral("Template/新模板.fr3")),
                 readAll(delivery + QStringLiteral("Template/新模板.fr3")));
    }

    // A data folder whose database went missing is not given an empty one.
    void missingDatabaseIsNotMadeAgain()
    {
        // The first start makes the default data folder with its database; once that database is
        // removed, the next start must exit with 1 and leave no new database behind.
        TempHome home;
        QVERIFY(home.isValid());
        const QStringList environment{QStringLiteral("HOME=") + home.path(),
                                      QStringLiteral("QT_QPA_PLATFORM=offscreen"),
                                      QStringLiteral("QUILLORA_QUIT_AFTER_START=1")};
        const QString program = m_prefix.filePath(QStringLiteral("bin/quillora"));
        const QString database = home.path(QStringLiteral(".local/share/quillora/Data.db"));
        QCOMPARE(run(program, {}, environment).exitCode, 0);
        QVERIFY(QFile::remove(database));
        QCOMPARE(run(program, {}, environment).exitCode, 1);
        QVERIFY(!QFileInfo::exists(database));
    }

    // Answered without a display (no platform, no DISPLAY) and without
    // making a data folder.
    void commandLineNeedsNoDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("--help") << QStringList("--help") << 0 << "--data-dir DIR"
                                << "";
        QTest::newRow("-h") << QStringList("-h") << 0 << "--version"
                            << "";
        QTest::newRow("--version") << QStringList("--version") << 0 << "Quillora V2017.5\n"
                                   << "";
        QTest::newRow("--data-dir without its folder") << QStringList("--data-dir") << 2 << ""
                                                       << "--data-dir";
    }

    void commandLineNeedsNoDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        TempHome home;
        QVERIFY(home.isValid());
        // Only HOME is passed: no platform and, after env -i, no DISPLAY, so these runs must not
        // need a display.
        const Outcome outcome =
            run(m_prefix.filePath(QStringLiteral("bin/quillora")), arguments, {QStringLiteral("HOME=") + home.path()});
        // The expected texts only need to appear within stdout and stderr.
        QVERIFY2(outcome.exitCode == exitCode, qPrintable(outcome.err));
        QVERIFY2(outcome.out.contains(out), qPrintable(outcome.out));
        QVERIFY2(outcome.err.contains(err), qPrintable(outcome.err));
        // The home must stay empty, so no data folder or any other file is made.
        QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void unknownArgumentsAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown option") << QStringList("--verbose");
        QTest::newRow("argument") << QStringList("receipts.db");
    }

    void unknownArgumentsAreRefused()
    {
        QFETCH(QStringList, arguments);
        TempHome home;
        QVERIFY(home.isValid());
        // The offscreen platform is given, so a refusal here comes from the argument, not a
        // missing display.
        const Outcome outcome =
            run(m_prefix.filePath(QStringLiteral("bin/quillora")), arguments,
                {QStringLiteral("HOME=") + home.path(), QStringLiteral("QT_QPA_PLATFORM=offscreen")});
        // Exit code 2, as for --data-dir without a folder, and stderr must name the refused
        // argument.
        QCOMPARE(outcome.exitCode, 2);
        QVERIFY2(outcome.err.contains(arguments.first()), qPrintable(outcome.err));
        QVERIFY(!QFileInfo::exists(home.path(QStringLiteral(".local/share/quillora"))));
    }

private:
    // The install target shared by all tests; firstStartMakesTheUsersDataFolder changes its
    // delivery, and later rows start on that.
    QTemporaryDir m_prefix;
};

QTEST_MAIN(TestInstalledProgram)
#include "tst_installed_program.moc"
