#include "core/receipt/Receipt.h"

#include <string>
#include <utility>

namespace {

// The UTF-16 length of valid UTF-8: one unit per lead byte, two for the
// four-byte sequences.
int utf16Length(std::string_view utf8)
{
    int units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

} // namespace

QString ReceiptHeader::text(Text field) const { return textView(field).toString(); }

QStringView ReceiptHeader::textView(Text field) const
{
    const int begin = field == 0 ? 0 : m_ends[size_t(field) - 1];
    return QStringView(m_texts).mid(begin, m_ends[size_t(field)] - begin);
}

void ReceiptHeader::setText(Text field, const QString &value)
{
    const int begin = field == 0 ? 0 : m_ends[size_t(field) - 1];
    const int oldLength = m_ends[size_t(field)] - begin;
    m_texts.replace(begin, oldLength, value);
    const int shift = int(value.size()) - oldLength;
    for (size_t f = size_t(field); f < m_ends.size(); ++f)
        m_ends[f] += shift;
}

void ReceiptHeader::setTexts(const std::array<std::string_view, TextCount> &texts)
{
    // One buffer per thread, kept: a header costs one allocation, its string.
    thread_local std::string all;
    all.clear();
    size_t bytes = 0;
    for (const std::string_view text : texts)
        bytes += text.size();
    all.reserve(bytes);
    int end = 0;
    for (size_t f = 0; f < texts.size(); ++f) {
        all.append(texts[f]);
        end += utf16Length(texts[f]);
        m_ends[f] = end;
    }
    m_texts = QString::fromUtf8(all.data(), qsizetype(all.size()));
    if (m_texts.size() == end)
        return;
    // Invalid UTF-8 decodes to a different length: field by field then.
    m_texts.clear();
    for (size_t f = 0; f < texts.size(); ++f) {
        m_texts += QString::fromUtf8(texts[f].data(), qsizetype(texts[f].size()));
        m_ends[f] = int(m_texts.size());
    }
}

bool ReceiptHeader::sameContent(const ReceiptHeader &other) const
{
    // Stored dates keep whole seconds.
    const auto wallClock = [](const QDateTime &date) {
        const QTime time = date.time();
        return std::make_pair(date.date(), QTime(time.hour(), time.minute(), time.second()));
    };
    return m_texts == other.m_texts && m_ends == other.m_ends && total == other.total
           && wallClock(date) == wallClock(other.date);
}
