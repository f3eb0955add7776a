// The delivered language files cover every translatable text of the
// windows and every text the code shows, each delivered language has every
// key, and a window in another language shows no text left untranslated.
#include "core/base/IniFile.h"
#include "core/designer/TemplateDocument.h"
#include "core/print/PrintJob.h"
#include "core/users/Session.h"
#include "gui/backup/frmDatabaseBackup.h"
#include "gui/backup/frmDatabaseRestore.h"
#include "gui/basedata/frmNameList.h"
#include "gui/basedata/frmPayUnit.h"
#include "gui/basedata/frmProduct.h"
#include "gui/designer/TextEditDialog.h"
#include "gui/designer/frmDesigner.h"
#include "gui/designer/frmTemplate.h"
#include "gui/i18n/LanguageHelper.h"
#include "gui/i18n/frmTranslate.h"
#include "gui/main/frmHelp.h"
#include "gui/main/frmLogin.h"
#include "gui/main/frmMain.h"
#include "gui/print/frmPreview.h"
#include "gui/print/frmPrintSetting.h"
#include "gui/receipt/frmReceiptNO.h"
#include "gui/remote/frmAdminCheck.h"
#include "gui/remote/frmSqlServer.h"
#include "gui/stats/frmStatReceipt.h"
#include "gui/stats/frmStatSale.h"
#include "gui/users/frmUser.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolBar>
#include <QtTest>

#include <memory>

namespace {

QByteArray deliveredFile(const QString &name)
{
    QFile file(QStringLiteral(QUILLORA_SOURCE_DIR "/Data/Language/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The languages delivered beside the Chinese one.
const QStringList OtherLanguages = {QStringLiteral("English"), QStringLiteral("繁體中文")};

// The entries of a delivered language file, case-folded trimmed key to
// trimmed value, in file order.
QList<QPair<QString, QString>> deliveredEntries(const QString &language)
{
    // Read from a copy: the delivered file is never touched.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("x.ini"));
    QFile copy(file);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(deliveredFile(language + QStringLiteral(".ini"))) < 0)
        return {};
    copy.close();
    QList<QPair<QString, QString>> entries;
    if (const auto ini = IniFile::load(file)) {
        for (const auto &[key, value] : ini->entries(QStringLiteral("Translations")))
            entries.append({key.trimmed().toCaseFolded(), value.trimmed()});
    }
    return entries;
}

QHash<QString, QString> deliveredTexts(const QString &language)
{
    QHash<QString, QString> texts;
    for (const auto &[key, value] : deliveredEntries(language))
        if (!texts.contains(key))
            texts.insert(key, value);
    return texts;
}

// The place holders %1, %2 … of a text, sorted.
QStringList placeHolders(const QString &text)
{
    static const QRegularExpression placeHolder(QStringLiteral("%\\d+"));
    QStringList found;
    for (auto it = placeHolder.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    found.sort();
    return found;
}

// Texts the program shows in the current language that are not written as
// tx("…") in the code: roles and statuses (stored in Chinese) and the paper
// names of the designer.
const QStringList ShownStoredTexts = {Roles::PowerAdmin,
                                      Roles::PowerUser,
                                      Roles::StatusActive,
                                      Roles::StatusInactive,
                                      QStringLiteral("自定义"),
                                      QStringLiteral("A4 二等分 (210 × 148.5)"),
                                      QStringLiteral("A4 三等分 (210 × 99)"),
                                      QStringLiteral("针式 241 × 93"),
                                      QStringLiteral("针式 241 × 140"),
                                      QStringLiteral("针式 241 × 280")};

// Every literal key tx("…") in the sources, with the file it is in.
QList<QPair<QString, QString>> codeTexts()
{
    static const QRegularExpression call(QStringLiteral("\\btx\\(\"((?:[^\"\\\\]|\\\\.)*)\"\\)"));
    QList<QPair<QString, QString>> texts;
    const QString sources = QStringLiteral(QUILLORA_SOURCE_DIR "/src");
    QDirIterator it(sources, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Comments show how tx() is called; they are no texts.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            if (line.trimmed().startsWith(QStringLiteral("//")))
                continue;
            for (auto match = call.globalMatch(line); match.hasNext();)
                texts.append({match.next().captured(1), path.mid(sources.size() + 1)});
        }
    }
    return texts;
}

// Every text a user sees in window now, each with the name of its control:
// the title, labels, buttons with their tool tips, check boxes, group boxes,
// tabs, column titles, menus and tool bars, drop-down items and the special
// texts of number boxes.
QList<QPair<QString, QString>> visibleTexts(QWidget *window)
{
    QList<QPair<QString, QString>> texts{{window->objectName(), window->windowTitle()}};
    QString where;
    const auto add = [&](const QString &text) { texts.append({where, text}); };
    QSet<QAction *> seenActions;
    std::function<void(QAction *)> addAction = [&](QAction *action) {
        if (!action || action->isSeparator() || seenActions.contains(action))
            return;
        seenActions.insert(action);
        const QString menu = where;
        where = action->objectName().isEmpty() ? menu : action->objectName();
        add(action->text());
        add(action->toolTip());
        if (QMenu *menu = action->menu())
            for (QAction *item : menu->actions())
                addAction(item);
        where = menu;
    };
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // Other windows parented to this one are walked on their own.
        if (widget->isWindow() && !qobject_cast<QMenu *>(widget))
            continue;
        where = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                               : widget->objectName();
        add(widget->toolTip());
        if (auto *label = qobject_cast<QLabel *>(widget))
            add(label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            add(button->text());
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            add(group->title());
        else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i));
        } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                add(combo->itemText(i));
        } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget))
            add(spin->specialValueText());
        else if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
            if (QAbstractItemModel *model = view->model())
                for (int column = 0; column < model->columnCount(); ++column)
                    add(model->headerData(column, Qt::Horizontal).toString());
        }
        for (QAction *action : widget->actions())
            addAction(action);
    }
    return texts;
}

// Every window the program has so far, built the way the program builds it.
std::vector<std::unique_ptr<QWidget>> allWindows()
{
    std::vector<std::unique_ptr<QWidget>> windows;
    windows.push_back(std::make_unique<TfrmLogin>());
    auto main = std::make_unique<TfrmMain>();
    windows.push_back(std::make_unique<TfrmReceiptNO>(main.get()));
    windows.push_back(std::make_unique<TfrmRemark>(main.get()));
    windows.push_back(std::make_unique<TfrmProductUnit>(main.get()));
    windows.push_back(std::make_unique<TfrmPayType>(main.get()));
    windows.push_back(std::make_unique<TfrmAccountant>(main.get()));
    windows.push_back(std::make_unique<TfrmPayee>(main.get()));
    windows.push_back(std::make_unique<TfrmProduct>(main.get()));
    windows.push_back(std::make_unique<TfrmPayUnit>(main.get()));
    windows.push_back(std::make_unique<TfrmUser>(main.get()));
    windows.push_back(std::make_unique<TfrmPrintSetting>(main.get()));
    windows.push_back(std::make_unique<TfrmDatabaseBackup>(main.get()));
    windows.push_back(std::make_unique<TfrmDatabaseRestore>(main.get()));
    windows.push_back(std::make_unique<TfrmTemplate>(main.get()));
    auto *document = new TemplateDocument(main.get());
    document->open(QStringLiteral("new.fr3"));
    windows.push_back(std::make_unique<TfrmDesigner>(document, main.get()));
    windows.push_back(std::make_unique<TextEditDialog>(QString(), main.get()));
    windows.push_back(std::make_unique<TfrmStatReceipt>(main.get()));
    windows.push_back(std::make_unique<TfrmStatSale>(main.get()));
    windows.push_back(std::make_unique<TfrmHelp>(main.get()));
    static const PreparedPrint print =
        PrintJob::prepareDesigned(deliveredFile(QStringLiteral("../Template/三等分（固定行数）.fr3")), QString())
            .value_or(PreparedPrint());
    windows.push_back(std::make_unique<TfrmPreview>(print, main.get()));
    windows.push_back(std::make_unique<TfrmTranslate>(main.get()));
    windows.push_back(std::make_unique<TfrmSqlServer>(main.get()));
    windows.push_back(std::make_unique<TfrmAdminCheck>(main.get()));
    windows.push_back(std::move(main));
    return windows;
}

// A text with a line break or "=" can never have an entry of its own.
bool canHaveEntry(const QString &text)
{
    return !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('='));
}

bool hasChinese(const QString &text)
{
    static const QRegularExpression han(QStringLiteral("[\\x{3400}-\\x{9FFF}]"));
    return text.contains(han);
}

} // namespace

class TestLanguageFiles : public QObject
{
    Q_OBJECT

private slots:
    void everyTextHasAnEntry_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Chinese") << QStringLiteral("简体中文");
        QTest::newRow("English") << QStringLiteral("English");
        QTest::newRow("Traditional Chinese") << QStringLiteral("繁體中文");
    }

    void everyTextHasAnEntry()
    {
        QFETCH(QString, language);
        TempProgram program;
        const QString file = QStringLiteral("Data/Language/") + language + QStringLiteral(".ini");
        program.writeFile(file, deliveredFile(language + QStringLiteral(".ini")));
        program.writeFile(QStringLiteral("Data/Language/简体中文.ini"), deliveredFile(QStringLiteral("简体中文.ini")));
        const auto ini = IniFile::load(program.path(file));
        QVERIFY(ini);
        QSet<QString> keys;
        for (const auto &entry : ini->entries(QStringLiteral("Translations")))
            keys.insert(entry.first.trimmed().toCaseFolded());

        // The language menu lists the language names themselves; they must
        // have no entry, or clicking one would store the translated name.
        const QStringList languageNames = GetLanguageList();
        for (const QString &name : languageNames)
            QVERIFY2(!keys.contains(name.toCaseFolded()), qPrintable(name));

        setCurrentLanguage(QStringLiteral("none"));
        program.writeFile(QStringLiteral("Data/Config.ini"), "[Main]\nCurrentLanguage=none\n");
        for (const auto &window : allWindows()) {
            for (const QString &text : translatableTexts(window.get())) {
                if (!hasChinese(text) || !canHaveEntry(text) || languageNames.contains(text))
                    continue;
                QVERIFY2(keys.contains(text.trimmed().toCaseFolded()),
                         qPrintable(window->objectName() + QStringLiteral(": ") + text));
            }
        }
    }

    // Every key of the Chinese file is in every other delivered file, with
    // a value that keeps the place holders of its key.
    void everyLanguageHasEveryKey_data()
    {
        QTest::addColumn<QString>("language");
        for (const QString &language : OtherLanguages)
            QTest::newRow(qPrintable(language)) << language;
    }

    void everyLanguageHasEveryKey()
    {
        QFETCH(QString, language);
        const QByteArray content = deliveredFile(language + QStringLiteral(".ini"));
        QVERIFY2(content.startsWith("[Translations]\n"), qPrintable(language));
        QVERIFY2(QString::fromUtf8(content).toUtf8() == content, "not UTF-8");
        const QList<QPair<QString, QString>> chinese = deliveredEntries(QStringLiteral("简体中文"));
        QVERIFY(chinese.size() > 300);
        const QHash<QString, QString> texts = deliveredTexts(language);
        for (const auto &[key, value] : chinese) {
            QVERIFY2(texts.contains(key), qPrintable(language + QStringLiteral(".ini lacks ") + key));
            const QString custom = texts.value(key);
            QVERIFY2(!custom.isEmpty(), qPrintable(language + QStringLiteral(".ini: no text for ") + key));
            QVERIFY2(placeHolders(custom) == placeHolders(key),
                     qPrintable(language + QStringLiteral(".ini: ") + key + QStringLiteral(" = ") + custom));
        }
    }

    // Every text the code looks up, tx("…"), and every stored text it shows
    // translated is a key of the Chinese file (and so of every language).
    void everyCodeTextHasAnEntry()
    {
        const QHash<QString, QString> chinese = deliveredTexts(QStringLiteral("简体中文"));
        const QList<QPair<QString, QString>> texts = codeTexts();
        QVERIFY(texts.size() > 150);
        for (const auto &[text, file] : texts) {
            const QString where = file + QStringLiteral(": ") + text;
            QVERIFY2(canHaveEntry(text) && !text.contains(QLatin1Char('\\')) && text == text.trimmed(),
                     qPrintable(where));
            QVERIFY2(chinese.contains(text.toCaseFolded()), qPrintable(where));
        }
        for (const QString &text : ShownStoredTexts)
            QVERIFY2(chinese.contains(text.toCaseFolded()), qPrintable(text));
    }

    // In every delivered language, no text of a window (after it is shown,
    // when the code has written its own texts) stays as it is where the
    // language file has another text for it. Texts with line breaks are
    // looked up line by line.
    void noTextStaysUntranslated_data()
    {
        QTest::addColumn<QString>("language");
        for (const QString &language : OtherLanguages)
            QTest::newRow(qPrintable(language)) << language;
    }

    void noTextStaysUntranslated()
    {
        QFETCH(QString, language);
        TempProgram program;
        RecordingPrompter prompts;
        const QString file = QStringLiteral("Data/Language/") + language + QStringLiteral(".ini");
        program.writeFile(file, deliveredFile(language + QStringLiteral(".ini")));
        program.writeFile(QStringLiteral("Data/Config.ini"), "[Main]\nCurrentLanguage=" + language.toUtf8() + "\n");
        setCurrentLanguage(language);
        Session::CurrentUserName = QStringLiteral("admin");
        Session::CurrentRealName = QStringLiteral("王五");
        Session::CurrentUserPower = Roles::PowerAdmin;
        const QHash<QString, QString> texts = deliveredTexts(language);
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        // Texts with values in them: the key with each place holder standing
        // for any text.
        QList<QPair<QRegularExpression, QString>> patterns;
        for (const auto &[key, value] : deliveredEntries(QStringLiteral("简体中文"))) {
            if (placeHolders(key).isEmpty() || texts.value(key) == key)
                continue;
            QString pattern = QRegularExpression::escape(key);
            pattern.replace(QRegularExpression(QStringLiteral("%\\d+")), QStringLiteral(".*"));
            patterns.append({QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                                QRegularExpression::CaseInsensitiveOption),
                             key});
        }

        const auto windows = allWindows();
        for (const auto &window : windows) {
            window->show();
            QCoreApplication::processEvents();
            for (const auto &[control, text] : visibleTexts(window.get())) {
                for (const QString &line : text.split(lineBreak)) {
                    const QString where =
                        window->objectName() + QLatin1Char('/') + control + QStringLiteral(": ") + line;
                    const QString key = line.trimmed().toCaseFolded();
                    QVERIFY2(key.isEmpty() || !texts.contains(key) || texts.value(key) == line.trimmed(),
                             qPrintable(where));
                    for (const auto &[pattern, patternKey] : patterns)
                        QVERIFY2(!pattern.match(line.trimmed()).hasMatch(),
                                 qPrintable(where + QStringLiteral(" ~ ") + patternKey));
                }
            }
            window->hide();
        }
        setCurrentLanguage(QString());
    }

    // A language chosen from the menu is stored; after a restart the main
    // window shows its menus and the texts its code writes in it.
    void chosenLanguageShowsAfterRestart()
    {
        TempProgram program;
        RecordingPrompter prompts;
        for (const QString &name : {QStringLiteral("简体中文"), QStringLiteral("English")})
            program.writeFile(QStringLiteral("Data/Language/") + name + QStringLiteral(".ini"),
                              deliveredFile(name + QStringLiteral(".ini")));
        program.writeFile(QStringLiteral("Data/Config.ini"), "[Main]\nCurrentLanguage=简体中文\n");
        Session::CurrentUserName = QStringLiteral("admin");
        Session::CurrentRealName = QStringLiteral("王五");
        Session::CurrentUserPower = Roles::PowerAdmin;
        {
            TfrmMain window;
            window.show();
            auto *system = child<QMenu>(window, "mnSystem");
            QCOMPARE(system->title(), QStringLiteral("系统功能(&S)"));
            QAction *english = nullptr;
            for (QAction *item : child<QMenu>(window, "mniLanguage")->actions())
                english = item->text() == QStringLiteral("English") ? item : english;
            QVERIFY(english);
            english->trigger();
            // Said in the language of this run, which lasts until the restart.
            QCOMPARE(prompts.texts(), QStringList{QStringLiteral("设置成功，重启软件后生效！")});
            QCOMPARE(currentLanguage(), QStringLiteral("简体中文"));
            QCOMPARE(system->title(), QStringLiteral("系统功能(&S)"));
        }
        TfrmMain restarted;
        restarted.show();
        QCOMPARE(currentLanguage(), QStringLiteral("English"));
        QCOMPARE(child<QMenu>(restarted, "mnSystem")->title(), QStringLiteral("&System"));
        QCOMPARE(child<QLabel>(restarted, "statUser")->text(), QStringLiteral("Current user: 王五 [ Administrator ]"));
        auto *pages = child<QTabWidget>(restarted, "pgc1");
        QVERIFY(pages->tabText(1).startsWith(QStringLiteral("【Receipts: ")));
        setCurrentLanguage(QString());
    }

    void englishLeavesNoChineseText()
    {
        TempProgram program;
        program.writeFile(QStringLiteral("Data/Language/English.ini"), deliveredFile(QStringLiteral("English.ini")));
        program.writeFile(QStringLiteral("Data/Config.ini"), "[Main]\nCurrentLanguage=English\n");
        setCurrentLanguage(QStringLiteral("English"));
        for (const auto &window : allWindows()) {
            for (const QString &text : translatableTexts(window.get()))
                if (text != QStringLiteral("English") && canHaveEntry(text))
                    QVERIFY2(!hasChinese(text), qPrintable(window->objectName() + QStringLiteral(": ") + text));
        }
    }

    void chineseFileMapsEveryTextToItself()
    {
        TempProgram program;
        program.writeFile(QStringLiteral("Data/Language/x.ini"), deliveredFile(QStringLiteral("简体中文.ini")));
        const auto ini = IniFile::load(program.path(QStringLiteral("Data/Language/x.ini")));
        QVERIFY(ini);
        const auto entries = ini->entries(QStringLiteral("Translations"));
        QVERIFY(!entries.empty());
        for (const auto &entry : entries)
            QCOMPARE(entry.second.trimmed(), entry.first.trimmed());
    }
};

QTEST_MAIN(TestLanguageFiles)
#include "core/i18n/UiText.h"
#include "tst_language_files.moc"
