// The layers of docs/architecture.md hold in the sources: every folder of
// src/ is a layer the document lists, and no file includes one from a layer
// above its own. A folder that is not listed, or an include that runs up,
// fails the test naming the file and the include, so the document and the
// code cannot drift apart.

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString LayersMarker = QStringLiteral("<!-- layers, top to bottom -->");

// The layer folders in the document's block after LayersMarker, top first;
// empty when the block is missing.
QStringList layersOf(const QString &documentText)
{
    const qsizetype marker = documentText.indexOf(LayersMarker);
    if (marker < 0)
        return {};
    const qsizetype open = documentText.indexOf(QStringLiteral("```"), marker);
    const qsizetype start = documentText.indexOf(QLatin1Char('\n'), open) + 1;
    const qsizetype close = documentText.indexOf(QStringLiteral("```"), start);
    if (open < 0 || start <= 0 || close < 0)
        return {};
    QStringList layers;
    for (const QString &line : documentText.mid(start, close - start).split(QLatin1Char('\n'))) {
        const QString folder = line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        if (!folder.isEmpty())
            layers << folder;
    }
    return layers;
}

class LayerMap
{
public:
    explicit LayerMap(const QStringList &topDown)
    {
        // Rank 0 is the top; a file may include from its own rank or a larger one.
        for (int rank = 0; rank < topDown.size(); ++rank)
            m_rank.insert(topDown.at(rank), rank);
    }

    // The listed layer a path below src/ lies in (the longest listed
    // folder that holds it); empty when none does.
    QString layerOf(const QString &relativePath) const
    {
        QString folder = relativePath.section(QLatin1Char('/'), 0, -2);
        while (!folder.isEmpty()) {
            if (m_rank.contains(folder))
                return folder;
            folder = folder.section(QLatin1Char('/'), 0, -2);
        }
        return QString();
    }

    int rank(const QString &layer) const { return m_rank.value(layer, -1); }
    QStringList layers() const { return m_rank.keys(); }

private:
    QHash<QString, int> m_rank;
};

// Every fault of the tree below srcRoot against the layers, one line each.
QStringList layerFaults(const QString &srcRoot, const QStringList &topDown)
{
    QStringList faults;
    if (topDown.isEmpty())
        return {QStringLiteral("docs/architecture.md lists no layers after \"%1\"").arg(LayersMarker)};
    const LayerMap map(topDown);
    const QDir root(srcRoot);
    for (const QString &layer : topDown) {
        if (!root.exists(layer))
            faults << QStringLiteral("docs/architecture.md lists %1, which is no folder of src/").arg(layer);
    }
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    QDirIterator it(srcRoot, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path);
        const QString layer = map.layerOf(relative);
        if (layer.isEmpty()) {
            faults << QStringLiteral("src/%1 lies in no layer that docs/architecture.md lists").arg(relative);
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            faults << QStringLiteral("src/%1 cannot be read").arg(relative);
            continue;
        }
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = include.globalMatch(text); match.hasNext();) {
            const QString included = match.next().captured(1);
            // "core/x/Y.h" from src/, or a file beside this one.
            const QString beside = QFileInfo(relative).path() + QLatin1Char('/') + included;
            const QString target = root.exists(included) ? included : beside;
            if (!root.exists(target))
                continue; // generated files (ui, moc) and system headers in quotes
            const QString targetLayer = map.layerOf(target);
            if (map.rank(targetLayer) < map.rank(layer))
                faults << QStringLiteral("src/%1 includes \"%2\": %3 lies above %4")
                              .arg(relative, included, targetLayer.isEmpty() ? target : targetLayer, layer);
        }
    }
    faults.sort();
    return faults;
}

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text), qint64(text.size()));
}

} // namespace

class TestLayers : public QObject
{
    Q_OBJECT

private slots:
    void sourcesKeepTheDocumentedLayers();
    void faultsAreNamed_data();
    void faultsAreNamed();
};

void TestLayers::sourcesKeepTheDocumentedLayers()
{
    const QString source = QStringLiteral(QUILLORA_SOURCE_DIR);
    const QStringList layers = layersOf(readText(source + QStringLiteral("/docs/architecture.md")));
    QVERIFY2(layers.size() > 10, qPrintable(layers.join(QLatin1Char(' '))));
    const QStringList faults = layerFaults(source + QStringLiteral("/src"), layers);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestLayers::faultsAreNamed_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("fault");

    QTest::newRow("down is allowed") << "gui/a/Window.cpp" << QByteArray("#include \"core/b/Store.h\"\n") << "";
    QTest::newRow("same folder, beside") << "core/b/Store.cpp" << QByteArray("#include \"Store.h\"\n") << "";
    QTest::newRow("system header") << "core/b/Store.cpp" << QByteArray("#include <QString>\n") << "";
    QTest::newRow("core includes gui") << "core/b/Store.cpp" << QByteArray("#include \"gui/a/Window.h\"\n")
                                       << "src/core/b/Store.cpp includes \"gui/a/Window.h\": gui/a lies above core/b";
    QTest::newRow("sibling upward") << "core/c/Base.cpp" << QByteArray("  #  include \"core/b/Store.h\"\n")
                                    << "src/core/c/Base.cpp includes \"core/b/Store.h\": core/b lies above core/c";
    QTest::newRow("folder not listed") << "core/d/Extra.h" << QByteArray("\n")
                                       << "src/core/d/Extra.h lies in no layer that docs/architecture.md lists";
}

// A small tree with the layers gui/a over core/b over core/c: the planted
// file is checked together with the files every tree has.
void TestLayers::faultsAreNamed()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, text);
    QFETCH(QString, fault);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeText(dir.filePath(QStringLiteral("gui/a/Window.h")), "#include \"core/b/Store.h\"\n");
    writeText(dir.filePath(QStringLiteral("core/b/Store.h")), "#include \"core/c/Base.h\"\n");
    writeText(dir.filePath(QStringLiteral("core/c/Base.h")), "#pragma once\n");
    writeText(dir.filePath(file), text);

    const QStringList layers = layersOf(QStringLiteral("text\n%1\n```text\ngui/a   windows\n\ncore/b  stores\n"
                                                       "core/c  base\n```\n")
                                            .arg(LayersMarker));
    QCOMPARE(layers, QStringList({"gui/a", "core/b", "core/c"}));
    const QStringList faults = layerFaults(dir.path(), layers);
    QCOMPARE(faults, fault.isEmpty() ? QStringList() : QStringList{fault});
}

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
