#pragma once
// Controls the windows build alike: push buttons, the folder field with its
// chooser keys and picture button, the tab order, the window's place and its
// decorations.

#include <QString>
#include <Qt>

#include <functional>
#include <initializer_list>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace lm::ui {

// The decorations of a dialog of fixed size: a title with the window menu and
// the close box, no minimize or maximize.
inline constexpr Qt::WindowFlags kFixedDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                     Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// A push button with its object name; the default button of a dialog answers
// Enter, the others do not take it over when they get the focus.
QPushButton* NewPushButton(QWidget* parent, const char* name, const QString& caption, bool is_default = false);

// Alt+Down, or F4 alone, in a read-only folder field opens its folder chooser,
// as they open the list of a drop-down box.
bool IsFolderChooserKey(int key, Qt::KeyboardModifiers modifiers);

// Calls `key_down` (guarded) with every key pressed in the field; the field
// still gets the key.
void OnKeyDown(QWidget* field, std::function<void(int key, Qt::KeyboardModifiers modifiers)> key_down);

// The read-only field of a folder that the folder chooser fills: named
// "FolderEdit", the buddy of `label`, with OnKeyDown calling `key_down`.
QLineEdit* NewFolderEdit(QWidget* parent, QLabel* label,
                         std::function<void(int key, Qt::KeyboardModifiers modifiers)> key_down);

// The flat picture button beside a folder field that opens its folder
// chooser; it takes no focus (the field's keys reach the chooser instead).
QToolButton* NewFolderButton(QWidget* parent, const QString& hint);

// The tab order of the controls, in the order given.
void SetTabOrder(std::initializer_list<QWidget*> controls);

// Moves a window to the middle of the screen it is on (the primary one before it is shown).
void CenterOnScreen(QWidget* window);

}  // namespace lm::ui
