#include "gui/widgets/WindowPlacement.h"

#include "core/settings/IniHelper.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

const QString Section = QStringLiteral("WindowSize");
// Set on a window once its remembered size has been applied.
const char *const PlacedProperty = "quilloraPlaced";
// The frame a window manager puts around a window not yet shown: title bar
// and borders.
const QMargins UnknownFrame(8, 32, 8, 8);

// The program's own windows carry the names they are known by ("frmMain",
// "frxdsgnr1"); Qt's dialogs and the frameless login screen are left alone.
bool isProgramWindow(const QObject *object)
{
    const auto *widget = qobject_cast<const QWidget *>(object);
    if (!widget || !widget->isWindow() || (widget->windowFlags() & Qt::FramelessWindowHint))
        return false;
    if (!qobject_cast<const QDialog *>(widget) && !qobject_cast<const QMainWindow *>(widget))
        return false;
    const QString name = widget->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_")) && !name.startsWith(QLatin1Char('Q'));
}

bool isResizable(const QWidget *window) { return window->minimumSize() != window->maximumSize(); }

QSize rememberedSize(const QWidget *window)
{
    const QStringList parts = IniReadString(Section, window->objectName(), QString()).split(QLatin1Char(','));
    if (parts.size() != 2)
        return QSize();
    const QSize size(parts.at(0).toInt(), parts.at(1).toInt());
    return size.isValid() && !size.isEmpty() ? size : QSize();
}

void rememberSize(const QWidget *window)
{
    if (!isResizable(window)
        || window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    const QString size = QStringLiteral("%1,%2").arg(window->width()).arg(window->height());
    if (IniReadString(Section, window->objectName(), QString()) != size)
        IniWriteString(Section, window->objectName(), size);
}

} // namespace

void WindowPlacement::install()
{
    static WindowPlacement *placement = nullptr;
    if (placement)
        return;
    placement = new WindowPlacement(qApp);
    qApp->installEventFilter(placement);
}

void WindowPlacement::fitOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen || window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QRect area = screen->availableGeometry();
    // The frame is known once the window has been on the screen.
    QMargins frame(window->geometry().left() - window->frameGeometry().left(),
                   window->geometry().top() - window->frameGeometry().top(),
                   window->frameGeometry().right() - window->geometry().right(),
                   window->frameGeometry().bottom() - window->geometry().bottom());
    if (frame.isNull())
        frame = UnknownFrame;
    const QSize room = area.size().shrunkBy(frame);
    const QSize size = window->size().boundedTo(room).expandedTo(window->minimumSize());
    if (size != window->size())
        window->resize(size);
    // A window's position is its frame's; its geometry is inside the frame.
    QRect outer = QRect(window->geometry().topLeft(), size).marginsAdded(frame);
    // Not placed yet: centred on its owner (or the screen), as a dialog
    // centres itself, but on the screen.
    if (!window->testAttribute(Qt::WA_Moved)) {
        const QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
        outer.moveCenter(owner && owner->isVisible() ? owner->frameGeometry().center() : area.center());
    }
    QPoint topLeft = outer.topLeft();
    topLeft.setX(qMax(area.left(), qMin(topLeft.x(), area.right() + 1 - outer.width())));
    topLeft.setY(qMax(area.top(), qMin(topLeft.y(), area.bottom() + 1 - outer.height())));
    // Moved in any case, so the window keeps this place when it shows.
    window->move(topLeft);
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide) && isProgramWindow(watched)) {
        auto *window = static_cast<QWidget *>(watched);
        if (type == QEvent::Hide) {
            rememberSize(window);
        } else {
            if (!window->property(PlacedProperty).toBool()) {
                window->setProperty(PlacedProperty, true);
                const QSize remembered = rememberedSize(window);
                if (isResizable(window) && remembered.isValid())
                    window->resize(remembered.expandedTo(window->minimumSize()));
            }
            fitOnScreen(window);
            // A window that places itself when shown is brought back on the
            // screen afterwards.
            QTimer::singleShot(0, window, [window] { fitOnScreen(window); });
        }
    }
    return QObject::eventFilter(watched, event);
}
