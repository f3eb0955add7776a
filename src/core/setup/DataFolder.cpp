#include "core/setup/DataFolder.h"

#include "core/base/AppPaths.h"
#include "core/base/AtomicFile.h"
#include "core/data/Schema.h"
#include "core/i18n/UiText.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <optional>

namespace {

const QString DatabaseName = QStringLiteral("Data.db");
const QString SettingsName = QStringLiteral("Config.ini");
// Where the pristine copies of delivered files are kept.
const QString PristineFolder = QStringLiteral(".delivered/");

const QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString withSlash(const QString &dir) { return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/'); }

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

std::optional<QByteArray> readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return content;
}

// Writes content to target whole or not at all (AtomicFile), with the
// folders it needs.
bool writeWhole(const QString &target, const QByteArray &content, AtomicFile::Access access)
{
    return QDir().mkpath(QFileInfo(target).absolutePath()) && AtomicFile::write(target, content, access);
}

// A new database built from the schema, as quillora-mkdb builds the
// delivered one: made under a temporary name and renamed when complete.
bool buildDatabase(const QString &target)
{
    const QString building =
        QFileInfo(target).absolutePath() + QStringLiteral("/.") + DatabaseName + QStringLiteral(".building");
    QFile::remove(building);
    QString error;
    if (!Schema::createDatabaseFile(building, &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    if (QFile::setPermissions(building, OwnerOnly)
        && std::rename(QFile::encodeName(building).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    QFile::remove(building);
    return false;
}

// The prepared database, on the first start only: never over a database,
// and never again once one was placed (its pristine copy says so).
std::optional<QString> placeDatabase(const QString &dir, const QString &delivered)
{
    const QString target = dir + DatabaseName;
    const QString pristine = dir + PristineFolder + DatabaseName;
    if (QFileInfo::exists(target) || QFileInfo::exists(pristine))
        return std::nullopt;
    const QString prepared = delivered.isEmpty() ? QString() : delivered + DatabaseName;
    bool placed = false;
    if (QFileInfo(prepared).isFile()) {
        const std::optional<QByteArray> content = readWhole(prepared);
        placed = content && writeWhole(target, *content, AtomicFile::Access::OwnerOnly);
    } else {
        placed = buildDatabase(target);
    }
    const std::optional<QByteArray> placedContent = placed ? readWhole(target) : std::nullopt;
    if (!placedContent || !writeWhole(pristine, *placedContent, AtomicFile::Access::OwnerOnly))
        return tx("无法建立数据库：%1").arg(shown(target));
    return std::nullopt;
}

// The settings file, the language files and the templates of the
// delivery, relative to it; hidden files (.keep) are no part of it.
QStringList deliveredFiles(const QString &delivered)
{
    QStringList files;
    if (QFileInfo(delivered + SettingsName).isFile())
        files << SettingsName;
    for (const QString &folder : {QStringLiteral("Language"), QStringLiteral("Template")}) {
        QDirIterator it(delivered + folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << folder + it.next().mid(delivered.size() + folder.size());
    }
    files.sort();
    return files;
}

// One delivered file under the build's rule: copied when it is missing or
// still exactly as delivered last time.
bool layOutFile(const QString &dir, const QString &delivered, const QString &relative)
{
    const std::optional<QByteArray> source = readWhole(delivered + relative);
    if (!source)
        return false;
    const QString target = dir + relative;
    const QString pristine = dir + PristineFolder + relative;
    if (QFileInfo::exists(target)) {
        if (!QFileInfo::exists(pristine))
            return true;
        const std::optional<QByteArray> current = readWhole(target);
        if (!current || *current != readWhole(pristine).value_or(QByteArray()) || *current == *source)
            return true;
    }
    const AtomicFile::Access permissions =
        relative == SettingsName ? AtomicFile::Access::OwnerOnly : AtomicFile::Access::Ordinary;
    return writeWhole(target, *source, permissions) && writeWhole(pristine, *source, permissions);
}

} // namespace

namespace DataFolder {

Choice choose(const QString &chosenDir)
{
    if (!chosenDir.isEmpty())
        return {Mode::Chosen, withSlash(QDir::cleanPath(QFileInfo(chosenDir).absoluteFilePath()))};
    const QFileInfo beside(AppPaths::programDir() + QStringLiteral("Data"));
    if (beside.isDir() && beside.isWritable())
        return {Mode::Portable, withSlash(beside.absoluteFilePath())};
    return {Mode::PerUser, withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                               + QStringLiteral("quillora/")};
}

QString deliveredDir()
{
    const QString program = AppPaths::programDir();
    for (const QString &candidate :
         {program + QStringLiteral("../share/quillora"), program + QStringLiteral("share/quillora")}) {
        if (QFileInfo(candidate).isDir())
            return withSlash(QDir::cleanPath(candidate));
    }
    return QString();
}

QStringList prepare(const QString &dir, const QString &delivered)
{
    const QString folder = withSlash(dir);
    if (!QFileInfo(folder).isDir()) {
        if (!QDir().mkpath(folder))
            return {tx("无法创建数据目录：%1").arg(shown(folder))};
        // The receipts and settings of one user are no one else's to read.
        QFile::setPermissions(folder, OwnerOnly | QFileDevice::ExeOwner);
    }
    QStringList problems;
    if (const std::optional<QString> problem = placeDatabase(folder, delivered))
        problems << *problem;
    if (delivered.isEmpty())
        return problems;
    const QString from = withSlash(delivered);
    for (const QString &relative : deliveredFiles(from)) {
        // A full disk fails every file alike; one line says it.
        if (!layOutFile(folder, from, relative)) {
            problems << tx("无法更新随程序提供的文件：%1").arg(shown(folder + relative));
            break;
        }
    }
    return problems;
}

} // namespace DataFolder
