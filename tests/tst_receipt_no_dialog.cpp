// The numbering dialog driven like a user would: loading the stored scheme,
// the live preview, saving, the message line and Esc.
#include "core/base/AppPaths.h"
#include "core/base/Clock.h"
#include "core/receipt/ReceiptNumbering.h"
#include "core/settings/IniHelper.h"
#include "gui/receipt/frmReceiptNO.h"
#include "gui/widgets/AutoHideMessage.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Writes Data/Config.ini with only a [Main] section holding the prefix, date flag and start number
// keys, so each test begins from a known scheme. The three values are inserted as given,
// untrimmed, and the text is stored as UTF-8.
void writeScheme(const TempProgram &program, const QString &prefix, const QString &dateFlag, const QString &sequence)
{
    program.writeFile(QStringLiteral("Data/Config.ini"),
                      QStringLiteral("[Main]\nReceiptNOPreCustom=%1\nReceiptNOPreDate=%2\nReceiptNOBeginNum=%3\n")
                          .arg(prefix, dateFlag, sequence)
                          .toUtf8());
}

// Reads a key from the [Main] section. The "<missing>" fallback keeps an absent key apart from one
// stored as empty: a cleared prefix compares as "" rather than "<missing>".
QString stored(const char *key)
{
    return IniReadString(QStringLiteral("Main"), QLatin1String(key), QStringLiteral("<missing>"));
}

// The dialog's controls by name.
struct Controls
{
    // Looks each control up by object name with findChild, so a renamed widget leaves its pointer
    // null instead of failing to compile. The other tests dereference these pointers without
    // checking them, so the window test's complete() check is what reports a missing control.
    explicit Controls(TfrmReceiptNO &dialog)
        : chkNOPreCustom(dialog.findChild<QCheckBox *>(QStringLiteral("chkNOPreCustom")))
        , edtNOPreCustom(dialog.findChild<QLineEdit *>(QStringLiteral("edtNOPreCustom")))
        , chkNOPreDate(dialog.findChild<QCheckBox *>(QStringLiteral("chkNOPreDate")))
        , edtNOPreDate(dialog.findChild<QLineEdit *>(QStringLiteral("edtNOPreDate")))
        , edtBeginNum(dialog.findChild<QLineEdit *>(QStringLiteral("edtBeginNum")))
        , lblPreview(dialog.findChild<QLabel *>(QStringLiteral("lblPreview")))
        , lblMsg(dialog.findChild<QLabel *>(QStringLiteral("lblMsg")))
        , btnSave(dialog.findChild<QPushButton *>(QStringLiteral("btnSave")))
        , tmrAutoHideMsg(dialog.findChild<AutoHideMessage *>(QStringLiteral("tmrAutoHideMsg")))
    {
    }

    // True only when every one of the nine lookups found its widget.
    bool complete() const
    {
        return chkNOPreCustom && edtNOPreCustom && chkNOPreDate && edtNOPreDate && edtBeginNum && lblPreview && lblMsg
               && btnSave && tmrAutoHideMsg;
    }

    QCheckBox *chkNOPreCustom;
    QLineEdit *edtNOPreCustom;
    QCheckBox *chkNOPreDate;
    QLineEdit *edtNOPreDate;
    QLineEdit *edtBeginNum;
    QLabel *lblPreview;
    QLabel *lblMsg;
    QPushButton *btnSave;
    AutoHideMessage *tmrAutoHideMsg;
};

} // namespace

// Pins the clock so the date part of every number is fixed. 2017-05-11 09:30 gives the date text
// "170511", and that value appears in the expected previews and stored numbers below.
class TestReceiptNODialog : public QObject
{
    Q_OBJECT

private slots:
    void init() { Clock::setFixed(QDateTime(QDate(2017, 5, 11), QTime(9, 30))); }
    // Hands Clock a null QDateTime after each test, undoing the pin set in init so later tests
    // start from the same state.
    void cleanup() { Clock::setFixed(QDateTime()); }

    // The dialog is built against an empty temporary program, and only its static shape is
    // checked. Minimum and maximum size are both 395x318, so it cannot be resized. It has no
    // maximize button and it is not modal.
    void window()
    {
        TempProgram program(TempProgram::EmptyData);
        TfrmReceiptNO dialog;
        QVERIFY(Controls(dialog).complete());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("收据编号"));
        QCOMPARE(dialog.minimumSize(), QSize(395, 318));
        QCOMPARE(dialog.maximumSize(), QSize(395, 318));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!dialog.isModal());
    }

    // The rows show how the stored keys map to the check boxes. The prefix box is on exactly when
    // the stored prefix is non-empty. "-1" and "True" turn the date box on, while "0" and the
    // non-boolean "abc" leave it off. For example, "A" + "170511" + "0000001" gives the preview
    // A1705110000001, and "X" + "5" gives X5 with no date part.
    void loadShowsTheStoredScheme_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("dateFlag");
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<bool>("customOn");
        QTest::addColumn<bool>("dateOn");
        QTest::addColumn<QString>("preview");

        QTest::newRow("both prefixes") << "A"
                                       << "-1"
                                       << "0000001" << true << true << "A1705110000001";
        QTest::newRow("no prefixes") << ""
                                     << "0"
                                     << "0000001" << false << false << "0000001";
        QTest::newRow("flag written as True") << "NO"
                                              << "True"
                                              << "42" << true << true << "NO17051142";
        QTest::newRow("flag not a boolean") << "X"
                                            << "abc"
                                            << "5" << true << false << "X5";
    }

    // The date field always shows today's "170511", even when its box is off; unchecking only
    // disables the field. The start number text is shown exactly as stored, with its leading zeros
    // kept.
    void loadShowsTheStoredScheme()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, dateFlag);
        QFETCH(QString, sequence);
        QFETCH(bool, customOn);
        QFETCH(bool, dateOn);
        QFETCH(QString, preview);

        TempProgram program(TempProgram::EmptyData);
        writeScheme(program, prefix, dateFlag, sequence);
        TfrmReceiptNO dialog;
        Controls c(dialog);
        dialog.show();

        QCOMPARE(c.chkNOPreCustom->isChecked(), customOn);
        QCOMPARE(c.edtNOPreCustom->isEnabled(), customOn);
        QCOMPARE(c.edtNOPreCustom->text(), prefix);
        QCOMPARE(c.chkNOPreDate->isChecked(), dateOn);
        QCOMPARE(c.edtNOPreDate->isEnabled(), dateOn);
        QCOMPARE(c.edtNOPreDate->text(), QStringLiteral("170511"));
        QCOMPARE(c.edtBeginNum->text(), sequence);
        QCOMPARE(c.lblPreview->text(), preview);
    }

    // Showing the dialog again rereads the file and the clock. The "77" typed before hiding is
    // discarded, the newly written empty prefix and "0" flag clear both boxes, and the moved clock
    // turns 2018-01-01 into "180101".
    void everyShowingLoadsAgain()
    {
        TempProgram program(TempProgram::EmptyData);
        writeScheme(program, QStringLiteral("A"), QStringLiteral("-1"), QStringLiteral("0000001"));
        TfrmReceiptNO dialog;
        Controls c(dialog);
        dialog.show();
        c.edtBeginNum->setText(QStringLiteral("77"));
        dialog.hide();

        writeScheme(program, QString(), QStringLiteral("0"), QStringLiteral("0000009"));
        Clock::setFixed(QDateTime(QDate(2018, 1, 1), QTime(0, 0, 1)));
        dialog.show();
        QVERIFY(!c.chkNOPreCustom->isChecked());
        QVERIFY(!c.chkNOPreDate->isChecked());
        QCOMPARE(c.edtNOPreDate->text(), QStringLiteral("180101"));
        QCOMPARE(c.lblPreview->text(), QStringLiteral("0000009"));
    }

    // The preview follows each click and keystroke without a save. The typed " B " is trimmed, so
    // it appears as "B". The start number field keeps only digits: "12a3 -" becomes "123", and
    // Backspace leaves "12". That gives B + 170511 + 12, and unchecking the prefix drops the "B".
    void typingUpdatesThePreview()
    {
        TempProgram program(TempProgram::EmptyData);
        writeScheme(program, QString(), QStringLiteral("0"), QStringLiteral("0000001"));
        TfrmReceiptNO dialog;
        Controls c(dialog);
        dialog.show();

        QTest::mouseClick(c.chkNOPreCustom, Qt::LeftButton);
        QVERIFY(c.edtNOPreCustom->isEnabled());
        QTest::keyClicks(c.edtNOPreCustom, QStringLiteral(" B "));
        QCOMPARE(c.lblPreview->text(), QStringLiteral("B0000001"));

        QTest::mouseClick(c.chkNOPreDate, Qt::LeftButton);
        QVERIFY(c.edtNOPreDate->isEnabled());
        QCOMPARE(c.lblPreview->text(), QStringLiteral("B1705110000001"));

        // Only digits get into the start number.
        c.edtBeginNum->clear();
        QTest::keyClicks(c.edtBeginNum, QStringLiteral("12a3 -"));
        QCOMPARE(c.edtBeginNum->text(), QStringLiteral("123"));
        QTest::keyClick(c.edtBeginNum, Qt::Key_Backspace);
        QCOMPARE(c.lblPreview->text(), QStringLiteral("B17051112"));

        QTest::mouseClick(c.chkNOPreCustom, Qt::LeftButton);
        QVERIFY(!c.edtNOPreCustom->isEnabled());
        QCOMPARE(c.lblPreview->text(), QStringLiteral("17051112"));
    }

    // The rows show what save stores. An unchecked prefix stores "" even when text is present. A
    // prefix that is checked but holds only blanks also stores "". The date box stores "-1" when
    // on and "0" when off. Blanks around the start number are trimmed, so " 0012 " becomes "0012".
    // An empty start number is stored empty, and the composed number is then just "170511".
    void saveWritesTheScheme_data()
    {
        QTest::addColumn<bool>("customOn");
        QTest::addColumn<QString>("customText");
        QTest::addColumn<bool>("dateOn");
        QTest::addColumn<QString>("beginText");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("dateFlag");
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("composed");

        QTest::newRow("both on, blanks trimmed") << true << "  B  " << true << " 0012 "
                                                 << "B"
                                                 << "-1"
                                                 << "0012"
                                                 << "B1705110012";
        QTest::newRow("both off") << false << "B" << false << "7"
                                  << ""
                                  << "0"
                                  << "7"
                                  << "7";
        QTest::newRow("checked empty prefix") << true << "   " << false << "1"
                                              << ""
                                              << "0"
                                              << "1"
                                              << "1";
        QTest::newRow("empty start number") << false << "" << true << ""
                                            << ""
                                            << "-1"
                                            << ""
                                            << "170511";
    }

    // The starting scheme "A" with the date off is overwritten through the controls, so each row's
    // expected keys can only come from this save. prompts collects any prompt raised during the
    // test, and the end of the test expects none.
    void saveWritesTheScheme()
    {
        QFETCH(bool, customOn);
        QFETCH(QString, customText);
        QFETCH(bool, dateOn);
        QFETCH(QString, beginText);
        QFETCH(QString, prefix);
        QFETCH(QString, dateFlag);
        QFETCH(QString, sequence);
        QFETCH(QString, composed);

        TempProgram program(TempProgram::EmptyData);
        RecordingPrompter prompts;
        writeScheme(program, QStringLiteral("A"), QStringLiteral("0"), QStringLiteral("0000001"));
        TfrmReceiptNO dialog;
        Controls c(dialog);
        dialog.show();
        c.chkNOPreCustom->setChecked(customOn);
        c.edtNOPreCustom->setText(customText);
        c.chkNOPreDate->setChecked(dateOn);
        c.edtBeginNum->setText(beginText);

        // The main window composes its number when told; by then the keys
        // must be written.
        QStringList numbersSeen;
        // The lambda runs while the signal is emitted, so GetNewReceiptNO reads the keys at that
        // moment. A single entry equal to composed shows that the keys were written before the
        // signal was emitted, and that it was emitted exactly once.
        connect(&dialog, &TfrmReceiptNO::receiptNOSaved, this,
                [&] { numbersSeen << ReceiptNumbering::GetNewReceiptNO(); });
        QTest::mouseClick(c.btnSave, Qt::LeftButton);

        QCOMPARE(stored("ReceiptNOPreCustom"), prefix);
        QCOMPARE(stored("ReceiptNOPreDate"), dateFlag);
        QCOMPARE(stored("ReceiptNOBeginNum"), sequence);
        QCOMPARE(numbersSeen, QStringList{composed});
        QCOMPARE(c.lblMsg->text(), QStringLiteral("提示: 保存成功！"));
        QVERIFY(prompts.messages.isEmpty());

        // Hiding and showing again reloads what was saved. The prefix box comes back checked only
        // if a non-empty prefix was stored, so the "checked empty prefix" row reopens unchecked.
        dialog.hide();
        dialog.show();
        QCOMPARE(c.chkNOPreCustom->isChecked(), !prefix.isEmpty());
        QCOMPARE(c.chkNOPreDate->isChecked(), dateOn);
        QCOMPARE(c.lblPreview->text(), composed);
    }

    // A failed write must not look like success. The config is copied onto a small file system,
    // which is then filled. After that, save must show the failure message, emit no signal and
    // leave the file byte-for-byte as it was. The test skips where that file system cannot be
    // mounted.
    void fullDiskIsNoSuccess()
    {
        TempProgram program(TempProgram::EmptyData);
        writeScheme(program, QStringLiteral("A"), QStringLiteral("0"), QStringLiteral("0000001"));
        SmallDisk disk;
        if (!disk.isMounted())
            QSKIP("a small file system cannot be mounted here (needs root)");
        QDir().mkpath(disk.path(QStringLiteral("Data")));
        QVERIFY(
            QFile::copy(program.path(QStringLiteral("Data/Config.ini")), disk.path(QStringLiteral("Data/Config.ini"))));
        // Points the program directory at the small disk, so the dialog and ReceiptNumbering read
        // and write the copy there. before is read from the original copy, which holds the same
        // bytes.
        AppPaths::setProgramDir(disk.path(QString()));
        const QByteArray before = program.readFile(QStringLiteral("Data/Config.ini"));
        disk.fill();

        TfrmReceiptNO dialog;
        Controls c(dialog);
        dialog.show();
        QSignalSpy saved(&dialog, &TfrmReceiptNO::receiptNOSaved);
        c.edtBeginNum->setText(QStringLiteral("0000500"));
        QTest::mouseClick(c.btnSave, Qt::LeftButton);
        QCOMPARE(c.lblMsg->text(), QStringLiteral("提示: 保存失败！"));
        QCOMPARE(saved.count(), 0);
        QFile file(disk.path(QStringLiteral("Data/Config.ini")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        // The sequence the next receipt takes is refused the same way.
        ReceiptNumbering::ReceiptNumberPlan plan;
        plan.receiptNO = QStringLiteral("A0000001");
        plan.sequenceAfterSave = QStringLiteral("0000002");
        RecordingPrompter prompts;
        const DbResult advanced = ReceiptNumbering::IncReceiptNOBeginNum(plan);
        QVERIFY(!advanced);
        QVERIFY2(advanced.plainCause().contains(QStringLiteral("Config.ini")), qPrintable(advanced.plainCause()));
        QVERIFY(prompts.messages.isEmpty());
        QCOMPARE(ReceiptNumbering::GetReceiptNOBeginNum(), QStringLiteral("0000001"));
    }

    // The auto-hide timer runs from construction. It is stopped so that the test drives the ticks
    // itself, with no waiting. After five direct calls to the tick handler, the message line is
    // back to its bare "提示:" label.
    void messageLineResetsAfterFiveTicks()
    {
        TempProgram program(TempProgram::EmptyData);
        writeScheme(program, QString(), QStringLiteral("0"), QStringLiteral("0000001"));
        TfrmReceiptNO dialog;
        Controls c(dialog);
        QVERIFY(c.tmrAutoHideMsg->isActive());
        c.tmrAutoHideMsg->stop();
        dialog.show();

        QTest::mouseClick(c.btnSave, Qt::LeftButton);
        QCOMPARE(c.lblMsg->text(), QStringLiteral("提示: 保存成功！"));
        for (int tick = 0; tick < 5; ++tick)
            c.tmrAutoHideMsg->tmrAutoHideMsgTimer();
        QCOMPARE(c.lblMsg->text(), QStringLiteral("提示:"));
    }

    // Esc pressed inside the start number field hides the dialog without saving, so the stored
    // start number keeps its original value.
    void escapeHides()
    {
        TempProgram program(TempProgram::EmptyData);
        writeScheme(program, QString(), QStringLiteral("0"), QStringLiteral("0000001"));
        TfrmReceiptNO dialog;
        Controls c(dialog);
        dialog.show();
        QVERIFY(dialog.isVisible());
        QTest::keyClick(c.edtBeginNum, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(stored("ReceiptNOBeginNum"), QStringLiteral("0000001"));
    }
};

// QTEST_MAIN supplies main() for this test class. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestReceiptNODialog)
#include "tst_receipt_no_dialog.moc"
