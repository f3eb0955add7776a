/*
 * A print preview dialog that turns each prepared page into a PreviewPage widget, stacked top to
 * bottom and centred on a grey panel inside a scroll area. applyZoom() sets the scale: fixed,
 * fitted to the widest page, or the current page whole. layoutPages() then places the widgets at
 * that scale, and scrollToCurrent() brings the current page to the top. The navigation actions set
 * the current page, and scrolled() reads it back from the scroll position. Printing is handed to
 * PrintOutput; PDF export renders a copy passed through ReceiptOutput::stampReprint(), without
 * calibration, and records it.
 */
#include "gui/print/frmPreview.h"

#include "core/i18n/UiText.h"
#include "core/messages/MessageBoxes.h"
#include "core/print/FormPrinting.h"
#include "core/print/PrintSettings.h"
#include "core/print/ReceiptOutput.h"
#include "core/report/ReportRenderer.h"
#include "gui/print/PrintOutput.h"
#include "gui/widgets/Desktop.h"
#include "gui/widgets/ShortcutTips.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

const QString DefaultDocumentName = QStringLiteral("收据");

constexpr double MmPerInch = 25.4;
constexpr int Spacing = 16; // between the pages and around them, pixels
constexpr int Shadow = 4; // the shadow's offset below and right of a page
constexpr double ZoomStep = 1.25;

const QColor DeskColor(0x80, 0x80, 0x80);
const QColor ShadowColor(0x40, 0x40, 0x40);

// One sheet on the desk: the paper with its shadow. The page is painted
// only when the widget is asked to paint, that is when it is in view.
class PreviewPage final : public QWidget
{
public:
    // The page is held by reference into the dialog's page list, so that list must outlive the
    // widget and stay unchanged.
    PreviewPage(const PreparedPage &page, const ReportRenderer::ScreenView &view, QWidget *parent)
        : QWidget(parent)
        , m_page(page)
        , m_view(view)
    {
        // The widget paints only the paper and its offset shadow, leaving two Shadow-sized corners
        // bare. Qt must therefore fill the background first, or those corners would show stale
        // pixels.
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }

    // The size of the paper alone, without the shadow.
    QRect paperRect() const { return QRect(0, 0, width() - Shadow, height() - Shadow); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect paper = paperRect();
        // The shadow goes down first and the white paper over it; the clip keeps the renderer from
        // drawing onto the shadow or the desk.
        painter.fillRect(paper.translated(Shadow, Shadow), ShadowColor);
        painter.fillRect(paper, Qt::white);
        painter.setClipRect(paper);
        ReportRenderer::paintPage(painter, m_page, QRectF(paper), m_view);
    }

private:
    const PreparedPage &m_page;
    const ReportRenderer::ScreenView m_view;
};

} // namespace

TfrmPreview::TfrmPreview(const PreparedPrint &print, QWidget *owner)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                         | Qt::WindowCloseButtonHint)
    , m_print(print)
    , m_documentName(DefaultDocumentName)
{
    setObjectName(QStringLiteral("frmPreview"));
    FormCreate();
}

// Text-only toolbar actions; a shortcut, when given, works anywhere in this window, not only while
// the toolbar has focus.
QAction *TfrmPreview::addAction(QToolBar *bar, const char *name, const QString &text, const QKeySequence &shortcut)
{
    QAction *action = bar->addAction(text);
    action->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    return action;
}

void TfrmPreview::FormCreate()
{
    setWindowTitle(tx("打印预览"));
    resize(960, 720);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tbPreview = new QToolBar(this);
    tbPreview->setObjectName(QStringLiteral("tbPreview"));
    tbPreview->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(tbPreview);

    actPrint = addAction(tbPreview, "actPrint", tx("打印"), QKeySequence::Print);
    actExportPdf = addAction(tbPreview, "actExportPdf", tx("导出PDF"), {});
    tbPreview->addSeparator();
    actZoomIn = addAction(tbPreview, "actZoomIn", tx("放大"), QKeySequence::ZoomIn);
    actZoomOut = addAction(tbPreview, "actZoomOut", tx("缩小"), QKeySequence::ZoomOut);
    lblZoom = new QLabel(tbPreview);
    lblZoom->setObjectName(QStringLiteral("lblZoom"));
    lblZoom->setMinimumWidth(48);
    lblZoom->setAlignment(Qt::AlignCenter);
    lblZoom->setProperty("translate", false);
    tbPreview->addWidget(lblZoom);
    actFitWidth = addAction(tbPreview, "actFitWidth", tx("适合宽度"), {});
    actWholePage = addAction(tbPreview, "actWholePage", tx("整页"), {});
    actFitWidth->setCheckable(true);
    actWholePage->setCheckable(true);
    tbPreview->addSeparator();
    actFirst = addAction(tbPreview, "actFirst", tx("首页"), QKeySequence(Qt::CTRL | Qt::Key_Home));
    actPrior = addAction(tbPreview, "actPrior", tx("上一页"), QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    lblPage = new QLabel(tbPreview);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    lblPage->setAlignment(Qt::AlignCenter);
    lblPage->setMinimumWidth(90);
    lblPage->setProperty("translate", false);
    tbPreview->addWidget(lblPage);
    actNext = addAction(tbPreview, "actNext", tx("下一页"), QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    actLast = addAction(tbPreview, "actLast", tx("末页"), QKeySequence(Qt::CTRL | Qt::Key_End));
    tbPreview->addSeparator();
    actClose = addAction(tbPreview, "actClose", tx("关闭"), {});

    // Until a shop has chosen the style of the capital amount once, a
    // receipt written digit by digit (贰佰陆拾零元零角零分) says where the
    // standard style (贰佰陆拾元整) is chosen.
    lblMoneyStyleHint = new QLabel(
        tx("大写金额现为逐位样式（如 贰佰陆拾零元零角零分）；如需标准样式（如 贰佰陆拾元整），请在 打印设置 → 多联打印 → 大写金额样式 中选择。"),
        this);
    lblMoneyStyleHint->setObjectName(QStringLiteral("lblMoneyStyleHint"));
    lblMoneyStyleHint->setWordWrap(true);
    lblMoneyStyleHint->setContentsMargins(8, 6, 8, 6);
    lblMoneyStyleHint->setStyleSheet(QStringLiteral("background: #e3efff; color: #1d3d66;"));
    lblMoneyStyleHint->setProperty("translate", false);
    // Shown only while the digit-by-digit (Boxed) style is in force and no style has yet been
    // chosen explicitly.
    lblMoneyStyleHint->setVisible(ReadMoneyBigStyle() == MoneyBigStyle::Boxed && !ReadMoneyBigStyleChosen());
    layout->addWidget(lblMoneyStyleHint);

    sbPages = new QScrollArea(this);
    sbPages->setObjectName(QStringLiteral("sbPages"));
    sbPages->setFrameShape(QFrame::NoFrame);
    // The panel keeps the size layoutPages() gives it, so zooming in makes it larger than the view
    // and it scrolls.
    sbPages->setWidgetResizable(false);
    // Always there, so fitting the width does not make it come and go.
    sbPages->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette desk = sbPages->palette();
    desk.setColor(QPalette::Window, DeskColor);
    sbPages->setPalette(desk);
    sbPages->setBackgroundRole(QPalette::Window);
    sbPages->viewport()->setAutoFillBackground(true);
    // The viewport's resize and wheel events come to eventFilter() first.
    sbPages->viewport()->installEventFilter(this);
    layout->addWidget(sbPages, 1);
    // Page Up, Page Down and the arrows scroll the pages from the start.
    sbPages->setFocus();

    // No layout: layoutPages() places each page widget itself with setGeometry().
    pnlPages = new QWidget;
    pnlPages->setObjectName(QStringLiteral("pnlPages"));
    pnlPages->setAutoFillBackground(true);
    pnlPages->setPalette(desk);
    const PreparedReport &pages = m_print.pages;
    // The picture of the paper form under the page, and in 套打 the form's
    // own objects faint: what lands on the form stands out.
    const ReportRenderer::ScreenView screenView{true, m_print.mode == PrintMode::DataOnly};
    for (int i = 0; i < pages.size(); ++i) {
        auto *page = new PreviewPage(pages.at(i), screenView, pnlPages);
        page->setObjectName(QStringLiteral("page%1").arg(i + 1));
        m_pageWidgets << page;
    }
    sbPages->setWidget(pnlPages);

    connect(actPrint, &QAction::triggered, this, [this] { printPages(); });
    connect(actExportPdf, &QAction::triggered, this, [this] { exportPdf(); });
    connect(actZoomIn, &QAction::triggered, this, &TfrmPreview::zoomIn);
    connect(actZoomOut, &QAction::triggered, this, &TfrmPreview::zoomOut);
    connect(actFitWidth, &QAction::triggered, this, &TfrmPreview::fitWidth);
    connect(actWholePage, &QAction::triggered, this, &TfrmPreview::wholePage);
    connect(actFirst, &QAction::triggered, this, [this] { setCurrentPage(0); });
    connect(actPrior, &QAction::triggered, this, [this] { setCurrentPage(m_currentPage - 1); });
    connect(actNext, &QAction::triggered, this, [this] { setCurrentPage(m_currentPage + 1); });
    connect(actLast, &QAction::triggered, this, [this] { setCurrentPage(pageCount() - 1); });
    connect(actClose, &QAction::triggered, this, &QDialog::reject);
    connect(sbPages->verticalScrollBar(), &QScrollBar::valueChanged, this, &TfrmPreview::scrolled);

    // The first fit uses the viewport's size at construction; the Resize event refits once the
    // window has its real size.
    applyZoom(m_zoom, ZoomMode::FitWidth);
    ShortcutTips::showInToolTips(this);
}

// Millimetres to screen pixels at the screen's logical DPI. For example, 210 mm at 96 dpi gives
// 210 / 25.4 × 96 ≈ 793.7 px at 100%.
QSizeF TfrmPreview::trueSizePixels(int index) const
{
    const QSizeF mm = m_print.pages.at(index).size;
    return QSizeF(mm.width() / MmPerInch * logicalDpiX(), mm.height() / MmPerInch * logicalDpiY());
}

QSize TfrmPreview::viewportSize() const { return sbPages->viewport()->size(); }

void TfrmPreview::setZoom(double zoom) { applyZoom(zoom, ZoomMode::Custom); }

void TfrmPreview::zoomIn() { applyZoom(m_zoom * ZoomStep, ZoomMode::Custom); }

void TfrmPreview::zoomOut() { applyZoom(m_zoom / ZoomStep, ZoomMode::Custom); }

void TfrmPreview::fitWidth() { applyZoom(m_zoom, ZoomMode::FitWidth); }

void TfrmPreview::wholePage() { applyZoom(m_zoom, ZoomMode::WholePage); }

void TfrmPreview::applyZoom(double zoom, ZoomMode mode)
{
    // The mode is kept, so a later resize refits by the same rule; with no pages the fitted modes
    // keep the old zoom rather than divide by zero.
    m_zoomMode = mode;
    if (mode != ZoomMode::Custom && pageCount() > 0) {
        const QSize view = viewportSize();
        // The room left after the margins on both sides and the shadow. For example, a 944 px wide
        // view leaves 944 − 32 − 4 = 908 px, and a widest page of 793.7 px gives a zoom of about
        // 1.144, shown as 114%.
        const double width = view.width() - 2 * Spacing - Shadow;
        const double height = view.height() - 2 * Spacing - Shadow;
        if (mode == ZoomMode::FitWidth) {
            double widest = 0;
            for (int i = 0; i < pageCount(); ++i)
                widest = qMax(widest, trueSizePixels(i).width());
            zoom = width / widest;
        } else {
            // Only the current page is fitted, so pages of other sizes may be larger or smaller
            // than the view.
            const QSizeF page = trueSizePixels(m_currentPage);
            zoom = qMin(width / page.width(), height / page.height());
        }
    }
    // Custom and fitted zooms alike are clamped to MinZoom..MaxZoom, which also stops repeated
    // zoomIn() or zoomOut() at the ends.
    m_zoom = qBound(MinZoom, zoom, MaxZoom);
    layoutPages();
    updateControls();
}

void TfrmPreview::layoutPages()
{
    QList<QSize> sizes;
    int widest = 0;
    for (int i = 0; i < pageCount(); ++i) {
        const QSizeF page = trueSizePixels(i) * m_zoom;
        // Each page is at least 1 px each way, so a tiny zoom cannot give an empty widget; the
        // shadow is added to its size.
        sizes << QSize(qMax(1, qRound(page.width())) + Shadow, qMax(1, qRound(page.height())) + Shadow);
        widest = qMax(widest, sizes.last().width());
    }
    // The panel is never narrower than the view, so pages stay centred in it; it widens beyond the
    // view only when the widest page plus its margins needs more.
    const int width = qMax(viewportSize().width(), widest + 2 * Spacing);
    int y = Spacing;
    for (int i = 0; i < sizes.size(); ++i) {
        m_pageWidgets.at(i)->setGeometry(QRect(QPoint((width - sizes.at(i).width()) / 2, y), sizes.at(i)));
        y += sizes.at(i).height() + Spacing;
    }
    // Never shorter than the view, so the grey desk fills it; the current page is then scrolled
    // back to the top at the new scale.
    pnlPages->resize(width, qMax(y, viewportSize().height()));
    scrollToCurrent();
}

void TfrmPreview::setCurrentPage(int index)
{
    // Navigation with no pages is ignored, so m_currentPage stays 0. Otherwise the index is
    // clamped, so Prior on the first page stays there.
    if (pageCount() == 0)
        return;
    m_currentPage = qBound(0, index, pageCount() - 1);
    scrollToCurrent();
    updateControls();
}

void TfrmPreview::scrollToCurrent()
{
    if (m_pageWidgets.isEmpty())
        return;
    // The flag stops scrolled() from deriving the page from this scroll. Near the end the scroll
    // bar may not reach the requested value, and the page read back would then be an earlier one.
    m_scrollingToPage = true;
    // The gap above the page lands at the top edge of the view.
    sbPages->verticalScrollBar()->setValue(m_pageWidgets.at(m_currentPage)->y() - Spacing);
    m_scrollingToPage = false;
}

void TfrmPreview::scrolled(int value)
{
    if (m_scrollingToPage)
        return;
    // The page at the top of the view is the first one not yet scrolled past.
    for (int i = 0; i < m_pageWidgets.size(); ++i) {
        // A page counts as passed once its bottom is within half a gap of the view's top. For
        // example, a page from y 16 with height 1000 has its bottom at 1015. At scroll value 1010,
        // 1015 is not above 1018, so the next page becomes current.
        if (m_pageWidgets.at(i)->geometry().bottom() > value + Spacing / 2) {
            m_currentPage = i;
            break;
        }
    }
    updateControls();
}

QString TfrmPreview::pageIndicatorText() const
{
    const int count = pageCount();
    // With no pages this reads "0 / 0" rather than page 1.
    return tx("第 %1 / %2 页").arg(count > 0 ? m_currentPage + 1 : 0).arg(count);
}

void TfrmPreview::updateControls()
{
    const bool hasPages = pageCount() > 0;
    lblPage->setText(pageIndicatorText());
    lblZoom->setText(QStringLiteral("%1%").arg(qRound(m_zoom * 100)));
    actPrint->setEnabled(hasPages);
    actExportPdf->setEnabled(hasPages);
    // First and Prior need an earlier page, Next and Last a later one; with a single page all four
    // are off.
    actFirst->setEnabled(hasPages && m_currentPage > 0);
    actPrior->setEnabled(hasPages && m_currentPage > 0);
    actNext->setEnabled(hasPages && m_currentPage < pageCount() - 1);
    actLast->setEnabled(hasPages && m_currentPage < pageCount() - 1);
    actZoomIn->setEnabled(m_zoom < MaxZoom);
    actZoomOut->setEnabled(m_zoom > MinZoom);
    actFitWidth->setChecked(m_zoomMode == ZoomMode::FitWidth);
    actWholePage->setChecked(m_zoomMode == ZoomMode::WholePage);
}

bool TfrmPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == sbPages->viewport()) {
        // The fitted zooms follow the size of the view.
        if (event->type() == QEvent::Resize)
            applyZoom(m_zoom, m_zoomMode);
        // Ctrl and the wheel zoom, as in other viewers.
        if (event->type() == QEvent::Wheel) {
            const auto *wheel = static_cast<QWheelEvent *>(event);
            if (wheel->modifiers() & Qt::ControlModifier) {
                if (wheel->angleDelta().y() > 0)
                    zoomIn();
                else if (wheel->angleDelta().y() < 0)
                    zoomOut();
                // A Ctrl+wheel is consumed even when it has no vertical movement, so it never
                // scrolls the pages; a wheel without Ctrl scrolls as usual.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// True only when the pages were printed; cancel, no pages or a failed job give false, as
// choosePrinterAndPrint() decides.
bool TfrmPreview::printPages() { return PrintOutput::choosePrinterAndPrint(m_print, this, m_documentName); }

bool TfrmPreview::exportPdf()
{
    if (pageCount() == 0)
        return false;
    const QString file = printDialogs().choosePdfFile(m_documentName + QStringLiteral(".pdf"), this);
    if (file.isEmpty())
        return false;
    // The copy is the one stamped and exported, so the print this preview shows is left as it was.
    PreparedPrint exported = m_print;
    ReceiptOutput::stampReprint(exported);
    // True to the template: the form as the mode prints it, no printer's
    // calibration.
    if (!ReportRenderer::exportPdf(FormPrinting::pagesForOutput(exported.pages, exported.mode, {}), file)) {
        ShowError(tx("无法写入文件：%1").arg(file));
        return false;
    }
    // Recorded as one copy, with the path in the system's own separators as the target.
    PrintOutput::recordOutput(exported, QDir::toNativeSeparators(file), 1);
    // Nothing else shows that the file was written; the clerk usually wants
    // to look at it or send it on.
    if (ShowConfirm(tx("PDF文件已导出：") + ' ' + QDir::toNativeSeparators(file) + QStringLiteral("\r")
                    + tx("是否现在打开？")))
        Desktop::openFile(file);
    return true;
}
