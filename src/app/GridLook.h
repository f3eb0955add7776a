#pragma once

class QWidget;

// The look every grid of the program shares: teal rows 30 pixels high,
// white text, green selection.
void applyGridLook(QWidget *grid);
