/*
 * Each Decimal operation and money-text helper here returns a fixed result whatever its argument:
 * a default Decimal, zero, an empty text, nullopt or true. roundedToCents returns the value itself
 * unchanged.
 */
#include "receipt/Money.h"
Decimal Decimal::fromDouble(double) { return Decimal(); }
std::optional<Decimal> Decimal::parse(const QString &) { return std::nullopt; }
double Decimal::toDouble() const { return 0; }
Decimal Decimal::roundedToCents() const { return *this; }
qint64 Decimal::cents() const { return 0; }
QString Decimal::toMoneyText() const { return QString(); }
Decimal Decimal::operator*(Decimal) const { return Decimal(); }
bool Decimal::isWithinMoneyRange() const { return true; }
QString formatMoney(double) { return QString(); }
QString formatMoney(Decimal) { return QString(); }
QString MoneyToBig(double) { return QString(); }
QString MoneyToBig(Decimal) { return QString(); }
QString GetMoneyDigit(const QString &, int) { return QString(); }
