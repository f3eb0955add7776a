/*
 * Shows the program's file dialogs through QFileDialog unless another FileDialogs object has been
 * installed. fileDialogs() returns the installed object if there is one, and otherwise one
 * RealFileDialogs made on first use. The plain open and folder calls pass an empty folder to their
 * folder-taking forms. Those forms first walk a missing folder up to its nearest existing parent.
 */
#include "gui/widgets/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

class RealFileDialogs final : public FileDialogs
{
public:
    QString openFileName(QWidget *parent, const QString &title, const QString &filter) override
    {
        return openFileNameIn(parent, title, filter, QString());
    }

    QString existingDirectory(QWidget *parent, const QString &title) override
    {
        return existingDirectoryIn(parent, title, QString());
    }

    QString openFileNameIn(QWidget *parent, const QString &title, const QString &filter, const QString &folder) override
    {
        return QFileDialog::getOpenFileName(parent, title, existing(folder), filter);
    }

    QString existingDirectoryIn(QWidget *parent, const QString &title, const QString &folder) override
    {
        // Read-only takes away the button for making a new folder.
        return QFileDialog::getExistingDirectory(parent, title, existing(folder),
                                                 QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
    }

private:
    // A folder that is not there would leave the dialog nowhere in
    // particular; its nearest existing parent is where the user looks.
    static QString existing(QString folder)
    {
        // An empty folder stays empty. For "/data/a/b" where only "/data" exists, the loop tries
        // "/data/a", then stops at "/data".
        while (!folder.isEmpty() && !QDir(folder).exists()) {
            const QString parent = QFileInfo(folder).path();
            // A missing root is its own parent, so the loop gives up and returns empty instead of
            // looping forever.
            if (parent == folder)
                return QString();
            folder = parent;
        }
        return folder;
    }

    QString saveFileName(QWidget *parent, const QString &suggestedName, const QString &defaultSuffix,
                         const QString &filter) override
    {
        // "Excel文件|*.xlsx" in Qt's form "Excel文件 (*.xlsx)".
        const QStringList parts = filter.split(QLatin1Char('|'));
        // Only a filter with exactly one '|' is converted, so "Text|*.txt" becomes "Text (*.txt)".
        // Any other filter is passed on as it is.
        const QString qtFilter =
            parts.size() == 2 ? parts.at(0) + QStringLiteral(" (") + parts.at(1) + QLatin1Char(')') : filter;
        QFileDialog dialog(parent, QString(), QString(), qtFilter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(defaultSuffix);
        // A suggested name "report" with suffix "xlsx" pre-fills "report.xlsx".
        dialog.selectFile(suggestedName + QLatin1Char('.') + defaultSuffix);
        // Cancelling, or accepting with nothing selected, returns empty.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    }
};

FileDialogs *installed = nullptr;

} // namespace

QString FileDialogs::existingDirectory(QWidget *, const QString &) { return QString(); }

void setFileDialogs(FileDialogs *dialogs) { installed = dialogs; }

FileDialogs &fileDialogs()
{
    static RealFileDialogs real;
    return installed ? *installed : real;
}
