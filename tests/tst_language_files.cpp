// The delivered language files cover every translatable text of the
// windows, and English really replaces them.
#include "app/frmLogin.h"
#include "app/frmMain.h"
#include "basedata/frmNameList.h"
#include "basedata/frmPayUnit.h"
#include "basedata/frmProduct.h"
#include "data/IniFile.h"
#include "i18n/LanguageHelper.h"
#include "i18n/frmTranslate.h"
#include "print/designer/TemplateDocument.h"
#include "print/designer/TextEditDialog.h"
#include "print/designer/frmDesigner.h"
#include "print/frmPrintSetting.h"
#include "print/frmTemplate.h"
#include "receipt/frmReceiptNO.h"
#include "remote/frmSqlServer.h"
#include "users/frmDatabaseBackup.h"
#include "users/frmDatabaseRestore.h"
#include "stats/frmStatReceipt.h"
#include "stats/frmStatSale.h"
#include "users/frmUser.h"
#include "support/TestSupport.h"
#include "users/Session.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

namespace {

QByteArray deliveredFile(const QString &name)
{
    QFile file(QStringLiteral(QUILLORA_SOURCE_DIR "/Data/Language/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
    windows.push_back(std::make_unique<TfrmTranslate>(main.get()));
    windows.push_back(std::make_unique<TfrmSqlServer>(main.get()));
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

        Session::CurrentLanguage = QStringLiteral("none");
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

    void englishLeavesNoChineseText()
    {
        TempProgram program;
        program.writeFile(QStringLiteral("Data/Language/English.ini"), deliveredFile(QStringLiteral("English.ini")));
        program.writeFile(QStringLiteral("Data/Config.ini"), "[Main]\nCurrentLanguage=English\n");
        Session::CurrentLanguage = QStringLiteral("English");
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
#include "tst_language_files.moc"
