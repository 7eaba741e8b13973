#pragma once
// Forms are drawn at 96 dpi with the sizes of their design. The desktop's own
// font is usually wider than the one a design was measured with, so a form is
// scaled as a whole, by the smallest factor at which every caption fits, and
// keeps its proportions; Qt then scales for the screen's density. Controls
// keep their distances to the sides they are anchored to when the form (or
// the group box holding them) is resized.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace lm::ui {

enum Anchor : unsigned {
    AnchorLeft = 1,
    AnchorTop = 2,
    AnchorRight = 4,
    AnchorBottom = 8,
    AnchorTopLeft = AnchorLeft | AnchorTop,
    AnchorAll = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom,
};

class DesignLayout : public QObject {
public:
    // `design_client` is the form's client area in design pixels.
    DesignLayout(QWidget* form, QSize design_client);

    // Places a child of the form, or of a control already placed (a group box,
    // whose children count from below its caption). `design` is the control's
    // rectangle; for labels, check boxes and radio buttons whose size follows
    // their text give the room they may take.
    void Place(QWidget* control, QRect design, unsigned anchors = AnchorTopLeft);

    // Finds the scale, sizes the form's client area to the scaled design and
    // places everything. A fixed form cannot be resized; a resizable one not
    // made smaller than `min_design` (the design client size when empty).
    // The form fits the screen's free area: where the scale would make it
    // larger, its font is made smaller until it fits.
    void Fit(bool resizable, QSize min_design = {});
    // The same within `area`, the room for the client area.
    void FitInto(QSize area, bool resizable, QSize min_design = {});

    double Scale() const { return m_scale; }
    // A design length at the form's scale.
    int Scaled(int design) const;
    // The client size the design asks for, at the form's scale.
    QSize ScaledClient() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Item {
        QPointer<QWidget> Control;
        QRect Design;      // in its parent's design coordinates
        QSize ParentSize;  // the parent's design size
        unsigned Anchors;
    };
    bool Fits(double scale) const;
    void FindScale(QSize area);
    QRect ScaledRect(const QRect& r) const;
    void Arrange(QWidget* parent);

    QWidget* m_form;
    QSize m_design_client;
    std::vector<Item> m_items;
    double m_scale = 1.0;
};

}  // namespace lm::ui
