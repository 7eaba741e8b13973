#pragma once
// The About box: the program's description, version and legal line, built
// from its version information each time it is opened.

#include <QString>

class QFontMetrics;
class QWidget;

namespace lm::ui {

struct TVersionInfo;

// Four lines separated by LF: the description, "Версия " and the file
// version, an empty line, and the legal line.
QString AboutText(const TVersionInfo& info);

// Height of a text of several lines (cut at each LF): the first non-zero line
// height times the number of lines.
int MultiLineTextHeight(const QFontMetrics& metrics, const QString& text);
// Width of the widest line of the text.
int MultiLineTextWidth(const QFontMetrics& metrics, const QString& text);

// Builds the box, shows it modally and frees it.
void ShowAbout(QWidget* parent = nullptr);

}  // namespace lm::ui
