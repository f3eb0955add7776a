// Keeping the logo and QR code pictures in the program folder: where the
// copy goes, what its name is, what is stored, and that a copy that cannot
// be made changes nothing.
#include "core/base/AppPaths.h"
#include "core/print/ProgramImages.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QtTest>

namespace {

// An 8 by 8 PNG of a single colour; encoding the same colour again gives the bytes the tests
// compare stored copies with.
QByteArray pngOf(const QColor &color)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Creates any missing folders first, then writes the content. A failing QVERIFY or QCOMPARE here
// is recorded by QtTest but returns only from this helper; the calling test carries on.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// A missing or unreadable file reads as an empty array, so comparing with it fails the check
// instead of stopping the test.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The files of Data/Images, temporary ones included.
QStringList keptFiles() { return QDir(ProgramImages::imagesDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

} // namespace

class TestProgramImages : public QObject
{
    Q_OBJECT

private slots:
    // Rules for the stored name: the copy goes into Data/Images, the extension is lower-cased,
    // apostrophes are removed, and a name left with nothing before the extension becomes
    // "picture".
    void keepsACopyUnderItsOwnName_data()
    {
        QTest::addColumn<QString>("source"); // file name chosen, outside the program
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "logo.png"
                               << "Data/Images/logo.png";
        QTest::newRow("Chinese name") << "公司标志.PNG"
                                      << "Data/Images/公司标志.png";
        QTest::newRow("quote removed") << "My'Logo.jpg"
                                       << "Data/Images/MyLogo.jpg";
        QTest::newRow("only quotes") << "''.bmp"
                                     << "Data/Images/picture.bmp";
    }
    void keepsACopyUnderItsOwnName()
    {
        QFETCH(QString, source);
        QFETCH(QString, stored);
        TempProgram program;
        QTemporaryDir elsewhere;
        const QString file = elsewhere.filePath(source);
        writeFile(file, pngOf(Qt::blue));

        const ProgramImages::Kept kept = ProgramImages::keep(file);
        // The error text is printed when the copy fails.
        QVERIFY2(kept.ok(), qPrintable(kept.error));
        QCOMPARE(kept.storedPath, stored);
        // resolve turns the stored, program-relative path into the absolute path inside the
        // program folder.
        QCOMPARE(ProgramImages::resolve(kept.storedPath), program.path(stored));
        // The copy matches the chosen file byte for byte.
        QCOMPARE(readFile(program.path(stored)), readFile(file));
        // No temporary file is left beside it.
        QCOMPARE(keptFiles(), QStringList{QFileInfo(stored).fileName()});
    }

    // Another picture of the same name never replaces the one kept; the
    // same picture chosen again is not copied twice.
    void neverOverwritesAnotherPicture()
    {
        TempProgram program;
        QTemporaryDir first;
        QTemporaryDir second;
        writeFile(first.filePath(QStringLiteral("logo.png")), pngOf(Qt::blue));
        writeFile(second.filePath(QStringLiteral("logo.png")), pngOf(Qt::green));

        // The first picture keeps the plain name and a different picture of the same name gets
        // "_2" before the extension; choosing either again returns the copy already kept instead
        // of making a third file.
        QCOMPARE(ProgramImages::keep(first.filePath(QStringLiteral("logo.png"))).storedPath,
                 QStringLiteral("Data/Images/logo.png"));
        QCOMPARE(ProgramImages::keep(second.filePath(QStringLiteral("logo.png"))).storedPath,
                 QStringLiteral("Data/Images/logo_2.png"));
        QCOMPARE(ProgramImages::keep(first.filePath(QStringLiteral("logo.png"))).storedPath,
                 QStringLiteral("Data/Images/logo.png"));
        QCOMPARE(ProgramImages::keep(second.filePath(QStringLiteral("logo.png"))).storedPath,
                 QStringLiteral("Data/Images/logo_2.png"));
        // Exactly two files, each with the colour it was given.
        QCOMPARE(keptFiles(), QStringList({"logo.png", "logo_2.png"}));
        QCOMPARE(readFile(program.path(QStringLiteral("Data/Images/logo.png"))), pngOf(Qt::blue));
        QCOMPARE(readFile(program.path(QStringLiteral("Data/Images/logo_2.png"))), pngOf(Qt::green));
    }

    // A picture already inside Data/Images is recorded under its path there, and no second copy
    // appears.
    void aPictureAlreadyKeptIsUsedAsItIs()
    {
        TempProgram program;
        writeFile(program.path(QStringLiteral("Data/Images/qr.png")), pngOf(Qt::black));
        const ProgramImages::Kept kept = ProgramImages::keep(program.path(QStringLiteral("Data/Images/qr.png")));
        QCOMPARE(kept.storedPath, QStringLiteral("Data/Images/qr.png"));
        QCOMPARE(keptFiles(), QStringList{"qr.png"});
    }

    // An installed program keeps its data in a folder of the user's own:
    // the pictures go there, stored under the same name as beside a
    // portable program.
    void picturesLieInTheDataFolderWhereverItIs()
    {
        TempProgram program;
        QTemporaryDir data;
        // With the data folder elsewhere, the stored path keeps its Data/Images form while resolve
        // maps it under that folder's Images subfolder.
        AppPaths::setDataDir(data.path());
        QTemporaryDir elsewhere;
        writeFile(elsewhere.filePath(QStringLiteral("logo.png")), pngOf(Qt::blue));

        const ProgramImages::Kept kept = ProgramImages::keep(elsewhere.filePath(QStringLiteral("logo.png")));
        QCOMPARE(kept.storedPath, QStringLiteral("Data/Images/logo.png"));
        QCOMPARE(ProgramImages::resolve(kept.storedPath), data.filePath(QStringLiteral("Images/logo.png")));
        QCOMPARE(readFile(data.filePath(QStringLiteral("Images/logo.png"))), pngOf(Qt::blue));
        // Nothing is created in the program folder.
        QVERIFY(!QFileInfo::exists(program.path(QStringLiteral("Data/Images"))));
        QVERIFY(!ProgramImages::isMissing(kept.storedPath));
    }

    void refusesWhatCannotBeKept_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::addColumn<QString>("message");
        // A null array means no file is written at all; "empty file" uses a non-null empty array,
        // so a zero-byte file exists and is refused as no picture.
        QTest::newRow("missing file") << "gone.png" << QByteArray() << "图片文件不存在或无法读取：";
        QTest::newRow("not a picture") << "junk.png" << QByteArray("not a picture") << "所选文件不是可读的图片：";
        // These bytes only mark the row: the test resizes the file to 17 MB, above the 16 MB of
        // the message, and it is refused for size, not as a non-picture.
        QTest::newRow("too large") << "huge.png" << QByteArray("huge") << "图片文件太大（最大 16 MB）：";
        QTest::newRow("empty file") << "empty.png" << QByteArray("") << "所选文件不是可读的图片：";
    }
    void refusesWhatCannotBeKept()
    {
        QFETCH(QString, source);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        TempProgram program;
        QTemporaryDir elsewhere;
        const QString file = elsewhere.filePath(source);
        // isNull tells the missing-file row from the empty-file row.
        if (!content.isNull())
            writeFile(file, content);
        // A file of 17 MB, without writing its bytes.
        if (content == "huge")
            QVERIFY(QFile::resize(file, 17 * 1024 * 1024));
        const ProgramImages::Kept kept = ProgramImages::keep(file);
        QVERIFY(!kept.ok());
        QVERIFY(kept.storedPath.isEmpty());
        // Each message starts with its cause and names the path of the file chosen.
        QVERIFY2(kept.error.startsWith(message) && kept.error.contains(file), qPrintable(kept.error));
        // No temporary or partial file is left in the images folder.
        QVERIFY(keptFiles().isEmpty());
    }

    // The pictures folder cannot be made (a file of that name is in the way).
    void aFolderThatCannotBeMadeStoresNothing()
    {
        TempProgram program;
        // A plain file named Data/Images stands where the folder must go, so the folder cannot be
        // made; the file is left as it was.
        program.writeFile(QStringLiteral("Data/Images"), "in the way");
        QTemporaryDir elsewhere;
        writeFile(elsewhere.filePath(QStringLiteral("logo.png")), pngOf(Qt::blue));
        const ProgramImages::Kept kept = ProgramImages::keep(elsewhere.filePath(QStringLiteral("logo.png")));
        QVERIFY(!kept.ok());
        QVERIFY(kept.storedPath.isEmpty());
        QVERIFY2(kept.error.startsWith(QStringLiteral("无法在程序文件夹中保存图片：")), qPrintable(kept.error));
        QCOMPARE(program.readFile(QStringLiteral("Data/Images")), QByteArray("in the way"));
    }

    void aFullDiskStoresNothing()
    {
        TempProgram program;
        // SmallDisk mounts a small file system, which needs root rights; otherwise the test is
        // skipped.
        SmallDisk disk;
        if (!disk.isMounted())
            QSKIP("a small file system cannot be mounted here (needs root)");
        // The program folder is pointed at the small disk, and the images folder made before the
        // disk is filled.
        AppPaths::setProgramDir(disk.path(QString()));
        QDir().mkpath(disk.path(QStringLiteral("Data/Images")));
        disk.fill();
        QTemporaryDir elsewhere;
        // Larger than what is left on the small disk.
        QImage big(200, 200, QImage::Format_RGB32);
        // Every pixel gets a different colour mix so the PNG cannot compress to a size that still
        // fits.
        for (int y = 0; y < big.height(); ++y)
            for (int x = 0; x < big.width(); ++x)
                big.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x * y) % 256));
        const QString file = elsewhere.filePath(QStringLiteral("big.png"));
        QVERIFY(big.save(file));
        const ProgramImages::Kept kept = ProgramImages::keep(file);
        QVERIFY(!kept.ok());
        QVERIFY(kept.storedPath.isEmpty());
        // The failed copy leaves no partial file behind.
        QVERIFY(keptFiles().isEmpty());
        // Program folder pointed back at the temporary program before it is destroyed.
        AppPaths::setProgramDir(program.dir());
    }

    void resolvesStoredPaths_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("resolved"); // "@" is the program folder
        QTest::addColumn<bool>("missing");
        // An empty stored path resolves to empty and does not count as missing.
        QTest::newRow("empty") << ""
                               << "" << false;
        QTest::newRow("kept picture") << "Data/Images/logo.png"
                                      << "@Data/Images/logo.png" << false;
        QTest::newRow("kept picture gone") << "Data/Images/gone.png"
                                           << "@Data/Images/gone.png" << true;
        // An absolute path is used as it stands; it counts as missing only when its file is
        // absent, as for /nowhere/old.png.
        QTest::newRow("older absolute path") << "@pics/old.png"
                                             << "@pics/old.png" << false;
        QTest::newRow("absolute path gone") << "/nowhere/old.png"
                                            << "/nowhere/old.png" << true;
    }
    void resolvesStoredPaths()
    {
        QFETCH(QString, stored);
        QFETCH(QString, resolved);
        QFETCH(bool, missing);
        TempProgram program;
        writeFile(program.path(QStringLiteral("Data/Images/logo.png")), pngOf(Qt::blue));
        writeFile(program.path(QStringLiteral("pics/old.png")), pngOf(Qt::blue));
        // The "@" of the data rows becomes this run's program folder, in the stored and the
        // expected path alike.
        stored.replace(QLatin1Char('@'), program.dir());
        resolved.replace(QLatin1Char('@'), program.dir());
        QCOMPARE(ProgramImages::resolve(stored), resolved);
        QCOMPARE(ProgramImages::isMissing(stored), missing);
    }
};

QTEST_MAIN(TestProgramImages)
#include "tst_program_images.moc"
