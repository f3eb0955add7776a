/*
 * Writes and reads the canonical length-prefixed text of a receipt. contentOf turns a Receipt into
 * header and lines bytes through beginHeader/appendHeader and beginLines/appendLine, each field
 * written by appendField, and digestsOf hashes each part with SHA-256. versionText joins the two
 * parts into the single text kept for an earlier version. FieldReader walks such a text back:
 * digestsOfVersion finds where the lines part starts and hashes both halves, and receiptOfVersion
 * rebuilds the Receipt. Writers and readers must agree on the two marks and on the 11 header
 * fields and 7 line fields, in order.
 */
#include "core/audit/ReceiptDigest.h"

#include "core/audit/Sha256.h"
#include "core/receipt/ReceiptStore.h"

#include <charconv>

namespace ReceiptDigest {

namespace {

// Each part starts with a mark of its own and of the form's version, so a
// later form can never be taken for this one.
constexpr std::string_view HeaderMark = "QH1";
constexpr std::string_view LinesMark = "QL1";
// The field counts that appendHeader and appendLine write; both readers below rely on them, so a
// change to either writer must change these as well.
constexpr int HeaderFieldCount = 11;
constexpr int LineFieldCount = 7;

void appendNumber(std::string &out, qint64 value)
{
    // 24 characters hold any qint64 in decimal (at most 20 with the sign), so to_chars has room
    // here.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, size_t(end - digits));
}

void appendDecimalField(std::string &out, Decimal value)
{
    // Decimals are written as exact text, so the same amount always gives the same bytes.
    const std::string text = decimalText(value);
    appendField(out, text);
}

// Reads the fields of a canonical text one after the other.
class FieldReader
{
public:
    // Holds only a view, so the text must outlive the reader.
    explicit FieldReader(std::string_view text)
        : m_text(text)
    {
    }

    bool atEnd() const { return m_at >= m_text.size(); }
    // substr clamps the count at the end, so a shorter remainder simply compares unequal; m_at
    // never passes the size because next checks each length.
    bool startsWith(std::string_view mark) const { return m_text.substr(m_at, mark.size()) == mark; }
    size_t position() const { return m_at; }
    bool skip(std::string_view mark)
    {
        if (!startsWith(mark))
            return false;
        m_at += mark.size();
        return true;
    }
    // Reads one "length:bytes" field; for example, at "5:hello3:abc" it returns "hello" and moves
    // to the '3'.
    std::optional<std::string_view> next()
    {
        const size_t colon = m_text.find(':', m_at);
        // No colon, or a colon with no length before it, makes the text malformed.
        if (colon == std::string_view::npos || colon == m_at)
            return std::nullopt;
        size_t length = 0;
        const auto [end, error] = std::from_chars(m_text.data() + m_at, m_text.data() + colon, length);
        // The length must be all digits up to the colon and must fit in what follows; writing the
        // test as length > size - colon - 1 keeps the sum from overflowing.
        if (error != std::errc() || end != m_text.data() + colon || length > m_text.size() - colon - 1)
            return std::nullopt;
        m_at = colon + 1 + length;
        return m_text.substr(colon + 1, length);
    }

private:
    std::string_view m_text;
    size_t m_at = 0;
};

QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

// Decimal text is ASCII, so reading it as Latin-1 loses nothing.
std::optional<Decimal> decimalOf(std::string_view field)
{
    return Decimal::parse(QString::fromLatin1(field.data(), qsizetype(field.size())));
}

Content contentOf(const Receipt &receipt, bool rounded)
{
    // rounded selects the asStored view, with each amount rounded to cents as the store writes it;
    // ofReceipt passes the amounts unchanged.
    const auto stored = [rounded](Decimal value) { return rounded ? value.roundedToCents() : value; };
    const ReceiptHeader &h = receipt.header;
    Content content;
    content.total = stored(h.total);
    content.lineCount = int(receipt.lines.size());

    const QByteArray number = h.receiptNO().toUtf8();
    // A valid date is written in the stored text form; an unreadable one keeps its raw text, so
    // the bytes match those built from the raw rows.
    const QByteArray date = (h.date.isValid() ? ReceiptStore::storedDateText(h.date) : h.unreadableDate()).toUtf8();
    const QByteArray payUnit = h.payUnit().toUtf8();
    const QByteArray phone = h.payUnitPhone().toUtf8();
    const QByteArray address = h.payUnitAddress().toUtf8();
    const QByteArray payType = h.payType().toUtf8();
    const QByteArray accountant = h.accountant().toUtf8();
    const QByteArray payee = h.payee().toUtf8();
    const QByteArray totalBig = h.totalBig().toUtf8();
    const QByteArray remark = h.remark().toUtf8();
    // The views point into the named QByteArrays above, which stay alive until the content is
    // written.
    const auto view = [](const QByteArray &bytes) { return std::string_view(bytes.constData(), size_t(bytes.size())); };
    beginHeader(content.header);
    appendHeader(content.header, {view(number), view(date), view(payUnit), view(phone), view(address), view(payType),
                                  view(accountant), view(payee), content.total, view(totalBig), view(remark)});
    beginLines(content.lines);
    // Lines are numbered from 1 in list order.
    int index = 0;
    for (const ReceiptLine &line : receipt.lines) {
        const QByteArray product = line.product.toUtf8();
        const QByteArray unit = line.unit.toUtf8();
        const QByteArray lineRemark = line.remark.toUtf8();
        appendLine(
            content.lines, ++index,
            {view(product), view(unit), stored(line.num), stored(line.price), stored(line.subTotal), view(lineRemark)});
    }
    return content;
}

} // namespace

void beginHeader(std::string &out) { out.append(HeaderMark); }

void beginLines(std::string &out) { out.append(LinesMark); }

void appendField(std::string &out, std::string_view value)
{
    // For example, "abc" becomes "3:abc" and an empty field becomes "0:"; the length counts bytes,
    // not characters.
    appendNumber(out, qint64(value.size()));
    out.push_back(':');
    out.append(value);
}

void appendHeader(std::string &out, const HeaderFields &f)
{
    appendField(out, f.receiptNO);
    appendField(out, f.date);
    appendField(out, f.payUnit);
    appendField(out, f.payUnitPhone);
    appendField(out, f.payUnitAddress);
    appendField(out, f.payType);
    appendField(out, f.accountant);
    appendField(out, f.payee);
    appendDecimalField(out, f.total);
    appendField(out, f.totalBig);
    appendField(out, f.remark);
}

void appendLine(std::string &out, int index, const LineFields &f)
{
    // The line number is written as an ordinary length-prefixed field, which receiptOfVersion
    // later skips.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    appendField(out, std::string_view(digits, size_t(end - digits)));
    appendField(out, f.product);
    appendField(out, f.unit);
    appendDecimalField(out, f.num);
    appendDecimalField(out, f.price);
    appendDecimalField(out, f.subTotal);
    appendField(out, f.remark);
}

std::string decimalText(Decimal value)
{
    // units is the value as a scaled integer, Decimal::Unit units to one.
    const qint64 units = value.units();
    // Magnitudes stay far below the range of qint64 (Decimal saturates).
    const quint64 magnitude = units < 0 ? quint64(-units) : quint64(units);
    std::string text;
    if (units < 0)
        text.push_back('-');
    appendNumber(text, qint64(magnitude / quint64(Decimal::Unit)));
    text.push_back('.');
    quint64 fraction = magnitude % quint64(Decimal::Unit);
    char decimals[Decimal::Scale];
    // Fills the Scale fraction digits from the right, so the leading zeros of small fractions are
    // kept.
    for (int i = Decimal::Scale - 1; i >= 0; --i) {
        decimals[i] = char('0' + fraction % 10);
        fraction /= 10;
    }
    int kept = Decimal::Scale;
    // Trailing zeros are dropped, but two decimals are always kept: 12.5 gives "12.50", and 1.005
    // gives "1.005".
    while (kept > 2 && decimals[kept - 1] == '0')
        --kept;
    text.append(decimals, size_t(kept));
    return text;
}

std::string_view canonicalDate(std::string_view raw, std::string &buffer)
{
    // The form the program writes needs no parsing beyond its checks.
    const auto digit = [&raw](size_t i) { return raw[i] >= '0' && raw[i] <= '9'; };
    // Fast path: the exact "yyyy-MM-dd hh:mm:ss" layout, checked by separator positions and then
    // by the digits.
    if (raw.size() == 19 && raw[4] == '-' && raw[7] == '-' && raw[10] == ' ' && raw[13] == ':' && raw[16] == ':') {
        bool digits = true;
        for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
            digits = digits && digit(i);
        if (digits) {
            const auto number = [&raw](size_t from, size_t count) {
                int value = 0;
                for (size_t i = from; i < from + count; ++i)
                    value = value * 10 + (raw[i] - '0');
                return value;
            };
            // Digits alone would still allow a date such as month 13; QDate and QTime reject
            // those, which sends the text to the slow path.
            if (QDate::isValid(number(0, 4), number(5, 2), number(8, 2))
                && QTime::isValid(number(11, 2), number(14, 2), number(17, 2)))
                return raw;
        }
    }
    // Other forms are read the way the program reads stored dates; a text that is no date comes
    // back unchanged.
    const QDateTime date = ReceiptStore::readStoredDate(text(raw));
    if (!date.isValid())
        return raw;
    // The result views buffer, so the caller must keep buffer alive for as long as the view is
    // used.
    buffer = ReceiptStore::storedDateText(date).toStdString();
    return buffer;
}

Content ofReceipt(const Receipt &receipt) { return contentOf(receipt, false); }

Content asStored(const Receipt &receipt) { return contentOf(receipt, true); }

Digests digestsOf(const Content &content)
{
    return {Sha256::hex(Sha256::of(content.header)), Sha256::hex(Sha256::of(content.lines))};
}

QByteArray versionText(const Content &content)
{
    QByteArray text;
    // The header bytes come first, then the lines, exactly as the two digests split them.
    text.reserve(qsizetype(content.header.size() + content.lines.size()));
    text.append(content.header.data(), qsizetype(content.header.size()));
    text.append(content.lines.data(), qsizetype(content.lines.size()));
    return text;
}

std::optional<Digests> digestsOfVersion(const QByteArray &versionBytes)
{
    const std::string_view all(versionBytes.constData(), size_t(versionBytes.size()));
    FieldReader reader(all);
    if (!reader.skip(HeaderMark))
        return std::nullopt;
    // Only the header fields are walked, to find where the lines part starts; the lines are hashed
    // as they stand, without parsing.
    for (int i = 0; i < HeaderFieldCount; ++i) {
        if (!reader.next())
            return std::nullopt;
    }
    const size_t linesStart = reader.position();
    if (!reader.startsWith(LinesMark))
        return std::nullopt;
    // The header digest covers the mark too, as digestsOf does over content.header, which begins
    // with HeaderMark.
    return Digests{Sha256::hex(Sha256::of(all.substr(0, linesStart))), Sha256::hex(Sha256::of(all.substr(linesStart)))};
}

std::optional<Receipt> receiptOfVersion(const QByteArray &versionBytes)
{
    FieldReader reader(std::string_view(versionBytes.constData(), size_t(versionBytes.size())));
    if (!reader.skip(HeaderMark))
        return std::nullopt;
    std::optional<std::string_view> fields[HeaderFieldCount];
    for (auto &field : fields) {
        field = reader.next();
        if (!field)
            return std::nullopt;
    }
    Receipt receipt;
    ReceiptHeader &h = receipt.header;
    h.setReceiptNO(text(*fields[0]));
    h.date = ReceiptStore::readStoredDate(text(*fields[1]));
    // A date the program cannot read is kept as the unreadable-date text, so rebuilding the
    // receipt gives the same canonical bytes.
    if (!h.date.isValid())
        h.setText(ReceiptHeader::UnreadableDate, text(*fields[1]));
    h.setPayUnit(text(*fields[2]));
    h.setPayUnitPhone(text(*fields[3]));
    h.setPayUnitAddress(text(*fields[4]));
    h.setPayType(text(*fields[5]));
    h.setAccountant(text(*fields[6]));
    h.setPayee(text(*fields[7]));
    const std::optional<Decimal> total = decimalOf(*fields[8]);
    // A total that does not parse makes the whole text invalid.
    if (!total)
        return std::nullopt;
    h.total = *total;
    h.setTotalBig(text(*fields[9]));
    h.setRemark(text(*fields[10]));
    if (!reader.skip(LinesMark))
        return std::nullopt;
    // Lines run to the end of the text; a line cut short fails the whole read.
    while (!reader.atEnd()) {
        std::optional<std::string_view> line[LineFieldCount];
        for (auto &field : line) {
            field = reader.next();
            if (!field)
                return std::nullopt;
        }
        const std::optional<Decimal> num = decimalOf(*line[3]);
        const std::optional<Decimal> price = decimalOf(*line[4]);
        const std::optional<Decimal> subTotal = decimalOf(*line[5]);
        if (!num || !price || !subTotal)
            return std::nullopt;
        // Field 0, the line number, is dropped because the list order stands for it.
        receipt.lines.append({text(*line[1]), text(*line[2]), *num, *price, *subTotal, text(*line[6])});
    }
    return receipt;
}

} // namespace ReceiptDigest
