#pragma once

#include "core/audit/ReceiptDigest.h"

#include <QString>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

class RecordSnapshot;

// The content of every stored receipt, read from a snapshot in one pass:
// the headers by ID, then every line once in the order it was written,
// digested receipt by receipt as its lines come. The lines of a receipt
// lie together (they are written in one statement); a receipt whose lines
// do not (written by hand, or out of order) is read again on its own.
struct ScannedReceipt
{
    qint64 id = 0;
    QString receiptNO;
    std::string key; // the number with A-Z lower-cased, as the database compares
    ReceiptDigest::Digests digests;
    Decimal total;
    int lineCount = 0;
};

struct ContentScan
{
    std::vector<ScannedReceipt> receipts; // by ID
    // Numbers of lines that belong to no stored receipt (as the first such
    // line writes them).
    std::vector<QString> orphanLines;
    QString error;
};

// A number as the database compares it: A-Z lower-cased.
std::string foldedKey(std::string_view number);

// Fills *scan; false on a read error (scan->error) or when cancel became
// true. progress (given) hears the share of lines read, 0 to 1000.
bool scanContents(RecordSnapshot &snapshot, ContentScan *scan, const std::function<void(int permille)> &progress = {},
                  const std::atomic_bool *cancel = nullptr);
