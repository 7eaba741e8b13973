#pragma once
// Where the core's bytes meet Qt's text. The core keeps paths and page texts
// as bytes; they become a QString only to be shown, and a path typed or chosen
// in a window goes back through the file system's own encoding.

#include <QString>

#include <string>
#include <string_view>

namespace lm::ui {

// Paths cross here between the core's bytes and Qt's text.
QString PathToQString(const std::string& path);
std::string QStringToPath(const QString& path);
// Text of the core (UTF-8 bytes) for display.
QString Utf8(std::string_view text);

}  // namespace lm::ui
