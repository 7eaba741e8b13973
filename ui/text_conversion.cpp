/*
 * Paths cross through QFile's file-name encoding in both directions, while other core text is
 * decoded as UTF-8.
 */
#include "ui/text_conversion.h"

#include <QByteArray>
#include <QFile>

namespace lm::ui {

QString PathToQString(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string QStringToPath(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}  // namespace lm::ui
