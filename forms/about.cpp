/*
 * Builds and shows the About dialog. The text is assembled from version information that is read
 * each time ShowAbout runs. The two measuring functions size the label to that text. ShowAbout
 * places the icon, label and button by hand with 16-pixel margins and sizes the window around
 * them.
 */
#include "forms/about.h"

#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <memory>

#include "ui/dialogs.h"
#include "ui/icons.h"
#include "ui/text_conversion.h"
#include "ui/version_info.h"
#include "ui/widgets.h"

namespace lm::ui {

namespace {
// The fixed start of the legal line: the copyright mark and the product's years.
const char kLegalPrefix[] = "© 2026 ";
}  // namespace

QString AboutText(const TVersionInfo& info) {
    return Utf8(info.FileDescription) + QLatin1Char('\n') + QStringLiteral("Версия ") + Utf8(info.ProductVersion) +
           QLatin1String("\n\n") + QString::fromUtf8(kLegalPrefix) + Utf8(info.LegalTrademarks) + QLatin1String(" (") +
           Utf8(info.LegalCopyright) + QLatin1Char(')');
}

int MultiLineTextHeight(const QFontMetrics& metrics, const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    int height = 0;
    for (const QString& line : lines) {
        // Stops at the first non-empty line, and that line's spacing is used for every line.
        if (height != 0) break;
        // An empty line has no height of its own; the lines share the font's.
        if (!line.isEmpty()) height = metrics.lineSpacing();
    }
    // A text of only empty lines gives 0, and "A\n\nB" gives three times the line spacing.
    return height * int(lines.size());
}

int MultiLineTextWidth(const QFontMetrics& metrics, const QString& text) {
    int width = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) width = std::max(width, metrics.horizontalAdvance(line));
    return width;
}

void ShowAbout(QWidget* parent) {
    TVersionInfo info;
    ReadVersionInfo(info);
    const QString text = AboutText(info);

    // The dialog owns the widgets parented to it, and all are freed when the unique_ptr goes out
    // of scope.
    auto window = std::make_unique<QDialog>(parent);
    window->setObjectName(QStringLiteral("AboutBox"));
    window->setWindowTitle(QStringLiteral("О программе"));
    window->setWindowFlags(kFixedDialogFlags);

    auto* icon = new QLabel(window.get());
    icon->setObjectName(QStringLiteral("AboutIcon"));
    icon->setGeometry(16, 16, 32, 32);
    icon->setPixmap(ApplicationIcon().pixmap(32, 32));

    auto* label = new QLabel(text, window.get());
    label->setObjectName(QStringLiteral("AboutText"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QFontMetrics metrics(label->font());
    // The label starts 16 pixels right of the icon, level with its top, and is exactly the size of
    // the measured text.
    label->setGeometry(icon->x() + icon->width() + 16, icon->y(), MultiLineTextWidth(metrics, text),
                       MultiLineTextHeight(metrics, text));

    auto* ok = new QPushButton(QStringLiteral("О&К"), window.get());
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setToolTip(QStringLiteral("Закрыть это окно"));
    ok->setDefault(true);
    const int button_top = label->y() + label->height() + 16;
    // The window reaches 16 pixels past the label's right edge and 16 pixels below the 25-pixel
    // button, which is right-aligned with the same margin.
    const QSize content(label->x() + label->width() + 16, button_top + 25 + 16);
    ok->setGeometry(content.width() - 16 - 75, button_top, 75, 25);
    QObject::connect(ok, &QPushButton::clicked, window.get(), &QDialog::accept);

    window->setFixedSize(content);
    CenterOnScreen(window.get());
    ok->setFocus();
    ExecModal(*window);
}

}  // namespace lm::ui
