/*
 * Gives every GraphFrame a chart accessibility interface through a Qt factory. The show-menu
 * action is always offered; cursor actions appear only when the widget is a CursorGraph. doAction
 * calls the same graph methods the keys use, and keyBindingsForAction reports those keys in the
 * platform's text form. UseGraphAccessible installs the factory once per process.
 */
#include "ui/graphs/graph_accessible.h"

#include "ui/graphs/cursor_graph.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace korvo::ui {
namespace {

class GraphAccessible final : public QAccessibleWidget {
  public:
    explicit GraphAccessible(GraphFrame* graph) : QAccessibleWidget(graph, QAccessible::Chart) {}

    QStringList actionNames() const override {
        QStringList names{showMenuAction()};
        // Cursor actions are offered only when the widget is a CursorGraph.
        if (Cursors()) {
            names << increaseAction() << decreaseAction() << SwitchCursorActionName()
                  << ClearCursorsActionName();
        }
        return names;
    }

    void doAction(const QString& action) override {
        auto* graph = static_cast<GraphFrame*>(widget());
        CursorGraph* cursors = Cursors();
        if (action == showMenuAction()) {
            // Without a pointer position, the menu opens at the centre of the contents.
            graph->OpenExportMenu(graph->contentsRect().center());
        } else if (cursors && action == increaseAction()) {
            cursors->StepCursor(1);
        } else if (cursors && action == decreaseAction()) {
            cursors->StepCursor(-1);
        } else if (cursors && action == SwitchCursorActionName()) {
            cursors->SwitchCursor();
        } else if (cursors && action == ClearCursorsActionName()) {
            cursors->ClearCursors();
        }
    }

    QStringList keyBindingsForAction(const QString& action) const override {
        const auto key = [](QKeySequence s) { return s.toString(QKeySequence::NativeText); };
        if (action == showMenuAction()) {
            return {key(QKeySequence(Qt::Key_Menu)), key(QKeySequence(Qt::SHIFT | Qt::Key_F10))};
        }
        if (action == increaseAction()) {
            // The increase and decrease actions step one point, like the plain arrow keys.
            return {key(QKeySequence(Qt::Key_Right))};
        }
        if (action == decreaseAction()) {
            return {key(QKeySequence(Qt::Key_Left))};
        }
        if (action == SwitchCursorActionName()) {
            return {key(QKeySequence(Qt::Key_Space))};
        }
        if (action == ClearCursorsActionName()) {
            return {key(QKeySequence(Qt::Key_Escape))};
        }
        return {};
    }

  private:
    // Null for a graph without cursors, which turns the cursor actions off.
    CursorGraph* Cursors() const { return qobject_cast<CursorGraph*>(widget()); }
};

QAccessibleInterface* GraphFactory(const QString& className, QObject* object) {
    auto* graph = qobject_cast<GraphFrame*>(object);
    // Asked once per class of the object's hierarchy: answer for the most derived one only.
    if (!graph || className != QLatin1String(object->metaObject()->className())) {
        return nullptr;
    }
    return new GraphAccessible(graph);
}

} // namespace

void UseGraphAccessible(GraphFrame*) {
    // A function-local static initialiser runs once, so however many graphs call this, the factory
    // is installed once. The graph argument is not used.
    static const bool installed = [] {
        QAccessible::installFactory(&GraphFactory);
        return true;
    }();
    (void)installed;
}

} // namespace korvo::ui
