#pragma once
// A layout drawn at any size from its design: every widget placed, sized and lettered at its
// design value (the form's geometry, minimum and maximum sizes, font, layout margins and
// spacing) times a factor across and a factor down. Positions are relative then: a control at
// a tenth of the window's width stays there on any screen.
#include <QPoint>
#include <QSize>
#include <algorithm>
#include <optional>

class QWidget;

namespace korvo::ui {

struct DesignScale {
    double x = 1.0;
    double y = 1.0;
    // Texts and marks grow with the smaller factor, so that they fit both ways.
    double Text() const { return std::min(x, y); }
    friend bool operator==(const DesignScale&, const DesignScale&) = default;
};

// The factors that make a design of `design` size fill `target` (1 for an empty design).
DesignScale ScaleToFill(QSize design, QSize target);

// Sets `root` and every widget a form or a page built below it to its design values times
// `scale`; the inner parts of a control (a spin box's line edit, a list's scroll bars) follow
// their control. The root goes to `rootAt` when given, else to its design place times `scale`.
// Design values are taken when a widget is first seen, so the first call must come while
// everything stands at its design. Round lamps stay round, graphs draw their marks at the text
// factor.
void ApplyDesignScale(QWidget* root, DesignScale scale,
                      std::optional<QPoint> rootAt = std::nullopt);

// The size `root` was designed at (its size now, before any scale was applied).
QSize DesignSize(QWidget* root);

// The scale last applied below `root`; 1 before any.
DesignScale AppliedScale(const QWidget* root);

} // namespace korvo::ui
