#include "gui/widgets/Skin.h"

#include <QApplication>
#include <QFile>

// The style sheet lives in the window library's resources, which a static
// library has to register by hand (and outside any namespace).
static bool registerResources()
{
    Q_INIT_RESOURCE(skin);
    return true;
}

namespace {
bool g_active = false;

QString skinStyleSheet()
{
    static const bool registered = registerResources();
    Q_UNUSED(registered);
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
