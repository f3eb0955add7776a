// The template list "设计打印模板" and the template designer, driven by their
// objectNames: the listing rules, the folder and refresh buttons, opening a
// template (and refusing one that cannot be read), and the designer's
// editing: nudges with undo, drags with snapping, the property panel,
// insertion, copy and paste, alignment, saving and the question on close.
#include "core/designer/TemplateDocument.h"
#include "gui/designer/DesignerItems.h"
#include "gui/designer/DesignerScene.h"
#include "gui/designer/DesignerView.h"
#include "gui/designer/TextEditDialog.h"
#include "gui/designer/frmDesigner.h"
#include "gui/designer/frmTemplate.h"
#include "gui/main/frmMain.h"
#include "gui/print/frmPreview.h"
#include "gui/widgets/Desktop.h"
#include "gui/widgets/FileDialogs.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {

// Both paths point into the source tree's Data/Template folder. The tests that change a template
// work on a copy inside a TempProgram.
const QString TemplateDir = QStringLiteral(QUILLORA_SOURCE_DIR "/Data/Template/");
const QString Reference = QStringLiteral("三等分（固定行数）");

// Registers itself through setFileDialogs for as long as it lives and passes nullptr when
// destroyed. openFileName ignores its arguments and returns answer, so a test sets answer before
// triggering an action that asks for a file.
class FakeFileDialogs final : public FileDialogs
{
public:
    FakeFileDialogs() { setFileDialogs(this); }
    ~FakeFileDialogs() override { setFileDialogs(nullptr); }
    QString openFileName(QWidget *, const QString &, const QString &) override { return answer; }
    QString answer;
};

// Reads the whole file, or returns an empty array when the file cannot be opened. A missing file
// therefore shows up as a QCOMPARE mismatch rather than an error.
QByteArray bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads the model behind the grid rather than the view. Row 0 must read "1", row 1 "2" and so on.
// The first row that breaks this turns the result into a one-entry list naming that row, so the
// caller's QCOMPARE fails with a readable message.
QStringList gridNames(const TfrmTemplate &window)
{
    QStringList names;
    for (int row = 0; row < window.templates()->rowCount(); ++row) {
        // Column 0 numbers the rows.
        if (window.templates()->index(row, 0).data().toString() != QString::number(row + 1))
            return {QStringLiteral("bad row number %1").arg(row)};
        names << window.templates()->index(row, 1).data().toString();
    }
    return names;
}

// A copy of the reference template in a throw-away program folder, open
// in a designer window that is shown (not modal) so the test can drive it.
struct DesignerFixture
{
    // Members are built in declaration order, so program exists before path is computed from it.
    // The designer, declared last, is destroyed first and never outlives the document it was given
    // a pointer to.
    DesignerFixture()
        : path(program.path("Data/Template/r.fr3"))
    {
        // The reference template is copied before open(), so every edit and save in a test lands
        // in the temporary copy.
        QFile::copy(TemplateDir + Reference + ".fr3", path);
        document.open(path);
        designer = std::make_unique<TfrmDesigner>(&document);
        // The wait lets key clicks and mouse events reach an active window. If activation times
        // out, the fixture only warns and the test carries on.
        designer->show();
        designer->activateWindow();
        if (!QTest::qWaitForWindowActive(designer.get()))
            qWarning("the designer did not become active");
    }

    // Looks the name up in the document's live report, so the returned pointer reflects every edit
    // made through the designer.
    ReportObject *object(const char *name) { return document.report().findObject(QLatin1String(name)); }
    QAction *action(const char *name) { return child<QAction>(*designer, name); }

    // Declared first, so it is constructed before and destroyed after every other member. Tests
    // read its recorded messages and questions, and queue answers in saveAnswers.
    RecordingPrompter prompter;
    TempProgram program;
    QString path;
    TemplateDocument document;
    std::unique_ptr<TfrmDesigner> designer;
};

} // namespace

class TestTemplateWindow : public QObject
{
    Q_OBJECT

private slots:
    // Only lowercase .fr3 files are listed and directories are not, and the shown name drops only
    // the last suffix. The list is sorted with uppercase names before lowercase ones.
    void listsTheTemplateFolder()
    {
        TempProgram program(TempProgram::EmptyData);
        for (const char *file : {"Data/Template/Receipt.fr3", "Data/Template/Other.FR3", "Data/Template/notes.txt",
                                 "Data/Template/a.fr3.fr3"})
            program.writeFile(QString::fromUtf8(file), "<report/>");
        // A folder whose name ends in .fr3 must not appear in the grid.
        QDir().mkpath(program.path("Data/Template/x.fr3"));
        TfrmTemplate window;
        QCOMPARE(window.windowTitle(), QStringLiteral("设计打印模板"));
        QVERIFY(!window.isModal());
        // Other.FR3 and notes.txt are left out, and a.fr3.fr3 is shown as a.fr3.
        QCOMPARE(gridNames(window), (QStringList{"Receipt", "a.fr3"}));

        // The path built from the listed name is the file again.
        auto *sg = child<QTableView>(window, "sg");
        // Row 1 of the sorted list is a.fr3; column 1 holds the name.
        sg->setCurrentIndex(window.templates()->index(1, 1));
        QCOMPARE(window.currentTemplatePath(), program.path("Data/Template/a.fr3.fr3"));

        // A file added later shows only after "刷新模板列表", and once.
        program.writeFile("Data/Template/B.fr3", "<report/>");
        // Before a refresh the grid still shows the two names it read when the window was built.
        QCOMPARE(gridNames(window).size(), 2);
        child<QPushButton>(window, "btnRefresh")->click();
        QCOMPARE(gridNames(window), (QStringList{"B", "Receipt", "a.fr3"}));
        child<QPushButton>(window, "btnRefresh")->click();
        // A second refresh rebuilds the list rather than appending to it, so it still holds three
        // names.
        QCOMPARE(gridNames(window), (QStringList{"B", "Receipt", "a.fr3"}));
    }

    // Checks captions, header texts, row height, read-only cells and centred row numbers. It then
    // checks that the columns follow the window at two widths: column 0 stays 50 pixels and column
    // 1 takes the table width less 50 and a further 30.
    void looksAsItShould()
    {
        TempProgram program(TempProgram::EmptyData);
        program.writeFile("Data/Template/a.fr3", "<report/>");
        TfrmTemplate window;
        window.resize(743, 552);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(child<QLabel>(window, "lbl4")->text(),
                 QStringLiteral("双击下面需要修改的收据模板，即可打开模板设计器。\n移动模块：选择模块，然后按住Ctrl + "
                                "上/下/左/右4个箭头\n修改模块：双击模块，弹出编辑框"));
        QCOMPARE(child<QPushButton>(window, "btnOpenFolder")->text(), QStringLiteral("打开模板目录"));
        QCOMPARE(child<QPushButton>(window, "btnRefresh")->text(), QStringLiteral("刷新模板列表"));
        auto *sg = child<QTableView>(window, "sg");
        QCOMPARE(sg->toolTip(), QStringLiteral("双击修改"));
        QCOMPARE(sg->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("序号"));
        QCOMPARE(sg->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("模板名称"));
        QCOMPARE(sg->verticalHeader()->defaultSectionSize(), 30);
        QCOMPARE(sg->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(sg->model()->data(sg->model()->index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::AlignCenter);
        for (const int width : {743, 900}) {
            window.resize(width, 552);
            // Processing events lets the resize reach the table's layout before the widths are
            // read.
            QApplication::processEvents();
            QCOMPARE(sg->columnWidth(0), 50);
            QCOMPARE(sg->columnWidth(1), sg->width() - 50 - 30);
        }
        // The screenshot is written for inspection only; nothing compares it.
        window.grab().save("/tmp/frmTemplate.png");
        // Escape must close the window, leaving it hidden.
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }

    // The first click hands the existing folder to the recording launcher. Once the folder is
    // removed, a second click must launch nothing, so the list still holds one path.
    void opensTheFolderWhenItExists()
    {
        TempProgram program(TempProgram::EmptyData);
        RecordingLauncher launcher;
        TfrmTemplate window;
        child<QPushButton>(window, "btnOpenFolder")->click();
        QCOMPARE(launcher.opened, QStringList{program.path("Data/Template/")});
        QDir(program.path("Data/Template")).removeRecursively();
        child<QPushButton>(window, "btnOpenFolder")->click();
        QCOMPARE(launcher.opened.size(), 1);
    }

    // After the window is closed, triggering the menu item again shows that same hidden child
    // instead of creating a second one.
    void theMainMenuOpensOneWindow()
    {
        TempProgram program;
        RecordingPrompter prompter;
        TfrmMain main;
        QAction *item = main.ui().mniTemplate;
        QVERIFY(item->isEnabled());
        item->trigger();
        auto *first = main.findChild<TfrmTemplate *>();
        QVERIFY(first && first->isVisible());
        first->close();
        item->trigger();
        QCOMPARE(main.findChildren<TfrmTemplate *>().size(), 1);
        QVERIFY(first->isVisible());
    }

    void doubleClickOpensTheChosenTemplate()
    {
        TempProgram program(TempProgram::EmptyData);
        RecordingPrompter prompter;
        // a.fr3 sorts before b.fr3, so row 1 is b.fr3, the copy of the reference template.
        QVERIFY(QFile::copy(TemplateDir + Reference + ".fr3", program.path("Data/Template/b.fr3")));
        program.writeFile("Data/Template/a.fr3", bytes(TemplateDir + "三等分无明细.fr3"));
        TfrmTemplate window;
        auto *sg = child<QTableView>(window, "sg");
        sg->setCurrentIndex(window.templates()->index(1, 1));
        QString opened;
        bool modal = false;
        // The designer runs modally, so the double click does not return until it closes. This
        // zero timer fires inside the designer's event loop, records what it sees and rejects it.
        // If no modal designer is found, modal stays false and opened stays empty, and the checks
        // below fail.
        QTimer::singleShot(0, [&] {
            auto *designer = qobject_cast<TfrmDesigner *>(QApplication::activeModalWidget());
            if (!designer)
                return;
            modal = designer->isModal() && designer->objectName() == QStringLiteral("frxdsgnr1");
            opened = window.report()->path();
            designer->reject();
        });
        emit sg->doubleClicked(sg->currentIndex());
        QVERIFY(modal);
        QCOMPARE(opened, program.path("Data/Template/b.fr3"));
        // After the designer closes, the window's report still holds the loaded template,
        // including mmReceiptNO.
        QCOMPARE(window.report()->objectName(), QStringLiteral("frxRprt1"));
        QVERIFY(window.report()->report().findObject("mmReceiptNO"));
        // An empty message list shows that the template opened without any prompt.
        QVERIFY(prompter.messages.isEmpty());
    }

    void anUnreadableTemplateIsRefusedAndKept()
    {
        TempProgram program(TempProgram::EmptyData);
        RecordingPrompter prompter;
        // Cutting the reference template down to its first 3000 bytes gives a file that cannot be
        // read.
        const QByteArray corrupt = bytes(TemplateDir + Reference + ".fr3").left(3000);
        program.writeFile("Data/Template/坏.fr3", corrupt);
        TfrmTemplate window;
        child<QTableView>(window, "sg")->setCurrentIndex(window.templates()->index(0, 1));
        // A designer would be modal: the call would not return before it is
        // closed. Nothing opens, so it returns at once.
        window.sgDblClick();
        // Refusing means no designer is created, the report stays without pages, one error message
        // names the file, and the file's bytes are left as they were.
        QVERIFY(window.findChildren<TfrmDesigner *>().isEmpty());
        QCOMPARE(window.report()->report().pageCount(), 0);
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.messages.first().first, MessageKind::Error);
        QVERIFY(prompter.messages.first().second.contains(QStringLiteral("坏.fr3")));
        QCOMPARE(bytes(program.path("Data/Template/坏.fr3")), corrupt);
    }

    // The grid is filled while gone.fr3 exists and the file is removed afterwards, so the double
    // click opens a listed name with no file behind it.
    void aMissingTemplateOpensEmpty()
    {
        TempProgram program(TempProgram::EmptyData);
        RecordingPrompter prompter;
        program.writeFile("Data/Template/gone.fr3", "<report/>");
        TfrmTemplate window;
        QFile::remove(program.path("Data/Template/gone.fr3"));
        child<QTableView>(window, "sg")->setCurrentIndex(window.templates()->index(0, 1));
        double width = 0;
        QTimer::singleShot(0, [&] {
            if (auto *designer = qobject_cast<TfrmDesigner *>(QApplication::activeModalWidget())) {
                width = window.report()->page().paperWidth;
                designer->grab().save("/tmp/frxdsgnr1_new.png");
                designer->reject();
            }
        });
        window.sgDblClick();
        // The designer opened a new report with a paper width of 210 and no message. Rejecting it
        // leaves no file behind.
        QCOMPARE(width, 210.0);
        QVERIFY(prompter.messages.isEmpty());
        QVERIFY(!QFile::exists(program.path("Data/Template/gone.fr3")));
    }

    // Three Ctrl+arrow presses move the object one unit each yet make a single undo entry, so
    // consecutive nudges merge. Shift+arrow then widens it by one and adds a second entry.
    void ctrlArrowsMoveOneStepAndUndo()
    {
        DesignerFixture f;
        ReportObject *number = f.object("mmReceiptNO");
        const QRectF start = number->box;
        f.designer->scene()->setSelection({number});
        DesignerView *view = child<DesignerView>(*f.designer, "pbDesign");
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(number->box, start.translated(1, 0));
        QTest::keyClick(view, Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(number->box, start.translated(2, 1));
        QCOMPARE(f.document.undoStack()->count(), 1);
        QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(number->box.size(), start.size() + QSizeF(1, 0));
        QVERIFY(f.designer->windowTitle().contains(QStringLiteral("r.fr3")));

        // Two undos take back the resize and then the merged move, leaving the document
        // unmodified. Ctrl+Y redoes the whole move of (2, 1) at once.
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(number->box, start);
        QVERIFY(!f.document.isModified());
        QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(number->box, start.translated(2, 1));
        f.designer->grab().save("/tmp/frxdsgnr1.png");
        // This last undo leaves the document unmodified again before the fixture is destroyed.
        f.document.undoStack()->undo();
    }

    void draggingMovesWithSnapping()
    {
        DesignerFixture f;
        ReportObject *number = f.object("mmReceiptNO");
        const QRectF start = number->box; // 162.3, 12.5
        DesignerView *view = f.designer->view();
        // At zoom 2 a millimetre spans more pixels, so the drag is computed through pixelsPerMm
        // rather than from fixed pixel counts.
        view->setZoom(2);
        ObjectItem *item = f.designer->scene()->itemOf(number);
        const QPoint from = view->mapFromScene(item->mapToScene(start.center()));
        view->centerOn(item);
        // The press point is mapped again after centerOn, because scrolling changes which viewport
        // pixel shows the object's centre.
        const QPoint press = view->mapFromScene(item->mapToScene(start.center()));
        // The target lies 10 mm right and 3 mm below the press, rounded to whole pixels.
        const QPoint to = press + QPoint(qRound(10 * view->pixelsPerMm()), qRound(3 * view->pixelsPerMm()));
        Q_UNUSED(from)
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, press);
        QTest::mouseMove(view->viewport(), (press + to) / 2);
        QTest::mouseMove(view->viewport(), to);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
        // Snapped to the 1 mm grid: the corner lands on whole millimetres.
        QCOMPARE(number->box.size(), start.size());
        // With the corner on the grid, a start of 162.3 moved by 10 gives 172.3, which snaps to
        // 172. The checks below allow up to 1 mm either side of the exact offset, since pixel
        // rounding and snapping both move the result.
        QCOMPARE(number->box.x(), std::round(number->box.x()));
        QCOMPARE(number->box.y(), std::round(number->box.y()));
        QVERIFY(std::abs(number->box.x() - start.x() - 10) <= 1);
        QVERIFY(std::abs(number->box.y() - start.y() - 3) <= 1);
        // The whole drag is one undo entry, and undoing it restores the exact start.
        QCOMPARE(f.document.undoStack()->count(), 1);
        f.document.undoStack()->undo();
        QCOMPARE(number->box, start);
    }

    // The panel shows and sets whether a text shrinks to fit; the file
    // keeps it, and undo takes it back.
    void shrinkToFitIsOfferedAndSaved()
    {
        // mmProduct is stored with shrink-to-fit on and mmPayTypeCaption with it off, so the check
        // box state follows the selection.
        DesignerFixture f;
        ReportObject *product = f.object("mmProduct");
        ReportObject *caption = f.object("mmPayTypeCaption");
        auto *shrink = child<QCheckBox>(*f.designer, "chkShrinkToFit");
        f.designer->scene()->setSelection({product});
        QVERIFY(shrink->isVisible());
        QVERIFY(shrink->isChecked());
        f.designer->scene()->setSelection({caption});
        QVERIFY(!shrink->isChecked());
        // Clicking sets the flag on the selected object only. After the save, reloading the file
        // shows both objects shrinking.
        shrink->click();
        QVERIFY(caption->shrinkToFit);
        f.action("actSave")->trigger();
        QVERIFY(bytes(f.path).contains(R"(name="mmPayTypeCaption")"));
        Report saved;
        QVERIFY(saved.load(f.path));
        QVERIFY(saved.findObject("mmPayTypeCaption")->shrinkToFit);
        QVERIFY(saved.findObject("mmProduct")->shrinkToFit);
        // Undo after the save still clears the flag in memory; it does not touch the file written
        // earlier.
        f.document.undoStack()->undo();
        QVERIFY(!caption->shrinkToFit);
    }

    void propertyChangesLandInTheSavedFile()
    {
        DesignerFixture f;
        ReportObject *number = f.object("mmReceiptNO");
        f.designer->scene()->setSelection({number});
        // Each spin box writes straight to the selected object, so setValue(150.5) moves its left
        // edge to 150.5.
        child<QDoubleSpinBox>(*f.designer, "edtLeft")->setValue(150.5);
        child<QDoubleSpinBox>(*f.designer, "edtFontSize")->setValue(18);
        QCOMPARE(number->box.x(), 150.5);
        f.action("actSave")->trigger();
        QVERIFY(!f.document.isModified());
        const QByteArray saved = bytes(f.path);
        // The expected text fixes the attribute order of the save, with the new x and font size
        // and the unchanged y of 12.5.
        QVERIFY(saved.contains(
            R"(<text name="mmReceiptNO" x="150.5" y="12.5" width="31" height="5" wordWrap="false" fontFamily="新宋体" fontSize="18")"));

        // Names stay unique: the print job finds objects by name.
        auto *name = child<QLineEdit>(*f.designer, "edtName");
        // mmPayUnit already names another object, so the rename is refused: the object keeps its
        // name, the field is reset to it, and one message is shown.
        name->setText("mmPayUnit");
        emit name->editingFinished();
        QCOMPARE(number->name, QStringLiteral("mmReceiptNO"));
        QCOMPARE(name->text(), QStringLiteral("mmReceiptNO"));
        QCOMPARE(f.prompter.messages.size(), 1);
        // A name no object uses is accepted, and the undo afterwards takes it back.
        name->setText("mmNumber");
        emit name->editingFinished();
        QCOMPARE(number->name, QStringLiteral("mmNumber"));
        f.document.undoStack()->undo();

        // The band and the page are edited the same way.
        f.designer->scene()->setSelection({});
        // With nothing selected, setCurrentBand(0) points the panel at band 0, the page header,
        // and setCurrentBand(-1) points it at the page itself, whose margin is then edited.
        f.designer->scene()->setCurrentBand(0);
        child<QDoubleSpinBox>(*f.designer, "edtBandHeight")->setValue(36);
        f.designer->scene()->setCurrentBand(-1);
        child<QDoubleSpinBox>(*f.designer, "edtMarginLeft")->setValue(7);
        f.action("actSave")->trigger();
        const QByteArray again = bytes(f.path);
        // The saved band element carries the new height of 36, and the page carries its left
        // margin of 7.
        QVERIFY(again.contains(R"(<band kind="pageHeader" name="PageHeader1" height="36">)"));
        QVERIFY(again.contains(R"(marginLeft="7")"));
    }

    void insertsCopiesAlignsAndDeletes()
    {
        DesignerFixture f;
        DesignerScene *scene = f.designer->scene();
        const size_t before = f.document.page().bands[0].objects.size();
        // The object is put in band 0 at (10, 3) and becomes the only selection.
        ReportObject *text = scene->insertObject(ReportObjectKind::Text, 0, QPointF(10, 3));
        QVERIFY(text);
        QCOMPARE(text->name, QStringLiteral("Memo4")); // Memo1 to Memo3 exist
        QCOMPARE(scene->selection(), QList<ReportObject *>{text});
        QCOMPARE(f.document.page().bands[0].objects.size(), before + 1);

        f.action("actCopy")->trigger();
        // Paste places the copy 2 units right of and 2 units below the original, selects only the
        // copy, and gives it the next free MemoN name.
        f.action("actPaste")->trigger();
        QCOMPARE(scene->selection().size(), 1);
        ReportObject *copy = scene->selection().first();
        QCOMPARE(copy->name, QStringLiteral("Memo5"));
        QCOMPARE(copy->box, text->box.translated(2, 2));

        scene->setSelection({text, copy});
        // With text selected first, the copy takes text's left edge.
        f.action("actAlignLeft")->trigger();
        QCOMPARE(copy->box.x(), text->box.x());
        // Delete removes both selected objects; a single undo restores both, so the count is the
        // starting count plus two.
        f.action("actDelete")->trigger();
        QCOMPARE(f.document.page().bands[0].objects.size(), before);
        f.document.undoStack()->undo();
        QCOMPARE(f.document.page().bands[0].objects.size(), before + 2);

        // Inserting with a click on a band, a picture embedded from a file.
        FakeFileDialogs files;
        QImage dot(8, 8, QImage::Format_RGB32);
        dot.fill(Qt::blue);
        // files stays registered until the test ends, and the picture action gets from it the path
        // of the 8 by 8 image saved here.
        files.answer = f.program.path("dot.png");
        QVERIFY(dot.save(files.answer));
        // The action only starts an insert mode; the click below creates the object and ends the
        // mode.
        f.action("actInsertPicture")->trigger();
        QVERIFY(scene->isInserting());
        DesignerView *view = f.designer->view();
        // bandOrigin gives band 2's top-left corner in scene coordinates, so the click lands 20
        // and 3 units inside that band.
        const QPoint click = view->mapFromScene(scene->bandOrigin(2) + QPointF(20, 3));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, click);
        QVERIFY(!scene->isInserting());
        ReportObject *picture = scene->selection().value(0);
        QVERIFY(picture && picture->kind == ReportObjectKind::Picture);
        // The picture is stored inside the template rather than referred to by its path, and find
        // reports the band it went into.
        QVERIFY(picture->embedded);
        QCOMPARE(f.document.find(picture).band, 2);

        // Bands come and go with everything on them.
        const size_t bands = f.document.page().bands.size();
        // The new page footer is appended as the last band and named PageFooter1, the first of its
        // kind. Removing the band brings the count back.
        f.designer->addBand(ReportBandKind::PageFooter);
        QCOMPARE(f.document.page().bands.size(), bands + 1);
        QCOMPARE(f.document.page().bands.back().name, QStringLiteral("PageFooter1"));
        f.action("actRemoveBand")->trigger();
        QCOMPARE(f.document.page().bands.size(), bands);
        f.designer->grab().save("/tmp/frxdsgnr1_edit.png");
    }

    void doubleClickEditsTheTextWithTheFieldList()
    {
        DesignerFixture f;
        ReportObject *payUnit = f.object("mmPayUnit");
        DesignerView *view = f.designer->view();
        ObjectItem *item = f.designer->scene()->itemOf(payUnit);
        // The view is centred on the object first so that the object's centre is on screen when
        // mapped to viewport pixels.
        view->centerOn(item);
        const QPoint at = view->mapFromScene(item->mapToScene(payUnit->box.center()));
        bool edited = false;
        // The text dialog opens modally, and this zero timer runs inside it. It appends " / " to
        // the text, checks that the list holds fields of dataset d, fields of dataset s and
        // [TotalPages#], inserts the chosen field at the cursor and accepts.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TextEditDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto *text = child<QPlainTextEdit>(*dialog, "mmText");
            QCOMPARE(text->toPlainText(), QStringLiteral("[d.mPayUnit]"));
            text->moveCursor(QTextCursor::End);
            text->insertPlainText(QStringLiteral(" / "));
            auto *fields = child<QListWidget>(*dialog, "lstFields");
            const QList<QListWidgetItem *> phone = fields->findItems("[d.mPayUnitPhone]", Qt::MatchExactly);
            QCOMPARE(phone.size(), 1);
            QVERIFY(!fields->findItems("[s.ReceiptTitle]", Qt::MatchExactly).isEmpty());
            QVERIFY(!fields->findItems("[TotalPages#]", Qt::MatchExactly).isEmpty());
            fields->setCurrentItem(phone.first());
            child<QPushButton>(*dialog, "btnInsertField")->click();
            dialog->grab().save("/tmp/dlgTextEdit.png");
            edited = true;
            dialog->accept();
        });
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(edited);
        // The inserted field follows the typed text, and the whole edit is a single undo entry.
        QCOMPARE(payUnit->text, QStringLiteral("[d.mPayUnit] / [d.mPayUnitPhone]"));
        QCOMPARE(f.document.undoStack()->count(), 1);
    }

    void previewShowsTheUnsavedTemplate()
    {
        DesignerFixture f;
        const QByteArray original = bytes(f.path);
        // editObjects changes the object in the document only; nothing is saved.
        f.document.editObjects({f.object("Memo2")}, "text", [](ReportObject &o) { o.text = "预 览 收 据"; });
        QString shown;
        int pages = 0;
        // The preview dialog is modal, so this timer reads its page count from inside the dialog's
        // loop and then closes it.
        QTimer::singleShot(0, [&] {
            auto *preview = qobject_cast<TfrmPreview *>(QApplication::activeModalWidget());
            if (!preview)
                return;
            pages = preview->pageCount();
            preview->resize(900, 700);
            preview->grab().save("/tmp/designer_preview.png");
            preview->reject();
        });
        f.action("actPreview")->trigger();
        QCOMPARE(pages, 1);
        // Previewing neither writes the file nor clears the modified flag.
        QCOMPARE(bytes(f.path), original);
        QVERIFY(f.document.isModified());
    }

    void closingAsksToSave()
    {
        DesignerFixture f;
        const QByteArray original = bytes(f.path);
        f.designer->scene()->setSelection({f.object("mmPayUnit")});
        // Moving mmPayUnit one unit down marks the document modified, so every close below asks a
        // question.
        f.designer->scene()->nudge(0, 1);

        // Each close consumes the next queued answer. Cancel keeps the window open after exactly
        // one question.
        f.prompter.saveAnswers.enqueue(SaveAnswer::Cancel);
        f.designer->close();
        QVERIFY(f.designer->isVisible());
        QCOMPARE(f.prompter.questions.size(), 1);

        // Discard closes the window without writing, but the edit stays in the document, so
        // closing again after show asks once more.
        f.prompter.saveAnswers.enqueue(SaveAnswer::Discard);
        f.designer->close();
        QVERIFY(!f.designer->isVisible());
        QCOMPARE(bytes(f.path), original);

        f.designer->show();
        // Save writes the file and closes the window; the saved y of 21.1 carries the nudge.
        f.prompter.saveAnswers.enqueue(SaveAnswer::Save);
        f.designer->close();
        QVERIFY(!f.designer->isVisible());
        QVERIFY(bytes(f.path).contains(R"(<text name="mmPayUnit" x="24" y="21.1")"));
    }
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot as a
// test.
QTEST_MAIN(TestTemplateWindow)
#include "tst_template_window.moc"
