#pragma once
// The program's pictures: its icon and the glyph of the folder buttons, drawn
// for this program and built into it as resources.

#include <QIcon>

class QToolButton;
class QWidget;

namespace lm::ui {

// The application icon in every size the build rendered.
QIcon ApplicationIcon();
// An open folder with an arrow into it, with its own greyed picture for a disabled button.
QIcon FolderGlyph();

// The flat picture button beside a folder field that opens its folder
// chooser; it takes no focus (the field's keys reach the chooser instead).
QToolButton* NewFolderButton(QWidget* parent, const QString& hint);

}  // namespace lm::ui
