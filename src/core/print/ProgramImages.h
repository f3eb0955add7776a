#pragma once

#include <QImage>
#include <QString>

// The logo and QR code pictures live in the data folder (Images/), so
// moving or deleting the file a picture was chosen from never takes it off
// the receipts. They are stored as "Data/Images/<name>", relative to the
// program folder of a portable program ("Data/" stands for the data folder
// wherever it lies); older settings hold absolute paths, which still work.
namespace ProgramImages {

// dataDir() + "Images/".
QString imagesDir();

// The outcome of keeping a picture: the path to store ("Data/Images/…"),
// or the reason it could not be kept.
struct Kept
{
    QString storedPath;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Copies the picture sourceFile into imagesDir() (created as needed) under
// a name of its own: never over another picture, written whole through a
// temporary file, or not at all. A file already there, or an identical
// copy of it, is used as it is. A missing, unreadable, non-picture or
// oversized (over 16 MB) file and a copy that cannot be written are errors
// (the text names the file).
// On a server database the picture is kept in the database too, so every
// desk prints it; a picture the server would not take is an error.
Kept keep(const QString &sourceFile);

// The picture a stored path names: on a server the database's copy,
// otherwise (or when the database has none) the file. A null image when
// there is none.
QImage image(const QString &storedPath);

// The file a stored path names: "Data/…" in the data folder, other
// relative paths below the program folder, absolute ones as they are.
// Empty for an empty path.
QString resolve(const QString &storedPath);

// Whether a stored path names a picture that is not there (an empty path
// is no picture, not a missing one).
bool isMissing(const QString &storedPath);

} // namespace ProgramImages
