#include "ui/design_scale.h"

#include "ui/control_style.h"
#include "ui/graphs/graph_frame.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLayout>
#include <QPointF>
#include <QRect>
#include <QVariant>
#include <QWidget>
#include <cmath>
#include <vector>

namespace korvo::ui {
namespace {

constexpr char kRect[] = "korvoDesignRect";
constexpr char kMinimum[] = "korvoDesignMinimum";
constexpr char kMaximum[] = "korvoDesignMaximum";
constexpr char kPointSize[] = "korvoDesignPointSize";
constexpr char kMargins[] = "korvoDesignMargins"; // left, top, right, bottom as a rectangle
constexpr char kSpacing[] = "korvoDesignSpacing"; // across, down as a size
constexpr char kApplied[] = "korvoAppliedScale";

int Scaled(int value, double factor) {
    return static_cast<int>(std::lround(value * factor));
}

// From edges, so that controls that touched or kept a gap in the design still do.
QRect ScaledRect(const QRect& r, DesignScale s) {
    const int left = Scaled(r.x(), s.x);
    const int top = Scaled(r.y(), s.y);
    return {left, top, Scaled(r.x() + r.width(), s.x) - left,
            Scaled(r.y() + r.height(), s.y) - top};
}

// "Not set" stays unset: 0 for a minimum, the widget limit for a maximum.
QSize ScaledLimit(const QSize& size, DesignScale s) {
    const auto one = [](int v, double f) {
        return v <= 0 || v >= QWIDGETSIZE_MAX ? v : Scaled(v, f);
    };
    return {one(size.width(), s.x), one(size.height(), s.y)};
}

// Pages and plain containers are walked into; anything else is a control, whose inner widgets
// are laid out by the control itself.
bool IsContainer(const QWidget* w) {
    if (w->property("korvoPanel").toBool()) {
        return true;
    }
    const QMetaObject* meta = w->metaObject();
    return meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject;
}

void CollectLayouts(QLayout* layout, std::vector<QLayout*>& layouts,
                    std::vector<QWidget*>& managed) {
    if (layout == nullptr) {
        return;
    }
    layouts.push_back(layout);
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() != nullptr) {
            managed.push_back(item->widget());
        }
        CollectLayouts(item->layout(), layouts, managed);
    }
}

struct Tree {
    std::vector<QWidget*> widgets;
    std::vector<QWidget*> managed; // placed by a layout, not by their geometry
    std::vector<QLayout*> layouts;
};

void Walk(QWidget* w, Tree& tree) {
    tree.widgets.push_back(w);
    if (!IsContainer(w)) {
        return;
    }
    CollectLayouts(w->layout(), tree.layouts, tree.managed);
    for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow()) {
            Walk(child, tree);
        }
    }
}

void RecordWidget(QWidget* w) {
    if (w->property(kRect).isValid()) {
        return;
    }
    w->setProperty(kRect, w->geometry());
    w->setProperty(kMinimum, w->minimumSize());
    w->setProperty(kMaximum, w->maximumSize());
    // The letters as shown: a control's style sheet may take its font from elsewhere than
    // its parent.
    w->ensurePolished();
    w->setProperty(kPointSize, w->font().pointSizeF());
}

void RecordLayout(QLayout* layout) {
    if (layout->property(kMargins).isValid()) {
        return;
    }
    const QMargins m = layout->contentsMargins();
    layout->setProperty(kMargins, QRect(m.left(), m.top(), m.right(), m.bottom()));
    QSize spacing(layout->spacing(), layout->spacing());
    if (const auto* grid = qobject_cast<QGridLayout*>(layout)) {
        spacing = {grid->horizontalSpacing(), grid->verticalSpacing()};
    }
    layout->setProperty(kSpacing, spacing);
}

void ApplyLayout(QLayout* layout, DesignScale s) {
    const QRect m = layout->property(kMargins).toRect();
    layout->setContentsMargins(Scaled(m.x(), s.x), Scaled(m.y(), s.y), Scaled(m.width(), s.x),
                               Scaled(m.height(), s.y));
    const QSize spacing = layout->property(kSpacing).toSize();
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        // A spacing the style gives (negative) is left to the style.
        if (spacing.width() >= 0) {
            grid->setHorizontalSpacing(Scaled(spacing.width(), s.x));
        }
        if (spacing.height() >= 0) {
            grid->setVerticalSpacing(Scaled(spacing.height(), s.y));
        }
    } else if (auto* box = qobject_cast<QBoxLayout*>(layout); box && spacing.width() >= 0) {
        const bool across = box->direction() == QBoxLayout::LeftToRight ||
                            box->direction() == QBoxLayout::RightToLeft;
        box->setSpacing(Scaled(spacing.width(), across ? s.x : s.y));
    }
}

void ApplyWidget(QWidget* w, bool managed, DesignScale s) {
    // Set even at the design size: a font only inherited could change with a style sheet
    // set later, and a scaled layout must come back to what it was.
    const double points = w->property(kPointSize).toDouble();
    if (points > 0) {
        QFont f = w->font();
        f.setPointSizeF(points * s.Text());
        w->setFont(f);
    }
    w->setMinimumSize(ScaledLimit(w->property(kMinimum).toSize(), s));
    w->setMaximumSize(ScaledLimit(w->property(kMaximum).toSize(), s));
    if (!managed) {
        QRect r = ScaledRect(w->property(kRect).toRect(), s);
        if (IsLamp(w)) {
            // A lamp is a circle on any screen: the smaller side, in the middle of its place.
            const int side = std::min(r.width(), r.height());
            const QPoint centre = r.center();
            r.setSize({side, side});
            r.moveCenter(centre);
        }
        w->setGeometry(r);
    }
    if (IsLamp(w)) {
        RoundLamp(w);
    }
    if (auto* graph = qobject_cast<GraphFrame*>(w)) {
        graph->SetDrawingScale(s.Text());
    }
}

} // namespace

DesignScale ScaleToFill(QSize design, QSize target) {
    if (design.isEmpty()) {
        return {};
    }
    return {static_cast<double>(target.width()) / design.width(),
            static_cast<double>(target.height()) / design.height()};
}

void ApplyDesignScale(QWidget* root, DesignScale scale, std::optional<QPoint> rootAt) {
    Tree tree;
    Walk(root, tree);
    // All design values first: a font set on a page would otherwise reach its children before
    // their own design size was read.
    for (QWidget* w : tree.widgets) {
        RecordWidget(w);
    }
    for (QLayout* layout : tree.layouts) {
        RecordLayout(layout);
    }
    for (QLayout* layout : tree.layouts) {
        ApplyLayout(layout, scale);
    }
    for (QWidget* w : tree.widgets) {
        const bool managed =
            std::find(tree.managed.begin(), tree.managed.end(), w) != tree.managed.end();
        ApplyWidget(w, managed, scale);
    }
    if (rootAt) {
        root->move(*rootAt);
    }
    root->setProperty(kApplied, QPointF(scale.x, scale.y));
}

QSize DesignSize(QWidget* root) {
    RecordWidget(root);
    return root->property(kRect).toRect().size();
}

DesignScale AppliedScale(const QWidget* root) {
    const QVariant applied = root->property(kApplied);
    if (!applied.isValid()) {
        return {};
    }
    const QPointF p = applied.toPointF();
    return {p.x(), p.y()};
}

} // namespace korvo::ui
