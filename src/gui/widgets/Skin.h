#pragma once

// The program's one built-in skin: a style sheet laid over every window
// while it is on; off gives the platform's plain look.
namespace Skin {

void setActive(bool active);
bool isActive();

} // namespace Skin
