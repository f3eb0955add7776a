/*
 * Keeps one process-wide flag for the skin and applies or clears the application style sheet read
 * from the skin.qss resource to match it.
 */
#include "app/Skin.h"

#include <QApplication>
#include <QFile>

namespace {
bool g_active = false;

QString skinStyleSheet()
{
    QFile file(QStringLiteral(":/app/skin.qss"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

namespace Skin {

void setActive(bool active)
{
    g_active = active;
    qApp->setStyleSheet(active ? skinStyleSheet() : QString());
}

bool isActive() { return g_active; }

} // namespace Skin
