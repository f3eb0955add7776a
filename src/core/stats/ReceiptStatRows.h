#pragma once

#include "core/base/Money.h"
#include "core/receipt/Receipt.h"

#include <QDateTime>
#include <QStringView>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

// The receipts of the receipt statistics, held compactly: a run over all
// time holds a million of them. A text that recurs from receipt to receipt
// (the paying party, its phone and address, the pay type, the clerks, a
// remark) is held once and the rows refer to it; the characters of all
// texts lie in a few large blocks. Once built it is only read, so any
// thread may read it.
class ReceiptStatRows
{
public:
    using Text = ReceiptHeader::Text;

    ReceiptStatRows();
    ReceiptStatRows(ReceiptStatRows &&) noexcept;
    ReceiptStatRows &operator=(ReceiptStatRows &&) noexcept;
    ~ReceiptStatRows();

    void append(const ReceiptHeader &header);
    // Frees what only appending needs; call when the last row is in.
    void squeeze();

    size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }

    qint64 id(size_t row) const { return m_rows[row].id; }
    // The date and time as written (Qt::UTC, as stored ones read); invalid
    // for a stored text that is no date (text(row, UnreadableDate) has it).
    QDateTime date(size_t row) const;
    Decimal total(size_t row) const { return Decimal::fromUnits(m_rows[row].totalUnits); }
    QStringView text(size_t row, Text field) const { return m_texts[m_rows[row].texts[size_t(field)]]; }
    ReceiptHeader header(size_t row) const;

    // For sorting: each row's date as a number that orders like the date,
    // a text that is no date before every date.
    std::vector<qint64> dateKeys() const;
    std::vector<qint64> totalKeys() const;
    // Each row's text of field as its rank among the field's different
    // texts, in the order of QString's comparison; rankCount gets how many
    // there are.
    std::vector<quint32> textRanks(Text field, quint32 *rankCount) const;

private:
    struct Row
    {
        qint64 id;
        qint64 wallClockMs; // the date's wall-clock time counted as UTC
        qint64 totalUnits;
        std::array<quint32, ReceiptHeader::TextCount> texts; // into m_texts
    };
    struct ViewHash
    {
        size_t operator()(QStringView text) const { return qHash(text); }
    };

    // A copy of text in the blocks, which never move.
    QStringView keep(QStringView text);
    quint32 shared(QStringView text);

    std::vector<Row> m_rows;
    std::vector<QStringView> m_texts;
    std::vector<std::unique_ptr<char16_t[]>> m_blocks;
    char16_t *m_free = nullptr; // the unused rest of the newest block
    size_t m_freeChars = 0;
    // Which text is where, while appending.
    std::unordered_map<QStringView, quint32, ViewHash> m_shared;
};
