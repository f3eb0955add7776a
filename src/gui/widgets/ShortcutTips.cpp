#include "gui/widgets/ShortcutTips.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>
#include <QRegularExpression>
#include <QWidget>

namespace {

// The text without its mnemonic marks: "打印选中收据(&P)" gives "打印选中收据".
QString plainText(QString text)
{
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)$"));
    text.remove(mnemonic);
    return text.remove(QLatin1Char('&'));
}

QString withKeys(const QString &text, const QKeySequence &keys)
{
    return plainText(text) + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + QLatin1Char(')');
}

} // namespace

namespace ShortcutTips {

void setShortcut(QAbstractButton *button, const QKeySequence &keys) { button->setShortcut(keys); }

void showInToolTips(QWidget *window)
{
    for (QAction *action : window->findChildren<QAction *>()) {
        if (action->shortcut().isEmpty())
            continue;
        action->setToolTip(withKeys(action->text(), action->shortcut()));
        action->setProperty(KeysInToolTip, true);
    }
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        const QKeySequence keys = button->shortcut();
        // A mnemonic is no key of the button's own.
        if (keys.isEmpty() || button->text().contains(QLatin1Char('&')))
            continue;
        // A hint the button has already stays, the keys below it.
        const QString hint = button->toolTip();
        const QString tip = withKeys(button->text(), keys);
        button->setToolTip(hint.isEmpty() ? tip : hint + QLatin1Char('\n') + tip);
        button->setProperty(KeysInToolTip, true);
    }
}

} // namespace ShortcutTips
