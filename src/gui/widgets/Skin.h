#pragma once

class QLineEdit;

// The program's one built-in skin: a style sheet and a light palette laid
// over every window while it is on (so its text stays dark on its light
// surfaces on any desktop); off gives the platform's plain look and palette.
namespace Skin {

void setActive(bool active);
bool isActive();

// A disabled edit that shows a value (the receipt's totals) keeps the
// normal text colour of the palette in use, so it reads on light and dark
// palettes, skin on or off.
void keepReadableWhenDisabled(QLineEdit *edit);

} // namespace Skin
