#pragma once

#include "core/base/Money.h"
#include "core/receipt/Receipt.h"

#include <QByteArray>

#include <optional>
#include <string>
#include <string_view>

// The canonical form of a receipt's content, which the record's digests
// are taken over: the header's fields and then every line's, each field
// written as its length in bytes, ':' and its UTF-8 bytes, in a fixed order,
// so no text can run into the next field. Money, quantities and prices are
// exact decimal text ("12.50", "1.005"), the date the stored "yyyy-MM-dd
// hh:mm:ss" (a stored text that is no date as it is), the lines in line
// order, numbered from 1. What has no meaning of its own is left out: the
// row IDs, the digit boxes (written from the amount) and the lines' copy of
// the receipt number.
//
// The same content reads the same wherever it comes from: a receipt about
// to be stored, one read back through the program's connection, or the
// raw rows the record check reads from either database.
namespace ReceiptDigest {

// The header's fields, as stored.
struct HeaderFields
{
    std::string_view receiptNO;
    std::string_view date; // the canonical date text (canonicalDate)
    std::string_view payUnit;
    std::string_view payUnitPhone;
    std::string_view payUnitAddress;
    std::string_view payType;
    std::string_view accountant;
    std::string_view payee;
    Decimal total;
    std::string_view totalBig;
    std::string_view remark;
};

struct LineFields
{
    std::string_view product;
    std::string_view unit;
    Decimal num;
    Decimal price;
    Decimal subTotal;
    std::string_view remark;
};

// The canonical bytes of one receipt and what the record keeps beside its
// digests.
struct Content
{
    std::string header;
    std::string lines;
    Decimal total;
    int lineCount = 0;
};

// The two digests of a content, 64 lowercase hex digits each.
struct Digests
{
    QByteArray header;
    QByteArray lines;

    bool operator==(const Digests &other) const { return header == other.header && lines == other.lines; }
    bool operator!=(const Digests &other) const { return !(*this == other); }
};

// Starts the header's and the lines' bytes.
void beginHeader(std::string &out);
void beginLines(std::string &out);
void appendHeader(std::string &out, const HeaderFields &fields);
// Line number index (from 1) of a receipt.
void appendLine(std::string &out, int index, const LineFields &fields);
void appendField(std::string &out, std::string_view value);

// Exact decimal text: at least two decimals, no trailing zero beyond them.
std::string decimalText(Decimal value);
// A stored date text in its canonical form: "yyyy-MM-dd hh:mm:ss" for any
// text the program reads as a date, the text itself otherwise. The common
// case returns raw itself without a copy; otherwise the text is put in
// buffer.
std::string_view canonicalDate(std::string_view raw, std::string &buffer);

// The content of a receipt as it is (one read back from the database).
Content ofReceipt(const Receipt &receipt);
// The content of a receipt about to be stored: money, quantities and
// prices rounded to two decimals as the store writes them.
Content asStored(const Receipt &receipt);

Digests digestsOf(const Content &content);

// The content as one text (tb_ReceiptVersion keeps earlier versions so).
QByteArray versionText(const Content &content);
// The receipt a version text holds (header and lines, no ID); nullopt for
// a text that is not one.
std::optional<Receipt> receiptOfVersion(const QByteArray &text);
// The digests of a version text, as its content had them; nullopt for a
// text that is not one.
std::optional<Digests> digestsOfVersion(const QByteArray &text);

} // namespace ReceiptDigest
