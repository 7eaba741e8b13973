/*
 * Places each control by a rectangle in design pixels and scales every rectangle to fit the
 * screen. Place records a control with its design rectangle, its parent's design size and its
 * anchor flags. FitInto picks a scale no larger than 1 unless captions need more, shrinks the
 * form's font while the result exceeds the area, sizes the form and arranges its children. The
 * event filter, installed on the form and on every parent passed to Place, reruns Arrange on each
 * resize so anchored controls follow. Place must be called for all controls before Fit, and for a
 * parent before its children.
 */
#include "ui/design_layout.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>

namespace lm::ui {

namespace {

// The caption strip of a group box in design pixels: its children count from below it.
constexpr int kGroupCaption = 15;
// Room a push button needs around its caption.
constexpr int kButtonPadding = 12;
// Room left on the screen for a window's frame and title.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 48;
// The smallest font a form is given to fit the screen.
constexpr double kSmallestPointSize = 6.0;

// Doubled ampersands are parked as 0x01 while single mnemonic markers are removed, so "Save &&
// &Exit" becomes "Save & Exit".
QString PlainCaption(QString text) {
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The size a control needs to show its whole caption.
QSize NeededSize(QWidget* w) {
    if (auto* button = qobject_cast<QPushButton*>(w)) {
        const QFontMetrics fm(button->font());
        int width = fm.horizontalAdvance(PlainCaption(button->text())) + kButtonPadding;
        // The icon and a 4-pixel gap beside it.
        if (!button->icon().isNull()) width += button->iconSize().width() + 4;
        return {width, fm.height() + 6};
    }
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) return w->sizeHint();
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->wordWrap()) return {0, 0};  // judged against its width in Fits
        const QFontMetrics fm(label->font());
        return {fm.horizontalAdvance(PlainCaption(label->text())), fm.height()};
    }
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
        const QFontMetrics fm(group->font());
        return {fm.horizontalAdvance(PlainCaption(group->title())) + 24, 0};
    }
    // A line edit's width never fails Fits; only its height counts.
    if (qobject_cast<QLineEdit*>(w)) return {0, w->minimumSizeHint().height()};
    return {0, 0};
}

}  // namespace

// Filtering the form's own events lets a resize of the form rerun Arrange.
DesignLayout::DesignLayout(QWidget* form, QSize design_client) : QObject(form), m_form(form), m_design_client(design_client) {
    form->installEventFilter(this);
}

void DesignLayout::Place(QWidget* control, QRect design, unsigned anchors) {
    QWidget* parent = control->parentWidget();
    QSize parent_size = m_design_client;
    if (parent != m_form) {
        // The parent's design size is found only when the parent was placed earlier; otherwise the
        // whole design client stands in, and right or bottom anchoring is measured against it.
        for (const Item& item : m_items)
            if (item.Control == parent) parent_size = item.Design.size();
        // Design coordinates inside a group box start below its caption strip.
        if (qobject_cast<QGroupBox*>(parent)) design.translate(0, kGroupCaption);
        parent->installEventFilter(this);
    }
    m_items.push_back({control, design, parent_size, anchors});
}

int DesignLayout::Scaled(int design) const { return int(std::lround(design * m_scale)); }

QSize DesignLayout::ScaledClient() const { return {Scaled(m_design_client.width()), Scaled(m_design_client.height())}; }

QRect DesignLayout::ScaledRect(const QRect& r) const {
    const int left = Scaled(r.x());
    const int top = Scaled(r.y());
    // Edges are scaled, not widths, so neighbours stay touching: at scale 1.3 a control at x 1 of
    // width 1 runs from 1 to 3, width 2, while its width scaled alone would round to 1.
    return QRect(left, top, Scaled(r.x() + r.width()) - left, Scaled(r.y() + r.height()) - top);
}

bool DesignLayout::Fits(double scale) const {
    for (const Item& item : m_items) {
        QWidget* w = item.Control;
        if (!w) continue;
        // Unrounded sizes are compared; heights allow one pixel of slack.
        const double width = item.Design.width() * scale;
        const double height = item.Design.height() * scale;
        if (auto* label = qobject_cast<QLabel*>(w); label && label->wordWrap()) {
            // A wrapping label fails when its text needs more height at that width than its
            // rectangle gives.
            if (label->heightForWidth(int(width)) > height) return false;
            continue;
        }
        const QSize need = NeededSize(w);
        if (need.width() > width || need.height() > height + 1) return false;
    }
    return true;
}

void DesignLayout::Fit(bool resizable, QSize min_design) {
    QScreen* screen = m_form->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    QSize area(INT_MAX, INT_MAX);
    // Room for the window manager's frame, which is not known before the window is shown.
    if (screen) area = screen->availableGeometry().size() - QSize(kFrameWidth, kFrameHeight);
    FitInto(area, resizable, min_design);
}

void DesignLayout::FindScale(QSize area) {
    // Smaller than the design only when the free area asks for it.
    m_scale = std::min({1.0, double(area.width()) / m_design_client.width(),
                        double(area.height()) / m_design_client.height()});
    while (m_scale < 3.0 && !Fits(m_scale)) m_scale += 0.05;
}

void DesignLayout::FitInto(QSize area, bool resizable, QSize min_design) {
    FindScale(area);
    // The font of the form (and of all it holds that does not set a size of
    // its own) gets smaller until the form fits, down to a size still legible.
    auto too_big = [&] {
        const QSize client = ScaledClient();
        return client.width() > area.width() || client.height() > area.height();
    };
    // Each pass cuts the font by 6 percent and recomputes the scale; it stops once the form fits
    // or the floor is reached, and then the form may still be larger than the area.
    while (too_big()) {
        QFont font = m_form->font();
        const bool in_points = font.pointSizeF() > 0;
        const double size = in_points ? font.pointSizeF() : font.pixelSize();
        // The pixel floor is 6 * 4 / 3 = 8 pixels.
        const double smallest = in_points ? kSmallestPointSize : kSmallestPointSize * 4 / 3;
        if (size <= smallest) break;
        const double smaller = std::max(size * 0.94, smallest);
        if (in_points) font.setPointSizeF(smaller);
        else font.setPixelSize(int(smaller));
        m_form->setFont(font);
        FindScale(area);
    }
    const QSize client = ScaledClient();
    if (resizable) {
        // An empty minimum means the design client itself; either way the minimum is clipped to
        // the area.
        if (min_design.isEmpty()) min_design = m_design_client;
        m_form->setMinimumSize(std::min(Scaled(min_design.width()), area.width()),
                               std::min(Scaled(min_design.height()), area.height()));
        m_form->resize(client);
    } else {
        m_form->setFixedSize(client);
    }
    // Only the form's direct children are placed here; controls inside them are placed from
    // eventFilter when their parent receives a resize.
    Arrange(m_form);
}

void DesignLayout::Arrange(QWidget* parent) {
    for (const Item& item : m_items) {
        QWidget* w = item.Control;
        if (!w || w->parentWidget() != parent) continue;
        const QRect r = ScaledRect(item.Design);
        const QSize design_parent(Scaled(item.ParentSize.width()), Scaled(item.ParentSize.height()));
        const QSize now = parent->size();
        // The gaps to the right and bottom edges of the scaled design parent are what anchored
        // controls keep.
        const int right_gap = design_parent.width() - (r.x() + r.width());
        const int bottom_gap = design_parent.height() - (r.y() + r.height());
        int x = r.x(), width = r.width(), y = r.y(), height = r.height();
        // With a right gap of 20, a control at x 300 of width 80 in a parent now 500 wide moves to
        // x 400 when anchored right only, or stretches to width 180 when anchored both ways.
        if ((item.Anchors & AnchorRight) && (item.Anchors & AnchorLeft)) width = now.width() - right_gap - x;
        else if (item.Anchors & AnchorRight) x = now.width() - right_gap - width;
        if ((item.Anchors & AnchorBottom) && (item.Anchors & AnchorTop)) height = now.height() - bottom_gap - y;
        else if (item.Anchors & AnchorBottom) y = now.height() - bottom_gap - height;
        // A parent smaller than the design can make the stretched size negative, so it is clamped
        // at 0.
        w->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    }
}

bool DesignLayout::eventFilter(QObject* watched, QEvent* event) {
    // The event is passed on after arranging, so the watched widget still handles its resize.
    if (event->type() == QEvent::Resize)
        if (auto* w = qobject_cast<QWidget*>(watched)) Arrange(w);
    return QObject::eventFilter(watched, event);
}

}  // namespace lm::ui
