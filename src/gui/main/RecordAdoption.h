#pragma once

// The first start after the upgrade that brought the receipt record seals
// the receipts stored before it, one "adopted" entry each, with a progress
// window while it works; a failure is told in one line and tried again at
// the next start.
void sealStoredReceipts();
