#pragma once

class QAbstractButton;
class QKeySequence;
class QWidget;

// Keys of a window's actions and buttons, named where the clerk looks for
// them: in their tool tips ("新增 (Ctrl+N)").
namespace ShortcutTips {

// The property set on actions and buttons whose tool tip names their keys.
inline constexpr char KeysInToolTip[] = "keysInToolTip";

// Gives button its keys, named in its tool tip by showInToolTips().
void setShortcut(QAbstractButton *button, const QKeySequence &keys);

// Names the keys of every action and button of window that has keys of
// its own in its tool tip, after the text it shows (call it once the
// window's texts are translated).
void showInToolTips(QWidget *window);

} // namespace ShortcutTips
