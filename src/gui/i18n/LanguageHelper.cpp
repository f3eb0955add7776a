/*
 * Walks a window's widgets and passes each of their texts through one lookup function, writing
 * back a result only when it differs. TranslateForm uses a Translator of the current language file
 * as that function. translatableTexts uses one that records each non-blank text and returns it
 * unchanged, so both see the same texts in the same order. FormTranslator does the walk and
 * remembers the actions and models it has seen, because one action or grid model can be reached
 * from several widgets. GetLanguageList lists the language files by name.
 */
#include "gui/i18n/LanguageHelper.h"

#include "core/base/AppPaths.h"
#include "core/i18n/Translator.h"
#include "core/i18n/UiText.h"
#include "core/users/Session.h"
#include "gui/widgets/ShortcutTips.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

#include <functional>

namespace {

// Used both to filter the folder and to cut from each name; the filter is case-sensitive, so a
// file ending in ".INI" is not listed.
const QString LanguageSuffix = QStringLiteral(".ini");

// Widgets and actions can opt out with the dynamic property translate=false
// (message lines whose texts are written by code).
bool wantsTranslation(const QObject *object)
{
    const QVariant flag = object->property("translate");
    // A widget or action without the property is translated; only a value that converts to false
    // opts out.
    return !flag.isValid() || flag.toBool();
}

// A tool tip that names keys ("保存 (Ctrl+S)") is made of texts translated
// already (ShortcutTips); it is no text of its own.
bool namesItsKeys(const QAbstractButton *button)
{
    const auto *tool = qobject_cast<const QToolButton *>(button);
    // A tool button that shows an action carries the flag on that action, so the flag is read
    // there.
    const QObject *owner = tool && tool->defaultAction() ? static_cast<const QObject *>(tool->defaultAction()) : button;
    return owner->property(ShortcutTips::KeysInToolTip).toBool();
}

using TextLookup = std::function<QString(const QString &)>;

template <typename Get, typename Set>
void translateText(const TextLookup &translator, Get get, Set set)
{
    const QString text = get();
    const QString translated = translator(text);
    // Unchanged texts are never set back, so the collecting lookup of translatableTexts leaves the
    // window as it was.
    if (translated != text)
        set(translated);
}

class FormTranslator
{
public:
    explicit FormTranslator(TextLookup translator)
        : m_translator(std::move(translator))
    {
    }

    void translateWidget(QWidget *widget)
    {
        if (!wantsTranslation(widget))
            return;
        // A menu's own title is its menuAction. A menu bar's actions are the menuActions of its
        // menus, which the walk may also reach as child widgets, so m_actions keeps each of them
        // to one lookup.
        if (qobject_cast<QMenu *>(widget) || qobject_cast<QMenuBar *>(widget)) {
            if (auto *menu = qobject_cast<QMenu *>(widget))
                translateAction(menu->menuAction());
            const QList<QAction *> actions = widget->actions();
            for (QAction *action : actions)
                translateAction(action);
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            // A label that shows a picture is skipped.
            if (label->pixmap().isNull())
                translateText(
                    m_translator, [=] { return label->text(); }, [=](const QString &t) { label->setText(t); });
        } else if (qobject_cast<QPushButton *>(widget) || qobject_cast<QToolButton *>(widget)) {
            auto *button = static_cast<QAbstractButton *>(widget);
            translateText(
                m_translator, [=] { return button->text(); }, [=](const QString &t) { button->setText(t); });
            // Push and tool buttons also get their tool tips looked up, while check boxes and
            // radio buttons below get only their text.
            if (!namesItsKeys(button))
                translateText(
                    m_translator, [=] { return button->toolTip(); }, [=](const QString &t) { button->setToolTip(t); });
        } else if (qobject_cast<QCheckBox *>(widget) || qobject_cast<QRadioButton *>(widget)) {
            auto *button = static_cast<QAbstractButton *>(widget);
            translateText(
                m_translator, [=] { return button->text(); }, [=](const QString &t) { button->setText(t); });
        } else if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
            // Only the column titles of a grid are looked up; cell contents are left alone.
            translateColumnTitles(view);
        } else if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                translateText(
                    m_translator, [=] { return tabs->tabText(i); }, [=](const QString &t) { tabs->setTabText(i, t); });
        } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
            translateText(
                m_translator, [=] { return group->title(); }, [=](const QString &t) { group->setTitle(t); });
        }
    }

    // Every descendant, except other windows parented to this one (they
    // translate themselves when created); menus are windows too but belong
    // to this one.
    void translateChildren(QWidget *parent)
    {
        // Takes direct children only and recurses per child. Skipping a window skips everything
        // inside it, while a widget that opts out is skipped alone and its children are still
        // walked.
        const QList<QWidget *> children = parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *child : children) {
            if (child->isWindow() && !qobject_cast<QMenu *>(child))
                continue;
            translateWidget(child);
            translateChildren(child);
        }
    }

private:
    void translateAction(QAction *action)
    {
        // An action can sit in several menus; it is looked up only once.
        if (!action || action->isSeparator() || m_actions.contains(action) || !wantsTranslation(action))
            return;
        m_actions.insert(action);
        translateText(
            m_translator, [=] { return action->text(); }, [=](const QString &t) { action->setText(t); });
    }

    void translateColumnTitles(QAbstractItemView *view)
    {
        // Header views share their grid's model, and list views (combo box
        // pop-ups among them) have no column titles.
        QAbstractItemModel *model = view->model();
        // Each model is looked up once, even when several views share it.
        if (!model || qobject_cast<QHeaderView *>(view) || qobject_cast<QListView *>(view) || m_models.contains(model))
            return;
        m_models.insert(model);
        for (int column = 0; column < model->columnCount(); ++column)
            translateText(
                m_translator, [=] { return model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(); },
                [=](const QString &t) { model->setHeaderData(column, Qt::Horizontal, t, Qt::DisplayRole); });
    }

    // These sets last for one walk, so the next TranslateForm on the same window looks everything
    // up again.
    TextLookup m_translator;
    QSet<QAction *> m_actions;
    QSet<QAbstractItemModel *> m_models;
};

} // namespace

QStringList GetLanguageList()
{
    const QDir folder(AppPaths::languageDir());
    QStringList names =
        folder.entryList({QLatin1Char('*') + LanguageSuffix}, QDir::Files | QDir::CaseSensitive, QDir::Name);
    for (QString &name : names)
        name.chop(LanguageSuffix.size());
    return names;
}

namespace {
void translateWindow(QWidget *window, const TextLookup &translator)
{
    // The title is looked up before any child, which makes it the first entry of
    // translatableTexts.
    if (wantsTranslation(window))
        translateText(
            translator, [=] { return window->windowTitle(); }, [=](const QString &t) { window->setWindowTitle(t); });
    FormTranslator form(translator);
    form.translateChildren(window);
}
} // namespace

void TranslateForm(QWidget *window)
{
    if (!window)
        return;
    // A Translator for the language stored now, built again on every call; the lambda uses it for
    // this call only.
    const Translator translator(languageFilePath(currentLanguage()));
    translateWindow(window, [&translator](const QString &text) { return translator.translate(text); });
}

QStringList translatableTexts(QWidget *window)
{
    QStringList texts;
    if (!window)
        return texts;
    translateWindow(window, [&texts](const QString &text) {
        // Blank texts are left out and duplicates are kept. Returning the text unchanged means
        // nothing is written back to the window.
        if (!text.trimmed().isEmpty())
            texts << text;
        return text;
    });
    return texts;
}
