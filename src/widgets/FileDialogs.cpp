/*
 * Routes file and folder choice through one replaceable object. fileDialogs() returns whatever
 * setFileDialogs installed, or else a built-in object backed by the Qt static dialogs. The base
 * existingDirectory returns an empty string, the same value a cancelled Qt dialog gives.
 */
#include "widgets/FileDialogs.h"

#include <QFileDialog>

namespace {

class RealFileDialogs final : public FileDialogs
{
public:
    QString openFileName(QWidget *parent, const QString &title, const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, title, QString(), filter);
    }

    QString existingDirectory(QWidget *parent, const QString &title) override
    {
        // Read-only takes away the button for making a new folder.
        return QFileDialog::getExistingDirectory(parent, title, QString(),
                                                 QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
    }
};

// Not owned here; the caller keeps it alive while installed.
FileDialogs *installed = nullptr;

} // namespace

QString FileDialogs::existingDirectory(QWidget *, const QString &)
{
    return QString();
}

void setFileDialogs(FileDialogs *dialogs)
{
    installed = dialogs;
}

FileDialogs &fileDialogs()
{
    // Built on first use; passing nullptr to setFileDialogs returns to it.
    static RealFileDialogs real;
    return installed ? *installed : real;
}
