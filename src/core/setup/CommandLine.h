#pragma once

#include <QString>
#include <QStringList>

// The program's command line. Read twice: before the application object
// exists, so that --help and --version answer without a display, and once
// Qt has taken its own options (-platform, -style …) out, when anything
// left over is refused.
struct CommandLine
{
    bool help = false; // -h, --help
    bool version = false; // -v, --version
    QString dataDir; // --data-dir DIR: the data folder, empty when not given
    bool verify = false; // --verify: check the database against its record
    // --verify-receipt TEXT: the code of a printed receipt to look up.
    QString verifyReceipt;
    bool verifyReceiptGiven = false;
    bool rebuildSums = false; // --rebuild-sums: make the kept sums afresh
    // Options the program does not know, and arguments it takes none of.
    QStringList unknown;
    // An option given without its value, e.g. "--data-dir" alone.
    QString missingValue;

    static CommandLine parse(const QStringList &arguments);

    // The text of --help (in the current language) and of --version.
    static QString helpText(const QString &programName);
    static QString versionText();
    // The one line that refuses a command line with unknown or incomplete
    // options; empty when there is none.
    QString refusal() const;
};
