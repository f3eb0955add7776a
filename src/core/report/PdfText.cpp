/*
 * Repairs the ToUnicode maps of a PDF held as bytes so that text copied or searched from it gives
 * unified ideographs instead of CJK radicals. withIdeographs walks every beginbfrange…endbfrange
 * block and then every beginbfchar…endbfchar block. For each block, mapBlock sorts the hex strings
 * into sources and destinations, and mapDestination rewrites a four-digit destination in place
 * through unifiedIdeograph. A code is replaced only when its new value also fits in four hex
 * digits, so the byte length of the PDF never changes. repairFile reads a file, runs the repair
 * and writes the file back only when something changed.
 */
#include "core/report/PdfText.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The CJK radicals supplement has no compatibility decompositions; these
// are the radicals CJK fonts draw with an ideograph's own glyph, each with
// that ideograph.
constexpr std::pair<char16_t, char16_t> SupplementRadicals[] = {
    {0x2E82, 0x4E5B}, {0x2E83, 0x4E5A}, {0x2E85, 0x4EBB}, {0x2E89, 0x5202}, {0x2E8B, 0x353E}, {0x2E8E, 0x5140},
    {0x2E8F, 0x5C23}, {0x2E90, 0x5C22}, {0x2E92, 0x5DF3}, {0x2E93, 0x5E7A}, {0x2E94, 0x5F51}, {0x2E95, 0x5F50},
    {0x2E96, 0x5FC4}, {0x2E98, 0x624C}, {0x2E99, 0x6535}, {0x2E9B, 0x65E1}, {0x2E9E, 0x6B7A}, {0x2E9F, 0x6BCD},
    {0x2EA0, 0x6C11}, {0x2EA1, 0x6C35}, {0x2EA3, 0x706C}, {0x2EA4, 0x722B}, {0x2EA6, 0x4E2C}, {0x2EA8, 0x72AD},
    {0x2EAB, 0x7F52}, {0x2EAD, 0x793B}, {0x2EAF, 0x7CF9}, {0x2EB0, 0x7E9F}, {0x2EB1, 0x7F53}, {0x2EB3, 0x34C1},
    {0x2EB9, 0x8002}, {0x2EBA, 0x8080}, {0x2EBE, 0x8279}, {0x2EC1, 0x864E}, {0x2EC2, 0x8864}, {0x2EC3, 0x8980},
    {0x2EC5, 0x89C1}, {0x2EC6, 0x89D2}, {0x2EC8, 0x8BA0}, {0x2EC9, 0x8D1D}, {0x2ECB, 0x8F66}, {0x2ECC, 0x8FB6},
    {0x2ED0, 0x9485}, {0x2ED1, 0x9577}, {0x2ED2, 0x9578}, {0x2ED3, 0x957F}, {0x2ED4, 0x95E8}, {0x2ED6, 0x961D},
    {0x2ED8, 0x9752}, {0x2ED9, 0x97E6}, {0x2EDA, 0x9875}, {0x2EDB, 0x98CE}, {0x2EDC, 0x98DE}, {0x2EDD, 0x98DF},
    {0x2EDF, 0x98E0}, {0x2EE0, 0x9963}, {0x2EE2, 0x9A6C}, {0x2EE3, 0x9AA8}, {0x2EE4, 0x9B3C}, {0x2EE5, 0x9C7C},
    {0x2EE6, 0x9E1F}, {0x2EE7, 0x5364}, {0x2EE8, 0x9EA6}, {0x2EE9, 0x9EC4}, {0x2EEA, 0x9EFE}, {0x2EEB, 0x6589},
    {0x2EEC, 0x9F50}, {0x2EEE, 0x9F7F}, {0x2EEF, 0x7ADC}, {0x2EF0, 0x9F99}, {0x2EF1, 0x9F9C}, {0x2EF2, 0x4E80},
    {0x2EF3, 0x9F9F},
};

// Gives the value of one hex digit, or -1 for any other byte; mapBlock uses the -1 to find where a
// hex token ends.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One hexadecimal string "<…>" of a CMap: where its digits start and how
// many there are.
struct HexToken
{
    // Index in the PDF bytes of the first digit after '<'; -1 until a token is found.
    qsizetype digits = -1;
    // Count of hex digits before the first byte that is not a hex digit, normally the closing '>'.
    qsizetype length = 0;
};

// Rewrites the four-digit code at token in place when it is a radical.
void mapDestination(QByteArray &pdf, const HexToken &token)
{
    // Only a destination of exactly one four-digit code is touched; longer destinations such as
    // surrogate pairs or several characters stay as they are.
    if (token.length != 4)
        return;
    char32_t code = 0;
    bool lower = false;
    for (qsizetype i = 0; i < 4; ++i) {
        const char c = pdf.at(token.digits + i);
        // Every byte of the token is a hex digit by the way mapBlock builds it, so hexValue cannot
        // give -1 here; "2F49" gives 0x2F49.
        code = code * 16 + char32_t(hexValue(c));
        // Records whether the digits were written in lower case, so the replacement uses the same
        // case.
        lower = lower || (c >= 'a' && c <= 'f');
    }
    const char32_t mapped = PdfText::unifiedIdeograph(code);
    // Codes that do not change, and results above the BMP that would need more than four digits,
    // are skipped so the length stays the same.
    if (mapped == code || mapped > 0xFFFF)
        return;
    // rightJustified pads short values to four digits, so 0xABC becomes "0abc" and the replacement
    // is always exactly four bytes.
    QByteArray digits = QByteArray::number(uint(mapped), 16).rightJustified(4, '0');
    if (!lower)
        digits = digits.toUpper();
    // Replaces the digits with the same number of bytes, so the block's end offset and every later
    // offset stay valid.
    pdf.replace(token.digits, 4, digits);
}

// Walks the entries of one "beginbfrange"/"beginbfchar" block from begin to
// end and maps the destinations. A range entry "<a> <b> <dst>" with a != b
// is a run of consecutive code points and is left as it is.
void mapBlock(QByteArray &pdf, qsizetype begin, qsizetype end, bool ranges)
{
    // Source tokens of the entry read so far: one for a bfchar entry, two (low and high) for a
    // bfrange entry.
    QList<HexToken> sources;
    bool inArray = false;
    for (qsizetype i = begin; i < end; ++i) {
        const char c = pdf.at(i);
        // An array destination "[<d1> <d2> …]" gives each code of a range its own value, so each
        // element is mapped on its own.
        if (c == '[') {
            inArray = true;
            continue;
        }
        if (c == ']') {
            inArray = false;
            // The array ends the entry, so the next token starts a new entry's sources.
            sources.clear();
            continue;
        }
        if (c != '<')
            continue;
        HexToken token{i + 1, 0};
        // The token runs from just after '<' up to the first byte that is not a hex digit, or up
        // to the block end.
        while (token.digits + token.length < end && hexValue(pdf.at(token.digits + token.length)) >= 0)
            ++token.length;
        // Moves i to the byte that ended the token; the loop's ++i then steps past it.
        i = token.digits + token.length;
        if (inArray) {
            mapDestination(pdf, token);
            continue;
        }
        // Tokens that come before the destination are sources: one for bfchar, two for bfrange.
        if (sources.size() < (ranges ? 2 : 1)) {
            sources << token;
            continue;
        }
        // A bfchar destination is always single. A range is single only when low and high match
        // byte for byte: "<0010> <0010> <2F49>" is mapped, but "<0010> <0012> <2F49>" is a run and
        // is left as it is.
        const bool single = !ranges
                            || pdf.mid(sources.at(0).digits, sources.at(0).length)
                                   == pdf.mid(sources.at(1).digits, sources.at(1).length);
        if (single)
            mapDestination(pdf, token);
        sources.clear();
    }
}

// Handles each beginWord…endWord pair from the start of the PDF and stops at the first begin word
// with no end word after it. The offsets stay valid because mapBlock keeps the length of the PDF.
void mapBlocks(QByteArray &pdf, const QByteArray &beginWord, const QByteArray &endWord, bool ranges)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype begin = pdf.indexOf(beginWord, from);
        if (begin < 0)
            return;
        const qsizetype end = pdf.indexOf(endWord, begin);
        if (end < 0)
            return;
        mapBlock(pdf, begin + beginWord.size(), end, ranges);
        // Searching resumes after the end word, so no block is handled twice.
        from = end + endWord.size();
    }
}

} // namespace

namespace PdfText {

// Kangxi radicals have NFKC decompositions to a single ideograph; the radicals supplement has none
// and is looked up in the table.
char32_t unifiedIdeograph(char32_t codePoint)
{
    if (codePoint >= 0x2F00 && codePoint <= 0x2FDF) {
        // The code point lies within the BMP, so the cast to char16_t keeps its value.
        const QString folded = QString(QChar(char16_t(codePoint))).normalized(QString::NormalizationForm_KC);
        // When normalization does not give exactly one UTF-16 unit, as for code points in the
        // block that have no decomposition, the code point is returned unchanged.
        return folded.size() == 1 ? char32_t(folded.at(0).unicode()) : codePoint;
    }
    if (codePoint >= 0x2E80 && codePoint <= 0x2EFF) {
        // lower_bound is a binary search, so it needs the table sorted in ascending order by
        // radical.
        const auto found = std::lower_bound(std::begin(SupplementRadicals), std::end(SupplementRadicals), codePoint,
                                            [](const auto &entry, char32_t code) { return entry.first < code; });
        if (found != std::end(SupplementRadicals) && found->first == codePoint)
            return found->second;
    }
    return codePoint;
}

// Works on a copy: range blocks first, then char blocks.
QByteArray withIdeographs(const QByteArray &pdf)
{
    QByteArray repaired = pdf;
    mapBlocks(repaired, "beginbfrange", "endbfrange", true);
    mapBlocks(repaired, "beginbfchar", "endbfchar", false);
    return repaired;
}

bool repairFile(const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pdf = in.readAll();
    in.close();
    const QByteArray repaired = withIdeographs(pdf);
    // An unchanged PDF is not rewritten, so the file is left untouched and the call still
    // succeeds.
    if (repaired == pdf)
        return true;
    QSaveFile out(path);
    // QSaveFile replaces the file only on commit. A short write or a failed commit returns false
    // and leaves the old file as it was.
    return out.open(QIODevice::WriteOnly) && out.write(repaired) == repaired.size() && out.commit();
}

} // namespace PdfText
