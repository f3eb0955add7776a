#pragma once

class QWidget;

// The look every grid of the program shares: teal rows 30 pixels high,
// white text, green selection.
void applyGridLook(QWidget *grid);

class QTableView;

// A read-only list of records: whole rows selected one at a time, no
// editing, no row header, one line per row, bold titles, the grid look.
void applyListLook(QTableView *list);
