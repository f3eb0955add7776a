// Listing the template folder into the history tab's drop-down and into a
// grid.
#include "gui/print/SearchFileHelper.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Each test writes files into an empty temporary program and lists its Data/Template folder. The
// data-driven test checks that the combo box and the grid model get the same names in the same
// order. Filtering is by case, directories are skipped, and extensions are stripped only when
// asked. The other test checks that binding selects the first name without announcing a change,
// and that it empties the combo once the folder is gone.
class TestSearchFiles : public QObject
{
    Q_OBJECT

private slots:
    void listsMatchingFilesSorted_data()
    {
        QTest::addColumn<bool>("withoutExtension");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("templates") << true << ".fr3" << QStringList{"A4纸张", "三等分"};
        QTest::newRow("with extension") << false << ".fr3" << QStringList{"A4纸张.fr3", "三等分.fr3"};
        // With an empty filter every file is listed with its extension, even though stripping was
        // asked for.
        QTest::newRow("no filter") << true << "" << QStringList{"A4纸张.fr3", "notes.txt", "upper.FR3", "三等分.fr3"};
    }

    void listsMatchingFilesSorted()
    {
        QFETCH(bool, withoutExtension);
        QFETCH(QString, filter);
        QFETCH(QStringList, names);
        TempProgram program(TempProgram::EmptyData);
        for (const char *file : {"Data/Template/三等分.fr3", "Data/Template/A4纸张.fr3", "Data/Template/upper.FR3",
                                 "Data/Template/notes.txt"})
            program.writeFile(QString::fromUtf8(file), "<report/>");
        // This is a directory whose name matches the filter, so it must not be listed.
        QDir().mkpath(program.path(QStringLiteral("Data/Template/folder.fr3")));

        const QString folder = program.path(QStringLiteral("Data/Template"));
        QComboBox combo;
        // This leftover item is absent from every expected list, so the listing must clear the
        // combo first.
        combo.addItem(QStringLiteral("design item"));
        SearchFileToComboBox(folder, &combo, withoutExtension, filter);
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items << combo.itemText(i);
        QCOMPARE(items, names);

        std::unique_ptr<FileNameListModel> grid(newFileNameListModel(QStringLiteral("模板名称")));
        SearchFileToGrid(folder, grid.get(), withoutExtension, filter);
        QCOMPARE(grid->rowCount(), names.size());
        if (!names.isEmpty()) {
            // Column 0 numbers rows from 1, so with two names the last row reads 2. Column 1 holds
            // the name.
            QCOMPARE(grid->index(int(names.size()) - 1, 0).data().toString(), QString::number(names.size()));
            QCOMPARE(grid->index(0, 1).data().toString(), names.first());
        }
    }

    void templateComboSelectsTheFirstQuietly()
    {
        TempProgram program(TempProgram::EmptyData);
        program.writeFile(QStringLiteral("Data/Template/b.fr3"), "<report/>");
        program.writeFile(QStringLiteral("Data/Template/a.fr3"), "<report/>");
        QComboBox combo;
        QSignalSpy changes(&combo, &QComboBox::currentIndexChanged);
        BindTemplateComboBox(&combo);
        // b was written first, yet a is chosen, so the names are sorted before the first one is
        // selected.
        QCOMPARE(combo.currentText(), QStringLiteral("a"));
        QCOMPARE(changes.count(), 0);

        QDir(program.path(QStringLiteral("Data/Template"))).removeRecursively();
        BindTemplateComboBox(&combo);
        QCOMPARE(combo.count(), 0);
        QCOMPARE(combo.currentIndex(), -1);
    }
};

QTEST_MAIN(TestSearchFiles)
#include "tst_search_files.moc"
