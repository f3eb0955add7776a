// Linked into every test program: one started by hand without a display
// runs on Qt's offscreen platform instead of aborting. Runs before main(),
// so before any QApplication exists; a platform given is left alone.
#include <QByteArray>
#include <QtGlobal>

namespace {

void offscreenWithoutDisplay()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(offscreenWithoutDisplay)
