#pragma once

#include <QString>

class QWidget;

// The program's file dialogs. What actually shows them is a replaceable
// FileDialogs object, so that windows can be driven headless and tests
// answer with the file they want chosen.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    // The file picked in an open dialog with the given title and filter
    // (Qt's syntax, "jpg (*.jpg);;png (*.png)"); empty when cancelled.
    virtual QString openFileName(QWidget *parent, const QString &title, const QString &filter) = 0;
    // The folder picked in a folder chooser with the given title, showing
    // folders only and offering no new folder; empty when cancelled (also
    // for dialogs that do not know folder choosers).
    virtual QString existingDirectory(QWidget *parent, const QString &title);

    // The same two, opening in folder where it exists (the working folder
    // otherwise). Dialogs that do not care where they open ask the two
    // above.
    virtual QString openFileNameIn(QWidget *parent, const QString &title, const QString &filter, const QString &folder)
    {
        Q_UNUSED(folder)
        return openFileName(parent, title, filter);
    }
    virtual QString existingDirectoryIn(QWidget *parent, const QString &title, const QString &folder)
    {
        Q_UNUSED(folder)
        return existingDirectory(parent, title);
    }

    // The file named in a save dialog that suggests suggestedName and adds
    // defaultSuffix to a name typed without one; filter is in the form
    // "Excel文件|*.xlsx". Empty when cancelled (and by default, so dialogs
    // made for opening never save by accident).
    virtual QString saveFileName(QWidget *parent, const QString &suggestedName, const QString &defaultSuffix,
                                 const QString &filter)
    {
        Q_UNUSED(parent)
        Q_UNUSED(suggestedName)
        Q_UNUSED(defaultSuffix)
        Q_UNUSED(filter)
        return QString();
    }
};

// Installs the dialogs used from now on (not owned); nullptr restores the
// real dialogs.
void setFileDialogs(FileDialogs *dialogs);
FileDialogs &fileDialogs();
