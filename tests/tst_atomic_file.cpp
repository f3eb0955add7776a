// Every file the program writes goes through AtomicFile: whole or not at
// all, permissions kept, a name never taken over when asked so. On a real
// full file system each kind of file (settings, language file, template,
// picture, export, backup) stays byte for byte as it was, no temporary file
// is left, and the user reads one plain line saying the disk is full.
#include "core/backup/DatabaseBackup.h"
#include "core/base/AppPaths.h"
#include "core/base/AtomicFile.h"
#include "core/designer/TemplateDocument.h"
#include "core/print/ProgramImages.h"
#include "core/settings/IniHelper.h"
#include "core/setup/StaleFiles.h"
#include "core/stats/TableExport.h"
#include "gui/designer/frmDesigner.h"
#include "gui/i18n/TranslationsModel.h"
#include "gui/i18n/frmTranslate.h"
#include "gui/stats/StatModels.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// One value per kind of file the full-disk test makes the program write. The switch in
// fullDiskKeepsEveryKindOfFile turns each value into the call a user's action would make. The
// three export values differ only in the ExportFormat handed to exportTable.
enum class Kind {
    Settings,
    LanguageFile,
    Template,
    Picture,
    ExportExcel,
    ExportWord,
    ExportHtml,
    Backup
};

// A real template from the source tree, copied onto the small disk so that the designer opens, and
// then tries to save, a genuine document rather than made-up bytes.
const QString TemplateSource = QStringLiteral(QUILLORA_SOURCE_DIR "/Data/Template/三等分（固定行数）.fr3");

// Returns the marker "<missing>" when the file cannot be opened. A missing file then never
// compares equal to empty expected content, and the failure output shows what was found.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Setup writes directly with QFile rather than through AtomicFile, so preparing files does not
// depend on the code under test. Parent folders are made first so that names such as
// "Template/r.fr3" work.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

// Keeps only the permission bits (07777 also keeps setuid, setgid and sticky) and gives 0 when
// stat fails, so a missing file matches none of the expected modes used here.
mode_t modeOf(const QString &path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? mode_t(info.st_mode & 07777) : 0;
}

// Every file below dir, with its content.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    // Keys are paths relative to dir, made by cutting dir's length off the front, so two snapshots
    // of the same folder compare key by key. Hidden is included so that dot-named temporaries
    // count as leftovers.
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Any file named filler, at any depth, is left out, so it shows neither as a new file nor
        // as a change between the two snapshots.
        if (!path.endsWith(QLatin1String("/filler")))
            files.insert(path.mid(dir.size()), readAll(path));
    }
    return files;
}

// One line in plain words: no line break, no run of Latin letters once
// the paths the message names are taken out (the system's or a library's
// English), and the cause named.
QString whyNotPlain(QString message)
{
    // Matches a run containing a slash that stops at whitespace and at the full-width brackets and
    // cannot start before a full-width colon. So "原因：/a/b" loses only "/a/b", and a path inside
    // （…） goes without its brackets. Paths are removed first because folder names such as Data/
    // are Latin letters that are not untranslated text.
    static const QRegularExpression path(QStringLiteral("[^\\s（：]*/[^\\s（）]*"));
    message.remove(path);
    // Checked before the Latin test, so a multi-line message is reported as such. Each failure
    // returns its reason with the message appended for the test output.
    if (message.contains(QLatin1Char('\n')) || message.contains(QLatin1Char('\r')))
        return QStringLiteral("more than one line: ") + message;
    // Three Latin letters in a row count as untranslated text; shorter runs pass.
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]{3,}"));
    if (latin.match(message).hasMatch())
        return QStringLiteral("not plain: ") + message;
    // The full-disk phrase must still appear once the paths are removed.
    if (!message.contains(QStringLiteral("磁盘已满")))
        return QStringLiteral("does not say the disk is full: ") + message;
    // An empty string means the message passed; callers test it with isEmpty.
    return QString();
}

// Row i gets the name 产品i, the unit 件, a quantity of 1 and the value i in both remaining columns,
// so the model handed to exportTable has real content to write. A rows value of 0 gives an empty
// result.
std::shared_ptr<const SaleStatResult> saleResult(int rows)
{
    auto result = std::make_shared<SaleStatResult>();
    for (int i = 0; i < rows; ++i)
        result->rows.push_back({QStringLiteral("产品%1").arg(i), QStringLiteral("件"), Decimal::fromInt(1),
                                Decimal::fromInt(i), Decimal::fromInt(i)});
    return result;
}

} // namespace

// Lets Kind travel through QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(Kind)

class TestAtomicFile : public QObject
{
    Q_OBJECT

private slots:
    // The second content is longer, so any leftover tail of the first would show. The final
    // listing, with hidden files included, shows that no temporary file stays beside a.txt.
    void writesAFileWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.txt"));
        QVERIFY(AtomicFile::write(path, "first"));
        QCOMPARE(readAll(path), QByteArray("first"));
        QVERIFY(AtomicFile::write(path, "second, longer"));
        QCOMPARE(readAll(path), QByteArray("second, longer"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.txt"});
    }

    // When after is -1, the expected mode is 0666 with the umask bits cleared; for example, umask
    // 022 gives 0644. OwnerOnly must give 0600 both for a new file and for one that was 0644,
    // while Ordinary keeps an existing 0640.
    void permissions_data()
    {
        QTest::addColumn<int>("before"); // 0: no file yet
        QTest::addColumn<bool>("ownerOnly");
        QTest::addColumn<int>("after"); // -1: as the umask makes a new file

        QTest::newRow("new file") << 0 << false << -1;
        QTest::newRow("new settings file") << 0 << true << 0600;
        QTest::newRow("replaced keeps its permissions") << 0640 << false << 0640;
        QTest::newRow("replaced settings file is the owner's") << 0644 << true << 0600;
    }

    void permissions()
    {
        QFETCH(int, before);
        QFETCH(bool, ownerOnly);
        QFETCH(int, after);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Config.ini"));
        if (before != 0) {
            writeFile(path, "old");
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(before)), 0);
        }
        // The umask can only be read by setting it, so it is set to 0 and put straight back; the
        // process mask ends as it was.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        QVERIFY(
            AtomicFile::write(path, "new", ownerOnly ? AtomicFile::Access::OwnerOnly : AtomicFile::Access::Ordinary));
        QCOMPARE(int(modeOf(path)), after < 0 ? int(0666 & ~mask) : after);
    }

    // Keep means the commit must not take over an existing name. The append succeeds, but commit
    // fails with the "same name exists" reason and the first backup stays byte for byte.
    void keepNeverReplaces()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Data_2026.bak"));
        writeFile(path, "first backup");
        AtomicFile second(path);
        QVERIFY(second.append("second backup"));
        const AtomicFile::Result named = second.commit(AtomicFile::Existing::Keep);
        QVERIFY(!named);
        QCOMPARE(named.reason, QStringLiteral("同名的文件已存在"));
        QCOMPARE(readAll(path), QByteArray("first backup"));
    }

    // Three refusals, each with the reason text the user sees: a read-only file, a folder already
    // holding the name, and a path whose folder does not exist.
    void refusals_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only file") << "file"
                                        << "文件是只读的";
        QTest::newRow("a folder of that name") << "folder"
                                               << "同名的文件夹已存在";
        QTest::newRow("no such folder") << "missing"
                                        << "文件夹不存在";
    }

    void refusals()
    {
        QFETCH(QString, what);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("a.ini"));
        // Held in a unique_ptr so the helper lives until the end of the test, across the write
        // attempt.
        std::unique_ptr<ReadOnlyFile> readOnly;
        if (what == QLatin1String("file")) {
            writeFile(path, "old");
            readOnly = std::make_unique<ReadOnlyFile>(path);
            // When the file cannot be made read-only here, the row is skipped rather than failed.
            if (!readOnly->isReadOnly())
                QSKIP("a file cannot be made read-only here");
            // For root the immutable flag stops the rename instead.
            if (::geteuid() == 0)
                reason = QStringLiteral("没有写入权限");
        } else if (what == QLatin1String("folder")) {
            // A folder named a.ini, so the write meets a folder where the file should go.
            QDir().mkpath(path);
        } else {
            path = dir.filePath(QStringLiteral("gone/a.ini"));
        }
        const AtomicFile::Result written = AtomicFile::write(path, "new");
        QVERIFY(!written);
        QCOMPARE(written.reason, reason);
        // Only the read-only row had old content to keep.
        if (what == QLatin1String("file"))
            QCOMPARE(readAll(path), QByteArray("old"));
    }

    // Each row names one leftover and its age. AtomicFile temporaries (name.XXXXXX.part, and the
    // older form without .part), restore copies and backup files, in the data folder and its
    // subfolders, must go when an hour old. A fresh leftover and real data files stay.
    void staleTempFilesRemovedAtStart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("removed");

        QTest::newRow("settings write") << "Config.ini.AbC123.part" << 3600 << true;
        QTest::newRow("older settings write") << "Config.ini.AbC123" << 3600 << true;
        QTest::newRow("template write") << "Template/r.fr3.x1Y2z3.part" << 3600 << true;
        QTest::newRow("picture copy") << "Images/logo.png.x1Y2z3.part" << 3600 << true;
        QTest::newRow("language file write") << "Language/English.ini.x1Y2z3.part" << 3600 << true;
        QTest::newRow("restore's prepared copy") << "Data_Ab12Cd.restore" << 3600 << true;
        QTest::newRow("older backup file") << "Data_Ab12Cd.tmp" << 3600 << true;
        QTest::newRow("older backup journal") << "Data_Ab12Cd.tmp-journal" << 3600 << true;
        QTest::newRow("being written by another copy") << "Data_Ab12Cd.restore" << 0 << false;
        QTest::newRow("the database") << "Data.db" << 3600 << false;
        QTest::newRow("a backup") << "Data_2026_01_02_03：04：05.bak" << 3600 << false;
        QTest::newRow("a template") << "Template/r.fr3" << 3600 << false;
    }

    void staleTempFilesRemovedAtStart()
    {
        QFETCH(QString, name);
        QFETCH(int, ageSeconds);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        writeFile(path, "left");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The modification time is moved back by ageSeconds: 3600 makes the file an hour old, and
        // 0 leaves it new.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
        file.close();
        // Each row makes exactly one file, so the count removed is 1 or 0.
        QCOMPARE(removeStaleTempFiles(dir.path()), removed ? 1 : 0);
        QCOMPARE(QFileInfo::exists(path), !removed);
    }

    // The backup folder has its own sweep. The three leftovers, including a backup's .part
    // temporary, go and the finished .bak stays, giving a count of 3.
    void backupFolderLeftoversRemoved()
    {
        QTemporaryDir dir;
        for (const char *name : {"Data_Ab12Cd.tmp", "Data_Ab12Cd.tmp-journal",
                                 "Data_2026_01_02_03：04：05.bak.Zz9Yy8.part", "Data_2026_01_02_03：04：05.bak"}) {
            writeFile(dir.filePath(QString::fromUtf8(name)), "x");
            // Opened again only to set the time; the file closes when it goes out of scope at the
            // end of each pass.
            QFile file(dir.filePath(QString::fromUtf8(name)));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        QCOMPARE(DatabaseBackup::removeStaleFiles(dir.path()), 3);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Data_2026_01_02_03：04：05.bak")});
    }

    void fullDiskKeepsEveryKindOfFile_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("settings") << Kind::Settings;
        QTest::newRow("language file") << Kind::LanguageFile;
        QTest::newRow("template") << Kind::Template;
        QTest::newRow("picture") << Kind::Picture;
        QTest::newRow("export xlsx") << Kind::ExportExcel;
        QTest::newRow("export docx") << Kind::ExportWord;
        QTest::newRow("export html") << Kind::ExportHtml;
        QTest::newRow("backup") << Kind::Backup;
    }

    void fullDiskKeepsEveryKindOfFile()
    {
        QFETCH(Kind, kind);
        // TempProgram is made first and the data folder is then moved onto the small disk, so
        // settings, language files, templates and pictures land where the space runs out.
        TempProgram program;
        const QString database = program.path(QStringLiteral("Data/Data.db"));
        RecordingPrompter prompts;
        SmallDisk disk;
        if (!disk.isMounted())
            QSKIP("a small file system cannot be mounted here (needs root)");
        const QString data = disk.path(QStringLiteral("Data/"));
        AppPaths::setDataDir(data);
        QDir().mkpath(data);
        // Written through the program: a failure told earlier is told again.
        QVERIFY(IniWriteString(QStringLiteral("Main"), QStringLiteral("CurrentLanguage"), QStringLiteral("English")));
        // Each kind gets an old file before the disk fills, so the test can show that it survives
        // a failed overwrite.
        writeFile(data + QStringLiteral("Language/English.ini"), "[Translations]\n登录=Login\n用户名=User name\n");
        writeFile(data + QStringLiteral("Template/r.fr3"), readAll(TemplateSource));
        writeFile(data + QStringLiteral("Images/logo.png"), "an old picture");
        QDir().mkpath(disk.path(QStringLiteral("exports")));
        QDir().mkpath(disk.path(QStringLiteral("backups")));
        for (const char *name : {"old.xlsx", "old.docx", "old.html"})
            writeFile(disk.path(QStringLiteral("exports/") + QLatin1String(name)), "an old export");
        writeFile(disk.path(QStringLiteral("backups/Data_old.bak")), "an old backup");

        // Opened before the disk fills, as the windows are.
        TemplateDocument document;
        document.open(data + QStringLiteral("Template/r.fr3"));
        QTemporaryDir elsewhere;
        // A patterned picture saved outside the small disk; ProgramImages::keep later copies it in
        // over the old logo.png.
        QImage picture(120, 120, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x * y) % 256));
        QVERIFY(picture.save(elsewhere.filePath(QStringLiteral("logo.png"))));
        SaleStatModel model;
        model.setResult(saleResult(300));

        // Taken after every old file exists and before the fill, so the final comparison covers
        // all of them.
        const QMap<QString, QByteArray> before = snapshot(disk.path(QString()));
        disk.fill();

        QString message;
        switch (kind) {
        case Kind::Settings:
            // The write returns false, and TellSettingNotStored then shows the one message the
            // user reads.
            QVERIFY(!IniWriteString(QStringLiteral("Main"), QStringLiteral("LastLogin"), QStringLiteral("new")));
            TellSettingNotStored();
            QCOMPARE(prompts.messages.size(), 1);
            message = prompts.messages.first().second;
            break;
        case Kind::LanguageFile: {
            TfrmTranslate window(nullptr);
            TranslationsModel *model = window.model();
            // Row 1 must exist before its custom column is edited; the edit is what triggers the
            // write.
            QVERIFY(model->rowCount() > 1);
            model->setData(model->index(1, TranslationsModel::ColCustom), QStringLiteral("账号"));
            QVERIFY(!model->lastWriteSucceeded());
            QCOMPARE(prompts.messages.size(), 1);
            message = prompts.messages.first().second;
            break;
        }
        case Kind::Template: {
            TfrmDesigner designer(&document);
            QVERIFY(!designer.actSaveClick());
            QCOMPARE(prompts.messages.size(), 1);
            message = prompts.messages.first().second;
            break;
        }
        case Kind::Picture: {
            // keep copies the picture into the program's pictures. A failure returns its reason in
            // error, not through the prompter.
            const ProgramImages::Kept kept = ProgramImages::keep(elsewhere.filePath(QStringLiteral("logo.png")));
            QVERIFY(!kept.ok());
            message = kept.error;
            break;
        }
        case Kind::ExportExcel:
        case Kind::ExportWord:
        case Kind::ExportHtml: {
            const ExportFormat format = kind == Kind::ExportExcel  ? ExportFormat::Excel
                                        : kind == Kind::ExportWord ? ExportFormat::Word
                                                                   : ExportFormat::Html;
            // The target is the old export of the same format, written before the fill, so a
            // failed export must leave it intact.
            const ExportOutcome outcome =
                exportTable(format,
                            {QStringLiteral("销量统计"),
                             &model,
                             {50, 200, 100, 100, 100, 100},
                             StatTableModel::RawValueRole,
                             {},
                             {},
                             {}},
                            disk.path(QStringLiteral("exports/old.") + exportExtension(format)));
            QVERIFY(!outcome.ok);
            message = outcome.error;
            break;
        }
        case Kind::Backup: {
            // The backup goes into the backups folder on the full disk, where Data_old.bak must
            // survive.
            const DatabaseBackup::Outcome outcome =
                DatabaseBackup::backup(database, disk.path(QStringLiteral("backups")),
                                       DatabaseBackup::backupFileName(QDateTime::currentDateTime()));
            QVERIFY(!outcome.ok);
            message = outcome.error;
            break;
        }
        }

        // whyNotPlain runs twice: once for the check and once to print the reason on failure.
        QVERIFY2(whyNotPlain(message).isEmpty(), qPrintable(whyNotPlain(message)));
        // Every old file as it was, and nothing left beside them.
        const QMap<QString, QByteArray> after = snapshot(disk.path(QString()));
        // Equal key lists mean no new file, such as a temporary, and none removed. The loop then
        // compares each old file's bytes and names any that differ.
        QCOMPARE(after.keys(), before.keys());
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
    }
};

QTEST_MAIN(TestAtomicFile)
#include "tst_atomic_file.moc"
