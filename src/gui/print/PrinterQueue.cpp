/*
 * Asks CUPS about one printer queue and about the last job it was handed, and turns the answers
 * into short lines for the clerk. state() looks the queue up, reads its accepting and state
 * options, and frees the lookup before it builds the text. lastRefusal() reads the calling
 * thread's last CUPS status.
 */
#include "gui/print/PrinterQueue.h"

#include "core/i18n/UiText.h"

#include <cups/cups.h>

namespace {

QString option(const cups_dest_t *dest, const char *name)
{
    // cupsGetOption() gives a null pointer for an option the queue leaves out, and that becomes an
    // empty string here. Callers then read it as not "false" and as state 0.
    return QString::fromUtf8(cupsGetOption(name, dest->num_options, dest->options));
}

} // namespace

namespace PrinterQueue {

State state(const QString &printerName)
{
    State state;
    // A queue name may carry an instance ("Office/draft"); the print system
    // knows the queue.
    const QByteArray queue = printerName.section(QLatin1Char('/'), 0, 0).toUtf8();
    if (queue.isEmpty())
        return state;
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr);
    if (!dest)
        return state;
    state.known = true;
    // Only the literal "false" counts as refusing, so a queue that does not report the option is
    // taken as accepting jobs.
    state.acceptingJobs = option(dest, "printer-is-accepting-jobs") != QLatin1String("false");
    const int printerState = option(dest, "printer-state").toInt();
    // Both options were already copied into Qt values, so the destination can be freed before they
    // are used.
    cupsFreeDests(1, dest);

    switch (printerState) {
    case IPP_PSTATE_PROCESSING:
        state.description = tx("正在打印");
        break;
    case IPP_PSTATE_STOPPED:
        state.description = tx("已暂停");
        break;
    // Idle, and any state not named above (including 0 from a missing option), reads as idle.
    default:
        state.description = tx("空闲");
        break;
    }
    if (!state.acceptingJobs)
        state.description += tx("，不接受新任务");
    return state;
}

QString lastRefusal()
{
    const ipp_status_t status = cupsLastError();
    // Every code up to the last success-with-note status means CUPS took the job, so there is
    // nothing to say.
    if (status <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return QString();
    switch (status) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
    case IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED:
        return tx("打印机不接受打印任务");
    case IPP_STATUS_ERROR_NOT_FOUND:
        return tx("打印系统中没有这台打印机");
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
        return tx("没有使用这台打印机的权限");
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        return tx("无法连接打印服务");
    default:
        return tx("打印服务拒绝了打印任务");
    }
}

} // namespace PrinterQueue
