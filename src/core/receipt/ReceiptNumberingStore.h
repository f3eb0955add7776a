#pragma once

#include "core/data/DbResult.h"
#include "core/receipt/ReceiptNumbering.h"

#include <optional>

// The receipt numbering shared by the desks of a server database: the one
// row of tb_ReceiptNumbering. The program on a single computer keeps its
// numbering in the settings file instead (ReceiptNumbering decides which).
namespace ReceiptNumberingStore {

// Reads the row into *scheme (nullopt when there is none yet: no receipt
// has been stored on the server and nobody saved a scheme there).
DbResult load(std::optional<ReceiptNumbering::NumberingScheme> *scheme);

// Inside a transaction: makes the row from seed when there is none yet,
// then reads it locked, so other desks wait at the same call until this
// transaction ends.
DbResult lock(const ReceiptNumbering::NumberingScheme &seed, std::optional<ReceiptNumbering::NumberingScheme> *scheme);

// Writes the whole scheme, creating the row when there is none.
DbResult store(const ReceiptNumbering::NumberingScheme &scheme);

// Sets the sequence; a missing row is created from seed with that sequence.
DbResult storeSequence(const ReceiptNumbering::NumberingScheme &seed, const QString &sequence);

} // namespace ReceiptNumberingStore
