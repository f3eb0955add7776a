/*
 * Gives the system time unless a valid moment has been fixed, which is then returned unchanged.
 */
#include "core/base/Clock.h"

namespace {
QDateTime &fixedMoment()
{
    static QDateTime moment;
    return moment;
}
} // namespace

namespace Clock {

QDateTime now() { return fixedMoment().isValid() ? fixedMoment() : QDateTime::currentDateTime(); }

void setFixed(const QDateTime &moment) { fixedMoment() = moment; }

} // namespace Clock
