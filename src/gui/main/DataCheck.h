#pragma once

class QWidget;

// 系统功能 → 核验数据: checks the database against its receipt record on a
// worker thread, with a progress window that can cancel it, and then says
// the outcome in one box: "n 张收据，记录完整", or the first receipt that
// does not agree and what differs. The statistics' kept sums are checked
// as well; when one differs the box names it and offers to make them
// afresh from the receipts.
void checkDataWithProgress(QWidget *owner);
