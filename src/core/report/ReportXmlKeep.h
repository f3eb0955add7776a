#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QXmlStreamAttributes>

#include <vector>

// What a template file holds beyond what the engine reads, kept so that a
// template loaded and saved again (by the designer) loses nothing: an
// element's attributes as written, unknown ones included, and the elements
// the engine does not know.

// An element kept as it was read; a node without a name is character data
// or, with comment set, a comment.
struct ReportXmlNode
{
    QString name;
    bool comment = false;
    QXmlStreamAttributes attributes;
    QString text;
    std::vector<ReportXmlNode> children;
};

using ReportXmlAttributeList = QList<QPair<QString, QString>>;

struct ReportXmlKeep
{
    // The attributes in the file's order with their values as written.
    QXmlStreamAttributes attributes;
    // The known attributes as the writer would have written them right after
    // reading: an attribute whose value still writes the same is saved as it
    // was written, whatever its spelling ("5.0", "TRUE").
    ReportXmlAttributeList readAs;
    // Unknown child elements and comments, each with the number of known
    // children that came before it.
    std::vector<QPair<int, ReportXmlNode>> foreign;
    // Report only: the comments before and after the report element.
    std::vector<ReportXmlNode> prolog;
    std::vector<ReportXmlNode> epilog;
    bool read = false; // false: made in the program, nothing to keep
};
