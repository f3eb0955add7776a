#include "app/AppInfo.h"
#include "app/DialogPrompter.h"
#include "app/frmLogin.h"
#include "app/frmMain.h"
#include "data/AppPaths.h"
#include "data/IniHelper.h"
#include "i18n/QtTranslations.h"
#include "remote/RemoteSettings.h"
#include "users/Session.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppInfo::ProductName);
    QApplication::setApplicationVersion(AppInfo::VersionText);

    DialogPrompter dialogs;
    setPrompter(&dialogs);

    // A write cut short last time (the program killed while saving) left
    // its temporary file behind; the settings themselves are whole.
    RemoveStaleIniTempFiles(AppPaths::dataDir());
    RemoveStaleIniTempFiles(AppPaths::languageDir());

    // Loaded before the first window so the login window is translated too.
    Session::CurrentLanguage = ReadCurrentLanguage();
    // Qt's own dialogs (files, printing) speak the program's language.
    installQtTranslations(Session::CurrentLanguage);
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
