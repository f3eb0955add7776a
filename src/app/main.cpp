#include "core/base/AppInfo.h"
#include "core/base/AppPaths.h"
#include "core/i18n/QtTranslations.h"
#include "core/i18n/UiText.h"
#include "core/remote/RemoteSettings.h"
#include "core/settings/IniHelper.h"
#include "core/users/Session.h"
#include "gui/main/frmLogin.h"
#include "gui/main/frmMain.h"
#include "gui/widgets/DialogPrompter.h"
#include "gui/widgets/WindowPlacement.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppInfo::ProductName);
    QApplication::setApplicationVersion(AppInfo::VersionText);

    DialogPrompter dialogs;
    setPrompter(&dialogs);
    // Every window opens on the screen, at the size it was left at.
    WindowPlacement::install();

    // A write cut short last time (the program killed while saving) left
    // its temporary file behind; the settings themselves are whole.
    RemoveStaleIniTempFiles(AppPaths::dataDir());
    RemoveStaleIniTempFiles(AppPaths::languageDir());

    // Loaded before the first window so the login window is translated too.
    setCurrentLanguage(ReadCurrentLanguage());
    // Qt's own dialogs (files, printing) speak the program's language.
    installQtTranslations(currentLanguage());
    // The shared server when the remote settings ask for it, else Data.db.
    applyDatabaseChoice();
    {
        TfrmLogin login;
        if (login.exec() != QDialog::Accepted)
            return 0;
    }

    TfrmMain mainWindow;
    mainWindow.show();
    const int result = app.exec();
    setPrompter(nullptr);
    return result;
}
