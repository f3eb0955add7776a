#pragma once

#include <QDate>
#include <QString>

#include <optional>

// The conditions of a statistics run. A condition that is switched off is
// absent; every present one must hold for a receipt (and its lines) to count.
struct StatConditions
{
    // Receipt date from begin to end, both days included.
    std::optional<QDate> begin;
    std::optional<QDate> end;
    // Part of the receipt number, letter case ignored.
    std::optional<QString> receiptNO;
    // Equal to the receipt's value, letter case (A-Z) ignored.
    std::optional<QString> payUnit;
    std::optional<QString> payType;
    std::optional<QString> accountant;
    std::optional<QString> payee;
    // Part of a line's product name, letter case (A-Z) ignored: the
    // receipts that hold such a line, and of them only those lines.
    std::optional<QString> product;
};
