#include "core/print/ProgramImages.h"

#include "core/base/AppPaths.h"
#include "core/base/AtomicFile.h"
#include "core/data/Database.h"
#include "core/i18n/UiText.h"
#include "core/print/PictureStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {

// Names tried for one picture before giving up: logo.png, logo_2.png, ...
constexpr int MaxNameTries = 1000;
// A logo or QR code is a few hundred kilobytes at most; a file far larger
// was chosen by mistake and is not read into memory.
constexpr qint64 MaxPictureBytes = 16 * 1024 * 1024;

// Stored paths name the pictures as they lie beside a portable program,
// "Data/Images/<name>"; "Data/" stands for the data folder wherever it is,
// so the settings mean the same pictures in either way of running.
const QString DataPrefix = QStringLiteral("Data/");
const QString ImagesFolder = DataPrefix + QStringLiteral("Images/");

// A plain file name for the copy: no quotes, no separators, never empty.
QString baseNameOf(const QFileInfo &source)
{
    QString name = source.completeBaseName();
    for (const QChar c : {QLatin1Char('\''), QLatin1Char('"'), QLatin1Char('/'), QLatin1Char('\\')})
        name.remove(c);
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("picture") : name;
}

QString candidateName(const QString &base, const QString &suffix, int attempt)
{
    const QString stem = attempt == 1 ? base : base + QLatin1Char('_') + QString::number(attempt);
    return suffix.isEmpty() ? stem : stem + QLatin1Char('.') + suffix;
}

bool sameContent(const QString &file, const QByteArray &content)
{
    QFile existing(file);
    if (existing.size() != content.size() || !existing.open(QIODevice::ReadOnly))
        return false;
    return existing.readAll() == content;
}

ProgramImages::Kept failed(const QString &text) { return {QString(), text}; }

} // namespace

namespace ProgramImages {

QString imagesDir() { return AppPaths::dataDir() + ImagesFolder.mid(DataPrefix.size()); }

namespace {

Kept keepFile(const QString &sourceFile)
{
    const QFileInfo source(sourceFile);
    const QString dir = imagesDir();
    // A picture already kept is stored as it is.
    if (source.isFile() && source.absolutePath() + QLatin1Char('/') == QFileInfo(dir).absoluteFilePath())
        return {ImagesFolder + source.fileName(), QString()};

    QFile input(sourceFile);
    if (!source.isFile() || !input.open(QIODevice::ReadOnly))
        return failed(tx("图片文件不存在或无法读取：") + ' ' + sourceFile);
    if (input.size() > MaxPictureBytes)
        return failed(tx("图片文件太大（最大 16 MB）：") + ' ' + sourceFile);
    const QByteArray content = input.readAll();
    if (input.error() != QFileDevice::NoError)
        return failed(tx("图片文件不存在或无法读取：") + ' ' + sourceFile);
    if (QImage::fromData(content).isNull())
        return failed(tx("所选文件不是可读的图片：") + ' ' + sourceFile);

    if (!QDir().mkpath(dir))
        return failed(tx("无法在程序文件夹中保存图片：%1（%2）")
                          .arg(QDir::toNativeSeparators(dir),
                               AtomicFile::reasonIn(QFileInfo(QDir::cleanPath(dir)).absolutePath())));

    const QString base = baseNameOf(source);
    const QString suffix = source.suffix().toLower();
    // A copy of the same picture made before is used again.
    for (int attempt = 1; attempt <= MaxNameTries; ++attempt) {
        const QString name = candidateName(base, suffix, attempt);
        if (!QFileInfo::exists(dir + name))
            break;
        if (sameContent(dir + name, content))
            return {ImagesFolder + name, QString()};
    }

    // Written whole beside its final name, then named without replacing
    // anything: a full disk leaves no half picture under a real name.
    for (int attempt = 1; attempt <= MaxNameTries; ++attempt) {
        const QString name = candidateName(base, suffix, attempt);
        if (QFileInfo::exists(dir + name))
            continue;
        AtomicFile copy(dir + name);
        copy.append(content);
        const AtomicFile::Result kept = copy.commit(AtomicFile::Existing::Keep);
        if (kept)
            return {ImagesFolder + name, QString()};
        // Another copy of the program took the name meanwhile: the next one.
        if (!QFileInfo::exists(dir + name))
            return failed(tx("无法在程序文件夹中保存图片：%1（%2）").arg(QDir::toNativeSeparators(dir), kept.reason));
    }
    return failed(
        tx("无法在程序文件夹中保存图片：%1（%2）").arg(QDir::toNativeSeparators(dir), tx("同名的文件已存在")));
}

} // namespace

Kept keep(const QString &sourceFile)
{
    const Kept kept = keepFile(sourceFile);
    if (!kept.ok() || Database::backend() != SqlBackend::PostgreSQL)
        return kept;
    // On a shared server the picture goes into the database too: the other
    // desks print it though the file lies on this one alone.
    QFile file(resolve(kept.storedPath));
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const DbResult saved = bytes.isEmpty() ? DbResult::refused() : PictureStore::save(kept.storedPath, bytes);
    if (!saved)
        return failed(tx("无法把图片保存到服务器：") + ' ' + saved.plainCause());
    return kept;
}

QImage image(const QString &storedPath)
{
    const QString path = storedPath.trimmed();
    if (path.isEmpty())
        return QImage();
    // On a server the database's copy comes first: another desk's file of
    // the same name may hold another picture.
    if (Database::backend() == SqlBackend::PostgreSQL) {
        if (const std::optional<QByteArray> bytes = PictureStore::load(path)) {
            const QImage stored = QImage::fromData(*bytes);
            if (!stored.isNull())
                return stored;
        }
    }
    return QImage(resolve(path));
}

QString resolve(const QString &storedPath)
{
    if (storedPath.isEmpty())
        return QString();
    if (QDir::isAbsolutePath(storedPath))
        return storedPath;
    if (storedPath.startsWith(DataPrefix))
        return AppPaths::dataDir() + storedPath.mid(DataPrefix.size());
    return AppPaths::programDir() + storedPath;
}

bool isMissing(const QString &storedPath) { return !storedPath.trimmed().isEmpty() && image(storedPath).isNull(); }

} // namespace ProgramImages
