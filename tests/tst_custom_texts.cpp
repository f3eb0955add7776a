// The custom text editor driven like a user would: the entries of the
// current language file, editing a custom text (written at once, the rest of
// the file left byte for byte), restoring a default by double-click, the red
// colouring, a refresh after a language switch, and a write that fails.
#include "core/settings/IniHelper.h"
#include "core/users/Session.h"
#include "gui/i18n/LanguageHelper.h"
#include "gui/i18n/TranslationsModel.h"
#include "gui/i18n/frmTranslate.h"
#include "gui/main/frmMain.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

// The language name doubles as the base name of its file under Data/Language and as the text of
// its entry in the main window's language menu.
const QString English = QStringLiteral("English");
// init() makes this the current language before each test, so the window's own texts that the
// tests compare are the Chinese ones.
const QString Chinese = QStringLiteral("简体中文");

// Reads the file shipped in the source tree. Any failure gives an empty array, and the content
// check at the start of the editing test then fails plainly.
QByteArray deliveredFile(const QString &language)
{
    QFile file(QStringLiteral(QUILLORA_SOURCE_DIR "/Data/Language/") + language + QStringLiteral(".ini"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The path relative to the program folder, in the form TempProgram's writeFile, readFile and path
// take it.
QString languageFile(const QString &language)
{
    return QStringLiteral("Data/Language/") + language + QStringLiteral(".ini");
}

// A program folder whose current language is language, its file holding
// content.
void useLanguage(const TempProgram &program, const QString &language, const QByteArray &content)
{
    // The file is written first, then its name is recorded under Main/CurrentLanguage. The
    // "Nowhere" case further down shows that the window follows that setting when it picks its
    // file.
    program.writeFile(languageFile(language), content);
    QVERIFY(IniWriteString(QStringLiteral("Main"), QStringLiteral("CurrentLanguage"), language));
}

// Every query below goes through the view's own model, so it sees exactly what the window shows
// and edits.
QTableView *grid(QWidget &window) { return child<QTableView>(window, "sg"); }

// data() with no role reads Qt::DisplayRole. An invalid index, such as row -1, gives an empty
// string rather than a crash.
QString cell(QWidget &window, int row, int column)
{
    return grid(window)->model()->index(row, column).data().toString();
}

// The row whose default text is key, -1 when there is none.
int rowOf(QWidget &window, const QString &key)
{
    // Scans the default-text column from the top, and the first match wins. Callers check for -1
    // before they use the row.
    QAbstractItemModel *model = grid(window)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, TranslationsModel::ColDefault).data().toString() == key)
            return row;
    }
    return -1;
}

// Key presses and QApplication::focusWidget() only behave as they do for a user once the window is
// really active, so the wait is verified.
void showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// The in-place editor of the grid, or nullptr when none is open (a closed
// one is hidden until it is deleted).
QLineEdit *openEditor(QWidget &window)
{
    const QList<QLineEdit *> editors = grid(window)->viewport()->findChildren<QLineEdit *>();
    // Returns the first visible editor it finds, which is enough because the grid opens at most
    // one in-place editor at a time.
    for (QLineEdit *editor : editors) {
        if (editor->isVisible())
            return editor;
    }
    return nullptr;
}

// A double-click as the system delivers it: press and release, then the
// double-click.
void doubleClickAt(QWidget *widget, const QPoint &at)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

void doubleClick(QWidget &window, int row, int column)
{
    QTableView *view = grid(window);
    // visualRect is in viewport coordinates, so the double-click goes to the viewport at the
    // cell's centre and not to the view's frame.
    const QRect cellRect = view->visualRect(view->model()->index(row, column));
    doubleClickAt(view->viewport(), cellRect.center());
}

// The delivered English file in another form: a byte order mark, Windows
// line ends, a comment and a section of its own.
QByteArray windowsForm(const QByteArray &delivered)
{
    // The line ends are converted before the header and the trailer are added, so their own "\r\n"
    // is not doubled to "\r\r\n".
    QByteArray content = delivered;
    content.replace("\n", "\r\n");
    // For example "[Translations]\n登录=Login\n" becomes BOM, "; Quillora
    // English\r\n[Translations]\r\n登录=Login\r\n\r\n[Notes]\r\nAuthor = 张三\r\n". Both the comment
    // line and [Notes] must come through an edit untouched.
    return QByteArray("\xEF\xBB\xBF; Quillora English\r\n") + content + "\r\n[Notes]\r\nAuthor = 张三\r\n";
}

} // namespace

// Each test builds its own TempProgram, its own language file and its own window, so nothing
// written by one test is read by another.
class TestCustomTexts : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() before every test function, which undoes windowIsTranslated's switch to
    // English.
    void init() { setCurrentLanguage(Chinese); }

    void windowShowsEveryEntry()
    {
        TempProgram program;
        // Three parsing rules meet here: an empty value, blanks around the key, and a value that
        // itself holds '='. Only the first '=' splits, as row 3 of the table below shows. The
        // [Other] entry must not appear at all.
        const QByteArray content = "[Translations]\n登录=Login\n用户名=\n密码 = Password = secret\n"
                                   "[Other]\n不要=Not this\n";
        useLanguage(program, English, content);
        TfrmTranslate window(nullptr);

        QCOMPARE(window.windowTitle(), QStringLiteral("自定义文字"));
        QCOMPARE(child<QLabel>(window, "lbl1")->text(),
                 QStringLiteral("1、双击【默认文字】列的文本时，可恢复默认文字\n"
                                "2、当【默认文字】和【自定义文字】不相同时显示红色字体"));
        QCOMPARE(child<QPushButton>(window, "btnRefresh")->text(), QStringLiteral("刷新数据"));
        QTableView *view = grid(window);
        QCOMPARE(view->model()->columnCount(), 3);
        const QStringList titles = {QStringLiteral("序号"), QStringLiteral("默认文字"), QStringLiteral("自定义文字")};
        // Expected widths in pixels for the number, default-text and custom-text columns, in that
        // order.
        const QList<int> widths = {60, 300, 300};
        for (int column = 0; column < 3; ++column) {
            QCOMPARE(view->model()->headerData(column, Qt::Horizontal).toString(), titles.at(column));
            QCOMPARE(view->columnWidth(column), widths.at(column));
        }
        QCOMPARE(view->verticalHeader()->defaultSectionSize(), 25);

        // Three rows and not four: only the Translations section is read.
        QCOMPARE(view->model()->rowCount(), 3);
        const QList<QStringList> rows = {
            {"1", "登录", "Login"}, {"2", "用户名", ""}, {"3", "密码", "Password = secret"}};
        for (int row = 0; row < rows.size(); ++row) {
            for (int column = 0; column < 3; ++column)
                QCOMPARE(cell(window, row, column), rows.at(row).at(column));
        }
        const QModelIndex number = view->model()->index(0, 0);
        // Only the number column is checked for horizontal centring. The loop below checks
        // vertical centring on every column and that only the custom-text column is editable.
        QVERIFY(number.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHCenter);
        for (int column = 0; column < 3; ++column) {
            const QModelIndex index = view->model()->index(0, column);
            QVERIFY(index.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignVCenter);
            QCOMPARE(bool(index.flags() & Qt::ItemIsEditable), column == TranslationsModel::ColCustom);
        }
    }

    // The three ways of having no entries: a missing file, no Translations section, and an empty
    // file. None of them may raise a prompt.
    void withoutEntriesOnlyTheTitlesShow_data()
    {
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("no language file") << false << QByteArray();
        QTest::newRow("no section Translations") << true << QByteArray("[Other]\n登录=Login\n");
        QTest::newRow("empty file") << true << QByteArray();
    }

    void withoutEntriesOnlyTheTitlesShow()
    {
        QFETCH(bool, fileExists);
        QFETCH(QByteArray, content);
        TempProgram program;
        RecordingPrompter prompts;
        // Without a file, the setting names a language whose file was never written.
        if (fileExists)
            useLanguage(program, English, content);
        else
            QVERIFY(
                IniWriteString(QStringLiteral("Main"), QStringLiteral("CurrentLanguage"), QStringLiteral("Nowhere")));
        TfrmTranslate window(nullptr);
        QCOMPARE(grid(window)->model()->rowCount(), 0);
        QCOMPARE(grid(window)->model()->columnCount(), 3);
        QVERIFY(prompts.messages.isEmpty());
    }

    void editingWritesTheEntryAndKeepsTheRest_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("typed");
        // Every row edits the real delivered English file, so the test also covers every other
        // line in it staying byte for byte.
        const QByteArray delivered = deliveredFile(English);
        QTest::newRow("Chinese text") << delivered << QStringLiteral("登入名称");
        // The expected bytes below are the typed text in plain UTF-8, so quotes, '=' and ';' must
        // be written exactly as typed, with no quoting or escaping added.
        QTest::newRow("quotes, = and ;") << delivered << QStringLiteral("it's \"a\" = b; c");
        // An empty custom text must leave the line as "用户名=" and keep the entry, not drop it.
        QTest::newRow("empty custom text") << delivered << QString();
        QTest::newRow("BOM, CRLF, comment, other section") << windowsForm(delivered) << QStringLiteral("账号");
    }

    void editingWritesTheEntryAndKeepsTheRest()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, typed);
        // This holds for the Windows form too, because every "\r\n" still ends in "\n", so the
        // same replacement at 398 works for all four rows.
        QVERIFY(content.contains("\n用户名=User name"));
        TempProgram program;
        RecordingPrompter prompts;
        useLanguage(program, English, content);
        TfrmTranslate window(nullptr);
        showActive(window);
        const int row = rowOf(window, QStringLiteral("用户名"));
        // A next row must exist, because Enter is expected to move to it.
        QVERIFY(row >= 0 && row + 1 < grid(window)->model()->rowCount());

        // Entering the custom text opens its editor at once.
        grid(window)->setFocus();
        // Setting the current index alone, with no click or key, must open the editor on the
        // cell's present text.
        grid(window)->setCurrentIndex(grid(window)->model()->index(row, TranslationsModel::ColCustom));
        QLineEdit *editor = openEditor(window);
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("User name"));
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        typeText(typed);
        // Return goes to whatever widget has focus, as a real key press would, and that should be
        // the editor that the typing went into.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        // Only this one value may change. The file is read straight after Return, so the edit must
        // already be on disk with no save step in between.
        QByteArray expected = content;
        expected.replace("\n用户名=User name", "\n用户名=" + typed.toUtf8());
        QCOMPARE(program.readFile(languageFile(English)), expected);
        QCOMPARE(cell(window, row, TranslationsModel::ColCustom), typed);
        QVERIFY(prompts.messages.isEmpty());

        // Enter went on to the next entry's custom text, its editor open.
        QCOMPARE(grid(window)->currentIndex(), grid(window)->model()->index(row + 1, TranslationsModel::ColCustom));
        QVERIFY(openEditor(window));
        QCOMPARE(openEditor(window)->text(), cell(window, row + 1, TranslationsModel::ColCustom));
    }

    // Return on a column other than the custom text must move to the custom text of the same row
    // rather than act on the window. The window must also stay open.
    void enterOnAnotherColumnGoesToTheCustomText()
    {
        TempProgram program;
        useLanguage(program, English, "[Translations]\n登录=Login\n用户名=User name\n");
        TfrmTranslate window(nullptr);
        showActive(window);
        grid(window)->setFocus();
        grid(window)->setCurrentIndex(grid(window)->model()->index(0, TranslationsModel::ColDefault));
        QVERIFY(!openEditor(window));
        QTest::keyClick(grid(window), Qt::Key_Return);
        QCOMPARE(grid(window)->currentIndex(), grid(window)->model()->index(0, TranslationsModel::ColCustom));
        QVERIFY(openEditor(window));
        QVERIFY(window.isVisible());
    }

    void doubleClickRestoresTheDefault_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("restored");
        // Double-clicking the number or the default text restores the default. On the custom text
        // it only opens the editor, and nothing changes.
        QTest::newRow("number") << int(TranslationsModel::ColNumber) << true;
        QTest::newRow("default text") << int(TranslationsModel::ColDefault) << true;
        QTest::newRow("custom text") << int(TranslationsModel::ColCustom) << false;
    }

    void doubleClickRestoresTheDefault()
    {
        QFETCH(int, column);
        QFETCH(bool, restored);
        TempProgram program;
        RecordingPrompter prompts;
        const QByteArray content = "[Translations]\n登录=Login\n用户名=User name\n密码=Password\n";
        useLanguage(program, English, content);
        TfrmTranslate window(nullptr);
        showActive(window);

        // Row 1 is 用户名, chosen so that row 0 can show that a restore touches no other entry.
        doubleClick(window, 1, column);
        QCOMPARE(cell(window, 1, TranslationsModel::ColCustom),
                 restored ? QStringLiteral("用户名") : QStringLiteral("User name"));
        // A double-click on the custom text leaves an editor open. Escape closes it without
        // storing anything, so the file can be compared with the original.
        if (QLineEdit *editor = openEditor(window))
            QTest::keyClick(editor, Qt::Key_Escape);
        // A restore makes the custom text equal the default and writes it to the file at once, as
        // the other lines stay.
        const QByteArray expected =
            restored ? QByteArray("[Translations]\n登录=Login\n用户名=用户名\n密码=Password\n") : content;
        QCOMPARE(program.readFile(languageFile(English)), expected);
        QCOMPARE(cell(window, 0, TranslationsModel::ColCustom), QStringLiteral("Login"));
        QVERIFY(prompts.messages.isEmpty());
    }

    void doubleClickOnATitleRestoresNothing()
    {
        TempProgram program;
        const QByteArray content = "[Translations]\n登录=Login\n";
        useLanguage(program, English, content);
        TfrmTranslate window(nullptr);
        showActive(window);
        QHeaderView *titles = grid(window)->horizontalHeader();
        for (int column = 0; column < 3; ++column) {
            // Ten pixels into each header section at half the header's height: a point inside each
            // title, so a header double-click never reaches a cell.
            const QPoint at(titles->sectionViewportPosition(column) + 10, titles->height() / 2);
            doubleClickAt(titles->viewport(), at);
        }
        QCOMPARE(cell(window, 0, TranslationsModel::ColCustom), QStringLiteral("Login"));
        QCOMPARE(program.readFile(languageFile(English)), content);
    }

    void customTextsThatDifferAreRed_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("red");
        // An empty custom text counts as differing. The comparison respects letter case
        // ("Quillora" against "quillora" is red). Blanks around "帮助" in the file are dropped when
        // it is read, so that entry counts as equal.
        QTest::newRow("translated") << "登录" << true;
        QTest::newRow("empty custom text") << "用户名" << true;
        QTest::newRow("equal") << "密码" << false;
        QTest::newRow("other letter case") << "Quillora" << true;
        QTest::newRow("equal apart from blanks in the file") << "帮助" << false;
    }

    void customTextsThatDifferAreRed()
    {
        QFETCH(QString, key);
        QFETCH(bool, red);
        TempProgram program;
        useLanguage(program, English,
                    "[Translations]\n登录=Login\n用户名=\n密码=密码\nQuillora=quillora\n帮助 =  帮助  \n");
        TfrmTranslate window(nullptr);
        const int row = rowOf(window, key);
        QVERIFY(row >= 0);
        QAbstractItemModel *model = grid(window)->model();
        // The number column never carries a colour. Below, the default and custom columns must
        // both be red, or both uncoloured.
        QVERIFY(!model->index(row, TranslationsModel::ColNumber).data(Qt::ForegroundRole).isValid());
        for (int column : {int(TranslationsModel::ColDefault), int(TranslationsModel::ColCustom)}) {
            const QVariant colour = model->index(row, column).data(Qt::ForegroundRole);
            // No ForegroundRole value at all is what "not red" means here, so an invalid QVariant
            // counts as not red.
            QCOMPARE(colour.isValid() && colour.value<QBrush>().color() == QColor(Qt::red), red);
        }
    }

    void colourFollowsAnEditAndARestore()
    {
        TempProgram program;
        // The entry starts equal to its default, so it starts uncoloured.
        useLanguage(program, English, "[Translations]\n登录=登录\n");
        TfrmTranslate window(nullptr);
        QAbstractItemModel *model = grid(window)->model();
        const QModelIndex custom = model->index(0, TranslationsModel::ColCustom);
        QVERIFY(!custom.data(Qt::ForegroundRole).isValid());
        // setData on the model, with no editor involved, is enough to recolour the row.
        // restoreDefault then takes the colour away again from both columns.
        QVERIFY(model->setData(custom, QStringLiteral("Login")));
        QVERIFY(custom.data(Qt::ForegroundRole).isValid());
        window.model()->restoreDefault(0);
        QVERIFY(!custom.data(Qt::ForegroundRole).isValid());
        QVERIFY(!model->index(0, TranslationsModel::ColDefault).data(Qt::ForegroundRole).isValid());
    }

    // Opened from the menu, the language switched from the menu, then a
    // refresh shows the other file.
    void refreshAfterALanguageSwitchShowsTheOtherFile()
    {
        TempProgram program;
        RecordingPrompter prompts;
        // Both delivered files are placed, and no language is set here, so the main window starts
        // on Chinese as init() left it.
        program.writeFile(languageFile(English), deliveredFile(English));
        program.writeFile(languageFile(Chinese), deliveredFile(Chinese));
        TfrmMain main;
        main.show();
        auto *item = child<QAction>(main, "mniTranslate");
        QVERIFY(item->isEnabled());
        item->trigger();
        // The menu opens the editor as a child of the main window named frmTranslate, which is how
        // it is found again at the end.
        auto *window = child<TfrmTranslate>(main, "frmTranslate");
        QVERIFY(window->isVisible());
        QCOMPARE(window->parentWidget(), &main);
        const int row = rowOf(*window, QStringLiteral("用户名"));
        QVERIFY(row >= 0);
        // In the delivered Chinese file this entry's custom text equals its default.
        QCOMPARE(cell(*window, row, TranslationsModel::ColCustom), QStringLiteral("用户名"));

        QAction *englishItem = nullptr;
        // The English entry is found by its text, which is the language name.
        for (QAction *action : child<QMenu>(main, "mniLanguage")->actions()) {
            if (action->text() == English)
                englishItem = action;
        }
        QVERIFY(englishItem);
        englishItem->trigger();
        // A language switch alone does not reload the grid. It still shows the Chinese file, and
        // the file label still names it.
        QCOMPARE(cell(*window, row, TranslationsModel::ColCustom), QStringLiteral("用户名"));
        QCOMPARE(child<QLabel>(*window, "lblFile")->text(), QStringLiteral("语言文件：简体中文.ini"));
        // An edit made before the refresh belongs to the file the grid
        // shows, the Chinese one, never to the English file just chosen.
        const QByteArray englishBefore = program.readFile(languageFile(English));
        QVERIFY(grid(*window)->model()->setData(grid(*window)->model()->index(row, TranslationsModel::ColCustom),
                                                QStringLiteral("登录名")));
        QCOMPARE(program.readFile(languageFile(English)), englishBefore);
        QVERIFY(program.readFile(languageFile(Chinese)).contains(QStringLiteral("用户名=登录名").toUtf8()));
        // Refresh reloads from the language now chosen, so the grid and the file label both move
        // to English.ini.
        QTest::mouseClick(child<QPushButton>(*window, "btnRefresh"), Qt::LeftButton);
        QCOMPARE(cell(*window, rowOf(*window, QStringLiteral("用户名")), TranslationsModel::ColCustom),
                 QStringLiteral("User name"));
        QCOMPARE(child<QLabel>(*window, "lblFile")->text(), QStringLiteral("语言文件：English.ini"));
        // After the refresh, edits go to the file now shown.
        QVERIFY(grid(*window)->model()->setData(
            grid(*window)->model()->index(rowOf(*window, QStringLiteral("用户名")), TranslationsModel::ColCustom),
            QStringLiteral("Login")));
        // From here on, edits are written to the English file.
        QVERIFY(program.readFile(languageFile(English)).contains("=Login"));

        // The menu shows the same window again.
        window->hide();
        // Triggering the menu again shows the window that was hidden, and no second window is
        // created.
        item->trigger();
        QVERIFY(window->isVisible());
        QCOMPARE(main.findChildren<TfrmTranslate *>().size(), 1);
    }

    void failedWriteIsToldAndRefreshShowsTheFile()
    {
        TempProgram program;
        RecordingPrompter prompts;
        const QByteArray content = "[Translations]\n登录=Login\n用户名=User name\n";
        useLanguage(program, English, content);
        TfrmTranslate window(nullptr);
        showActive(window);
        // ReadOnlyFile makes the language file read-only only while it lives. When it cannot, the
        // test is skipped rather than failed.
        ReadOnlyFile readOnly(program.path(languageFile(English)));
        if (!readOnly.isReadOnly())
            QSKIP("the language file cannot be made read-only here");

        grid(window)->setFocus();
        grid(window)->setCurrentIndex(grid(window)->model()->index(1, TranslationsModel::ColCustom));
        QLineEdit *editor = openEditor(window);
        QVERIFY(editor);
        editor->selectAll();
        // selectAll makes the typed text replace the old value instead of being added to it.
        typeText(QStringLiteral("账号"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        // The grid keeps what was typed even though the write failed. Only lastWriteSucceeded and
        // the single message report the failure.
        QCOMPARE(cell(window, 1, TranslationsModel::ColCustom), QStringLiteral("账号"));
        QVERIFY(!window.model()->lastWriteSucceeded());
        // One plain line naming the file; it is as it was.
        QCOMPARE(prompts.messages.size(), 1);
        // The message must name the file by its native path, so the user can find it.
        QVERIFY2(
            prompts.messages.first().second.contains(QDir::toNativeSeparators(program.path(languageFile(English)))),
            qPrintable(prompts.messages.first().second));
        QCOMPARE(program.readFile(languageFile(English)), content);
        // Refresh discards the unsaved text and shows the file's value again.
        child<QPushButton>(window, "btnRefresh")->click();
        QCOMPARE(cell(window, 1, TranslationsModel::ColCustom), QStringLiteral("User name"));
    }

    void escapeHidesTheWindow()
    {
        TempProgram program;
        useLanguage(program, English, "[Translations]\n登录=Login\n");
        TfrmTranslate window(nullptr);
        showActive(window);
        grid(window)->setFocus();
        // Escape on the grid hides the window without destroying it, so the menu can show the same
        // window again.
        QTest::keyClick(grid(window), Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }

    void windowIsTranslated()
    {
        TempProgram program;
        program.writeFile(languageFile(English), deliveredFile(English));
        // The language is switched before the window is built, so its title, button, header and
        // note are read from the English file.
        setCurrentLanguage(English);
        TfrmTranslate window(nullptr);
        QCOMPARE(window.windowTitle(), QStringLiteral("Custom texts"));
        QCOMPARE(child<QPushButton>(window, "btnRefresh")->text(), QStringLiteral("Refresh"));
        QCOMPARE(grid(window)->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Default text"));
        QVERIFY(child<QLabel>(window, "lbl1")->text().startsWith(QStringLiteral("1. Double-click")));
        QVERIFY(child<QLabel>(window, "lbl1")->text().contains(QStringLiteral("\n2. ")));
        // The range U+3400 to U+9FFF covers CJK Extension A and the CJK Unified Ideographs, so any
        // Chinese text left untranslated fails here and the failure names it.
        for (const QString &text : translatableTexts(&window))
            QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("[\\x{3400}-\\x{9FFF}]"))), qPrintable(text));
    }
};

// QTEST_MAIN builds a full QApplication, which the windows, mouse clicks and key presses in this
// file need.
QTEST_MAIN(TestCustomTexts)
#include "tst_custom_texts.moc"
