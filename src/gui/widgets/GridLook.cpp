/*
 * Lays the shared colour sheet on any widget. A QTableView also gets fixed row and header heights.
 * applyListLook adds read-only, one-row selection on top.
 */
#include "gui/widgets/GridLook.h"

#include <QHeaderView>
#include <QTableView>

void applyGridLook(QWidget *grid)
{
    grid->setStyleSheet(QStringLiteral("QTableView { background-color: #008080; color: white; gridline-color: #4fa3a3;"
                                       " selection-background-color: #2e8b2e; selection-color: white; }"
                                       "QTableView::item:selected { background-color: #2e8b2e; color: white; }"
                                       "QHeaderView::section { background-color: #d9e4e4; color: black; padding: 2px;"
                                       " border: 1px solid #9fbcbc; }"));
    // The style sheet suits any widget, but header sizing needs a table view, so other widgets get
    // only the colours.
    if (auto *view = qobject_cast<QTableView *>(grid)) {
        // Fixed mode, with a default and minimum of 30, keeps every row exactly 30 pixels high.
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->verticalHeader()->setDefaultSectionSize(30);
        view->verticalHeader()->setMinimumSectionSize(30);
        view->horizontalHeader()->setMinimumHeight(30);
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    }
}

void applyListLook(QTableView *list)
{
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    list->setWordWrap(false);
    applyGridLook(list);
    // Only bold is changed on a copy of the header's font, so its family and size stay.
    QFont titleFont = list->horizontalHeader()->font();
    titleFont.setBold(true);
    list->horizontalHeader()->setFont(titleFont);
}
