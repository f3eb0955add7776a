/*
 * Builds the main window's widgets in code: a menu bar, a tab widget holding a receipt entry page
 * and a receipt history page, and a status bar, keeping most of them in MainWindowUi fields.
 * setupUi is the only entry point; it runs setupMenus, creates the tab widget, then fills the two
 * pages and the status bar, in that order, because the page builders add their tabs to pgc1. The
 * helpers in the anonymous namespace give every field the same object name, alignment, minimum
 * width and stretch handling. Ownership passes through Qt parenting, either directly to the window
 * or through the tab widget and layouts.
 */
#include "app/MainWindowUi.h"

#include "i18n/UiText.h"
#include "widgets/ClickableImage.h"
#include "widgets/GridLook.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Hands back the same pointer with its own type, so a creation expression can be wrapped in place
// without a cast.
template <typename T>
T *named(T *object, const char *name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// The tag is stored as the action's data and counts from 1 within each menu. In mnSystem the tags
// run 1, 2, 3 for user, backup and restore, then 4 for mniTranslate because the language submenu
// between them takes no tag. mniSkin gets 9999, outside the sequence, and numbering resumes at 5.
QAction *addItem(QMenu *menu, const char *name, const QString &caption, int tag)
{
    QAction *action = named(menu->addAction(caption), name);
    action->setData(tag);
    return action;
}

// Right alignment ends each label's text next to the field in the following grid column, whatever
// the label's width.
QLabel *fieldLabel(const char *name, const QString &text, QWidget *parent)
{
    auto *label = named(new QLabel(text, parent), name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The icon is taken from the current style's standard reload picture, so it follows the platform
// style rather than a bundled image.
ClickableImage *refreshImage(const char *name, QWidget *parent)
{
    auto *image = named(new ClickableImage(parent->style()->standardIcon(QStyle::SP_BrowserReload), 16, parent),
                        name);
    image->setToolTip(tx("刷新"));
    return image;
}

// A field and the small pictures or boxes that sit to its right.
QWidget *row(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    // No margins, so the boxed field lines up with bare fields in the same grid column. Only the
    // first widget stretches: for {cbbPayUnit, imgRefreshPayUnit} the combo box takes all spare
    // width and the icon keeps its size hint. Adding to the layout reparents each widget into the
    // box; an empty list gives an empty box.
    auto *box = new QWidget(parent);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    bool first = true;
    for (QWidget *widget : widgets) {
        layout->addWidget(widget, first ? 1 : 0);
        first = false;
    }
    return box;
}

QComboBox *comboBox(const char *name, bool editable, QWidget *parent)
{
    auto *combo = named(new QComboBox(parent), name);
    combo->setEditable(editable);
    // With NoInsert, text typed and confirmed with Enter stays in the edit field but is not added
    // to the item list.
    if (editable)
        combo->setInsertPolicy(QComboBox::NoInsert);
    // The same 150-pixel minimum as lineEdit, so combo boxes and line edits in one column start
    // equally wide.
    combo->setMinimumWidth(150);
    return combo;
}

QLineEdit *lineEdit(const char *name, QWidget *parent)
{
    auto *edit = named(new QLineEdit(parent), name);
    edit->setMinimumWidth(150);
    return edit;
}

} // namespace

// pgc1 must exist before the page builders run, since they add their tabs to it; this order puts
// the entry tab at index 0 and history at index 1. Every field stays nullptr until this runs.
void MainWindowUi::setupUi(QMainWindow *window)
{
    window->setObjectName(QStringLiteral("frmMain"));
    window->setWindowTitle(QStringLiteral("Quillora"));
    window->resize(992, 682);

    setupMenus(window);

    pgc1 = named(new QTabWidget(window), "pgc1");
    window->setCentralWidget(pgc1);
    setupEntryPage();
    setupHistoryPage();
    setupStatusBar(window);
}

void MainWindowUi::setupMenus(QMainWindow *window)
{
    mm1 = named(new QMenuBar(window), "mm1");
    window->setMenuBar(mm1);

    mnSystem = named(mm1->addMenu(QStringLiteral("系统功能")), "mnSystem");
    mniUser = addItem(mnSystem, "mniUser", QStringLiteral("用户管理"), 1);
    mniBackup = addItem(mnSystem, "mniBackup", QStringLiteral("备份数据"), 2);
    mniRestore = addItem(mnSystem, "mniRestore", QStringLiteral("还原数据"), 3);
    // A submenu rather than an action, so it carries no tag and is left empty here.
    mniLanguage = named(mnSystem->addMenu(QStringLiteral("切换语言")), "mniLanguage");
    mniTranslate = addItem(mnSystem, "mniTranslate", QStringLiteral("自定义文字"), 4);
    // Checkable, so each trigger flips its checked state; its tag stands apart from the 1–6
    // sequence.
    mniSkin = addItem(mnSystem, "mniSkin", QStringLiteral("启用美化功能"), 9999);
    mniSkin->setCheckable(true);
    mniOpenBackupDir = addItem(mnSystem, "mniOpenBackupDir", QStringLiteral("打开备份目录"), 5);
    mniDesktopShortcut = addItem(mnSystem, "mniDesktopShortcut", QStringLiteral("创建桌面快捷方式"), 6);

    // Placed straight on the menu bar, so clicking it triggers at once with no drop-down; the same
    // holds for the print, template, statistics and calculator actions.
    mniSqlServer = named(mm1->addAction(QStringLiteral("远程连接")), "mniSqlServer");

    mnBaseData = named(mm1->addMenu(QStringLiteral("基础资料")), "mnBaseData");
    mniReceiptNO = addItem(mnBaseData, "mniReceiptNO", QStringLiteral("收据编号"), 1);
    mniProduct = addItem(mnBaseData, "mniProduct", QStringLiteral("产品信息"), 2);
    mniProductUnit = addItem(mnBaseData, "mniProductUnit", QStringLiteral("产品单位"), 3);
    mniPayUnit = addItem(mnBaseData, "mniPayUnit", QStringLiteral("交款单位"), 4);
    mniPayType = addItem(mnBaseData, "mniPayType", QStringLiteral("付款方式"), 5);
    mniAccountant = addItem(mnBaseData, "mniAccountant", QStringLiteral("会计"), 6);
    mniPayee = addItem(mnBaseData, "mniPayee", QStringLiteral("收款人"), 7);
    mniRemark = addItem(mnBaseData, "mniRemark", QStringLiteral("备注"), 8);

    mniPrintSetting = named(mm1->addAction(QStringLiteral("打印设置")), "mniPrintSetting");
    mniTemplate = named(mm1->addAction(QStringLiteral("设计打印模板")), "mniTemplate");
    mniStatReceipt = named(mm1->addAction(QStringLiteral("收据统计")), "mniStatReceipt");
    // The two statistics actions carry 1 and 2 in their data, as menu items carry their tags, so
    // one can be told from the other by data alone.
    mniStatReceipt->setData(1);
    mniStatSale = named(mm1->addAction(QStringLiteral("销量统计")), "mniStatSale");
    mniStatSale->setData(2);

    mnHelp = named(mm1->addMenu(QStringLiteral("帮助")), "mnHelp");
    mniHelp = addItem(mnHelp, "mniHelp", QStringLiteral("使用说明"), 1);
    // Added after the help menu, so it sits at the right end of the bar.
    mniCalculator = named(mm1->addAction(QStringLiteral("计算器")), "mniCalculator");
}

void MainWindowUi::setupEntryPage()
{
    // Created without a parent; addTab reparents it to pgc1.
    tsEdit = named(new QWidget, "tsEdit");
    pgc1->addTab(tsEdit, QStringLiteral("【收据编辑】"));
    QWidget *p = tsEdit;

    cbbPayUnit = comboBox("cbbPayUnit", true, p);
    imgRefreshPayUnit = refreshImage("imgRefreshPayUnit", p);
    edtPayUnitPhone = lineEdit("edtPayUnitPhone", p);

    edtReceiptNO = lineEdit("edtReceiptNO", p);
    edtReceiptNO->setReadOnly(true);
    edtReceiptNO->setText(QStringLiteral("000001"));
    edtReceiptNO->setToolTip(tx("单击: 获取最新收据编号") + QStringLiteral("\r\n") + tx("双击: 重新设置收据编号"));
    QFont bold = edtReceiptNO->font();
    bold.setBold(true);
    edtReceiptNO->setFont(bold);
    // A hidden companion to the receipt number holding "0", marked translate=false like the status
    // panels.
    lblReceiptNO = named(new QLabel(QStringLiteral("0"), p), "lblReceiptNO");
    lblReceiptNO->setProperty("translate", false);
    lblReceiptNO->hide();

    edtPayUnitAddress = lineEdit("edtPayUnitAddress", p);

    edtReceiptDate = named(new QDateEdit(p), "edtReceiptDate");
    edtReceiptDate->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    edtReceiptDate->setCalendarPopup(true);
    stmpckrReceiptTime = named(new QTimeEdit(p), "stmpckrReceiptTime");
    stmpckrReceiptTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    chkUpdateCurTime = named(new QCheckBox(p), "chkUpdateCurTime");
    chkUpdateCurTime->setToolTip(tx("选择后将会自动更新当前时间！"));

    // Both total fields are read-only and disabled, and start at the texts for a zero total.
    edtTotalMoneyBig = lineEdit("edtTotalMoneyBig", p);
    edtTotalMoneyBig->setReadOnly(true);
    edtTotalMoneyBig->setEnabled(false);
    edtTotalMoneyBig->setText(QStringLiteral("零元零角零分"));
    edtTotalMoney = lineEdit("edtTotalMoney", p);
    edtTotalMoney->setReadOnly(true);
    edtTotalMoney->setEnabled(false);
    edtTotalMoney->setText(QStringLiteral("0.00"));

    cbbRemarkMain = comboBox("cbbRemarkMain", true, p);
    cbbRemarkMain->setToolTip(tx("当收据模板不支持每个产品分别备注时使用"));
    imgRefreshRemarkMain = refreshImage("imgRefreshRemarkMain", p);
    cbbPayType = comboBox("cbbPayType", false, p);
    imgRefreshPayType = refreshImage("imgRefreshPayType", p);
    cbbPayee = comboBox("cbbPayee", false, p);
    imgRefreshPayee = refreshImage("imgRefreshPayee", p);
    cbbAccountant = comboBox("cbbAccountant", false, p);
    imgRefreshAccountant = refreshImage("imgRefreshAccountant", p);

    btnOnlyAdd = named(new QPushButton(QStringLiteral("新增"), p), "btnOnlyAdd");
    btnAddAndPrint = named(new QPushButton(QStringLiteral("新增并打印"), p), "btnAddAndPrint");
    btnAddAndPrint->setDefault(true);
    btnClean = named(new QPushButton(QStringLiteral("清空"), p), "btnClean");
    btnEdit = named(new QPushButton(QStringLiteral("修改"), p), "btnEdit");
    btnEdit->setEnabled(false);

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(6);
    // Three columns of labelled fields: label in even, field in odd columns.
    fields->addWidget(fieldLabel("lbl2", QStringLiteral("交款单位"), p), 0, 0);
    fields->addWidget(row(p, {cbbPayUnit, imgRefreshPayUnit}), 0, 1);
    fields->addWidget(fieldLabel("lbl3", QStringLiteral("收据编号"), p), 0, 2);
    fields->addWidget(row(p, {edtReceiptNO, lblReceiptNO}), 0, 3);
    fields->addWidget(fieldLabel("lbl1", QStringLiteral("开单日期"), p), 0, 4);
    fields->addWidget(row(p, {edtReceiptDate, stmpckrReceiptTime, chkUpdateCurTime}), 0, 5);

    fields->addWidget(fieldLabel("lbl5", QStringLiteral("联系方式"), p), 1, 0);
    fields->addWidget(edtPayUnitPhone, 1, 1);
    fields->addWidget(fieldLabel("lbl6", QStringLiteral("详细地址"), p), 1, 2);
    // The address spans one row and columns 3 to 5, taking the place of the date's label and field
    // in row 0.
    fields->addWidget(edtPayUnitAddress, 1, 3, 1, 3);

    auto *separator = new QFrame(p);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    // Spans all six columns of row 2, dividing the payer fields from the totals.
    fields->addWidget(separator, 2, 0, 1, 6);

    fields->addWidget(fieldLabel("lbl11", QStringLiteral("合计总额"), p), 3, 0);
    fields->addWidget(edtTotalMoneyBig, 3, 1);
    fields->addWidget(fieldLabel("lbl13", QStringLiteral("付款方式"), p), 3, 2);
    fields->addWidget(row(p, {cbbPayType, imgRefreshPayType}), 3, 3);
    // Column 4 stays empty here, so the buttons sit under the date field without a label.
    fields->addWidget(row(p, {btnOnlyAdd, btnAddAndPrint}), 3, 5);

    fields->addWidget(fieldLabel("lbl12", QStringLiteral("合计小写"), p), 4, 0);
    fields->addWidget(edtTotalMoney, 4, 1);
    fields->addWidget(fieldLabel("lbl15", QStringLiteral("收款人"), p), 4, 2);
    fields->addWidget(row(p, {cbbPayee, imgRefreshPayee}), 4, 3);

    fields->addWidget(fieldLabel("lbl17", QStringLiteral("收据备注"), p), 5, 0);
    fields->addWidget(row(p, {cbbRemarkMain, imgRefreshRemarkMain}), 5, 1);
    fields->addWidget(fieldLabel("lbl14", QStringLiteral("会计"), p), 5, 2);
    fields->addWidget(row(p, {cbbAccountant, imgRefreshAccountant}), 5, 3);
    fields->addWidget(row(p, {btnClean, btnEdit}), 5, 5);
    // Only the field columns stretch, equally, so spare width is shared among them while label
    // columns keep their natural width.
    for (int column : {1, 3, 5})
        fields->setColumnStretch(column, 1);

    sgAdd = named(new QTableView(p), "sgAdd");
    sgAdd->verticalHeader()->hide();
    // One cell at a time is selected; any edit trigger starts editing and Tab moves between cells
    // inside the grid.
    sgAdd->setSelectionMode(QAbstractItemView::SingleSelection);
    sgAdd->setSelectionBehavior(QAbstractItemView::SelectItems);
    // With CustomContextMenu the view emits customContextMenuRequested instead of showing a menu
    // of its own; pmAdd is the menu built beside it.
    sgAdd->setContextMenuPolicy(Qt::CustomContextMenu);
    sgAdd->setEditTriggers(QAbstractItemView::AllEditTriggers);
    sgAdd->setTabKeyNavigation(true);
    applyGridLook(sgAdd);

    // A child of sgAdd that never enters a layout, so it floats over the grid at the parent's
    // top-left until moved, 883 wide and 240 high. It is read-only, selects whole rows and starts
    // hidden.
    sgSelectProduct = named(new QTableView(sgAdd), "sgSelectProduct");
    sgSelectProduct->verticalHeader()->hide();
    sgSelectProduct->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgSelectProduct->setSelectionMode(QAbstractItemView::SingleSelection);
    sgSelectProduct->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgSelectProduct->setToolTip(tx("按ESC: 关闭"));
    sgSelectProduct->setFixedWidth(883);
    sgSelectProduct->resize(883, 240);
    applyGridLook(sgSelectProduct);
    sgSelectProduct->hide();

    // Parented to sgAdd, so it is deleted with the grid; nothing here shows it.
    pmAdd = named(new QMenu(sgAdd), "pmAdd");
    mnCleanSGInput = named(pmAdd->addAction(QStringLiteral("清空选中行数据(&D)")), "mnCleanSGInput");
    mnCleanSGAllInput = named(pmAdd->addAction(QStringLiteral("清空所有行数据(&C)")), "mnCleanSGAllInput");

    auto *page = new QVBoxLayout(tsEdit);
    page->addLayout(fields);
    // The grid gets stretch 1, so it takes all spare height below the fields.
    page->addWidget(sgAdd, 1);
}

void MainWindowUi::setupHistoryPage()
{
    tsHistory = named(new QWidget, "tsHistory");
    // The tab title starts with a count of 0.
    pgc1->addTab(tsHistory, QStringLiteral("【收据记录：0】"));
    QWidget *p = tsHistory;

    cbbTemplate = comboBox("cbbTemplate", false, p);
    // Overrides the 150-pixel minimum comboBox sets, leaving 200.
    cbbTemplate->setMinimumWidth(200);
    cbbTemplate->addItems({QStringLiteral("三等分（固定行数）"), QStringLiteral("三等分（自适应行数）"),
                           QStringLiteral("二等分（固定行数）"), QStringLiteral("二等分（自适应行数）"),
                           QStringLiteral("A4纸张（固定行数）"), QStringLiteral("A4纸张（自适应行数）"),
                           QStringLiteral("三等分无明细")});
    imgRefreshTemplate = refreshImage("imgRefreshTemplate", p);
    cbbListFilter = comboBox("cbbListFilter", false, p);
    cbbListFilter->addItems({tx("全部单据"), tx("当天单据"), tx("当月单据")});
    btnPreviewReceipt = named(new QPushButton(QStringLiteral("预览"), p), "btnPreviewReceipt");
    btnPrintReceipt = named(new QPushButton(QStringLiteral("打印"), p), "btnPrintReceipt");

    sgList = named(new QTableView(p), "sgList");
    sgList->setToolTip(tx("双击修改收据"));
    applyListLook(sgList);
    // Clicking a header sorts the list by that column.
    sgList->setSortingEnabled(true);
    sgList->setContextMenuPolicy(Qt::CustomContextMenu);

    pmList = named(new QMenu(sgList), "pmList");
    mnPrintReceipt = named(pmList->addAction(QStringLiteral("打印选中收据(&P)")), "mnPrintReceipt");
    mnPreviewReceipt = named(pmList->addAction(QStringLiteral("预览选中收据(&V)")), "mnPreviewReceipt");
    // The separator is an action too, so it is named like the items; the pointer is not kept.
    named(pmList->addSeparator(), "mnN3");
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
    // The trailing stretch keeps the bar's controls packed at the left.
    bar->addStretch(1);

    auto *page = new QVBoxLayout(tsHistory);
    page->addLayout(bar);
    page->addWidget(sgList, 1);
}

void MainWindowUi::setupStatusBar(QMainWindow *window)
{
    stat1 = named(new QStatusBar(window), "stat1");
    window->setStatusBar(stat1);
    statUser = named(new QLabel(QStringLiteral("当前用户:"), stat1), "statUser");
    // At least the panel width; a longer text in another language widens it.
    statUser->setMinimumWidth(200);
    statProgramDir = named(new QLabel(QStringLiteral("程序目录:"), stat1), "statProgramDir");
    statProgramDir->setMinimumWidth(500);
    // Status texts are written by the program, in the current language.
    statUser->setProperty("translate", false);
    statProgramDir->setProperty("translate", false);
    stat1->addWidget(statUser);
    // Added after statUser, so it is panel 1; stretch 1 gives it all remaining width of the bar.
    stat1->addWidget(statProgramDir, 1);
}
