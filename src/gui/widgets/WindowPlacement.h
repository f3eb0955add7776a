#pragma once

#include <QObject>

class QWidget;

// Keeps the program's windows (its named dialogs and main windows) on the screen they open
// on: a window opens no larger than the screen's free area (the task bar
// left out) and wholly inside it, whatever the screen's size and scale. A
// window that can be resized opens at the size it was last closed at
// (section "WindowSize" of the settings file), or at its designed size.
class WindowPlacement : public QObject
{
    Q_OBJECT
public:
    // Watches every window of the application from now on.
    static void install();

    // Shrinks window to its screen's free area and moves it inside it.
    static void fitOnScreen(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
