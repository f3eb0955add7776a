/*
 * Exercises the settings-file helpers against a program folder that init rebuilds before every
 * test function and data row. Data-driven tests pair a _data method, which declares columns and
 * adds named rows, with a test method that takes those columns through QFETCH and runs once per
 * row. Most tests put raw bytes into Data/Config.ini with writeConfig, call the read or write
 * helpers, then compare either the decoded value or the whole file as bytes through config().
 * Comparing bytes means a write that alters any line other than its target fails the test.
 */
#include "core/base/AppPaths.h"
#include "core/settings/IniHelper.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// The settings file helpers: value decoding, lookup rules, and writes that
// leave every other line of the file untouched.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function and before each data row, so every row gets a
    // new TempProgram built with EmptyData and cannot see files written by an earlier row.
    void init() { m_program.reset(new TempProgram(TempProgram::EmptyData)); }
    // Qt Test calls cleanup after each function and row, which pairs it with init; m_program is
    // empty between tests.
    void cleanup() { m_program.reset(); }

    void decodesIntegersAndBooleans_data();
    void decodesIntegersAndBooleans();
    void missingValuesGiveDefaults_data();
    void missingValuesGiveDefaults();
    void unreadableFileGivesFailureValues();
    void lookupRules_data();
    void lookupRules();
    void writeReplacesValueInPlace_data();
    void writeReplacesValueInPlace();
    void writeAddsKeysAndSections_data();
    void writeAddsKeysAndSections();
    void writesEncodeValues();
    void chineseRoundTrip();
    void writeCreatesFileOnlyWhenFolderExists();
    void writeToReadOnlyFileIsSilent();
    void configFileResolvesIntoProgramFolder();
    void staleTempFilesRemovedAtStart_data();
    void staleTempFilesRemovedAtStart();
    void failedWritesAreToldOnce();
    void unusableSettingsFileIsNamed();

private:
    // The content goes to Data/Config.ini in the program folder, where ConfigFile resolves
    // (configFileResolvesIntoProgramFolder checks this), so the Ini helpers called without a path
    // read and write this same file.
    void writeConfig(const QByteArray &content) const
    {
        m_program->writeFile(QStringLiteral("Data/Config.ini"), content);
    }
    // Returns raw bytes rather than decoded text, so tests can check line breaks, a byte-order
    // mark and untouched lines exactly.
    QByteArray config() const { return m_program->readFile(QStringLiteral("Data/Config.ini")); }

    // Set by init and released by cleanup; writeConfig and config dereference it, so they are only
    // valid while a test runs.
    QScopedPointer<TempProgram> m_program;
};

// Each row stores one value and lists what IniReadInteger returns with default 99 and what
// IniReadBool returns with defaults true and false. An integer column of 99 marks text the decoder
// rejects, and in those rows both boolean reads give back their defaults. A value that does decode
// reads as true whenever it is nonzero, 2 and -5 included.
void TestSettings::decodesIntegersAndBooleans_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("integer"); // read with the default 99
    QTest::addColumn<bool>("boolIfTrue"); // read with the default true
    QTest::addColumn<bool>("boolIfFalse"); // read with the default false

    QTest::newRow("decimal") << QByteArray("42") << 42 << true << true;
    QTest::newRow("zero") << QByteArray("0") << 0 << false << false;
    QTest::newRow("negative") << QByteArray("-5") << -5 << true << true;
    // Blanks around the digits are trimmed before decoding, but a blank between digits is rejected
    // (see the "inner blank" row).
    QTest::newRow("blanks around") << QByteArray(" 7 ") << 7 << true << true;
    QTest::newRow("two is true") << QByteArray("2") << 2 << true << true;
    // A 0x or 0X prefix switches to base 16, with digits in either case: 0x1A is 1*16 + 10 = 26.
    QTest::newRow("hex") << QByteArray("0x1A") << 26 << true << true;
    QTest::newRow("hex upper prefix") << QByteArray("0X1a") << 26 << true << true;
    QTest::newRow("hex zero") << QByteArray("0x0") << 0 << false << false;
    // A prefix with no digits, or with non-hex digits after it, is rejected like any other text,
    // so all three defaults come back.
    QTest::newRow("bare hex prefix") << QByteArray("0x") << 99 << true << false;
    QTest::newRow("bad hex digits") << QByteArray("0xZZ") << 99 << true << false;
    // Words do not decode as booleans. True is rejected, so a boolean is decided only by a number.
    QTest::newRow("word True") << QByteArray("True") << 99 << true << false;
    QTest::newRow("letters") << QByteArray("abc") << 99 << true << false;
    QTest::newRow("trailing letters") << QByteArray("12abc") << 99 << true << false;
    QTest::newRow("inner blank") << QByteArray("1 2") << 99 << true << false;
    // 2147483648 is one above the largest 32-bit int, 2147483647, so it is rejected instead of
    // wrapping around to a negative number.
    QTest::newRow("too large") << QByteArray("2147483648") << 99 << true << false;
    QTest::newRow("empty value") << QByteArray("") << 99 << true << false;
}

// The value is written under [Main] with an LF line break and then read back three ways, each read
// using the default that its data column assumes.
void TestSettings::decodesIntegersAndBooleans()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, integer);
    QFETCH(bool, boolIfTrue);
    QFETCH(bool, boolIfFalse);

    writeConfig("[Main]\nValue=" + stored + "\n");
    QCOMPARE(IniReadInteger("Main", "Value", 99), integer);
    QCOMPARE(IniReadBool("Main", "Value", true), boolIfTrue);
    QCOMPARE(IniReadBool("Main", "Value", false), boolIfFalse);
}

// The four rows cover the ways a key can be absent: there is no file, its section is missing, the
// key is missing from the section, or the key appears only before the first header, where it
// belongs to no section.
void TestSettings::missingValuesGiveDefaults_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("no section") << QByteArray("[Other]\nCurrentLanguage=English\nWindowState=1\n");
    QTest::newRow("no key") << QByteArray("[Main]\nLastLogin=bob\n");
    QTest::newRow("key before any section") << QByteArray("CurrentLanguage=English\n[Main]\n");
}

void TestSettings::missingValuesGiveDefaults()
{
    QFETCH(QByteArray, content);
    // An empty row never writes the file at all, so the reads face a missing file rather than an
    // empty one.
    if (!content.isEmpty())
        writeConfig(content);

    // Every read must echo its default. WindowState is read with 0 and with 7, and ActiveSkin with
    // true and with false, which shows the result comes from the default and not from a stored
    // value.
    QCOMPARE(IniReadString("Main", "CurrentLanguage", "简体中文"), QStringLiteral("简体中文"));
    QCOMPARE(IniReadInteger("Main", "WindowState", 0), 0);
    QCOMPARE(IniReadInteger("Main", "WindowState", 7), 7);
    QCOMPARE(IniReadBool("Main", "ActiveSkin", true), true);
    QCOMPARE(IniReadBool("Main", "ActiveSkin", false), false);
    QCOMPARE(IniReadString("Main", "ReceiptNOBeginNum", QString()), QString());
}

// When the path cannot be read as a file, the readers ignore the given default and return fixed
// failure values instead: an empty string, -1 and false. The defaults passed here differ from
// those values so the difference shows.
void TestSettings::unreadableFileGivesFailureValues()
{
    // A folder where the file should be cannot be read as a file.
    QVERIFY(QDir().mkpath(m_program->path("Data/Config.ini")));

    QCOMPARE(IniReadString("Main", "LastLogin", "admin"), QString());
    QCOMPARE(IniReadInteger("Main", "WindowState", 5), -1);
    QCOMPARE(IniReadBool("Main", "ActiveSkin", true), false);

    // The write must fail without removing the folder or putting a file in its place.
    IniWriteString("Main", "LastLogin", "bob");
    QVERIFY(QFileInfo(m_program->path("Data/Config.ini")).isDir());
}

// Rows fix the matching rules. Section and key names compare without regard to case, and blanks
// are trimmed on both the file side and the lookup side. The first '=' ends a key, and the first
// matching key in a section wins.
void TestSettings::lookupRules_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected"); // "<default>" when not found

    QTest::newRow("exact") << QByteArray("[Main]\nLastLogin=bob\n") << "Main"
                           << "LastLogin"
                           << "bob";
    QTest::newRow("section case") << QByteArray("[MAIN]\nLastLogin=bob\n") << "main"
                                  << "LastLogin"
                                  << "bob";
    QTest::newRow("key case") << QByteArray("[Main]\nLASTLOGIN=bob\n") << "Main"
                              << "lastLogin"
                              << "bob";
    // A=b=c splits at the first '=', giving key A and value b=c. For the same reason, looking up
    // the key "A=b" in the next row finds nothing.
    QTest::newRow("first = ends key") << QByteArray("[Main]\nA=b=c\n") << "Main"
                                      << "A"
                                      << "b=c";
    QTest::newRow("key with = not found") << QByteArray("[Main]\nA=b=c\n") << "Main"
                                          << "A=b"
                                          << "<default>";
    // Blanks around the brackets, the section name, the key and the value are trimmed, but blanks
    // inside them stay: the key is "Last Login" and the value "b o b".
    QTest::newRow("blanks ignored") << QByteArray("  [ Main ]  \n  Last Login \t=  b o b  \n") << "Main"
                                    << "Last Login"
                                    << "b o b";
    QTest::newRow("blanks in lookup") << QByteArray("[Main]\nKey=v\n") << " Main "
                                      << " Key "
                                      << "v";
    QTest::newRow("empty value") << QByteArray("[Main]\nKey=\n") << "Main"
                                 << "Key"
                                 << "";
    // Key and key both match the lookup because case is ignored, and the first line wins, giving
    // 1.
    QTest::newRow("first of two keys") << QByteArray("[Main]\nKey=1\nkey=2\n") << "Main"
                                       << "Key"
                                       << "1";
    // A section ends at the next header. Key under [Other] is not found when looking in [Main],
    // even though [Main] holds nothing.
    QTest::newRow("other section") << QByteArray("[Main]\n[Other]\nKey=v\n") << "Main"
                                   << "Key"
                                   << "<default>";
    QTest::newRow("after other section") << QByteArray("[Main]\nA=1\n[Other]\nB=2\n[Last]\n") << "Other"
                                         << "B"
                                         << "2";
    // A line beginning with ';' is a comment, so ;Key is not read as a key.
    QTest::newRow("comment line") << QByteArray("[Main]\n;Key=v\n") << "Main"
                                  << "Key"
                                  << "<default>";
    // The carriage return of a CRLF ending must not become part of the value, so Key reads as v
    // and not as v followed by CR.
    QTest::newRow("crlf") << QByteArray("[Main]\r\nKey=v\r\nNext=w\r\n") << "Main"
                          << "Key"
                          << "v";
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF[Main]\nKey=v\n") << "Main"
                               << "Key"
                               << "v";
    QTest::newRow("chinese") << QStringLiteral("[主要]\n当前语言=繁體中文\n").toUtf8() << "主要"
                             << "当前语言"
                             << "繁體中文";
}

// The "<default>" sentinel marks rows where nothing is found, because an empty string is a real
// stored value in the "empty value" row.
void TestSettings::lookupRules()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    writeConfig(content);
    QCOMPARE(IniReadString(section, key, "<default>"), expected);
}

// Each row is the whole file before and after setting [Main] Key to new. On the matched line, the
// leading blanks, the blanks around '=' and the line ending stay, while the old value and its
// trailing blanks are replaced.
void TestSettings::writeReplacesValueInPlace_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("lf") << QByteArray("; settings\n\n[Main]\nA=1\n  key =  old value \nB=2\n\n[SqlServer]\nKey=x\n")
                        << QByteArray("; settings\n\n[Main]\nA=1\n  key =  new\nB=2\n\n[SqlServer]\nKey=x\n");
    // [Other] also holds a Key, but only the [Main] section is searched, so that line stays as it
    // was.
    QTest::newRow("crlf") << QByteArray("[Main]\r\nKey=old\r\n; note\r\n[Other]\r\nKey=y\r\n")
                          << QByteArray("[Main]\r\nKey=new\r\n; note\r\n[Other]\r\nKey=y\r\n");
    QTest::newRow("bom") << QByteArray("\xEF\xBB\xBF[Main]\r\nKey=old\r\n")
                         << QByteArray("\xEF\xBB\xBF[Main]\r\nKey=new\r\n");
    // A file that does not end in a line break still has none after the rewrite.
    QTest::newRow("no final line break") << QByteArray("[Main]\nKey=old") << QByteArray("[Main]\nKey=new");
    // Matching ignores case, but the write keeps the file's own spelling of the section and the
    // key.
    QTest::newRow("section and key case") << QByteArray("[MAIN]\nKEY=old\n") << QByteArray("[MAIN]\nKEY=new\n");
    // Lines never touched are kept as bytes, whatever their encoding.
    QTest::newRow("foreign bytes kept") << QByteArray("[X]\nName=\xC4\xE3\xBA\xC3\n[Main]\nKey=old\n")
                                        << QByteArray("[X]\nName=\xC4\xE3\xBA\xC3\n[Main]\nKey=new\n");
}

// The comparison is on raw bytes, so any change to line endings, the byte-order mark or the other
// lines fails.
void TestSettings::writeReplacesValueInPlace()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    writeConfig(before);
    IniWriteString("Main", "Key", "new");
    QCOMPARE(config(), after);
}

// Each row writes New=v into a section and gives the exact file expected. A missing key goes right
// after the last non-blank line of its section, so blank lines and the next header stay after it.
// A missing section is added at the end of the file together with its key. Added lines follow the
// file's line-break style, and a file lacking a final break gets one before the addition.
void TestSettings::writeAddsKeysAndSections_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("key at end of its section")
        << QByteArray("[Main]\nA=1\n; about B\nB=2\n\n[SqlServer]\nPort=1433\n") << "Main"
        << QByteArray("[Main]\nA=1\n; about B\nB=2\nNew=v\n\n[SqlServer]\nPort=1433\n");
    QTest::newRow("key in last section") << QByteArray("[Main]\nA=1\n[SqlServer]\nPort=1433\n") << "SqlServer"
                                         << QByteArray("[Main]\nA=1\n[SqlServer]\nPort=1433\nNew=v\n");
    QTest::newRow("key in empty section")
        << QByteArray("[Main]\n[SqlServer]\n") << "Main" << QByteArray("[Main]\nNew=v\n[SqlServer]\n");
    QTest::newRow("new section at end") << QByteArray("; top\n[Main]\nA=1\n") << "SqlServer"
                                        << QByteArray("; top\n[Main]\nA=1\n[SqlServer]\nNew=v\n");
    QTest::newRow("new section, crlf") << QByteArray("[Main]\r\nA=1\r\n") << "SqlServer"
                                       << QByteArray("[Main]\r\nA=1\r\n[SqlServer]\r\nNew=v\r\n");
    QTest::newRow("new section, no final line break")
        << QByteArray("[Main]\r\nA=1") << "SqlServer" << QByteArray("[Main]\r\nA=1\r\n[SqlServer]\r\nNew=v\r\n");
    QTest::newRow("key, no final line break")
        << QByteArray("[Main]\nA=1") << "Main" << QByteArray("[Main]\nA=1\nNew=v\n");
}

void TestSettings::writeAddsKeysAndSections()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QByteArray, after);

    writeConfig(before);
    IniWriteString(section, "New", "v");
    QCOMPARE(config(), after);
}

// Integers are stored in decimal, booleans as 1 and 0, and strings as given. The value "a=b"
// survives because a read splits a line only at its first '='. Reading the texts back as strings
// shows how they are encoded, and the typed reads show they decode again.
void TestSettings::writesEncodeValues()
{
    IniWriteInteger("Main", "Int", -5);
    IniWriteBool("Main", "Yes", true);
    IniWriteBool("Main", "No", false);
    IniWriteString("Main", "Text", "a=b");
    QCOMPARE(IniReadString("Main", "Int", ""), QStringLiteral("-5"));
    QCOMPARE(IniReadString("Main", "Yes", ""), QStringLiteral("1"));
    QCOMPARE(IniReadString("Main", "No", ""), QStringLiteral("0"));
    QCOMPARE(IniReadString("Main", "Text", ""), QStringLiteral("a=b"));
    QCOMPARE(IniReadInteger("Main", "Int", 0), -5);
    QCOMPARE(IniReadBool("Main", "No", true), false);
}

// Section, key and value all hold non-ASCII text, one character outside the 16-bit range and a
// backslash. The raw-file check shows the value is stored as its plain UTF-8 bytes, with the
// backslash not doubled.
void TestSettings::chineseRoundTrip()
{
    const QString value = QStringLiteral("D:\\Quillora（备份目录）· 繁體 · 😀");
    IniWriteString("主要", "备份目录", value);
    IniWriteString("Main", "Lian1", "①存根联");
    QCOMPARE(IniReadString("主要", "备份目录", ""), value);
    QCOMPARE(IniReadString("Main", "Lian1", ""), QStringLiteral("①存根联"));
    QVERIFY(config().contains(value.toUtf8()));
}

// The file is missing at first, and the first write creates it with the section header as its very
// first bytes. A write aimed at a missing folder must not create that folder, and a read from
// there gives the default.
void TestSettings::writeCreatesFileOnlyWhenFolderExists()
{
    QVERIFY(!QFile::exists(m_program->path("Data/Config.ini")));
    IniWriteInteger("Main", "WindowState", 1);
    QCOMPARE(IniReadInteger("Main", "WindowState", 0), 1);
    QVERIFY(config().startsWith("[Main]"));

    const QString nowhere = m_program->path("NoSuchFolder/Config.ini");
    IniWriteString("Main", "LastLogin", "bob", nowhere);
    QVERIFY(!QFileInfo::exists(m_program->path("NoSuchFolder")));
    QCOMPARE(IniReadString("Main", "LastLogin", "admin", nowhere), QStringLiteral("admin"));
}

// A read-only file must be neither rewritten nor replaced, so both its bytes and its value stay.
// ReadOnlyFile is held for the rest of the test; if it reports that the file is still writable,
// the test is skipped rather than failed.
void TestSettings::writeToReadOnlyFileIsSilent()
{
    const QByteArray content("[Main]\nLastLogin=bob\n");
    writeConfig(content);
    const ReadOnlyFile readOnly(m_program->path("Data/Config.ini"));
    if (!readOnly.isReadOnly())
        QSKIP("the settings file cannot be made read-only here");

    IniWriteString("Main", "LastLogin", "eve");
    QCOMPARE(config(), content);
    QCOMPARE(IniReadString("Main", "LastLogin", ""), QStringLiteral("bob"));
}

// resolveIniFile maps ConfigFile to the program folder's Data/Config.ini and returns any other
// name unchanged. This holds for relative names too, so "Data\\config.ini" is not joined to the
// program folder. Writes to the two files then stay apart.
void TestSettings::configFileResolvesIntoProgramFolder()
{
    QCOMPARE(resolveIniFile(ConfigFile), m_program->path("Data/Config.ini"));
    QCOMPARE(resolveIniFile("Data\\config.ini"), QStringLiteral("Data\\config.ini"));
    const QString other = m_program->path("Data/Other.ini");
    QCOMPARE(resolveIniFile(other), other);

    IniWriteString("Main", "LastLogin", "bob", ConfigFile);
    QVERIFY(config().contains("LastLogin=bob"));
    IniWriteString("Main", "LastLogin", "eve", other);
    QCOMPARE(IniReadString("Main", "LastLogin", "", other), QStringLiteral("eve"));
    QCOMPARE(IniReadString("Main", "LastLogin", ""), QStringLiteral("bob"));
}

void TestSettings::staleTempFilesRemovedAtStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("removed");

    QTest::newRow("left by a killed write") << "Config.ini.AbC123" << 3600 << true;
    QTest::newRow("language file's") << "English.ini.x1Y2z3" << 3600 << true;
    QTest::newRow("being written by another copy") << "Config.ini.AbC123" << 0 << false;
    QTest::newRow("the settings file") << "Config.ini" << 3600 << false;
    QTest::newRow("not a temp name") << "Config.ini.bak" << 3600 << false;
    QTest::newRow("not an ini file's") << "Data.db.AbC123" << 3600 << false;
}

// The file's modification time is moved back by ageSeconds. RemoveStaleIniTempFiles must then
// return the number it removed, 1 or 0, and the file must be gone exactly when it was counted. The
// file is opened first because setFileTime works only on an open file.
void TestSettings::staleTempFilesRemovedAtStart()
{
    QFETCH(QString, name);
    QFETCH(int, ageSeconds);
    QFETCH(bool, removed);

    m_program->writeFile(QStringLiteral("Data/") + name, "[Main]\n");
    QFile file(m_program->path(QStringLiteral("Data/") + name));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    file.close();

    QCOMPARE(RemoveStaleIniTempFiles(AppPaths::dataDir()), removed ? 1 : 0);
    QCOMPARE(QFileInfo::exists(file.fileName()), !removed);
}

// Each failed write returns false and is followed by TellSettingNotStored. Three failures in a row
// give one prompt, and a failure after a successful write prompts again, giving two in all.
void TestSettings::failedWritesAreToldOnce()
{
    // A folder where the file should be: no write can land.
    QVERIFY(QDir().mkpath(m_program->path("Data/Config.ini")));
    RecordingPrompter prompts;
    for (int attempt = 0; attempt < 3; ++attempt) {
        QVERIFY(!IniWriteString("Main", "LastLogin", "eve"));
        TellSettingNotStored();
    }
    // The cause named, as the write found it.
    const QString told = QStringLiteral("设置未能保存：无法写入文件 %1（同名的文件夹已存在），文件保持原样。")
                             .arg(QDir::toNativeSeparators(AppPaths::configFile()));
    QCOMPARE(prompts.texts(), QStringList(told));

    // Told again once a write has landed in between.
    QVERIFY(QDir().rmdir(m_program->path("Data/Config.ini")));
    QVERIFY(IniWriteString("Main", "LastLogin", "eve"));
    QVERIFY(QDir().mkpath(m_program->path("Data/Other.ini")));
    QVERIFY(!IniWriteString("Main", "LastLogin", "eve", m_program->path("Data/Other.ini")));
    TellSettingNotStored();
    QCOMPARE(prompts.texts().size(), 2);
}

// SettingsFileProblem checks the settings file. A missing file is no problem, because the first
// write makes it. A folder with the same name yields a message that holds the native path and the
// cause, and the folder is removed again at the end.
void TestSettings::unusableSettingsFileIsNamed()
{
    // Missing: made by the first write, nothing to say.
    QVERIFY(!QFileInfo::exists(AppPaths::configFile()) || QFile::remove(AppPaths::configFile()));
    QCOMPARE(SettingsFileProblem(), QString());
    QVERIFY(IniWriteString("Main", "LastLogin", "bob"));
    QCOMPARE(SettingsFileProblem(), QString());
    // A folder in its place: said at start, with what to do.
    QVERIFY(QFile::remove(AppPaths::configFile()));
    QVERIFY(QDir().mkpath(AppPaths::configFile()));
    const QString problem = SettingsFileProblem();
    QVERIFY2(problem.contains(QDir::toNativeSeparators(AppPaths::configFile()))
                 && problem.contains(QStringLiteral("同名的文件夹已存在")),
             qPrintable(problem));
    QVERIFY(QDir().rmdir(AppPaths::configFile()));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
