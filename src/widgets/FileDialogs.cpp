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
};

FileDialogs *installed = nullptr;

} // namespace

void setFileDialogs(FileDialogs *dialogs)
{
    installed = dialogs;
}

FileDialogs &fileDialogs()
{
    static RealFileDialogs real;
    return installed ? *installed : real;
}
