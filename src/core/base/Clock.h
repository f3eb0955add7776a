#pragma once

#include <QDateTime>

// The program's "now". Tests fix it to reach boundaries such as 23:59:59
// or the end of February without waiting for them.
namespace Clock {

QDateTime now();
inline QDate today() { return now().date(); }
// Fixes now() at the given moment; an invalid QDateTime returns to the
// system clock.
void setFixed(const QDateTime &moment);

} // namespace Clock
