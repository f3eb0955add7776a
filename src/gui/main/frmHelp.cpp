/*
 * Builds the modeless usage-notes dialog: the role rules and the data folder as two plain-text
 * labels stacked in a vertical layout with a stretch below. A left-button release closes it
 * wherever it lands, through mouseReleaseEvent on the dialog itself and through eventFilter on
 * either label.
 */
#include "gui/main/frmHelp.h"

#include "core/base/AppPaths.h"
#include "core/i18n/UiText.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

TfrmHelp::TfrmHelp(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(tx("使用说明"));
    setModal(false);
    resize(420, 260);

    // Looked up line by line: a text with line breaks has no entry of its own.
    const QString indent = QStringLiteral("   ");
    // Padding spaces stay outside tx so every lookup key is one bare line; the empty QString makes
    // a blank line between the two roles.
    const QStringList help = {tx("1、普通用户"),
                              QStringLiteral("     ") + tx("只能添加收据，不能修改和删除"),
                              QString(),
                              tx("2、管理员用户"),
                              indent + tx("（1）拥有管理用户帐号的权限"),
                              indent + tx("（2）可以进行还原数据库操作") + QStringLiteral("  "),
                              indent + tx("（3）可以添加、修改、删除收据")};
    lblHelp = new QLabel(help.join(QStringLiteral("\r\n")), this);
    lblHelp->setObjectName(QStringLiteral("lblHelp"));
    lblHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text, so no line of a translation is taken as markup.
    lblHelp->setTextFormat(Qt::PlainText);
    lblHelp->installEventFilter(this);

    // Where the receipts and settings are, wherever this run keeps them.
    lblDataDir = new QLabel(tx("数据目录：%1").arg(QDir::toNativeSeparators(AppPaths::dataDir())), this);
    lblDataDir->setObjectName(QStringLiteral("lblDataDir"));
    // Written in the current language already, with a path in it.
    lblDataDir->setProperty("translate", false);
    lblDataDir->setTextFormat(Qt::PlainText);
    lblDataDir->setWordWrap(true);
    lblDataDir->installEventFilter(this);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(16, 16, 16, 16);
    page->addWidget(lblHelp);
    page->addSpacing(12);
    page->addWidget(lblDataDir);
    page->addStretch(1);
}

void TfrmHelp::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        close();
    else
        QDialog::mouseReleaseEvent(event);
}

bool TfrmHelp::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on one of the two labels closes; every other event goes on to the
    // base filter.
    if ((watched == lblHelp || watched == lblDataDir) && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        close();
        // Consumed, so the label does nothing more with the release.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
