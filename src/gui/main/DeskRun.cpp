#include "gui/main/DeskRun.h"

#include "core/i18n/QtTranslations.h"
#include "core/settings/IniHelper.h"
#include "gui/main/RecordAdoption.h"
#include "gui/main/frmLogin.h"
#include "gui/main/frmMain.h"

#include <QApplication>

int runLoginAndMainWindow()
{
    int result = 0;
    for (;;) {
        useLanguage(ReadCurrentLanguage());
        {
            TfrmLogin login;
            if (login.exec() != QDialog::Accepted)
                return result;
        }
        // Once after the upgrade: the receipts stored before the record existed.
        sealStoredReceipts();
        // Every window of the last user goes with the main window that owns
        // it; the next user's are made anew.
        bool switchUser = false;
        TfrmMain mainWindow;
        QObject::connect(&mainWindow, &TfrmMain::switchUserRequested, &mainWindow, [&switchUser] {
            switchUser = true;
            QCoreApplication::exit(0);
        });
        mainWindow.show();
        result = QApplication::exec();
        if (!switchUser)
            return result;
    }
}
