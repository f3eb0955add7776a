/*
 * Builds the receipt entry tab. setupUi creates the page widget and adds it to the given tab
 * widget. It then creates the inputs, totals, buttons and tables as children of that page and
 * stores each pointer in the matching member of ReceiptEntryPageUi. The fields go into a
 * six-column grid above the item table sgAdd, which takes the spare height. Only layout and
 * starting state are set here (read-only, disabled and hidden flags, formats and initial texts);
 * no signal is connected.
 */
#include "gui/receipt/ReceiptEntryPageUi.h"

#include "core/i18n/UiText.h"
#include "gui/widgets/ClickableImage.h"
#include "gui/widgets/FormWidgets.h"
#include "gui/widgets/GridLook.h"
#include "gui/widgets/Named.h"
#include "gui/widgets/Skin.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

void ReceiptEntryPageUi::setupUi(QTabWidget *pages)
{
    // The page has no parent until addTab reparents it into the tab widget. The widgets below are
    // parented to the page or to sgAdd, so the tab owns them.
    tsEdit = named(new QWidget, "tsEdit");
    pages->addTab(tsEdit, QStringLiteral("【收据编辑】"));
    QWidget *p = tsEdit;

    cbbPayUnit = fieldComboBox("cbbPayUnit", true, p);
    imgRefreshPayUnit = refreshImage("imgRefreshPayUnit", p);
    edtPayUnitPhone = fieldLineEdit("edtPayUnitPhone", p);

    edtReceiptNO = fieldLineEdit("edtReceiptNO", p);
    // Read-only, so the number can't be typed; the tooltip describes click and double-click
    // actions, but this setup connects none. 000001 is only the text shown until a number is set.
    edtReceiptNO->setReadOnly(true);
    edtReceiptNO->setText(QStringLiteral("000001"));
    edtReceiptNO->setToolTip(tx("单击: 获取最新收据编号") + QStringLiteral("\r\n") + tx("双击: 重新设置收据编号"));
    QFont bold = edtReceiptNO->font();
    bold.setBold(true);
    edtReceiptNO->setFont(bold);
    // A hidden label that starts at 0 and shares the number's cell; the dynamic property translate
    // is set false on it.
    lblReceiptNO = named(new QLabel(QStringLiteral("0"), p), "lblReceiptNO");
    lblReceiptNO->setProperty("translate", false);
    lblReceiptNO->hide();

    edtPayUnitAddress = fieldLineEdit("edtPayUnitAddress", p);

    edtReceiptDate = named(new QDateEdit(p), "edtReceiptDate");
    // Dates show as four-digit year, month and day with slashes, and a calendar opens from the
    // field.
    edtReceiptDate->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    edtReceiptDate->setCalendarPopup(true);
    stmpckrReceiptTime = named(new QTimeEdit(p), "stmpckrReceiptTime");
    // The time uses 24-hour form with seconds; the auto-update checkbox follows it in the same
    // cell.
    stmpckrReceiptTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    chkUpdateCurTime = named(new QCheckBox(p), "chkUpdateCurTime");
    chkUpdateCurTime->setToolTip(tx("选择后将会自动更新当前时间！"));

    edtTotalMoneyBig = fieldLineEdit("edtTotalMoneyBig", p);
    edtTotalMoneyBig->setReadOnly(true);
    // Both totals are read-only and disabled, so they take neither focus nor typing; the amount in
    // words starts at zero and the figure at 0.00.
    edtTotalMoneyBig->setEnabled(false);
    edtTotalMoneyBig->setText(QStringLiteral("零元零角零分"));
    edtTotalMoney = fieldLineEdit("edtTotalMoney", p);
    edtTotalMoney->setReadOnly(true);
    edtTotalMoney->setEnabled(false);
    edtTotalMoney->setText(QStringLiteral("0.00"));
    // Each disabled total is passed to Skin::keepReadableWhenDisabled.
    for (QLineEdit *total : {edtTotalMoneyBig, edtTotalMoney})
        Skin::keepReadableWhenDisabled(total);

    cbbRemarkMain = fieldComboBox("cbbRemarkMain", true, p);
    // The tooltip ties this single receipt remark to templates that cannot carry a remark per
    // product.
    cbbRemarkMain->setToolTip(tx("当收据模板不支持每个产品分别备注时使用"));
    imgRefreshRemarkMain = refreshImage("imgRefreshRemarkMain", p);
    cbbPayType = fieldComboBox("cbbPayType", false, p);
    imgRefreshPayType = refreshImage("imgRefreshPayType", p);
    cbbPayee = fieldComboBox("cbbPayee", false, p);
    imgRefreshPayee = refreshImage("imgRefreshPayee", p);
    cbbAccountant = fieldComboBox("cbbAccountant", false, p);
    imgRefreshAccountant = refreshImage("imgRefreshAccountant", p);

    btnOnlyAdd = named(new QPushButton(QStringLiteral("新增"), p), "btnOnlyAdd");
    btnAddAndPrint = named(new QPushButton(QStringLiteral("新增并打印"), p), "btnAddAndPrint");
    // The add-and-print button is made the page's default push button.
    btnAddAndPrint->setDefault(true);
    btnClean = named(new QPushButton(QStringLiteral("清空"), p), "btnClean");
    btnEdit = named(new QPushButton(QStringLiteral("修改"), p), "btnEdit");
    // Edit starts disabled; nothing in this setup enables it.
    btnEdit->setEnabled(false);

    // The grid has six columns (0 to 5) and six rows; row 2 holds only the separator.
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(6);
    // Three columns of labelled fields: label in even, field in odd columns.
    fields->addWidget(fieldLabel("lbl2", QStringLiteral("交款单位"), p), 0, 0);
    fields->addWidget(fieldRow(p, {cbbPayUnit, imgRefreshPayUnit}), 0, 1);
    fields->addWidget(fieldLabel("lbl3", QStringLiteral("收据编号"), p), 0, 2);
    fields->addWidget(fieldRow(p, {edtReceiptNO, lblReceiptNO}), 0, 3);
    fields->addWidget(fieldLabel("lbl1", QStringLiteral("开单日期"), p), 0, 4);
    // Date, time and the auto-update checkbox share one field cell.
    fields->addWidget(fieldRow(p, {edtReceiptDate, stmpckrReceiptTime, chkUpdateCurTime}), 0, 5);

    fields->addWidget(fieldLabel("lbl5", QStringLiteral("联系方式"), p), 1, 0);
    fields->addWidget(edtPayUnitPhone, 1, 1);
    fields->addWidget(fieldLabel("lbl6", QStringLiteral("详细地址"), p), 1, 2);
    // Row 1 has no third label, so the address spans columns 3 to 5: one row by three columns.
    fields->addWidget(edtPayUnitAddress, 1, 3, 1, 3);

    auto *separator = new QFrame(p);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    // The separator spans all six columns.
    fields->addWidget(separator, 2, 0, 1, 6);

    fields->addWidget(fieldLabel("lbl11", QStringLiteral("合计总额"), p), 3, 0);
    fields->addWidget(edtTotalMoneyBig, 3, 1);
    fields->addWidget(fieldLabel("lbl13", QStringLiteral("付款方式"), p), 3, 2);
    fields->addWidget(fieldRow(p, {cbbPayType, imgRefreshPayType}), 3, 3);
    // The buttons sit in column 5 with column 4 left empty; row 5 does the same with Clean and
    // Edit.
    fields->addWidget(fieldRow(p, {btnOnlyAdd, btnAddAndPrint}), 3, 5);

    fields->addWidget(fieldLabel("lbl12", QStringLiteral("合计小写"), p), 4, 0);
    fields->addWidget(edtTotalMoney, 4, 1);
    fields->addWidget(fieldLabel("lbl15", QStringLiteral("收款人"), p), 4, 2);
    fields->addWidget(fieldRow(p, {cbbPayee, imgRefreshPayee}), 4, 3);

    fields->addWidget(fieldLabel("lbl17", QStringLiteral("收据备注"), p), 5, 0);
    fields->addWidget(fieldRow(p, {cbbRemarkMain, imgRefreshRemarkMain}), 5, 1);
    fields->addWidget(fieldLabel("lbl14", QStringLiteral("会计"), p), 5, 2);
    fields->addWidget(fieldRow(p, {cbbAccountant, imgRefreshAccountant}), 5, 3);
    fields->addWidget(fieldRow(p, {btnClean, btnEdit}), 5, 5);
    // Only field columns stretch, so label columns keep their natural width and extra width is
    // shared by the three field columns.
    for (int column : {1, 3, 5})
        fields->setColumnStretch(column, 1);

    // The item grid selects one cell at a time and starts editing on any trigger. Tab moves
    // between cells, and a right-click emits customContextMenuRequested instead of showing a
    // built-in menu.
    sgAdd = named(new QTableView(p), "sgAdd");
    sgAdd->verticalHeader()->hide();
    sgAdd->setSelectionMode(QAbstractItemView::SingleSelection);
    sgAdd->setSelectionBehavior(QAbstractItemView::SelectItems);
    sgAdd->setContextMenuPolicy(Qt::CustomContextMenu);
    sgAdd->setEditTriggers(QAbstractItemView::AllEditTriggers);
    sgAdd->setTabKeyNavigation(true);
    applyGridLook(sgAdd);

    // A child of sgAdd that is in no layout: it floats over the item grid at its own geometry,
    // measured from sgAdd's corner. It selects whole rows and can't be edited.
    sgSelectProduct = named(new QTableView(sgAdd), "sgSelectProduct");
    sgSelectProduct->verticalHeader()->hide();
    sgSelectProduct->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgSelectProduct->setSelectionMode(QAbstractItemView::SingleSelection);
    sgSelectProduct->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgSelectProduct->setToolTip(tx("按ESC: 关闭"));
    // The fixed width of 883 px sets both minimum and maximum width; resize gives the starting
    // height of 240.
    sgSelectProduct->setFixedWidth(883);
    sgSelectProduct->resize(883, 240);
    applyGridLook(sgSelectProduct);
    // Hidden at start.
    sgSelectProduct->hide();

    // The menu is a child of sgAdd and carries its two clear actions; & marks each action's
    // accelerator letter.
    pmAdd = named(new QMenu(sgAdd), "pmAdd");
    mnCleanSGInput = named(pmAdd->addAction(QStringLiteral("清空选中行数据(&D)")), "mnCleanSGInput");
    mnCleanSGAllInput = named(pmAdd->addAction(QStringLiteral("清空所有行数据(&C)")), "mnCleanSGAllInput");

    // The fields sit on top, and sgAdd, with stretch 1, takes all the height left.
    auto *page = new QVBoxLayout(tsEdit);
    page->addLayout(fields);
    page->addWidget(sgAdd, 1);
}
