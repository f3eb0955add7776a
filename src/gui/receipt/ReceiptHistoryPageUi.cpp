/*
 * Builds the receipt history tab. setupUi creates the page, adds it to the tab widget, and creates
 * the template and filter boxes, the date range, the search field, the preview and print buttons,
 * and the table sgList with its right-click menu. These are children of the page and are stored in
 * ReceiptHistoryPageUi. Two rows of controls sit above the table, which takes the spare height;
 * ReceiptHistoryPage connects them and loads their contents.
 */
#include "gui/receipt/ReceiptHistoryPageUi.h"

#include "core/i18n/UiText.h"
#include "gui/widgets/ClickableImage.h"
#include "gui/widgets/FormWidgets.h"
#include "gui/widgets/GridLook.h"
#include "gui/widgets/Named.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

void ReceiptHistoryPageUi::setupUi(QTabWidget *pages)
{
    tsHistory = named(new QWidget, "tsHistory");
    // The title shows 0 until RefreshReceiptList writes the real count.
    pages->addTab(tsHistory, QStringLiteral("【收据记录：0】"));
    QWidget *p = tsHistory;

    cbbTemplate = fieldComboBox("cbbTemplate", false, p);
    cbbTemplate->setMinimumWidth(200);
    // Starting items only; ReceiptHistoryPage refills the box through BindTemplateComboBox.
    cbbTemplate->addItems({QStringLiteral("三等分（固定行数）"), QStringLiteral("三等分（自适应行数）"),
                           QStringLiteral("二等分（固定行数）"), QStringLiteral("二等分（自适应行数）"),
                           QStringLiteral("A4纸张（固定行数）"), QStringLiteral("A4纸张（自适应行数）"),
                           QStringLiteral("三等分无明细")});
    imgRefreshTemplate = refreshImage("imgRefreshTemplate", p);
    cbbListFilter = fieldComboBox("cbbListFilter", false, p);
    // The order matters: the index is what settings store and what filterFromIndex reads back.
    cbbListFilter->addItems({tx("全部单据"), tx("当天单据"), tx("当月单据")});
    // A period of its own instead of the filter's, and words to find.
    chkDateRange = named(new QCheckBox(QStringLiteral("日期范围"), p), "chkDateRange");
    dtpFrom = named(new QDateEdit(p), "dtpFrom");
    dtpTo = named(new QDateEdit(p), "dtpTo");
    for (QDateEdit *edit : {dtpFrom, dtpTo}) {
        edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        edit->setCalendarPopup(true);
        // Disabled until chkDateRange is checked.
        edit->setEnabled(false);
    }
    edtSearch = fieldLineEdit("edtSearch", p);
    edtSearch->setPlaceholderText(tx("查找：编号、交款单位、产品、备注、金额"));
    edtSearch->setClearButtonEnabled(true);
    btnPreviewReceipt = named(new QPushButton(QStringLiteral("预览"), p), "btnPreviewReceipt");
    btnPrintReceipt = named(new QPushButton(QStringLiteral("打印"), p), "btnPrintReceipt");

    sgList = named(new QTableView(p), "sgList");
    sgList->setToolTip(tx("双击修改收据"));
    applyListLook(sgList);
    // A click on a title sorts through the model.
    sgList->setSortingEnabled(true);
    // A right-click emits customContextMenuRequested, which ReceiptHistoryPage uses to pop up
    // pmList.
    sgList->setContextMenuPolicy(Qt::CustomContextMenu);

    pmList = named(new QMenu(sgList), "pmList");
    mnPrintReceipt = named(pmList->addAction(QStringLiteral("打印选中收据(&P)")), "mnPrintReceipt");
    mnPreviewReceipt = named(pmList->addAction(QStringLiteral("预览选中收据(&V)")), "mnPreviewReceipt");
    mnReceiptVersions = named(pmList->addAction(QStringLiteral("历史版本(&H)")), "mnReceiptVersions");
    // The separator is an action too and is named like the rest.
    named(pmList->addSeparator(), "mnN3");
    mnVoidReceipt = named(pmList->addAction(QStringLiteral("作废选中收据(&Z)")), "mnVoidReceipt");
    mnNDeleteReceipt = named(pmList->addAction(QStringLiteral("删除选中收据(&D)")), "mnNDeleteReceipt");
    mnDeleteAllReceipt = named(pmList->addAction(QStringLiteral("删除所有收据(&C)")), "mnDeleteAllReceipt");

    auto *bar = new QHBoxLayout;
    bar->addWidget(fieldLabel("lbl4", QStringLiteral("收据模板"), p));
    bar->addWidget(cbbTemplate);
    bar->addWidget(imgRefreshTemplate);
    bar->addSpacing(20);
    bar->addWidget(fieldLabel("lbl16", QStringLiteral("显示范围"), p));
    bar->addWidget(cbbListFilter);
    bar->addSpacing(20);
    bar->addWidget(btnPreviewReceipt);
    bar->addWidget(btnPrintReceipt);
    // The stretch keeps the controls packed to the left.
    bar->addStretch(1);

    // Finding a receipt gets a row of its own, so the page still fits a
    // small or scaled screen.
    auto *find = new QHBoxLayout;
    find->addWidget(chkDateRange);
    find->addWidget(dtpFrom);
    find->addWidget(named(new QLabel(QStringLiteral("至"), p), "lblDateTo"));
    find->addWidget(dtpTo);
    find->addSpacing(20);
    // The search field takes the rest of the row.
    find->addWidget(edtSearch, 1);

    auto *page = new QVBoxLayout(tsHistory);
    page->addLayout(bar);
    page->addLayout(find);
    page->addWidget(sgList, 1);
}
