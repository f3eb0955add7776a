#pragma once

#include "core/base/Money.h"

#include <QDateTime>
#include <QString>

// How the program writes numbers and dates for people to read: in lists,
// on the entry page and in exports alike.

// A number written plainly: 3 for 3.00, 2.5 for 2.50.
QString plainNumberText(Decimal value);

// A receipt's date as lists show it: "yyyy-MM-dd hh:mm:ss", or just
// "yyyy-MM-dd" when the time is exactly midnight.
QString receiptDateText(const QDateTime &date);
