#include "gui/widgets/Skin.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPalette>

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

// The skin's own colours for everything the style sheet leaves to the
// palette: dark text on its light surfaces, whatever the desktop's palette
// (a dark desktop would otherwise put light text on the skin's light grey).
QPalette skinPalette()
{
    const QColor text(0x1c, 0x28, 0x33);
    const QColor dimmed(0x7a, 0x88, 0x96);
    QPalette palette(QColor(0xdd, 0xe5, 0xee), QColor(0xee, 0xf2, 0xf7));
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        palette.setColor(group, QPalette::Window, QColor(0xee, 0xf2, 0xf7));
        palette.setColor(group, QPalette::WindowText, disabled ? dimmed : text);
        palette.setColor(group, QPalette::Base, disabled ? QColor(0xe4, 0xe9, 0xef) : Qt::white);
        palette.setColor(group, QPalette::AlternateBase, QColor(0xf4, 0xf7, 0xfa));
        palette.setColor(group, QPalette::Text, disabled ? dimmed : text);
        palette.setColor(group, QPalette::Button, QColor(0xdd, 0xe5, 0xee));
        palette.setColor(group, QPalette::ButtonText, disabled ? dimmed : text);
        palette.setColor(group, QPalette::BrightText, Qt::white);
        palette.setColor(group, QPalette::Highlight, QColor(0x3f, 0x6f, 0x9f));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::ToolTipBase, QColor(0xff, 0xff, 0xe1));
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::PlaceholderText, dimmed);
        palette.setColor(group, QPalette::Link, QColor(0x2f, 0x5f, 0x9f));
    }
    return palette;
}

// The desktop's palette, kept while the skin's is laid over it.
QPalette &desktopPalette()
{
    static QPalette palette;
    return palette;
}
} // namespace

namespace Skin {

void setActive(bool active)
{
    if (active && !g_active)
        desktopPalette() = QApplication::palette();
    if (active != g_active)
        QApplication::setPalette(active ? skinPalette() : desktopPalette());
    g_active = active;
    qApp->setStyleSheet(active ? skinStyleSheet() : QString());
}

bool isActive() { return g_active; }

void keepReadableWhenDisabled(QLineEdit *edit)
{
    // The palette of the moment (the skin's or the desktop's, light or
    // dark), its normal text on its normal field colour.
    edit->setStyleSheet(
        QStringLiteral("QLineEdit:disabled { color: palette(text); background-color: palette(base); }"));
}

} // namespace Skin
