#pragma once

#include <QString>

// What the print system (CUPS) says of a printer queue, in the clerk's
// words. Qt hands a job over without looking at the answer; these fill
// that gap.
namespace PrinterQueue {

struct State
{
    // The print system answered for this queue.
    bool known = false;
    bool acceptingJobs = true;
    // "空闲", "正在打印" or "已暂停", with "不接受新任务" when it refuses jobs.
    QString description;
};

State state(const QString &printerName);

// Why the print system refused the job handed to it last in this thread,
// in one plain line; empty when it took the job.
QString lastRefusal();

} // namespace PrinterQueue
