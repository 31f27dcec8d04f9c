#pragma once
// The overlap rule of the window: which pages and controls the operator sees in it as it stands,
// and every pair of them that meets where neither is made to lie over the other. Every visible
// button, field, graph, lamp and label is compared, by its rectangle in the window, with every
// other one that is neither its ancestor nor its child. Pages that are made to lie over others
// (the touch window over the main window, touch pages over one another, the connection boxes
// over what they are opened on) hide what is below them.
#include "ui/graphs/graph_frame.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSet>
#include <QString>
#include <QWidget>
#include <vector>

namespace korvo::test {
namespace overlap {

// What the operator sees of a widget: its rectangle in the window, cut by its parents.
inline QRect VisibleRect(const QWidget* w, const QWidget* window) {
    QRect rect(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p != nullptr && p != window; p = p->parentWidget()) {
        rect &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    }
    return rect;
}

inline bool IsPanel(const QWidget* w) {
    return w->property("korvoPanel").toBool();
}

// Something the operator works or reads; it is compared whole, its inner widgets belong to it.
inline bool IsControl(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QLabel*>(w) || qobject_cast<const QProgressBar*>(w) ||
           qobject_cast<const korvo::ui::GraphFrame*>(w);
}

inline QString PanelOf(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget()) {
        if (IsPanel(p)) {
            return p->objectName();
        }
    }
    return QStringLiteral("?");
}

inline QString NameOf(const QWidget* w) {
    QString own = w->objectName();
    if (own.isEmpty()) {
        own = QStringLiteral("%1 \"%2\"")
                  .arg(QString::fromLatin1(w->metaObject()->className()), w->accessibleName());
    }
    return IsPanel(w) ? own : PanelOf(w) + QLatin1Char('.') + own;
}

inline void CollectVisible(QWidget* parent, std::vector<QWidget*>& out) {
    for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isWindow() || !w->isVisible()) {
            continue;
        }
        if (IsPanel(w) || IsControl(w)) {
            out.push_back(w);
        }
        if (!IsControl(w)) {
            CollectVisible(w, out);
        }
    }
}

inline QWidget* CommonAncestor(QWidget* a, QWidget* b) {
    QSet<QWidget*> above;
    for (QWidget* p = a; p != nullptr; p = p->parentWidget()) {
        above.insert(p);
    }
    for (QWidget* p = b; p != nullptr; p = p->parentWidget()) {
        if (above.contains(p)) {
            return p;
        }
    }
    return nullptr;
}

inline QWidget* BranchUnder(const QWidget* ancestor, QWidget* w) {
    while (w->parentWidget() != ancestor) {
        w = w->parentWidget();
    }
    return w;
}

// Pages that are made to lie over others, and what they may hide.
inline bool IsFullTouchPage(const QWidget* w) {
    static const QSet<QString> kPages = {
        QStringLiteral("TouchNumPanel"),       QStringLiteral("TouchGraphPanel"),
        QStringLiteral("TouchRecorderPanel"),  QStringLiteral("TouchVideoPanel"),
        QStringLiteral("TouchPara0Panel"),     QStringLiteral("TouchPara1Panel"),
        QStringLiteral("TouchPara2Panel"),     QStringLiteral("TouchCalibPanel"),
        QStringLiteral("TouchStatisticsPanel")};
    return IsPanel(w) && kPages.contains(w->objectName());
}

inline bool IsTouchPage(const QWidget* w) {
    return IsFullTouchPage(w) || (IsPanel(w) && w->objectName() == "TouchValuesPanel");
}

// The graph area of the main window: the strip chart, or the video graphs with their
// reference column, which only show with them.
inline bool InGraphArea(const QWidget* w) {
    static const QSet<QString> kArea = {
        QStringLiteral("STRIPChart"),        QStringLiteral("GRAPHVideoMaster"),
        QStringLiteral("GRAPHVideoSlave"),   QStringLiteral("captionRefDevMaster"),
        QStringLiteral("NDISPrefDevMaster"), QStringLiteral("BTNStoreRef"),
        QStringLiteral("BTNClearRef"),       QStringLiteral("captionRefDevSlave"),
        QStringLiteral("NDISPrefDevSlave")};
    return kArea.contains(w->objectName()) && PanelOf(w) == QLatin1String("PANEL");
}

inline bool LiesOver(const QWidget* upper, const QWidget* lowerBranch, const QWidget* lower) {
    if (!IsPanel(upper)) {
        return false;
    }
    const QString name = upper->objectName();
    // The touch window covers the whole main window while the touch layout is operated.
    if (name == QLatin1String("TSDPANEL")) {
        return true;
    }
    // Touch pages fill their background and are shown over one another.
    if (IsFullTouchPage(upper)) {
        return IsFullTouchPage(lowerBranch);
    }
    // The touch connection page is a box over the current page, whichever it is.
    if (name == QLatin1String("TouchConnectPanel")) {
        return IsTouchPage(lowerBranch);
    }
    // The connection dialog opens at its place over the graph area.
    if (name == QLatin1String("ConnectPanel")) {
        return InGraphArea(lower);
    }
    return false;
}

struct AllowedPair {
    const char* first;
    const char* second;
    const char* reason;
};

// Meant to overlap, each for its reason.
inline constexpr AllowedPair kAllowed[] = {
    {"PANEL.PICTlogo", "PANEL.DECOlogoArea",
     "the brand's logo picture lies on the logo-area element behind it"},
};

inline bool Allowed(const QString& a, const QString& b) {
    for (const AllowedPair& p : kAllowed) {
        if ((a == QLatin1String(p.first) && b == QLatin1String(p.second)) ||
            (a == QLatin1String(p.second) && b == QLatin1String(p.first))) {
            return true;
        }
    }
    return false;
}

// Which of two unrelated widgets is drawn over the other, and the sibling branches they hang in.
struct Stacking {
    QWidget* upperBranch;
    QWidget* lowerBranch;
    bool firstOnTop;
};

inline Stacking StackingOf(QWidget* first, QWidget* second) {
    QWidget* ancestor = CommonAncestor(first, second);
    QWidget* a = BranchUnder(ancestor, first);
    QWidget* b = BranchUnder(ancestor, second);
    // Siblings are stacked in the order of their parent's children, the last on top.
    const bool aOnTop = ancestor->children().indexOf(a) > ancestor->children().indexOf(b);
    return aOnTop ? Stacking{a, b, true} : Stacking{b, a, false};
}

// Under a page that lies over it, wholly: the operator does not see it in this state.
inline bool Hidden(QWidget* w, const std::vector<QWidget*>& shown, QWidget* window) {
    const QRect rect = VisibleRect(w, window);
    for (QWidget* page : shown) {
        if (!IsPanel(page) || page == w || page->isAncestorOf(w) || w->isAncestorOf(page)) {
            continue;
        }
        const Stacking s = StackingOf(page, w);
        if (s.firstOnTop && LiesOver(s.upperBranch, s.lowerBranch, w) &&
            VisibleRect(page, window).contains(rect)) {
            return true;
        }
    }
    return false;
}

struct Overlap {
    QString upper;
    QString lower;
    QRect where;
};

// The pages and controls the operator sees in the window as it is now.
inline std::vector<QWidget*> SeenControls(QWidget* window) {
    std::vector<QWidget*> all;
    CollectVisible(window, all);
    std::vector<QWidget*> seen;
    for (QWidget* w : all) {
        if (!Hidden(w, all, window)) {
            seen.push_back(w);
        }
    }
    return seen;
}

// Every overlap among them.
inline std::vector<Overlap> Overlaps(const std::vector<QWidget*>& seen, QWidget* window) {
    std::vector<Overlap> found;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        for (std::size_t j = i + 1; j < seen.size(); ++j) {
            QWidget* a = seen[i];
            QWidget* b = seen[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a)) {
                continue;
            }
            const QRect common = VisibleRect(a, window) & VisibleRect(b, window);
            if (common.isEmpty()) {
                continue;
            }
            const Stacking s = StackingOf(a, b);
            QWidget* upper = s.firstOnTop ? a : b;
            QWidget* lower = s.firstOnTop ? b : a;
            if (LiesOver(s.upperBranch, s.lowerBranch, lower) ||
                Allowed(NameOf(upper), NameOf(lower))) {
                continue;
            }
            found.push_back({NameOf(upper), NameOf(lower), common});
        }
    }
    return found;
}

} // namespace overlap

using overlap::Overlap;
using overlap::Overlaps;
using overlap::SeenControls;

} // namespace korvo::test
