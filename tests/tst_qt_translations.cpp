// Qt's own texts in the program's language: which of Qt's translations
// belongs to which language file, and that installing them reaches Qt's
// dialogs.
#include "core/i18n/QtTranslations.h"
#include "core/i18n/UiText.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QtTest>

namespace {

// Title of Qt's own print dialog; with no Qt translation installed, translate returns the source
// text "Print".
QString printDialogTitle() { return QCoreApplication::translate("QPrintDialog", "Print"); }

// True when Qt's base translation for the locale lies in Qt's translations folder; the install
// test is skipped without both.
bool qtTranslationsInstalled(const QString &locale)
{
    return QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_") + locale
                             + QStringLiteral(".qm"));
}

} // namespace

class TestQtTranslations : public QObject
{
    Q_OBJECT

private slots:
    void localeOfEachLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("locale");
        // Language names as the program shows them map to Qt locale names; both spellings of the
        // traditional Chinese name give zh_TW, and blanks around a name are ignored.
        QTest::newRow("simplified Chinese") << "简体中文"
                                            << "zh_CN";
        QTest::newRow("traditional Chinese") << "繁體中文"
                                             << "zh_TW";
        QTest::newRow("traditional Chinese, simplified spelling") << "繁体中文"
                                                                  << "zh_TW";
        QTest::newRow("blanks around") << " 简体中文 "
                                       << "zh_CN";
        // An empty locale means no Qt translation is loaded: English keeps Qt's built-in texts, a
        // custom language has none.
        QTest::newRow("English keeps Qt's texts") << "English"
                                                  << "";
        QTest::newRow("a language Qt has no texts for") << "自定义"
                                                        << "";
        QTest::newRow("none") << ""
                              << "";
    }
    void localeOfEachLanguage()
    {
        QFETCH(QString, language);
        QTEST(qtTranslationLocale(language), "locale");
    }

    void installsAndReplacesQtsTexts()
    {
        if (!qtTranslationsInstalled(QStringLiteral("zh_CN")) || !qtTranslationsInstalled(QStringLiteral("zh_TW")))
            QSKIP("Qt's translations (qt6-translations-l10n) are not installed");
        QCOMPARE(printDialogTitle(), QStringLiteral("Print"));
        // Returns true once a Qt translation is loaded, and the title switches to the simplified
        // Chinese text.
        QVERIFY(installQtTranslations(QStringLiteral("简体中文")));
        QCOMPARE(printDialogTitle(), QStringLiteral("打印"));
        // Another language replaces the first, English removes them.
        QVERIFY(installQtTranslations(QStringLiteral("繁體中文")));
        QVERIFY(printDialogTitle() != QStringLiteral("Print"));
        QVERIFY(printDialogTitle() != QStringLiteral("打印"));
        // English loads nothing and returns false, and the translation installed before is
        // removed.
        QVERIFY(!installQtTranslations(QStringLiteral("English")));
        QCOMPARE(printDialogTitle(), QStringLiteral("Print"));
    }

    // Every part of Qt that formats or names things (the calendar of a date
    // field, the file dialogs' type column) follows the program's language,
    // whatever the system's locale.
    void localeFollowsTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("january");
        QTest::newRow("simplified Chinese") << "简体中文"
                                            << "zh_CN"
                                            << "一月";
        QTest::newRow("traditional Chinese") << "繁體中文"
                                             << "zh_TW"
                                             << "1月";
        QTest::newRow("English") << "English"
                                 << "en_US"
                                 << "January";
        // A custom language leaves the locale to the system, so its expected values are read from
        // QLocale::system at run time.
        QTest::newRow("a language of the user's own keeps the system's")
            << "自定义" << QLocale::system().name() << QLocale::system().standaloneMonthName(1);
    }
    void localeFollowsTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, locale);
        QFETCH(QString, january);
        // Another language first, so the one under test must replace it.
        useLanguage(language == QLatin1String("English") ? QStringLiteral("简体中文") : QStringLiteral("English"));
        useLanguage(language);
        QCOMPARE(currentLanguage(), language);
        QCOMPARE(QLocale().name(), locale);
        QCOMPARE(QLocale().standaloneMonthName(1), january);
        // Default locale and Qt translations are put back so later tests start from the system
        // locale and English texts.
        QLocale::setDefault(QLocale::system());
        installQtTranslations(QStringLiteral("English"));
    }

    void missingTranslationsKeepEnglish()
    {
        QTemporaryDir empty;
        // The second argument is the folder to load from; an empty folder yields false and Qt's
        // English texts stay.
        QVERIFY(!installQtTranslations(QStringLiteral("简体中文"), empty.path()));
        QCOMPARE(printDialogTitle(), QStringLiteral("Print"));
    }
};

QTEST_GUILESS_MAIN(TestQtTranslations)
#include "tst_qt_translations.moc"
