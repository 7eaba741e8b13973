#pragma once
// The program's pictures: its icon and the glyph of the folder buttons, drawn
// for this program and built into it as resources.

#include <QIcon>

namespace lm::ui {

// The application icon in every size the build rendered.
QIcon ApplicationIcon();
// An open folder with an arrow into it, with its own greyed picture for a disabled button.
QIcon FolderGlyph();

}  // namespace lm::ui
