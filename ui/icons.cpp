/*
 * Assembles icons from built-in resource files, one file per size and, for the folder glyph, a
 * separate greyed file per size.
 */
#include "ui/icons.h"

#include <QFile>

namespace lm::ui {

namespace {
// A missing file is skipped, so the icon holds only the sizes that exist. It stays null if none
// exist.
void AddIfPresent(QIcon& icon, const QString& path, QIcon::Mode mode = QIcon::Normal) {
    if (QFile::exists(path)) icon.addFile(path, {}, mode);
}
}  // namespace

QIcon ApplicationIcon() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        AddIfPresent(icon, QStringLiteral(":/icons/linkmeter-%1.png").arg(size));
    return icon;
}

QIcon FolderGlyph() {
    QIcon icon;
    for (int size : {16, 32}) {
        AddIfPresent(icon, QStringLiteral(":/icons/folder-open-%1.png").arg(size));
        AddIfPresent(icon, QStringLiteral(":/icons/folder-open-disabled-%1.png").arg(size), QIcon::Disabled);
    }
    return icon;
}

}  // namespace lm::ui
