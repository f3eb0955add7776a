#include "gui/widgets/FileDialogs.h"

#include <QDir>
#include <QFileDialog>

namespace {

class RealFileDialogs final : public FileDialogs
{
public:
    QString openFileName(QWidget *parent, const QString &title, const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, title, QString(), filter);
    }

    QString openFileNameIn(QWidget *parent, const QString &title, const QString &folder, const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, title, QDir(folder).exists() ? folder : QString(), filter);
    }

    QString existingDirectory(QWidget *parent, const QString &title) override
    {
        // Read-only takes away the button for making a new folder.
        return QFileDialog::getExistingDirectory(parent, title, QString(),
                                                 QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
    }

    QString saveFileName(QWidget *parent, const QString &suggestedName, const QString &defaultSuffix,
                         const QString &filter) override
    {
        // "Excel文件|*.xlsx" in Qt's form "Excel文件 (*.xlsx)".
        const QStringList parts = filter.split(QLatin1Char('|'));
        const QString qtFilter =
            parts.size() == 2 ? parts.at(0) + QStringLiteral(" (") + parts.at(1) + QLatin1Char(')') : filter;
        QFileDialog dialog(parent, QString(), QString(), qtFilter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(defaultSuffix);
        dialog.selectFile(suggestedName + QLatin1Char('.') + defaultSuffix);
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
