/*
 * Holds receipt headers as small rows. Each row has the ID, the date as milliseconds, the total in
 * units, and one index per text field into m_texts. m_texts is a list of views into char16_t
 * blocks owned by m_blocks. append reuses an equal text already held, found through m_shared, but
 * copies each non-empty receipt number on its own. The readers rebuild a header or produce sort
 * keys per row: dates, totals rounded to cents, and text ranks.
 */
#include "core/stats/ReceiptStatRows.h"

#include <algorithm>
#include <limits>

namespace {

// Characters per block: a million receipt numbers take a few hundred.
constexpr size_t BlockChars = 64 * 1024;
// The smallest qint64 marks an unreadable date. Used as a sort key, it orders that row before
// every real date.
constexpr qint64 NoDate = std::numeric_limits<qint64>::min();

} // namespace

ReceiptStatRows::ReceiptStatRows()
{
    // Text 0 is the empty text, which most rows have in several fields.
    m_texts.emplace_back();
    // The empty view is mapped to index 0 before any append. An empty text, including an empty
    // receipt number, then always finds index 0 instead of a new entry.
    m_shared.emplace(QStringView(), 0);
}

ReceiptStatRows::ReceiptStatRows(ReceiptStatRows &&) noexcept = default;
ReceiptStatRows &ReceiptStatRows::operator=(ReceiptStatRows &&) noexcept = default;
ReceiptStatRows::~ReceiptStatRows() = default;

QStringView ReceiptStatRows::keep(QStringView text)
{
    const auto length = size_t(text.size());
    char16_t *at;
    // BlockChars / 4 is 16,384 characters. A longer text gets a block of exactly its own length.
    // m_free still points into the previous block, so later short texts keep filling it.
    if (length > BlockChars / 4) {
        // A long text gets a block of its own; the newest block stays in use.
        m_blocks.push_back(std::make_unique<char16_t[]>(length));
        at = m_blocks.back().get();
    } else {
        // When a short text does not fit in what remains, a new full block starts. The unused tail
        // of the old block is left empty. Views stay valid because vector growth moves only the
        // unique_ptrs, not the arrays they own.
        if (length > m_freeChars) {
            m_blocks.push_back(std::make_unique<char16_t[]>(BlockChars));
            m_free = m_blocks.back().get();
            m_freeChars = BlockChars;
        }
        at = m_free;
        m_free += length;
        m_freeChars -= length;
    }
    std::copy(text.utf16(), text.utf16() + length, at);
    return QStringView(at, qsizetype(length));
}

quint32 ReceiptStatRows::shared(QStringView text)
{
    // Texts are looked up by content through ViewHash and QStringView equality.
    const auto found = m_shared.find(text);
    if (found != m_shared.end())
        return found->second;
    const auto index = quint32(m_texts.size());
    const QStringView kept = keep(text);
    m_texts.push_back(kept);
    // The key stored is the copy in the blocks, not the caller's view, which may point into a
    // header that is about to go away.
    m_shared.emplace(kept, index);
    return index;
}

void ReceiptStatRows::append(const ReceiptHeader &header)
{
    Row row;
    row.id = header.id;
    // The date's own date and time are read as if they were UTC, so the wall-clock value survives
    // whatever time spec the header had. date() gives it back with Qt::UTC.
    row.wallClockMs =
        header.date.isValid() ? QDateTime(header.date.date(), header.date.time(), Qt::UTC).toMSecsSinceEpoch() : NoDate;
    row.totalUnits = header.total.units();
    for (int f = 0; f < ReceiptHeader::TextCount; ++f) {
        const auto field = Text(f);
        const QStringView text = header.textView(field);
        if (field == ReceiptHeader::ReceiptNO && !text.isEmpty()) {
            // Every receipt has a number of its own: nothing to share.
            row.texts[size_t(f)] = quint32(m_texts.size());
            m_texts.push_back(keep(text));
        } else {
            row.texts[size_t(f)] = shared(text);
        }
    }
    m_rows.push_back(row);
}

void ReceiptStatRows::squeeze()
{
    // Clearing the map frees its memory. If append is still called afterwards, shared() stores
    // duplicates of texts already held instead of finding them.
    m_shared = {};
    m_rows.shrink_to_fit();
    m_texts.shrink_to_fit();
}

QDateTime ReceiptStatRows::date(size_t row) const
{
    const qint64 ms = m_rows[row].wallClockMs;
    return ms == NoDate ? QDateTime() : QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

ReceiptHeader ReceiptStatRows::header(size_t row) const
{
    ReceiptHeader header;
    header.id = id(row);
    header.date = date(row);
    header.total = total(row);
    for (int f = 0; f < ReceiptHeader::TextCount; ++f)
        header.setText(Text(f), text(row, Text(f)).toString());
    return header;
}

std::vector<qint64> ReceiptStatRows::dateKeys() const
{
    std::vector<qint64> keys(m_rows.size());
    std::transform(m_rows.begin(), m_rows.end(), keys.begin(), [](const Row &r) { return r.wallClockMs; });
    return keys;
}

std::vector<qint64> ReceiptStatRows::totalKeys() const
{
    // As shown: to the cent.
    std::vector<qint64> keys(m_rows.size());
    std::transform(m_rows.begin(), m_rows.end(), keys.begin(),
                   [](const Row &r) { return Decimal::fromUnits(r.totalUnits).roundedToCents().units(); });
    return keys;
}

std::vector<quint32> ReceiptStatRows::textRanks(Text field, quint32 *rankCount) const
{
    const auto f = size_t(field);
    // The texts the field uses, each once, put in order.
    std::vector<char> used(m_texts.size(), 0);
    std::vector<quint32> distinct;
    for (const Row &r : m_rows) {
        const quint32 text = r.texts[f];
        if (!used[text]) {
            used[text] = 1;
            distinct.push_back(text);
        }
    }
    std::sort(distinct.begin(), distinct.end(), [&](quint32 a, quint32 b) { return m_texts[a] < m_texts[b]; });
    std::vector<quint32> rankOf(m_texts.size(), 0);
    quint32 rank = 0;
    for (size_t i = 0; i < distinct.size(); ++i) {
        // Different entries may hold equal texts (receipt numbers written
        // twice): they share a rank.
        if (i > 0 && m_texts[distinct[i - 1]] != m_texts[distinct[i]])
            ++rank;
        rankOf[distinct[i]] = rank;
    }
    *rankCount = distinct.empty() ? 0 : rank + 1;
    std::vector<quint32> ranks(m_rows.size());
    std::transform(m_rows.begin(), m_rows.end(), ranks.begin(), [&](const Row &r) { return rankOf[r.texts[f]]; });
    return ranks;
}
