// The print settings window driven like a user would: what it loads from
// the settings file and row 1 of tb_PrintSetting, what each "保存" writes,
// the image choice, the caption messages, the part check boxes and keys.
#include "core/base/AppPaths.h"
#include "core/base/Clock.h"
#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/print/PrintSettings.h"
#include "core/settings/IniHelper.h"
#include "gui/print/frmPreview.h"
#include "gui/print/frmPrintSetting.h"
#include "gui/widgets/FileDialogs.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// Answers every open dialog with a prepared file name (empty: cancelled)
// and remembers what it was asked.
class FakeFileDialogs final : public FileDialogs
{
public:
    // The constructor registers this fake through setFileDialogs and the destructor passes
    // nullptr, so the fake is registered only for as long as the local object lives in a test.
    FakeFileDialogs() { setFileDialogs(this); }
    ~FakeFileDialogs() override { setFileDialogs(nullptr); }

    // Each call appends one entry to titles and one to filters, so a test can both count the calls
    // and check what was asked. choosesImage expects two entries after a button click and a
    // preview click. The call then returns whatever answer holds at that moment.
    QString openFileName(QWidget *, const QString &title, const QString &filter) override
    {
        titles << title;
        filters << filter;
        return answer;
    }

    QString answer;
    QStringList titles;
    QStringList filters;
};

// This sentinel is the default passed to IniReadString. It lets a test tell a key that was never
// written apart from a key written empty; savesBasicTab compares isLian2 against it.
const QString Missing = QStringLiteral("<missing>");

// Reads one key from the [Main] section of the settings file and falls back to Missing when the
// key is absent.
QString stored(const char *key) { return IniReadString(QStringLiteral("Main"), QLatin1String(key), Missing); }

// Prepends the [Main] header so callers pass only key=value lines and the whole file is written as
// UTF-8. An empty mainLines leaves a section with no keys, so every read in that test gets its
// default.
void writeConfig(const TempProgram &program, const QString &mainLines)
{
    program.writeFile(QStringLiteral("Data/Config.ini"), (QStringLiteral("[Main]\n") + mainLines).toUtf8());
}

// Logo, QRCode, ReceiptTitle, BottomRemark of row 1; empty when there is
// no such row.
QStringList storedRow()
{
    // Binds the id as a parameter and reads the four columns in the same order that storeRow
    // writes them.
    QSqlQuery query = GetQuery(QStringLiteral("select Logo, QRCode, ReceiptTitle, BottomRemark "
                                              "from tb_PrintSetting where id = ?"),
                               {1});
    // No row yields an empty list rather than four empty strings. savingWithoutRowOneFails relies
    // on this to prove that no row was inserted.
    if (!query.next())
        return {};
    return {query.value(0).toString(), query.value(1).toString(), query.value(2).toString(), query.value(3).toString()};
}

// This is an update, not an insert, so it only changes something while row 1 exists. The values
// list needs at least four entries for at() to succeed. A failed QVERIFY here returns from this
// helper only, and the calling test carries on.
void storeRow(const QStringList &values)
{
    QVERIFY(ExecSql(QStringLiteral("update tb_PrintSetting set Logo = ?, QRCode = ?, ReceiptTitle = ?, "
                                   "BottomRemark = ? where id = 1"),
                    {values.at(0), values.at(1), values.at(2), values.at(3)}));
}

// Writes a 12×8 picture filled with red. QImage::save picks the format from the file suffix, so
// every caller passes a .png path.
void writePicture(const QString &path)
{
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(path));
}

// Treats a label as showing a picture when its pixmap is non-null. A label that only carries text
// counts as empty.
bool showsPicture(TfrmPrintSetting &window, const char *name)
{
    return !child<QLabel>(window, name)->pixmap().isNull();
}

// Builds the expected caption from the success or failure text plus "09:30:00". That time matches
// the clock that init fixes, so captions can be compared exactly.
QString savedCaption(bool saved)
{
    return (saved ? QStringLiteral("打印设置 提示: 保存成功 ") : QStringLiteral("打印设置 提示: 保存失败 "))
           + QStringLiteral("09:30:00");
}

} // namespace

// Each test builds its own TempProgram before any window. The window reads that program's settings
// file and database while it is being constructed.
class TestPrintSettings : public QObject
{
    Q_OBJECT

private slots:
    // The clock is pinned before every test so that caption timestamps are predictable. cleanup
    // passes a null QDateTime so the pinned time does not outlive the test.
    void init() { Clock::setFixed(QDateTime(QDate(2017, 5, 11), QTime(9, 30))); }
    void cleanup() { Clock::setFixed(QDateTime()); }

    // Each row gives the settings text and what the window should show for it: the radio pairs,
    // the copies text, the part 2 and part 3 boxes, and all three labels.
    void loadsMultiPartSettings_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<bool>("onePaperOneLian");
        QTest::addColumn<bool>("portrait");
        QTest::addColumn<QString>("copies");
        QTest::addColumn<bool>("lian2");
        QTest::addColumn<bool>("lian3");
        QTest::addColumn<QStringList>("labels");

        // With an empty config, every value is a default: one paper per part, portrait, one copy,
        // only part 1 ticked, and the circled-digit labels with no blank after the digit.
        QTest::newRow("defaults") << QString() << true << true << "1" << false << false
                                  << QStringList{"①存根联", "②客户联", "③财务联"};
        QTest::newRow("stored") << QStringLiteral("isOnePaperOneLian=0\nisPortrait=0\nPrintCopies=3\n"
                                                  "isLian2=1\nisLian3=0\nLian1=存\nLian2=客\nLian3=财\n")
                                << false << false << "3" << true << false << QStringList{"存", "客", "财"};
        // The edit shows PrintCopies exactly as written, even when it is not a number.
        // printJobDefaults shows that ReadPrintCopies turns the same kind of value into 1. Setting
        // only isLian3 ticks part 3 while part 2 stays off.
        QTest::newRow("copies not a number, part 3 only")
            << QStringLiteral("PrintCopies=两份\nisLian3=1\n") << true << true << "两份" << false << true
            << QStringList{"①存根联", "②客户联", "③财务联"};
    }

    void loadsMultiPartSettings()
    {
        QFETCH(QString, config);
        TempProgram program;
        writeConfig(program, config);
        TfrmPrintSetting window(nullptr);

        QFETCH(bool, onePaperOneLian);
        QFETCH(bool, portrait);
        // Each radio pair is checked against the negation of the same flag, so exactly one button
        // of each pair must be on.
        QCOMPARE(child<QRadioButton>(window, "rbtnOnePaperOneLian")->isChecked(), onePaperOneLian);
        QCOMPARE(child<QRadioButton>(window, "rbtnOnePaperMuitiLian")->isChecked(), !onePaperOneLian);
        QCOMPARE(child<QRadioButton>(window, "rbtnPortrait")->isChecked(), portrait);
        QCOMPARE(child<QRadioButton>(window, "rbtnLandscape")->isChecked(), !portrait);
        // QTEST fetches the "copies" column itself, which is why there is no QFETCH for it.
        QTEST(child<QLineEdit>(window, "edtPrintCopies")->text(), "copies");
        QFETCH(bool, lian2);
        QFETCH(bool, lian3);
        QCOMPARE(child<QCheckBox>(window, "chkLian2")->isChecked(), lian2);
        // Whether a label edit is enabled follows its box already when the window loads, not only
        // after a click.
        QCOMPARE(child<QLineEdit>(window, "edtLian2")->isEnabled(), lian2);
        QCOMPARE(child<QCheckBox>(window, "chkLian3")->isChecked(), lian3);
        QCOMPARE(child<QLineEdit>(window, "edtLian3")->isEnabled(), lian3);
        // Part 1 is ticked and editable in every row, whatever the config says.
        QVERIFY(child<QCheckBox>(window, "chkLian1")->isChecked());
        QVERIFY(child<QLineEdit>(window, "edtLian1")->isEnabled());
        QFETCH(QStringList, labels);
        QCOMPARE(
            (QStringList{child<QLineEdit>(window, "edtLian1")->text(), child<QLineEdit>(window, "edtLian2")->text(),
                         child<QLineEdit>(window, "edtLian3")->text()}),
            labels);
        // It opens on the multi-part tab.
        QCOMPARE(child<QTabWidget>(window, "pcPrintSetting")->currentIndex(), 1);
    }

    // The print job reads the same keys with labels that have a blank after
    // the circled digit, and copies as a number.
    void printJobDefaults_data()
    {
        // The rows separate a missing key, an empty value and a non-number, all of which fall back
        // to 1, from real numbers.
        QTest::addColumn<QString>("config");
        QTest::addColumn<int>("copies");
        QTest::newRow("missing") << QString() << 1;
        QTest::newRow("empty") << QStringLiteral("PrintCopies=\n") << 1;
        QTest::newRow("not a number") << QStringLiteral("PrintCopies=abc\n") << 1;
        QTest::newRow("three") << QStringLiteral("PrintCopies=3\n") << 3;
        // Zero is passed through as 0 and is not raised to the fallback of 1.
        QTest::newRow("zero passes") << QStringLiteral("PrintCopies=0\n") << 0;
    }

    // No window is built here. The test calls the print job's readers directly with a settings
    // file that holds at most PrintCopies.
    void printJobDefaults()
    {
        QFETCH(QString, config);
        TempProgram program(TempProgram::EmptyData);
        writeConfig(program, config);
        QTEST(ReadPrintCopies(), "copies");
        // With no Lian keys stored, all three labels come from the defaults that
        // printJobLianLabels supplies.
        const PrintLianSettings job = LoadPrintLianSettings(printJobLianLabels());
        QCOMPARE((QStringList{job.lian1, job.lian2, job.lian3}), (QStringList{"① 存根联", "② 客户联", "③ 财务联"}));
        // These flags match the window's "defaults" row, so the print job and the window agree
        // when nothing is stored.
        QVERIFY(job.isOnePaperOneLian);
        QVERIFY(job.isPortrait);
        QVERIFY(!job.isLian2);
        QVERIFY(!job.isLian3);
    }

    // The rows cover row 1 with picture files present, row 1 whose files are absent, and no row 1
    // at all.
    void loadsBasicSettings_data()
    {
        QTest::addColumn<bool>("rowExists");
        QTest::addColumn<bool>("logoFileExists");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("remark");

        QTest::newRow("stored row with pictures") << true << true << "某某公司收据"
                                                  << "地址：X路1号\n电话：123";
        QTest::newRow("picture files missing") << true << false << "收据"
                                               << "";
        // Without row 1 the window keeps its designed texts: the spaced-out title and a remark
        // made of a single blank.
        QTest::newRow("no row 1: design texts stay") << false << false << "收 款 收 据"
                                                     << " ";
    }

    void loadsBasicSettings()
    {
        QFETCH(bool, rowExists);
        QFETCH(bool, logoFileExists);
        QFETCH(QString, title);
        QFETCH(QString, remark);
        TempProgram program;
        // Both paths are absolute and inside the temporary program folder.
        const QString logo = program.path(QStringLiteral("logo.png"));
        const QString qrCode = program.path(QStringLiteral("qr.png"));
        // The two pictures are written together or not at all, so one flag decides the expectation
        // for both labels.
        if (logoFileExists) {
            writePicture(logo);
            writePicture(qrCode);
        }
        // storeRow can only change an existing row. The "stored" expectation in savesMultiPartTab
        // shows that a fresh program already has row 1.
        if (rowExists)
            storeRow({logo, qrCode, title, remark});
        else
            QVERIFY(ExecSql(QStringLiteral("delete from tb_PrintSetting")));
        // The prompter is created before the window, so anything the constructor reports is
        // recorded. The final check requires that missing files raise no message box.
        RecordingPrompter prompter;

        TfrmPrintSetting window(nullptr);
        // When the row is absent, the path edits stay empty while the title and remark keep their
        // designed texts.
        QCOMPARE(child<QLineEdit>(window, "edtLogo")->text(), rowExists ? logo : QString());
        QCOMPARE(child<QLineEdit>(window, "edtQRCode")->text(), rowExists ? qrCode : QString());
        QCOMPARE(child<QLineEdit>(window, "edtRecepitTitle")->text(), title);
        QCOMPARE(child<QPlainTextEdit>(window, "mmBottomRemark")->toPlainText(), remark);
        QCOMPARE(showsPicture(window, "imgLogo"), logoFileExists);
        QCOMPARE(showsPicture(window, "imgQRCode"), logoFileExists);
        QVERIFY(prompter.messages.isEmpty());
    }

    void savesMultiPartTab_data()
    {
        QTest::addColumn<bool>("onePaperOneLian");
        QTest::addColumn<bool>("portrait");
        QTest::addColumn<QString>("copies");
        QTest::addColumn<bool>("lian2");
        QTest::addColumn<bool>("lian3");
        // The expected list follows the key order given in the comment below: five flag or number
        // values, then the three labels.
        QTest::addColumn<QStringList>("expected");

        // isOnePaperOneLian, isPortrait, PrintCopies, isLian2, isLian3, Lian1..3
        QTest::newRow("everything on") << true << true << "12" << true << true
                                       << QStringList{"1", "1", "12", "1", "1", " 存根 ", "客户", "财务"};
        // Unticking a part does not clear its label, and an empty copies edit is stored as an
        // empty value.
        QTest::newRow("unticked parts keep their labels, empty copies")
            << false << false << "" << false << false << QStringList{"0", "0", "", "0", "0", " 存根 ", "客户", "财务"};
    }

    void savesMultiPartTab()
    {
        QFETCH(bool, onePaperOneLian);
        QFETCH(bool, portrait);
        QFETCH(QString, copies);
        QFETCH(bool, lian2);
        QFETCH(bool, lian3);
        TempProgram program;
        // Parts 2 and 3 start ticked, so a single mouseClick, which toggles the box, is what
        // unticks them in the second row.
        writeConfig(program, QStringLiteral("isLian2=1\nisLian3=1\n"));
        TfrmPrintSetting window(nullptr);

        child<QRadioButton>(window, onePaperOneLian ? "rbtnOnePaperOneLian" : "rbtnOnePaperMuitiLian")
            ->setChecked(true);
        child<QRadioButton>(window, portrait ? "rbtnPortrait" : "rbtnLandscape")->setChecked(true);
        child<QLineEdit>(window, "edtPrintCopies")->setText(copies);
        child<QLineEdit>(window, "edtLian1")->setText(QStringLiteral(" 存根 "));
        child<QLineEdit>(window, "edtLian2")->setText(QStringLiteral("客户"));
        child<QLineEdit>(window, "edtLian3")->setText(QStringLiteral("财务"));
        if (!lian2)
            QTest::mouseClick(child<QCheckBox>(window, "chkLian2"), Qt::LeftButton);
        if (!lian3)
            QTest::mouseClick(child<QCheckBox>(window, "chkLian3"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(window, "btnSaveLian"), Qt::LeftButton);

        // The settings file keeps blanks around a value out, so " 存根 " is
        // read back trimmed: compare what a reader gets.
        QFETCH(QStringList, expected);
        // Index 5 is Lian1, the only label typed with blanks around it.
        expected[5] = expected[5].trimmed();
        QCOMPARE((QStringList{stored("isOnePaperOneLian"), stored("isPortrait"), stored("PrintCopies"),
                              stored("isLian2"), stored("isLian3"), stored("Lian1"), stored("Lian2"), stored("Lian3")}),
                 expected);
        // The caption carries the success text with the pinned time.
        QCOMPARE(window.windowTitle(), savedCaption(true));
        // The basic tab's row is left alone.
        QCOMPARE(storedRow(), (QStringList{"", "", "收 款 收 据", ""}));
    }

    // The settings file sits on a full file system while the database stays in the temporary
    // program folder. A failed save must then report failure and leave the settings file byte for
    // byte as it was before.
    void fullDiskIsNoSuccess()
    {
        TempProgram program;
        writeConfig(program, QStringLiteral("isLian2=1\n"));
        SmallDisk disk;
        // The test is skipped rather than failed when SmallDisk could not mount its file system.
        if (!disk.isMounted())
            QSKIP("a small file system cannot be mounted here (needs root)");
        // The settings file lives on the small disk, the database stays.
        const QString database = program.path(QStringLiteral("Data/Data.db"));
        QDir().mkpath(disk.path(QStringLiteral("Data")));
        QVERIFY(
            QFile::copy(program.path(QStringLiteral("Data/Config.ini")), disk.path(QStringLiteral("Data/Config.ini"))));
        // The root of the small disk becomes the program folder, so Data/Config.ini is now looked
        // up on that disk. The database path is pointed back at the original file so that it is
        // not on the full disk.
        AppPaths::setProgramDir(disk.path(QString()));
        Database::setFilePath(database);
        // These bytes equal the copy on the disk, because QFile::copy has just duplicated this
        // file.
        const QByteArray before = program.readFile(QStringLiteral("Data/Config.ini"));
        // The disk is filled before the window exists, so both loading and saving happen with no
        // free space.
        disk.fill();

        TfrmPrintSetting window(nullptr);
        child<QLineEdit>(window, "edtLian1")->setText(QStringLiteral("新标签"));
        QTest::mouseClick(child<QPushButton>(window, "btnSaveLian"), Qt::LeftButton);
        QCOMPARE(window.windowTitle(), savedCaption(false));
        QFile file(disk.path(QStringLiteral("Data/Config.ini")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        // The database connection opened through the redirected path is closed before the disk and
        // the program folder are torn down.
        Database::close();
    }

    void savesBasicTab_data()
    {
        // Each list holds the logo path, the QR code path, the title and the remark, in that
        // order.
        QTest::addColumn<QStringList>("typed"); // logo, QR code, title, remark
        QTest::addColumn<QStringList>("expected"); // as stored and shown again

        // Quotes, a semicolon and a double dash are expected to be stored and shown exactly as
        // typed.
        QTest::newRow("quotes") << QStringList{"C:/a'b.png", "\"qr\".png", "O'Brien \"收据\"", "it's \"ok\"; --"}
                                << QStringList{"C:/a'b.png", "\"qr\".png", "O'Brien \"收据\"", "it's \"ok\"; --"};
        // Whitespace around each value is dropped, including blank lines around the remark, while
        // the line break inside the remark is kept.
        QTest::newRow("trimmed, several lines")
            << QStringList{"  /x/logo.png ", "\t/x/qr.png", "  收据  ", "\n 地址：某路1号\n电话：12345\n\n"}
            << QStringList{"/x/logo.png", "/x/qr.png", "收据", "地址：某路1号\n电话：12345"};
        // A remark that is only a blank is stored empty. This differs from the single blank the
        // window shows when row 1 is missing.
        QTest::newRow("empty") << QStringList{"", "", "", " "} << QStringList{"", "", "", ""};
    }

    void savesBasicTab()
    {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, expected);
        TempProgram program;
        // PrintCopies=7 is stored in advance so the test can prove that the basic save leaves the
        // multi-part keys alone.
        writeConfig(program, QStringLiteral("PrintCopies=7\n"));
        RecordingPrompter prompter;
        {
            // The window lives in its own scope and is destroyed before the checks. The reopened
            // window below can then only show what was actually stored.
            TfrmPrintSetting window(nullptr);
            child<QLineEdit>(window, "edtLogo")->setText(typed.at(0));
            child<QLineEdit>(window, "edtQRCode")->setText(typed.at(1));
            child<QLineEdit>(window, "edtRecepitTitle")->setText(typed.at(2));
            child<QPlainTextEdit>(window, "mmBottomRemark")->setPlainText(typed.at(3));
            QTest::mouseClick(child<QPushButton>(window, "btnSaveBase"), Qt::LeftButton);
            QCOMPARE(window.windowTitle(), savedCaption(true));
        }
        QCOMPARE(storedRow(), expected);
        // The other tab's keys are not written.
        QCOMPARE(stored("PrintCopies"), QStringLiteral("7"));
        QCOMPARE(stored("isLian2"), Missing);

        TfrmPrintSetting reopened(nullptr);
        QCOMPARE(
            (QStringList{child<QLineEdit>(reopened, "edtLogo")->text(), child<QLineEdit>(reopened, "edtQRCode")->text(),
                         child<QLineEdit>(reopened, "edtRecepitTitle")->text(),
                         child<QPlainTextEdit>(reopened, "mmBottomRemark")->toPlainText()}),
            expected);
        QVERIFY(prompter.messages.isEmpty());
    }

    void savingWithoutRowOneFails()
    {
        TempProgram program;
        // With row 1 gone, the window's update has nothing to change.
        QVERIFY(ExecSql(QStringLiteral("delete from tb_PrintSetting")));
        RecordingPrompter prompter;
        TfrmPrintSetting window(nullptr);
        child<QLineEdit>(window, "edtRecepitTitle")->setText(QStringLiteral("新标题"));
        // The save slot is called directly instead of clicking, so the currently visible tab makes
        // no difference.
        window.btnSaveBaseClick();
        QCOMPARE(window.windowTitle(), savedCaption(false));
        // The list is still empty afterwards, so the failed save did not insert a row either.
        QCOMPARE(storedRow(), QStringList());
    }

    // A chosen picture is copied into the program folder and that copy's
    // path, relative to the program folder, is what the window shows and
    // stores. A file that cannot be kept is reported and changes nothing.
    void choosesImage_data()
    {
        // The column holds "Logo" or "QRCode". The edit, picture and button object names are built
        // from it below by adding a prefix.
        QTest::addColumn<QByteArray>("select"); // handler and its controls
        QTest::addColumn<QString>("chosen"); // below the program folder
        QTest::addColumn<QString>("expected"); // path in the edit; empty: refused
        QTest::addColumn<bool>("picture");

        for (const QByteArray &which : {QByteArray("Logo"), QByteArray("QRCode")}) {
            // The apostrophe is removed from the copy's file name: My'Logo.png becomes
            // Data/Images/MyLogo.png.
            QTest::addRow("%s kept, quote removed", which.constData()) << which << "My'Logo.png"
                                                                       << "Data/Images/MyLogo.png" << true;
            // gone.png is never written and junk.png holds plain text, so neither can be kept, and
            // both must be reported.
            QTest::addRow("%s missing file", which.constData()) << which << "gone.png"
                                                                << "" << false;
            QTest::addRow("%s unreadable file", which.constData()) << which << "junk.png"
                                                                   << "" << false;
        }
    }

    void choosesImage()
    {
        QFETCH(QByteArray, select);
        QFETCH(QString, chosen);
        QFETCH(QString, expected);
        QFETCH(bool, picture);
        TempProgram program;
        // Both source files are written for every row. Which one a row uses is decided only by the
        // dialog's answer.
        writePicture(program.path(QStringLiteral("My'Logo.png")));
        program.writeFile(QStringLiteral("junk.png"), "not a picture");
        FakeFileDialogs dialogs;
        RecordingPrompter prompter;
        TfrmPrintSetting window(nullptr);
        const QByteArray edit = "edt" + select;
        const QByteArray image = "img" + select;
        const QByteArray button = "imgSelect" + select;

        // The answer is an absolute path, yet the edit is expected to show a path relative to the
        // program folder.
        dialogs.answer = program.path(chosen);
        QTest::mouseClick(child<QWidget>(window, button.constData()), Qt::LeftButton);
        // The same dialog title and filter are expected from both handlers.
        QCOMPARE(dialogs.titles, QStringList{"选择 Logo 图片"});
        QCOMPARE(dialogs.filters, QStringList{"jpg (*.jpg);;png (*.png);;bmp (*.bmp)"});
        QCOMPARE(child<QLineEdit>(window, edit.constData())->text(), expected);
        QCOMPARE(showsPicture(window, image.constData()), picture);
        // A refused file gives exactly one error that names the absolute path, and no copy is left
        // in Data/Images.
        if (expected.isEmpty()) {
            QCOMPARE(prompter.messages.size(), 1);
            QCOMPARE(prompter.messages.first().first, MessageKind::Error);
            QVERIFY(prompter.messages.first().second.contains(program.path(chosen)));
            QVERIFY(!QFileInfo::exists(program.path(QStringLiteral("Data/Images/") + chosen)));
            return;
        }
        QVERIFY(prompter.messages.isEmpty());
        // readFile is given the relative path from the edit, and the copy's bytes must equal the
        // source picture.
        QCOMPARE(program.readFile(expected), program.readFile(QStringLiteral("My'Logo.png")));

        // A cancelled dialog (here through a click on the preview) puts the
        // remembered path back; saving twice stores the same path.
        window.btnSaveBaseClick();
        // Overwriting the edit makes it visible whether the cancelled dialog below restores the
        // remembered path.
        child<QLineEdit>(window, edit.constData())->setText(QStringLiteral("typed over"));
        dialogs.answer.clear();
        // Clicking the preview image also opens the dialog, so two titles have now been recorded.
        QTest::mouseClick(child<QWidget>(window, image.constData()), Qt::LeftButton);
        QCOMPARE(dialogs.titles.size(), 2);
        QCOMPARE(child<QLineEdit>(window, edit.constData())->text(), expected);
        window.btnSaveBaseClick();
        // value(0) is the Logo column and value(1) the QRCode column of row 1.
        QCOMPARE(storedRow().value(select == "Logo" ? 0 : 1), expected);
    }

    // A copy that fails keeps the picture chosen before.
    void failedCopyKeepsThePictureBefore()
    {
        TempProgram program;
        writePicture(program.path(QStringLiteral("first.png")));
        writePicture(program.path(QStringLiteral("second.png")));
        FakeFileDialogs dialogs;
        RecordingPrompter prompter;
        TfrmPrintSetting window(nullptr);
        dialogs.answer = program.path(QStringLiteral("first.png"));
        // The first choice copies the picture to Data/Images/first.png, and the save that follows
        // stores that path.
        window.imgSelectLogoClick();
        QCOMPARE(child<QLineEdit>(window, "edtLogo")->text(), QStringLiteral("Data/Images/first.png"));
        window.btnSaveBaseClick();

        // The pictures folder is replaced by a file: nothing can be copied.
        QVERIFY(QDir(program.path(QStringLiteral("Data/Images"))).removeRecursively());
        // A plain file now sits where the folder was, so the second picture cannot be copied
        // there.
        program.writeFile(QStringLiteral("Data/Images"), "in the way");
        dialogs.answer = program.path(QStringLiteral("second.png"));
        window.imgSelectLogoClick();
        // A single message is expected, starting with the fixed prefix. On failure, QVERIFY2
        // prints the actual message.
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY2(prompter.messages.first().second.startsWith(QStringLiteral("无法在程序文件夹中保存图片：")),
                 qPrintable(prompter.messages.first().second));
        // The edit still shows the first picture's path, and saving again keeps that path in row
        // 1.
        QCOMPARE(child<QLineEdit>(window, "edtLogo")->text(), QStringLiteral("Data/Images/first.png"));
        window.btnSaveBaseClick();
        QCOMPARE(storedRow().value(0), QStringLiteral("Data/Images/first.png"));
    }

    // Pictures whose files are gone are named once, in a line of the
    // window, not in a box.
    void missingPicturesAreNamedInOneLine_data()
    {
        // Paths without "@" are left relative. The "all there" row expects Data/Images/logo.png to
        // count as present, because that file is written under the program folder.
        QTest::addColumn<QString>("logo"); // stored path; "@" is the program folder
        QTest::addColumn<QString>("qrCode");
        QTest::addColumn<QString>("line");
        QTest::newRow("all there") << "Data/Images/logo.png"
                                   << "@qr.png"
                                   << "";
        QTest::newRow("none chosen") << ""
                                     << ""
                                     << "";
        QTest::newRow("logo gone") << "Data/Images/gone.png"
                                   << "@qr.png"
                                   << "图片文件不存在，收据上将不显示： Data/Images/gone.png";
        // Two missing pictures share one line, logo first, joined by "、".
        QTest::newRow("both gone") << "Data/Images/gone.png"
                                   << "/nowhere/qr.png"
                                   << "图片文件不存在，收据上将不显示： Data/Images/gone.png、/nowhere/qr.png";
    }
    void missingPicturesAreNamedInOneLine()
    {
        QFETCH(QString, logo);
        QFETCH(QString, qrCode);
        QFETCH(QString, line);
        TempProgram program;
        QDir().mkpath(program.path(QStringLiteral("Data/Images")));
        writePicture(program.path(QStringLiteral("Data/Images/logo.png")));
        writePicture(program.path(QStringLiteral("qr.png")));
        // QString::replace changes logo and qrCode in place, so the checks further down see the
        // resolved paths. The expected line is only compared for rows whose missing paths contain
        // no "@".
        storeRow({logo.replace(QLatin1Char('@'), program.dir()), qrCode.replace(QLatin1Char('@'), program.dir()),
                  QStringLiteral("收据"), QString()});
        RecordingPrompter prompter;
        TfrmPrintSetting window(nullptr);
        // The window is shown here so that showing it a second time can be checked to add no
        // message boxes.
        window.show();
        auto *missing = child<QLabel>(window, "lblPictureMissing");
        QCOMPARE(missing->text(), line);
        // The line is on the first tab, which is not the one shown.
        QCOMPARE(missing->isHidden(), line.isEmpty());
        // Shown again, it says nothing more.
        window.hide();
        window.show();
        QVERIFY(prompter.messages.isEmpty());
        // A picture is shown only when a logo path is stored and its file exists.
        QCOMPARE(showsPicture(window, "imgLogo"), !logo.isEmpty() && !logo.contains(QStringLiteral("gone")));

        // Choosing a picture that is there clears the line for that picture.
        if (logo.contains(QStringLiteral("gone"))) {
            // The fake dialogs exist only inside this branch, which runs only in the rows whose
            // logo is missing.
            FakeFileDialogs dialogs;
            writePicture(program.path(QStringLiteral("new.png")));
            dialogs.answer = program.path(QStringLiteral("new.png"));
            window.imgSelectLogoClick();
            QVERIFY(!missing->text().contains(QStringLiteral("gone.png")));
        }
    }

    void moneyBigStyle_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<int>("shown"); // the drop-down's index on opening
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("stored");
        // The combo index is what gets stored: item 0, the boxed style, is the default, and
        // choosing item 1 stores "1".
        QTest::newRow("default is the boxed style") << "" << 0 << 1 << "1";
        QTest::newRow("stored standard style") << "MoneyBigStyle=1\n" << 1 << 0 << "0";
        // A stored value outside 0 and 1 opens on item 0.
        QTest::newRow("unknown value") << "MoneyBigStyle=7\n" << 0 << 0 << "0";
    }
    void moneyBigStyle()
    {
        QFETCH(QString, config);
        QFETCH(int, chosen);
        TempProgram program;
        writeConfig(program, config);
        TfrmPrintSetting window(nullptr);
        QCOMPARE(child<QLabel>(window, "lblMoneyBigStyle")->text(), QStringLiteral("大写金额样式"));
        auto *style = child<QComboBox>(window, "cbbMoneyBigStyle");
        QCOMPARE(style->count(), 2);
        QCOMPARE(style->itemText(0), QStringLiteral("逐位（贰佰伍拾伍元零角零分）"));
        QCOMPARE(style->itemText(1), QStringLiteral("标准（贰佰伍拾伍元整）"));
        QTEST(style->currentIndex(), "shown");
        style->setCurrentIndex(chosen);
        // The style is saved by the multi-part tab's button, together with the other keys of that
        // tab.
        QTest::mouseClick(child<QPushButton>(window, "btnSaveLian"), Qt::LeftButton);
        QTEST(stored("MoneyBigStyle"), "stored");
        // Only the stored index 1 reads back as the standard style; every other value reads back
        // as boxed.
        QCOMPARE(ReadMoneyBigStyle(), chosen == 1 ? MoneyBigStyle::Standard : MoneyBigStyle::Boxed);
        QCOMPARE(window.windowTitle(), savedCaption(true));
    }

    // Until the style has been chosen once, a preview in the boxed style
    // says where the standard style is chosen; picking in the drop-down or
    // changing the style ends that, saving the page untouched does not.
    void previewHintUntilTheStyleIsChosen_data()
    {
        QTest::addColumn<QString>("config");
        // "pick N" emits activated, as a user's choice in the drop-down would, while "set N" only
        // changes the current index. An empty choice saves the page untouched.
        QTest::addColumn<QString>("choice"); // in the settings window before saving
        QTest::addColumn<bool>("hintBefore");
        QTest::addColumn<bool>("hintAfter");
        QTest::newRow("saved untouched") << ""
                                         << "" << true << true;
        QTest::newRow("the boxed style picked again") << ""
                                                      << "pick 0" << true << false;
        QTest::newRow("changed to the standard style") << ""
                                                       << "set 1" << true << false;
        QTest::newRow("standard style stored") << "MoneyBigStyle=1\n"
                                               << "" << false << false;
        QTest::newRow("changed back to the boxed style") << "MoneyBigStyle=1\n"
                                                         << "set 0" << false << false;
        // The MoneyBigStyleChosen key alone is enough to suppress the hint, even with the boxed
        // style.
        QTest::newRow("chosen before") << "MoneyBigStyleChosen=1\n"
                                       << "" << false << false;
    }
    void previewHintUntilTheStyleIsChosen()
    {
        QFETCH(QString, config);
        QFETCH(QString, choice);
        TempProgram program;
        writeConfig(program, config);
        // Whether a preview shows the hint, which names where to choose.
        const auto hintShown = [] {
            TfrmPreview preview{PreparedPrint()};
            preview.show();
            auto *hint = child<QLabel>(preview, "lblMoneyStyleHint");
            return hint->isVisible() && hint->text().contains(QStringLiteral("打印设置 → 多联打印 → 大写金额样式"));
        };
        QTEST(hintShown(), "hintBefore");
        TfrmPrintSetting window(nullptr);
        auto *style = child<QComboBox>(window, "cbbMoneyBigStyle");
        // section(' ', 1) of an empty choice is empty, which toInt turns into 0. That value is
        // then not used.
        const int index = choice.section(' ', 1).toInt();
        if (choice.startsWith(QLatin1String("pick")))
            emit style->activated(index);
        else if (choice.startsWith(QLatin1String("set")))
            style->setCurrentIndex(index);
        window.btnSaveLianClick();
        QCOMPARE(window.windowTitle(), savedCaption(true));
        QTEST(hintShown(), "hintAfter");
    }

    void cancellingWithNothingRememberedLeavesTheEdit()
    {
        TempProgram program;
        FakeFileDialogs dialogs;
        TfrmPrintSetting window(nullptr);
        child<QLineEdit>(window, "edtLogo")->setText(QStringLiteral("typed"));
        // The empty answer acts as a cancel. With no picture remembered yet, the typed text stays
        // in the edit instead of being replaced.
        window.imgSelectLogoClick();
        QCOMPARE(child<QLineEdit>(window, "edtLogo")->text(), QStringLiteral("typed"));
    }

    // The caption count runs from creation and is not restarted by a save.
    void captionMessageResets_data()
    {
        QTest::addColumn<int>("ticksBeforeSave");
        // The rows fit a caption that is cleared on the 5th, 10th and later ticks counted from
        // creation. For example, three ticks, a save, then tick 4 keeps the message and tick 5
        // clears it.
        QTest::addColumn<int>("ticksShown"); // ticks after the save that keep the message
        QTest::newRow("save at once") << 0 << 4;
        QTest::newRow("save after three ticks") << 3 << 1;
        QTest::newRow("save right after a reset") << 5 << 4;
    }

    void captionMessageResets()
    {
        QFETCH(int, ticksBeforeSave);
        QFETCH(int, ticksShown);
        TempProgram program;
        TfrmPrintSetting window(nullptr);
        // Before any save, the caption is the plain title with no message.
        QCOMPARE(window.windowTitle(), QStringLiteral("打印设置"));
        for (int i = 0; i < ticksBeforeSave; ++i)
            window.tmrAutoHideMsgTimer();
        window.btnSaveLianClick();
        for (int i = 0; i < ticksShown; ++i) {
            window.tmrAutoHideMsgTimer();
            QCOMPARE(window.windowTitle(), savedCaption(true));
        }
        window.tmrAutoHideMsgTimer();
        QCOMPARE(window.windowTitle(), QStringLiteral("打印设置"));
    }

    void partCheckBoxes()
    {
        TempProgram program;
        TfrmPrintSetting window(nullptr);
        window.show();
        auto *chkLian1 = child<QCheckBox>(window, "chkLian1");
        // Clicking part 1's box leaves it ticked and its edit enabled, and both controls carry a
        // tooltip saying this part is required.
        QTest::mouseClick(chkLian1, Qt::LeftButton);
        QVERIFY(chkLian1->isChecked());
        QVERIFY(child<QLineEdit>(window, "edtLian1")->isEnabled());
        QCOMPARE(chkLian1->toolTip(), QStringLiteral("第一联是必须的"));
        QCOMPARE(child<QLineEdit>(window, "edtLian1")->toolTip(), QStringLiteral("第一联是必须的"));

        // Parts 2 and 3 start unticked here, and each click toggles both the box and whether its
        // edit is enabled.
        for (const char *part : {"2", "3"}) {
            auto *box = child<QCheckBox>(window, QByteArray("chkLian").append(part).constData());
            auto *edit = child<QLineEdit>(window, QByteArray("edtLian").append(part).constData());
            QVERIFY(!edit->isEnabled());
            QTest::mouseClick(box, Qt::LeftButton);
            QVERIFY(box->isChecked());
            QVERIFY(edit->isEnabled());
            QTest::mouseClick(box, Qt::LeftButton);
            QVERIFY(!edit->isEnabled());
        }
    }

    void copiesAcceptOnlyDigits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // The edit opens with "1", and typing is appended to it, which is why every expected text
        // starts with an extra "1".
        QTest::newRow("digits") << "0123456789"
                                << "10123456789";
        QTest::newRow("others discarded") << "2a-. 3+e"
                                          << "123";
        // A Chinese numeral and a full-width digit are dropped as well: "三４5" keeps only the 5,
        // giving "15".
        QTest::newRow("wide characters") << "三４5"
                                         << "15";
    }

    void copiesAcceptOnlyDigits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        TempProgram program;
        TfrmPrintSetting window(nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *copies = child<QLineEdit>(window, "edtPrintCopies");
        copies->setFocus();
        // The cursor moves to the end without selecting, so typed keys append rather than replace
        // the "1".
        copies->end(false);
        typeText(typed);
        QCOMPARE(copies->text(), expected);

        QTest::keyClick(copies, Qt::Key_Backspace);
        QCOMPARE(copies->text(), expected.chopped(1));
        QGuiApplication::clipboard()->setText(QStringLiteral("x9"));
        // A paste that contains a letter is refused as a whole; its digit 9 is not kept.
        QTest::keySequence(copies, QKeySequence::Paste);
        QCOMPARE(copies->text(), expected.chopped(1));
    }

    void enterSavesTheVisibleTab()
    {
        TempProgram program;
        TfrmPrintSetting window(nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *copies = child<QLineEdit>(window, "edtPrintCopies");
        copies->setFocus();
        // Typing 5 after the default 1 gives "15", and Return then saves the multi-part tab even
        // though no button was clicked.
        QTest::keyClick(copies, Qt::Key_5);
        QTest::keyClick(copies, Qt::Key_Return);
        QCOMPARE(stored("PrintCopies"), QStringLiteral("15"));

        // After switching to the basic tab, Return in the title edit saves row 1 instead.
        child<QTabWidget>(window, "pcPrintSetting")->setCurrentIndex(0);
        auto *title = child<QLineEdit>(window, "edtRecepitTitle");
        title->setFocus();
        title->setText(QStringLiteral("新标题"));
        QTest::keyClick(title, Qt::Key_Return);
        QCOMPARE(storedRow().value(2), QStringLiteral("新标题"));
    }

    // Esc hides the window, even from the memo; showing it again keeps what
    // it held instead of reloading.
    void escHidesAndShowingKeepsValues()
    {
        TempProgram program;
        TfrmPrintSetting window(nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        child<QTabWidget>(window, "pcPrintSetting")->setCurrentIndex(0);
        auto *remark = child<QPlainTextEdit>(window, "mmBottomRemark");
        // Esc is pressed inside the memo, where a plain text edit would otherwise keep the key.
        remark->setFocus();
        remark->setPlainText(QStringLiteral("未保存"));
        QTest::keyClick(remark, Qt::Key_Escape);
        QVERIFY(!window.isVisible());

        // The settings file is changed while the window is hidden, yet showing the window again
        // still displays the old "1" copies.
        writeConfig(program, QStringLiteral("PrintCopies=9\n"));
        window.show();
        QCOMPARE(remark->toPlainText(), QStringLiteral("未保存"));
        QCOMPARE(child<QLineEdit>(window, "edtPrintCopies")->text(), QStringLiteral("1"));
    }

    void texts()
    {
        TempProgram program;
        TfrmPrintSetting window(nullptr);
        // These labels are compared exactly, including the \r\n line breaks in the preview
        // captions.
        const QList<QPair<const char *, QString>> labels = {
            {"lbl6", "LOGO\r\n预览图"}, {"lbl8", "二维码\r\n预览图"}, {"lbl5", "LOGO"},           {"lbl7", "二维码"},
            {"lbl1", "收据标题"},       {"sLabel2", "默认纸张方向"},  {"sLabel1", "默认打印份数"}};
        for (const auto &label : labels)
            QCOMPARE(child<QLabel>(window, label.first)->text(), label.second);
        // The translation pass trims texts that have no custom text.
        QCOMPARE(child<QLabel>(window, "lbl3")->text().trimmed(),
                 QStringLiteral("下方备注: 如地址、电话等显示于收据最下方"));
        // All of these are read through QAbstractButton::text, so push buttons, radio buttons and
        // check boxes are checked the same way.
        const QList<QPair<const char *, QString>> buttons = {
            {"btnSaveBase", "保存"},
            {"btnSaveLian", "保存"},
            {"rbtnOnePaperOneLian", "一纸一联（当使用一纸一联打印模板时请选择此项）"},
            {"rbtnOnePaperMuitiLian", "一纸多联（当使用一纸多联打印模板时请选择此项）"},
            {"rbtnPortrait", "纵向"},
            {"rbtnLandscape", "横向"},
            {"chkLian1", "第一联标签"},
            {"chkLian2", "第二联标签"},
            {"chkLian3", "第三联标签"}};
        for (const auto &button : buttons)
            QCOMPARE(child<QAbstractButton>(window, button.first)->text(), button.second);
        QCOMPARE(child<QGroupBox>(window, "grp1")->title(), QStringLiteral("默认打印方法"));
        QCOMPARE(child<QWidget>(window, "imgSelectLogo")->toolTip(), QStringLiteral("选择图片"));
        QCOMPARE(child<QWidget>(window, "imgSelectQRCode")->toolTip(), QStringLiteral("选择图片"));
        auto *tabs = child<QTabWidget>(window, "pcPrintSetting");
        QCOMPARE(tabs->tabText(0), QStringLiteral("基本信息"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("多联打印"));
        // The window is expected to open at exactly 514 by 442.
        QCOMPARE(window.size(), QSize(514, 442));
        // Only checks that a child named sbvl1 exists.
        QVERIFY(child<QWidget>(window, "sbvl1"));
    }
};

// QTEST_MAIN supplies main() with an application object, and the moc include is needed because
// Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestPrintSettings)
#include "tst_print_settings.moc"
