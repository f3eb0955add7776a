#include "gui/i18n/TranslationsModel.h"

#include "core/settings/IniHelper.h"

#include <QBrush>
#include <QColor>

namespace {
const QString TranslationsSection = QStringLiteral("Translations");
}

TranslationsModel::TranslationsModel(QObject *parent)
    : TitledTableModel({QStringLiteral("序号"), QStringLiteral("默认文字"), QStringLiteral("自定义文字")}, parent)
{
}

void TranslationsModel::LoadTranslations()
{
    const QString file = currentLanguageFile();
    const QStringList keys = GetTranslationKeys();
    const QStringList values = GetTranslationValues();
    beginResetModel();
    m_file = file;
    m_entries.clear();
    m_entries.reserve(size_t(keys.size()));
    // Both lists come from one reading each; should the file change in
    // between, an entry without its value shows an empty custom text.
    for (qsizetype i = 0; i < keys.size(); ++i)
        m_entries.push_back({keys.at(i), i < values.size() ? values.at(i) : QString()});
    endResetModel();
}

int TranslationsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant TranslationsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Entry &row = m_entries.at(size_t(index.row()));
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (index.column()) {
        case ColNumber:
            return index.row() + 1;
        case ColDefault:
            return row.key;
        case ColCustom:
            return row.value;
        }
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            Qt::Alignment((index.column() == ColNumber ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter));
    case Qt::ForegroundRole:
        // Exact comparison: a custom text that differs only in letter case or
        // blanks is still a custom text, and an empty one is shown too.
        if (index.column() != ColNumber && row.key != row.value)
            return QBrush(QColor(Qt::red));
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags TranslationsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = TitledTableModel::flags(index);
    if (index.isValid() && index.column() == ColCustom)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TranslationsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() != ColCustom || role != Qt::EditRole)
        return false;
    setCustomText(index.row(), value.toString());
    return true;
}

void TranslationsModel::restoreDefault(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    setCustomText(row, m_entries.at(size_t(row)).key);
}

void TranslationsModel::setCustomText(int row, const QString &text)
{
    Entry &changed = m_entries.at(size_t(row));
    changed.value = text;
    emit dataChanged(index(row, ColDefault), index(row, ColCustom));
    // Into the file the grid shows, whatever language the settings name now.
    m_lastWrite = !m_file.isEmpty() && IniWriteString(TranslationsSection, changed.key, changed.value, m_file);
    if (!m_lastWrite)
        emit writeFailed();
}
