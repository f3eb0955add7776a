#pragma once

#include <QString>

// What the program asks of the desktop: opening a folder in the file
// browser, starting another program, the desktop shortcut. Tests replace
// the launcher so nothing is actually started.
class DesktopLauncher
{
public:
    virtual ~DesktopLauncher() = default;
    virtual bool openFolder(const QString &path);
    // Opens a file in the program the desktop uses for its kind (a PDF in
    // the PDF viewer).
    virtual bool openFile(const QString &path);
    virtual bool startProgram(const QString &program);
};

namespace Desktop {

// Installs the launcher used from now on (not owned); nullptr restores the
// real one.
void setLauncher(DesktopLauncher *launcher);

bool openFolder(const QString &path);
bool openFile(const QString &path);

// Writes "Quillora V2017.desktop" (an XDG launcher for this program, working
// folder the program folder) into desktopDir, replacing an older one.
// Returns the file written, or an empty text on failure.
QString createDesktopShortcut(const QString &desktopDir);
// The user's desktop folder.
QString desktopDir();

// The first calculator program found on this system, or an empty text.
QString findCalculator();
// Starts it; false when there is none or it cannot be started.
bool startCalculator();

} // namespace Desktop
