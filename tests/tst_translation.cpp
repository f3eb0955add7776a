/*
 * Checks how texts are translated through INI language files kept under Data/Language of a
 * temporary program folder that init() builds anew for each test. writeLanguage() puts a file in
 * place. Translator, tx() and TranslateForm() then look texts up in its [Translations] section,
 * with tx() and TranslateForm() following the run-wide language set by setCurrentLanguage().
 * GetTranslationKeys(), GetTranslationValues() and IniWriteString() on currentLanguageFile() work
 * instead on the language stored under Main/CurrentLanguage. cleanup() resets the run-wide
 * language, so no test inherits the previous one's choice.
 */
#include "core/i18n/Translator.h"
#include "core/i18n/UiText.h"
#include "core/settings/IniHelper.h"
#include "core/users/Session.h"
#include "gui/i18n/LanguageHelper.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

// Language files: the lookup of one text, the translation pass over a
// window, the language list and the helpers of the custom text editor.
class TestTranslation : public QObject
{
    Q_OBJECT

private slots:
    // Resetting the scoped pointer destroys the previous test's program before the new one with
    // EmptyData takes its place.
    void init() { m_program.reset(new TempProgram(TempProgram::EmptyData)); }
    void cleanup()
    {
        // The program folder goes first, then the run-wide language is reset so the next test's
        // tx() does not keep a language chosen here.
        m_program.reset();
        setCurrentLanguage(QString());
    }

    void lookup_data();
    void lookup();
    void missingFileOnlyTrims();
    void textsOfCode_data();
    void textsOfCode();
    void textsOfCodeFollowFileAndLanguage();
    void translatesWindow();
    void languageList();
    void languageListWithoutFolder();
    void translationEntriesOfStoredLanguage();
    void writeTranslationReplacesValue();
    void unreadableLanguageFileGivesNoEntries();

private:
    // Writes the content as UTF-8 to Data/Language/<name>.ini, the same path that
    // languageFilePath(name) returns, as languageList() checks.
    void writeLanguage(const QString &name, const QString &content) const
    {
        m_program->writeFile("Data/Language/" + name + ".ini", content.toUtf8());
    }

    QScopedPointer<TempProgram> m_program;
};

void TestTranslation::lookup_data()
{
    // lookup() places these lines inside the [Translations] section, between two other sections.
    QTest::addColumn<QString>("entries"); // lines of section "Translations"
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("entry") << "文件=File"
                           << "文件"
                           << "File";
    QTest::newRow("value trimmed") << "文件=  File  "
                                   << "文件"
                                   << "File";
    // No key equals the trimmed text, so the result is the trimmed text itself.
    QTest::newRow("no entry trims text") << "文件=File"
                                         << " 统计结果 "
                                         << "统计结果";
    // A value that is blank after trimming counts as no translation, and here the text comes back
    // untouched, blanks included, unlike the no-entry case above.
    QTest::newRow("blank value keeps text exactly") << "统计结果=   "
                                                    << " 统计结果 "
                                                    << " 统计结果 ";
    QTest::newRow("empty value keeps text") << "文件="
                                            << "文件"
                                            << "文件";
    // Keys are compared without regard to case.
    QTest::newRow("key case") << "save=Store"
                              << "SAVE"
                              << "Store";
    QTest::newRow("blanks around key and text") << "  保存 \t=Store"
                                                << " 保存 "
                                                << "Store";
    QTest::newRow("accelerator is part of key") << "文件(&F)=File(&F)"
                                                << "文件(&F)"
                                                << "File(&F)";
    QTest::newRow("accelerator must match") << "文件(&F)=File(&F)"
                                            << "文件"
                                            << "文件";
    // A text holding a line break is never looked up, even though its first line has an entry.
    QTest::newRow("line break never") << "LOGO=Logo"
                                      << "LOGO\r\n预览图"
                                      << "LOGO\r\n预览图";
    // Trimming removes the trailing break, but the text is still not translated: the result is
    // "LOGO", not "Logo".
    QTest::newRow("trailing line break never") << "LOGO=Logo"
                                               << "LOGO\n"
                                               << "LOGO";
    QTest::newRow("= never") << "1+1=2"
                             << "1+1=2"
                             << "1+1=2";
    // The line splits at its first '=', so the key is "1+1" and the value keeps the rest.
    QTest::newRow("value keeps =") << "1+1=2=two"
                                   << "1+1"
                                   << "2=two";
    // A value is not looked up again: "A" gives "B", not "C".
    QTest::newRow("no chaining") << "A=B\nB=C"
                                 << "A"
                                 << "B";
    // When keys differ only in case, the first line wins.
    QTest::newRow("first of equal keys") << "A=1\na=2"
                                         << "A"
                                         << "1";
    QTest::newRow("empty text") << "=x"
                                << ""
                                << "";
}

void TestTranslation::lookup()
{
    QFETCH(QString, entries);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    // The same text mapped to "wrong section" in [Other], and A=X in [Later], show that only the
    // [Translations] section is read.
    writeLanguage("Test", "[Other]\n" + text + "=wrong section\n[Translations]\n" + entries + "\n[Later]\nA=X\n");
    const Translator translator(languageFilePath("Test"));
    QCOMPARE(translator.translate(text), expected);
}

void TestTranslation::missingFileOnlyTrims()
{
    // Without a file the translator has no entries and only trims.
    const Translator translator(languageFilePath("NoSuchLanguage"));
    QCOMPARE(translator.size(), 0);
    QCOMPARE(translator.translate(" 统计结果"), QStringLiteral("统计结果"));
    // A text made only of blanks is returned as is rather than trimmed to empty.
    QCOMPARE(translator.translate("  "), QStringLiteral("  "));
}

void TestTranslation::textsOfCode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("entry") << "保存成功"
                           << "Saved";
    QTest::newRow("blanks around text") << " 保存成功 "
                                        << "Saved";
    QTest::newRow("key case") << "OK"
                              << "Fine";
    QTest::newRow("no entry") << "没有条目"
                              << "没有条目";
    QTest::newRow("no entry trims") << " 没有条目 "
                                    << "没有条目";
    QTest::newRow("blank value keeps text") << "空白"
                                            << "空白";
    QTest::newRow("line break never") << "保存成功\r提示"
                                      << "保存成功\r提示";
    QTest::newRow("value keeps place holder") << "产品总数：%1"
                                              << "Products: %1";
}

void TestTranslation::textsOfCode()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    // The lower-case key "ok" and the blank value for "空白" feed the key-case and blank-value rows.
    writeLanguage("English", "[Translations]\n保存成功=Saved\nok=Fine\n空白=  \n产品总数：%1=Products: %1\n");
    setCurrentLanguage("English");
    QCOMPARE(tx(text), expected);
    // The UTF-8 C-string form of tx() must give the same result as the QString form.
    QCOMPARE(tx(text.toUtf8().constData()), expected);
}

void TestTranslation::textsOfCodeFollowFileAndLanguage()
{
    writeLanguage("English", "[Translations]\n保存成功=Saved\n");
    writeLanguage("Deutsch", "[Translations]\n保存成功=Gespeichert\n");
    setCurrentLanguage("English");
    QCOMPARE(tx("保存成功"), QStringLiteral("Saved"));
    // With no entry, the place holder text stays as written and arg() still fills it: "产品总数：3".
    QCOMPARE(tx("产品总数：%1").arg(3), QStringLiteral("产品总数：3"));

    // The custom text editor changes the file while the program runs.
    writeLanguage("English", "[Translations]\n保存成功=Stored\n产品总数：%1=Products: %1\n");
    // The rewritten file takes effect without choosing the language again.
    QCOMPARE(tx("保存成功"), QStringLiteral("Stored"));
    QCOMPARE(tx("产品总数：%1").arg(3), QStringLiteral("Products: 3"));

    // Another language chosen from the menu.
    setCurrentLanguage("Deutsch");
    QCOMPARE(tx("保存成功"), QStringLiteral("Gespeichert"));
    setCurrentLanguage("English");
    QCOMPARE(tx("保存成功"), QStringLiteral("Stored"));

    // No file: every text is itself.
    QVERIFY(QFile::remove(languageFilePath("English")));
    // Once the file is removed, texts come back unchanged.
    QCOMPARE(tx("保存成功"), QStringLiteral("保存成功"));
    setCurrentLanguage("NoSuchLanguage");
    // A language without a file still trims the text.
    QCOMPARE(tx(" 保存成功"), QStringLiteral("保存成功"));
}

void TestTranslation::translatesWindow()
{
    writeLanguage("Test", "[Translations]\n"
                          "收据管理=Receipts\n"
                          "文件(&F)=File(&F)\n"
                          "退出=Exit\n"
                          "关于=About\n"
                          "About=Info\n"
                          "收据=Receipt\n"
                          "提示=Hint\n"
                          "LOGO=Logo\n"
                          "保存=Save\n"
                          "保存收据=Save the receipt\n"
                          "提示文字=Hint text\n"
                          "开单日期=Date\n"
                          "数值显示=Numbers\n"
                          "名称=Name\n"
                          "Name=Title\n"
                          "单价=Price\n"
                          "基本信息=Basics\n"
                          "其他=   \n"
                          "查询条件=Conditions\n"
                          "计算器=Calculator\n"
                          "打开计算器=Open the calculator\n");
    // The run-wide language counts, not the stored one.
    writeLanguage("Stored", "[Translations]\n收据管理=Wrong\n");
    // With the stored language, the title would become "Wrong".
    IniWriteString("Main", "CurrentLanguage", "Stored");
    setCurrentLanguage("Test");

    QMainWindow window;
    window.setWindowTitle("收据管理");
    QMenu *fileMenu = window.menuBar()->addMenu("文件(&F)");
    QAction *about = fileMenu->addAction("关于");
    fileMenu->addSeparator();
    QAction *exit = fileMenu->addAction("退出");
    auto *popup = new QMenu(&window);
    // The action is reached through both menus, yet it is translated only once: "关于" becomes
    // "About", and a second lookup would have turned that into "Info".
    popup->addAction(about); // shared: still one lookup

    auto *central = new QWidget(&window);
    auto *layout = new QVBoxLayout(central);
    auto *label = new QLabel(" 收据", central);
    auto *message = new QLabel("提示", central);
    // The "translate" property set to false keeps this label out of the pass.
    message->setProperty("translate", false);
    auto *logo = new QLabel("LOGO\r\n预览图", central);
    // A label showing a pixmap must keep it after the pass.
    auto *picture = new QLabel(central);
    QPixmap pixmap(4, 4);
    pixmap.fill(Qt::red);
    picture->setPixmap(pixmap);
    auto *save = new QPushButton("保存", central);
    save->setToolTip("保存收据");
    auto *calculator = new QToolButton(central);
    calculator->setText("计算器");
    calculator->setToolTip("打开计算器");
    auto *group = new QGroupBox("查询条件", central);
    auto *groupLayout = new QVBoxLayout(group);
    auto *date = new QCheckBox("开单日期", group);
    // Check box tool tips stay untranslated even though this text has an entry, while push button
    // and tool button tool tips are translated.
    date->setToolTip("提示文字");
    auto *numbers = new QRadioButton("数值显示", group);
    groupLayout->addWidget(date);
    groupLayout->addWidget(numbers);
    auto *grid = new QTableWidget(1, 3, central);
    // "备注" has no entry and stays. The cell item below is not translated at all, and Name=Title
    // shows that the header value is not looked up again.
    grid->setHorizontalHeaderLabels({"名称", "单价", "备注"});
    grid->setItem(0, 0, new QTableWidgetItem("名称"));
    auto *tabs = new QTabWidget(central);
    tabs->addTab(new QWidget, "基本信息");
    // This tab's value is blank, so its text stays "其他".
    tabs->addTab(new QWidget, "其他");
    // Line edits and combo boxes keep their text, items and tool tips, although each of these
    // texts has an entry.
    auto *edit = new QLineEdit("保存", central);
    edit->setToolTip("保存收据");
    auto *combo = new QComboBox(central);
    combo->addItems({"保存", "收据"});
    combo->setToolTip("提示文字");
    for (QWidget *w : std::initializer_list<QWidget *>{label, message, logo, picture, save, calculator, group, grid,
                                                       tabs, edit, combo})
        layout->addWidget(w);
    window.setCentralWidget(central);
    auto *dialog = new QDialog(&window); // its own window, translated on its own
    // This label stays "收据" after the pass over the main window.
    auto *dialogLabel = new QLabel("收据", dialog);

    TranslateForm(&window);

    QCOMPARE(window.windowTitle(), QStringLiteral("Receipts"));
    QCOMPARE(fileMenu->title(), QStringLiteral("File(&F)"));
    QCOMPARE(about->text(), QStringLiteral("About"));
    QCOMPARE(exit->text(), QStringLiteral("Exit"));
    QCOMPARE(label->text(), QStringLiteral("Receipt"));
    QCOMPARE(message->text(), QStringLiteral("提示"));
    QCOMPARE(logo->text(), QStringLiteral("LOGO\r\n预览图"));
    QVERIFY(!picture->pixmap().isNull());
    QCOMPARE(save->text(), QStringLiteral("Save"));
    QCOMPARE(save->toolTip(), QStringLiteral("Save the receipt"));
    QCOMPARE(calculator->text(), QStringLiteral("Calculator"));
    QCOMPARE(calculator->toolTip(), QStringLiteral("Open the calculator"));
    QCOMPARE(group->title(), QStringLiteral("Conditions"));
    QCOMPARE(date->text(), QStringLiteral("Date"));
    QCOMPARE(date->toolTip(), QStringLiteral("提示文字"));
    QCOMPARE(numbers->text(), QStringLiteral("Numbers"));
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
    QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Price"));
    QCOMPARE(grid->horizontalHeaderItem(2)->text(), QStringLiteral("备注"));
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("名称"));
    QCOMPARE(tabs->tabText(0), QStringLiteral("Basics"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("其他"));
    QCOMPARE(edit->text(), QStringLiteral("保存"));
    QCOMPARE(edit->toolTip(), QStringLiteral("保存收据"));
    QCOMPARE(combo->itemText(0), QStringLiteral("保存"));
    QCOMPARE(combo->itemText(1), QStringLiteral("收据"));
    QCOMPARE(combo->toolTip(), QStringLiteral("提示文字"));
    QCOMPARE(dialogLabel->text(), QStringLiteral("收据"));
}

void TestTranslation::languageList()
{
    // Only files ending in lower-case ".ini" are listed, by base name. "Upper.INI", "notes.txt"
    // and the folder named "folder.ini" are left out, and the result is ordered "English", "b",
    // "简体中文".
    writeLanguage("简体中文", "");
    writeLanguage("English", "");
    writeLanguage("b", "");
    m_program->writeFile("Data/Language/notes.txt", "");
    m_program->writeFile("Data/Language/Upper.INI", "");
    QVERIFY(QDir().mkpath(m_program->path("Data/Language/folder.ini")));

    QCOMPARE(GetLanguageList(), QStringList({"English", "b", "简体中文"}));
    QCOMPARE(languageFilePath("English"), m_program->path("Data/Language/English.ini"));
}

void TestTranslation::languageListWithoutFolder()
{
    // With no language folder the list is empty.
    QVERIFY(QDir(m_program->path("Data/Language")).removeRecursively());
    QCOMPARE(GetLanguageList(), QStringList());
}

void TestTranslation::translationEntriesOfStoredLanguage()
{
    // No language is stored yet in the empty program data, and the keys come from 简体中文.ini.
    writeLanguage("简体中文", "[Translations]\n默认=Default\n");
    QCOMPARE(GetTranslationKeys(), QStringList({"默认"}));

    writeLanguage("English",
                  "; custom texts\n[Other]\nx=y\n[TRANSLATIONS]\n文件=File\n a = b=c \n空=\n\n[Later]\nz=w\n");
    IniWriteString("Main", "CurrentLanguage", "English");
    setCurrentLanguage("简体中文"); // not used by these helpers
    QCOMPARE(currentLanguageFile(), m_program->path("Data/Language/English.ini"));
    QCOMPARE(GetTranslationKeys(), QStringList({"文件", "a", "空"}));
    QCOMPARE(GetTranslationValues(), QStringList({"File", "b=c", ""}));

    // A stored language without a file gives empty key and value lists.
    IniWriteString("Main", "CurrentLanguage", "Missing");
    QCOMPARE(GetTranslationKeys(), QStringList());
    QCOMPARE(GetTranslationValues(), QStringList());
}

void TestTranslation::writeTranslationReplacesValue()
{
    // CRLF line ends in the file must survive the writes below.
    writeLanguage("English", "[Translations]\r\n文件=File\r\n保存=\r\n");
    IniWriteString("Main", "CurrentLanguage", "English");

    IniWriteString("Translations", "保存", "Save", currentLanguageFile());
    // The section is found ignoring case. Each value is replaced in place, keeping the header
    // spelling, line order and CRLF ends.
    IniWriteString("translations", "文件", "Datei", currentLanguageFile());
    QCOMPARE(m_program->readFile("Data/Language/English.ini"),
             QStringLiteral("[Translations]\r\n文件=Datei\r\n保存=Save\r\n").toUtf8());
    QCOMPARE(GetTranslationValues(), QStringList({"Datei", "Save"}));

    // No folder for the file: nothing happens.
    IniWriteString("Main", "CurrentLanguage", "../../NoSuchFolder/x");
    IniWriteString("Translations", "保存", "Save", currentLanguageFile());
    QVERIFY(!QFileInfo::exists(m_program->path("NoSuchFolder")));
}

void TestTranslation::unreadableLanguageFileGivesNoEntries()
{
    // A folder stands where the 简体中文 language file would be, so reading finds no entries and
    // writing leaves the folder as it is.
    QVERIFY(QDir().mkpath(m_program->path("Data/Language/简体中文.ini")));
    QCOMPARE(GetTranslationKeys(), QStringList());
    QCOMPARE(GetTranslationValues(), QStringList());
    IniWriteString("Translations", "a", "b", currentLanguageFile());
    QVERIFY(QFileInfo(m_program->path("Data/Language/简体中文.ini")).isDir());

    setCurrentLanguage("简体中文");
    QWidget window;
    window.setWindowTitle(" 收据 ");
    auto *label = new QLabel(" 统计结果", &window);
    // With no readable entries, translating a window only trims its texts.
    TranslateForm(&window);
    QCOMPARE(window.windowTitle(), QStringLiteral("收据"));
    QCOMPARE(label->text(), QStringLiteral("统计结果"));
}

QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"
