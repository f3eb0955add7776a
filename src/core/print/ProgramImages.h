#pragma once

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
Kept keep(const QString &sourceFile);

// The file a stored path names: "Data/…" in the data folder, other
// relative paths below the program folder, absolute ones as they are.
// Empty for an empty path.
QString resolve(const QString &storedPath);

// Whether a stored path names a file that is not there (an empty path is
// no picture, not a missing one).
bool isMissing(const QString &storedPath);

} // namespace ProgramImages
