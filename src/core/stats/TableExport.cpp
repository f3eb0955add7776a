#include "core/stats/TableExport.h"

#include "core/i18n/UiText.h"
#include "core/stats/TableExportCells.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace TableExportCells {

// Rows between two progress reports.
constexpr int ProgressRows = 500;

Cell cell(const ExportTable &table, int row, int column)
{
    const QModelIndex index = table.model->index(row, column);
    Cell c;
    c.text = table.model->data(index, Qt::DisplayRole).toString();
    if (table.rawValueRole < 0)
        return c;
    const QVariant raw = table.model->data(index, table.rawValueRole);
    switch (raw.typeId()) {
    case QMetaType::Double:
        c.kind = Kind::Number;
        c.number = raw.toDouble();
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        c.kind = Kind::Integer;
        c.number = raw.toDouble();
        break;
    case QMetaType::QDateTime:
        // A stored text that is no date stays text.
        c.date = raw.toDateTime();
        if (c.date.isValid())
            c.kind = Kind::Date;
        break;
    default:
        break;
    }
    return c;
}

char alignment(const ExportTable &table, int column)
{
    const int align = table.model->rowCount() > 0
                          ? table.model->data(table.model->index(0, column), Qt::TextAlignmentRole).toInt()
                          : int(Qt::AlignLeft);
    if (align & Qt::AlignRight)
        return 'r';
    if (align & Qt::AlignHCenter)
        return 'c';
    return 'l';
}

QString title(const ExportTable &table, int column)
{
    return table.model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

int width(const ExportTable &table, int column) { return column < table.widths.size() ? table.widths.at(column) : 100; }

bool reportProgress(const ExportProgress &progress, int done, int total)
{
    if (!progress || (done % ProgressRows != 0 && done != total))
        return true;
    return progress(done, total);
}

} // namespace TableExportCells

namespace {

// The temporary file beside the target: created empty to reserve its name,
// removed again unless it became the target.
class PartFile
{
public:
    explicit PartFile(const QString &target)
        : m_file(QFileInfo(target).absolutePath() + QStringLiteral("/.") + QFileInfo(target).fileName()
                 + QStringLiteral(".XXXXXX"))
    {
        m_file.setAutoRemove(false);
        if (m_file.open()) {
            m_path = m_file.fileName();
            m_file.close();
        }
    }
    ~PartFile()
    {
        if (!m_path.isEmpty() && !m_renamed)
            QFile::remove(m_path);
    }

    QString path() const { return m_path; }
    QString openError() const { return m_file.errorString(); }

    // Replaces the target in one step (an old file of that name included).
    bool renameTo(const QString &target, QString *error)
    {
        // The temporary file is private to its owner; the export is an
        // ordinary file like any other (or keeps the permissions of the
        // file it replaces).
        const QFileDevice::Permissions ordinary = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                  | QFileDevice::ReadUser | QFileDevice::WriteUser
                                                  | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        QFile::setPermissions(m_path, QFileInfo::exists(target) ? QFile::permissions(target) : ordinary);
        if (std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(target).constData()) != 0) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        m_renamed = true;
        return true;
    }

private:
    QTemporaryFile m_file;
    QString m_path;
    bool m_renamed = false;
};

} // namespace

ExportOutcome exportTable(ExportFormat format, const ExportTable &table, const QString &path,
                          const ExportProgress &progress)
{
    ExportOutcome outcome;
    if (!table.model || path.isEmpty()) {
        outcome.error = tx("没有可导出的表格");
        return outcome;
    }
    if (QFileInfo(path).isDir()) {
        outcome.error = tx("“%1”是一个文件夹").arg(QDir::toNativeSeparators(path));
        return outcome;
    }
    PartFile part(path);
    if (part.path().isEmpty()) {
        outcome.error = tx("无法在“%1”中写入文件：%2")
                            .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()), part.openError());
        return outcome;
    }

    const ExportProgress watched = [&](int done, int total) {
        if (!progress || progress(done, total))
            return true;
        outcome.cancelled = true;
        return false;
    };
    QString error;
    bool written = false;
    switch (format) {
    case ExportFormat::Excel:
        written = writeXlsx(table, part.path(), watched, &error);
        break;
    case ExportFormat::Word:
        written = writeDocx(table, part.path(), watched, &error);
        break;
    case ExportFormat::Html:
        written = writeHtml(table, part.path(), watched, &error);
        break;
    }
    if (outcome.cancelled)
        return outcome;
    if (!written || !part.renameTo(path, &error)) {
        outcome.error = error.isEmpty() ? tx("写入失败") : error;
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

QString exportExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Excel:
        return QStringLiteral("xlsx");
    case ExportFormat::Word:
        return QStringLiteral("docx");
    case ExportFormat::Html:
        return QStringLiteral("html");
    }
    return QString();
}

QString exportFilter(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Excel:
        return tx("Excel文件|*.xlsx");
    case ExportFormat::Word:
        return tx("Word文件|*.docx");
    case ExportFormat::Html:
        return tx("Html文件|*.html");
    }
    return QString();
}
