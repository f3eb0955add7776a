/*
 * A label showing an icon at a fixed size, four pixels larger than the icon, that emits clicked on
 * a left-button release.
 */
#include "gui/widgets/ClickableImage.h"

#include <QIcon>
#include <QMouseEvent>

ClickableImage::ClickableImage(const QIcon &icon, int size, QWidget *parent)
    : QLabel(parent)
{
    setPixmap(icon.pixmap(size, size));
    setFixedSize(size + 4, size + 4);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
}

void ClickableImage::mouseReleaseEvent(QMouseEvent *event)
{
    // A release after dragging off the picture emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}
