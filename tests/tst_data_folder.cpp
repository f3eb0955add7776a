// Where a run keeps its data, and the first start of a data folder of its
// own: the prepared database placed once and never replaced, delivered
// files taken in under the build's rule (a file the user changed is never
// overwritten), owner-only settings and database, one clear line when the
// folder cannot be made.
#include "core/base/AppPaths.h"
#include "core/data/Schema.h"
#include "core/settings/IniHelper.h"
#include "core/setup/DataFolder.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// The parent folders are made first, so paths such as Template/三等分.fr3 can be written. Truncate
// makes a shorter rewrite leave no old bytes behind.
void writeFile(const QString &path, const QByteArray &content)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// A file that cannot be read compares as empty. The tests check for absence with QFileInfo::exists
// instead.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps only the permission bits, so for example a st_mode of 0100600 gives 0600. A failed stat
// gives -1, which matches no expected mode.
int mode(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// A delivery as an installed program has it in <prefix>/share/quillora/.
class Delivery
{
public:
    // The hidden .keep file lets the tests check that hidden delivered files are not taken in. The
    // database is built by Schema, as a real delivery would ship it.
    Delivery()
    {
        writeFile(path("Config.ini"), "[Main]\nCurrentLanguage=简体中文\n");
        writeFile(path("Language/English.ini"), "[Translations]\n登录=Login\n");
        writeFile(path("Template/三等分.fr3"), "<report/>");
        writeFile(path("Template/.keep"), "");
        QString error;
        QVERIFY2(Schema::createDatabaseFile(path("Data.db"), &error), qPrintable(error));
    }
    // The trailing slash lets path() and DataFolder join relative names straight on.
    QString dir() const { return m_dir.path() + QLatin1Char('/'); }
    QString path(const QString &relative) const { return dir() + relative; }

private:
    // QTemporaryDir removes the whole delivery when the Delivery object goes out of scope.
    QTemporaryDir m_dir;
};

} // namespace

class TestDataFolder : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test, so the XDG_DATA_HOME set in choosesWhereTheDataLie cannot steer the
    // other tests.
    void cleanup() { qunsetenv("XDG_DATA_HOME"); }

    void choosesWhereTheDataLie_data()
    {
        QTest::addColumn<QString>("beside"); // what "Data" beside the program is
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("dir"); // below the temporary folder
        // A Data folder beside the program makes the run portable. Nothing beside it, or only a
        // file named Data, sends the data to XDG_DATA_HOME/quillora/. An explicit choice wins over
        // a Data folder, and its "./" is resolved away.
        QTest::newRow("Data folder beside") << "folder"
                                            << "" << int(DataFolder::Mode::Portable) << "program/Data/";
        QTest::newRow("nothing beside") << ""
                                        << "" << int(DataFolder::Mode::PerUser) << "xdg/quillora/";
        QTest::newRow("a file named Data") << "file"
                                           << "" << int(DataFolder::Mode::PerUser) << "xdg/quillora/";
        QTest::newRow("--data-dir") << "folder"
                                    << "chosen/./here" << int(DataFolder::Mode::Chosen) << "chosen/here/";
    }

    void choosesWhereTheDataLie()
    {
        QFETCH(QString, beside);
        QFETCH(QString, chosen);
        QFETCH(int, mode);
        QFETCH(QString, dir);
        QTemporaryDir root;
        const QString base = root.path() + QLatin1Char('/');
        AppPaths::setProgramDir(base + QStringLiteral("program"));
        if (beside == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(base + QStringLiteral("program/Data")));
        else if (beside == QLatin1String("file"))
            writeFile(base + QStringLiteral("program/Data"), "not a folder");
        qputenv("XDG_DATA_HOME", QFile::encodeName(base + QStringLiteral("xdg")));
        // An empty column is passed as a null QString, which means no choice was made.
        const DataFolder::Choice choice = DataFolder::choose(chosen.isEmpty() ? QString() : base + chosen);
        // The program folder is reset before the checks, so a failed comparison cannot leave it
        // set for the later tests.
        AppPaths::setProgramDir(QString());
        QCOMPARE(int(choice.mode), mode);
        QCOMPARE(choice.dir, base + dir);
        // Only looked: nothing was made.
        QVERIFY(!QFileInfo::exists(base + QStringLiteral("xdg")));
        QVERIFY(!QFileInfo::exists(base + QStringLiteral("chosen")));
    }

    void firstStartCopiesTheDelivery()
    {
        Delivery delivery;
        QTemporaryDir home;
        const QString data = home.filePath(QStringLiteral("share/quillora/"));
        // An empty list means the preparation reported no problems.
        QCOMPARE(DataFolder::prepare(data, delivery.dir()), QStringList());

        QCOMPARE(readFile(data + QStringLiteral("Data.db")), readFile(delivery.path("Data.db")));
        for (const char *file : {"Config.ini", "Language/English.ini", "Template/三等分.fr3"})
            QCOMPARE(readFile(data + QLatin1String(file)), readFile(delivery.path(QLatin1String(file))));
        // Hidden delivered files are not copied.
        QVERIFY(!QFileInfo::exists(data + QStringLiteral("Template/.keep")));
        // The folder, the database and the settings are owner-only. Templates stay readable by
        // others.
        QCOMPARE(mode(data), 0700);
        QCOMPARE(mode(data + QStringLiteral("Data.db")), 0600);
        QCOMPARE(mode(data + QStringLiteral("Config.ini")), 0600);
        QCOMPARE(mode(data + QStringLiteral("Template/三等分.fr3")), 0644);
        // Nothing half-written is left behind.
        QCOMPARE(QDir(data).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("Config.ini"), QStringLiteral("Data.db")}));

        // The settings stay the owner's when the program writes them.
        AppPaths::setDataDir(data);
        const bool written =
            IniWriteString(QStringLiteral("Main"), QStringLiteral("LastLogin"), QStringLiteral("王五"));
        AppPaths::setDataDir(QString());
        QVERIFY(written);
        QCOMPARE(mode(data + QStringLiteral("Config.ini")), 0600);
    }

    // Without a delivery folder, the database is built from the schema and starts with exactly one
    // admin user.
    void withoutADeliveryTheDatabaseIsBuiltFromTheSchema()
    {
        QTemporaryDir home;
        const QString data = home.filePath(QStringLiteral("quillora/"));
        QCOMPARE(DataFolder::prepare(data, QString()), QStringList());
        ScratchConnection database(data + QStringLiteral("Data.db"));
        QVERIFY(database.tables().contains(QStringLiteral("tb_ReceiptMain")));
        QCOMPARE(database.value(QStringLiteral("select count(*) from tb_User where UserName = 'admin'")).toInt(), 1);
        QCOMPARE(mode(data + QStringLiteral("Data.db")), 0600);
    }

    // A later start: what the user has, what the newer delivery brings.
    void laterStartsKeepWhatTheUserChanged_data()
    {
        // A copy left as delivered follows a newer delivery, a changed copy is always kept, and a
        // removed copy comes back from the newer delivery.
        QTest::addColumn<QString>("user"); // the user's copy: "as delivered", "changed", "removed"
        QTest::addColumn<bool>("newerDelivery");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("as delivered, newer delivery") << "as delivered" << true << QByteArray("newer");
        QTest::newRow("as delivered, same delivery") << "as delivered" << false << QByteArray("first");
        QTest::newRow("changed, newer delivery") << "changed" << true << QByteArray("the user's");
        QTest::newRow("changed, same delivery") << "changed" << false << QByteArray("the user's");
        QTest::newRow("removed, newer delivery") << "removed" << true << QByteArray("newer");
    }

    void laterStartsKeepWhatTheUserChanged()
    {
        QFETCH(QString, user);
        QFETCH(bool, newerDelivery);
        QFETCH(QByteArray, expected);
        Delivery delivery;
        QTemporaryDir home;
        const QString data = home.path() + QStringLiteral("/quillora/");
        const QString language = QStringLiteral("Language/English.ini");
        // The first delivery's content is "first", so each row's expected value shows which
        // version ended up in the data folder.
        writeFile(delivery.path(language), "first");
        QCOMPARE(DataFolder::prepare(data, delivery.dir()), QStringList());

        if (user == QLatin1String("changed"))
            writeFile(data + language, "the user's");
        else if (user == QLatin1String("removed"))
            QVERIFY(QFile::remove(data + language));
        if (newerDelivery)
            writeFile(delivery.path(language), "newer");
        // A template new to the delivery arrives in every row, whatever happened to the language
        // file.
        writeFile(delivery.path("Template/新模板.fr3"), "<new/>");
        QCOMPARE(DataFolder::prepare(data, delivery.dir()), QStringList());

        QCOMPARE(readFile(data + language), expected);
        QCOMPARE(readFile(data + QStringLiteral("Template/新模板.fr3")), QByteArray("<new/>"));
    }

    void theDatabaseIsPlacedOnlyOnce_data()
    {
        QTest::addColumn<QString>("then"); // what happened to the user's database
        QTest::newRow("used") << "used";
        QTest::newRow("went missing") << "missing";
    }

    // Once placed, the database is never replaced or placed again: a used one keeps the user's
    // bytes, and a missing one stays missing even though the delivery holds a newer one.
    void theDatabaseIsPlacedOnlyOnce()
    {
        QFETCH(QString, then);
        Delivery delivery;
        QTemporaryDir home;
        const QString data = home.path() + QStringLiteral("/quillora/");
        QCOMPARE(DataFolder::prepare(data, delivery.dir()), QStringList());
        const QString database = data + QStringLiteral("Data.db");
        if (then == QLatin1String("used"))
            writeFile(database, "the user's receipts");
        else
            QVERIFY(QFile::remove(database));
        // A newer version delivers another prepared database.
        QVERIFY(QFile::remove(delivery.path("Data.db")));
        writeFile(delivery.path("Data.db"), "a newer prepared database");

        QCOMPARE(DataFolder::prepare(data, delivery.dir()), QStringList());
        if (then == QLatin1String("used"))
            QCOMPARE(readFile(database), QByteArray("the user's receipts"));
        else
            QVERIFY(!QFileInfo::exists(database));
    }

    void aFolderThatCannotBeMadeSaysSo()
    {
        QTemporaryDir home;
        // A plain file named share stands where the folder's parent must go, so the folder cannot
        // be made.
        writeFile(home.filePath(QStringLiteral("share")), "a file where the folder should be");
        const QString data = home.filePath(QStringLiteral("share/quillora/"));
        // Exactly one line is returned, naming the folder by its native path.
        QCOMPARE(DataFolder::prepare(data, QString()),
                 QStringList(QStringLiteral("无法创建数据目录：") + QDir::toNativeSeparators(data)));
    }
};

// Uses a full QApplication, like the other test files here.
QTEST_MAIN(TestDataFolder)
#include "tst_data_folder.moc"
