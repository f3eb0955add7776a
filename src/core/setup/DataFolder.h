#pragma once

#include <QString>
#include <QStringList>

// The data folder of a run and its first start. A program with a writable
// "Data" folder beside it is portable and keeps everything there, as the
// build folder does. Otherwise it is installed: each user's data lie in
// $XDG_DATA_HOME/quillora/ (~/.local/share/quillora/), made on the first
// start from what the package delivers in <prefix>/share/quillora/, and
// nothing is ever written under the prefix. "--data-dir" names the folder
// outright.
namespace DataFolder {

enum class Mode {
    Portable, // Data/ beside the program
    PerUser, // $XDG_DATA_HOME/quillora/
    Chosen // --data-dir
};

struct Choice
{
    Mode mode = Mode::Portable;
    QString dir; // absolute, with a trailing '/'
};

// The folder this run uses: chosenDir when given (relative to the working
// folder), else Data/ beside the program when it is a writable folder,
// else the user's own. Looks only; creates nothing.
Choice choose(const QString &chosenDir = QString());

// What an installed program delivers: <bin>/../share/quillora/, or
// share/quillora/ beside the program in the build folder. Empty when
// neither holds a delivery.
QString deliveredDir();

// Brings dir up to date with the delivery in delivered (may be empty: no
// delivery). On the first start the folder is made (owner-only) and given
// the prepared database: the delivered Data.db, or one built from the
// schema when the delivery has none; Data.db and Config.ini are owner-only.
// The database is never replaced, and never made again once it was (a
// folder whose database went missing says so at login, it is not silently
// given an empty one). Config.ini, Language/ and Template/ follow the rule
// of the build's Data folder: a delivered file is copied when it is
// missing, or when it is still exactly as delivered last time (a pristine
// copy of each is kept under .delivered/), so a file the user changed is
// never overwritten. Returns one line per thing that could not be done;
// empty when all is well.
QStringList prepare(const QString &dir, const QString &delivered);

} // namespace DataFolder
