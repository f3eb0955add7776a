#pragma once

#include "core/base/TitledTableModel.h"

#include <QString>

#include <vector>

// The entries of the current language file (section "Translations") as a
// grid of 序号 / 默认文字 / 自定义文字. Only the custom text can be edited,
// and every finished edit is written to the file at once. Columns 1 and 2 of
// an entry are red while its custom text differs from its default text.
class TranslationsModel : public TitledTableModel
{
    Q_OBJECT
public:
    enum Column {
        ColNumber,
        ColDefault,
        ColCustom
    };

    struct Entry
    {
        QString key; // the default text
        QString value; // the custom text
    };

    explicit TranslationsModel(QObject *parent = nullptr);

    // Reads the entries again from the language file of the language stored
    // in the settings; without a file or section the grid is empty. Edits
    // go to the file read, also after another language has been chosen in
    // the meantime (it applies at the next start; a new load reads its file).
    void LoadTranslations();
    // The language file the entries were read from.
    QString file() const { return m_file; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Sets the custom text and writes the entry. A write that fails leaves
    // the text in the grid and says so (writeFailed); the next load shows
    // what the file holds.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Copies the default text of row into its custom text and writes it.
    void restoreDefault(int row);

    const Entry &entry(int row) const { return m_entries.at(size_t(row)); }
    // Whether the last write landed in the file.
    bool lastWriteSucceeded() const { return m_lastWrite; }

signals:
    // An edit could not be written to the language file (which is as it was).
    void writeFailed();

private:
    void setCustomText(int row, const QString &text);

    std::vector<Entry> m_entries;
    QString m_file;
    bool m_lastWrite = true;
};
