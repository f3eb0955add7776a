// Creates the prepared database at the path given, unless a file is
// already there (a user's database is never touched).
#include "core/data/Schema.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 2) {
        err << "usage: quillora-mkdb <path of Data.db>\n";
        return 2;
    }
    const QString path = args.at(1);
    if (QFileInfo::exists(path))
        return 0;
    QString error;
    if (!Schema::createDatabaseFile(path, &error)) {
        err << "cannot create " << path << ": " << error << "\n";
        return 1;
    }
    QTextStream(stdout) << "created " << path << "\n";
    return 0;
}
