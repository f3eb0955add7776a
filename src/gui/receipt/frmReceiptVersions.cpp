/*
 * Shows the stored versions of one receipt in a table and, below it, a field-by-field comparison
 * of any two of them. showFor reads the versions and opens the modal window only when there is at
 * least one. The constructor copies the list into m_versions and fills the version table and both
 * combo boxes with the same names in the same order, so a table row, a combo index and an index
 * into m_versions all name the same version. Selecting a row points the two combos at that version
 * and the one before it. Changing either combo or the "only changes" box rebuilds the comparison
 * table from ReceiptVersions::compare.
 */
#include "gui/receipt/frmReceiptVersions.h"

#include "core/i18n/UiText.h"
#include "core/messages/MessageBoxes.h"
#include "gui/widgets/Named.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Builds a read-only table with one column per title, whole-row single selection, no row numbers
// and the last column stretched; the callers add the rows.
QTableWidget *table(const QStringList &titles, QWidget *parent)
{
    auto *t = new QTableWidget(0, int(titles.size()), parent);
    t->setHorizontalHeaderLabels(titles);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    t->setWordWrap(false);
    return t;
}

// Each cell also carries its text as a tooltip, because word wrap is off and long text is cut at
// the column edge.
QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setToolTip(text);
    return item;
}

// Names are one-based: index 0 is shown as the first version and index 2 as the third.
QString versionName(int index) { return tx("第%1版").arg(index + 1); }

} // namespace

TfrmReceiptVersions::TfrmReceiptVersions(const QString &receiptNO, const QList<ReceiptVersions::Version> &versions,
                                         QWidget *parent)
    : QDialog(parent)
    , m_versions(versions)
{
    setObjectName(QStringLiteral("frmReceiptVersions"));
    setWindowTitle(tx("历史版本"));
    resize(760, 560);

    lblVersionsReceipt = named(new QLabel(this), "lblVersionsReceipt");
    lblVersionsReceipt->setProperty("translate", false);
    lblVersionsReceipt->setText(tx("收据 %1 共有 %2 个版本").arg(receiptNO).arg(versions.size()));
    sgVersions = named(table({tx("版本"), tx("操作"), tx("操作员"), tx("时间"), tx("总金额")}, this), "sgVersions");
    sgVersions->setMaximumHeight(180);

    cbbVersionFrom = named(new QComboBox(this), "cbbVersionFrom");
    cbbVersionTo = named(new QComboBox(this), "cbbVersionTo");
    chkOnlyChanges = named(new QCheckBox(tx("只显示改动"), this), "chkOnlyChanges");
    chkOnlyChanges->setChecked(true);
    sgVersionChanges = named(table({tx("项目"), tx("原内容"), tx("新内容")}, this), "sgVersionChanges");
    // The old and the new text side by side, equally wide.
    sgVersionChanges->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    sgVersionChanges->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    sgVersionChanges->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    btnVersionsClose = named(new QPushButton(tx("关闭"), this), "btnVersionsClose");
    btnVersionsClose->setAutoDefault(false);

    auto *compare = new QHBoxLayout;
    compare->addWidget(named(new QLabel(tx("比较"), this), "lblVersionFrom"));
    compare->addWidget(cbbVersionFrom);
    compare->addWidget(named(new QLabel(tx("与"), this), "lblVersionTo"));
    compare->addWidget(cbbVersionTo);
    compare->addSpacing(20);
    compare->addWidget(chkOnlyChanges);
    compare->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnVersionsClose);
    auto *page = new QVBoxLayout(this);
    page->addWidget(lblVersionsReceipt);
    page->addWidget(sgVersions);
    page->addLayout(compare);
    page->addWidget(sgVersionChanges, 1);
    page->addLayout(buttons);

    // Filled before the connections are made, so that adding the first combo items, which moves
    // their current index from -1 to 0, does not run showChanges on a half-built window.
    fillVersions();
    connect(sgVersions, &QTableWidget::itemSelectionChanged, this, &TfrmReceiptVersions::versionChosen);
    connect(cbbVersionFrom, qOverload<int>(&QComboBox::currentIndexChanged), this, &TfrmReceiptVersions::showChanges);
    connect(cbbVersionTo, qOverload<int>(&QComboBox::currentIndexChanged), this, &TfrmReceiptVersions::showChanges);
    connect(chkOnlyChanges, &QCheckBox::toggled, this, &TfrmReceiptVersions::showChanges);
    connect(btnVersionsClose, &QPushButton::clicked, this, &QDialog::accept);
    // The last change first: what it replaced beside what is stored now.
    sgVersions->selectRow(int(m_versions.size()) - 1);
    showChanges();
}

void TfrmReceiptVersions::fillVersions()
{
    // The rows must exist before setItem can place cells in them.
    sgVersions->setRowCount(int(m_versions.size()));
    for (int i = 0; i < m_versions.size(); ++i) {
        const ReceiptVersions::Version &v = m_versions.at(i);
        // Only the last entry is marked as current, matching the constructor, which treats the
        // last row as what is stored now.
        const QString name = i + 1 == m_versions.size() ? tx("%1（当前）").arg(versionName(i)) : versionName(i);
        sgVersions->setItem(i, 0, cell(name));
        sgVersions->setItem(i, 1, cell(ReceiptVersions::eventText(v.event)));
        sgVersions->setItem(i, 2, cell(v.userName));
        sgVersions->setItem(i, 3, cell(v.time));
        auto *total = cell(v.receipt.header.total.toMoneyText());
        total->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sgVersions->setItem(i, 4, total);
        // The same name goes into both combos at the same index, so a combo index can be used
        // directly as an index into m_versions.
        cbbVersionFrom->addItem(name);
        cbbVersionTo->addItem(name);
    }
    sgVersions->resizeColumnsToContents();
}

void TfrmReceiptVersions::versionChosen()
{
    // The selection can be empty, for example when it is cleared; with single whole-row selection,
    // any selected item gives the row.
    const QList<QTableWidgetItem *> chosen = sgVersions->selectedItems();
    if (chosen.isEmpty())
        return;
    const int row = chosen.first()->row();
    // The chosen version beside the one it followed.
    const QSignalBlocker fromQuiet(cbbVersionFrom);
    const QSignalBlocker toQuiet(cbbVersionTo);
    // Row 3 compares version index 2 with 3; row 0 compares index 0 with itself, so nothing is
    // marked as changed.
    cbbVersionFrom->setCurrentIndex(qMax(0, row - 1));
    cbbVersionTo->setCurrentIndex(row);
    showChanges();
}

void TfrmReceiptVersions::showChanges()
{
    const int from = cbbVersionFrom->currentIndex();
    const int to = cbbVersionTo->currentIndex();
    // Cleared first, so an invalid choice leaves the table empty rather than showing a stale
    // comparison.
    sgVersionChanges->setRowCount(0);
    // A combo with no items reports -1.
    if (from < 0 || to < 0 || from >= m_versions.size() || to >= m_versions.size())
        return;
    const QList<ReceiptVersions::Change> changes =
        ReceiptVersions::compare(m_versions.at(from).receipt, m_versions.at(to).receipt);
    // A light mark with dark text reads on a light and a dark palette alike.
    const QBrush markBack(QColor(255, 236, 153));
    const QBrush markText(QColor(Qt::black));
    int row = 0;
    for (const ReceiptVersions::Change &change : changes) {
        // When the box is checked, unchanged items are skipped; row counts only the rows actually
        // inserted, so the table has no gaps.
        if (chkOnlyChanges->isChecked() && !change.changed)
            continue;
        sgVersionChanges->insertRow(row);
        const QStringList texts = {change.item, change.before, change.after};
        for (int column = 0; column < texts.size(); ++column) {
            QTableWidgetItem *item = cell(texts.at(column));
            // A changed item is marked across all three columns, and its new text is also bold.
            if (change.changed) {
                item->setBackground(markBack);
                item->setForeground(markText);
                if (column == 2) {
                    QFont bold = item->font();
                    bold.setBold(true);
                    item->setFont(bold);
                }
            }
            sgVersionChanges->setItem(row, column, item);
        }
        ++row;
    }
}

void TfrmReceiptVersions::showFor(const QString &receiptNO, QWidget *parent)
{
    QList<ReceiptVersions::Version> versions;
    // The DbResult tests false when the read fails; versions is filled only on success.
    const DbResult read = ReceiptVersions::versionsOf(receiptNO, &versions);
    if (!read) {
        const QString cause = read.plainCause();
        // The cause is appended after a blank line only when there is one.
        ShowError(tx("收据 %1 的历史版本无法读取。").arg(receiptNO)
                  + (cause.isEmpty() ? QString() : QStringLiteral("\r\r") + cause));
        return;
    }
    if (versions.isEmpty()) {
        ShowTip(tx("收据 %1 没有历史版本记录。").arg(receiptNO));
        return;
    }
    // Modal; the window lives on the stack and is destroyed as soon as exec returns.
    TfrmReceiptVersions window(receiptNO, versions, parent);
    window.exec();
}
