/*
 * Shows the Prompter messages as modal QMessageBox dialogs parented to the active window. Each
 * text has its CR line breaks turned into LF by displayText first. The dialog title follows the
 * message kind and is translated. messageWithDetails may show one box twice, and the confirming
 * and saving questions turn the button pressed into a bool or a SaveAnswer.
 */
#include "gui/widgets/DialogPrompter.h"

#include "core/i18n/UiText.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The error reports and other texts use "\r" as their line break.
QString displayText(const QString &text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // CR LF is replaced first: "a\r\nb" becomes "a\nb", where the reverse order would give
    // "a\n\nb".
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

} // namespace

void DialogPrompter::message(MessageKind kind, const QString &text)
{
    QWidget *parent = QApplication::activeWindow();
    const QString shown = displayText(text);
    switch (kind) {
    case MessageKind::Info:
        QMessageBox::information(parent, tx("完成"), shown);
        break;
    case MessageKind::Error:
        QMessageBox::critical(parent, tx("错误"), shown);
        break;
    case MessageKind::Tip:
        QMessageBox::information(parent, tx("提示"), shown);
        break;
    case MessageKind::Plain: {
        // Plain messages have no icon and use the application name as their title.
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), shown, QMessageBox::Ok, parent);
        box.exec();
        break;
    }
    }
}

void DialogPrompter::messageWithDetails(MessageKind kind, const QString &text, const QString &details)
{
    const bool error = kind == MessageKind::Error;
    QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Information,
                    error                       ? tx("错误")
                    : kind == MessageKind::Info ? tx("完成")
                                                : tx("提示"),
                    displayText(text), QMessageBox::Ok, QApplication::activeWindow());
    // Clicking this button also ends exec, just as Ok does, so clickedButton tells which was used.
    QPushButton *more = box.addButton(tx("详细信息"), QMessageBox::ActionRole);
    // Enter closes the box instead of opening the details.
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    if (box.clickedButton() != more)
        return;
    // The same box again, the server's or system's own words under the text.
    box.removeButton(more);
    box.setInformativeText(displayText(details));
    box.exec();
}

bool DialogPrompter::confirm(const QString &text)
{
    return QMessageBox::question(QApplication::activeWindow(), tx("确认"), displayText(text),
                                 QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

bool DialogPrompter::confirmDefaultNo(const QString &text)
{
    // No is the default, so pressing Enter answers No.
    return QMessageBox::question(QApplication::activeWindow(), tx("确认"), displayText(text),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

SaveAnswer DialogPrompter::askSave(const QString &text)
{
    const auto button =
        QMessageBox::question(QApplication::activeWindow(), tx("确认"), displayText(text),
                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    // Any button other than Save or Discard counts as Cancel.
    return button == QMessageBox::Save      ? SaveAnswer::Save
           : button == QMessageBox::Discard ? SaveAnswer::Discard
                                            : SaveAnswer::Cancel;
}
