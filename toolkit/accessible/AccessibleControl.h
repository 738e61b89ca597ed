#pragma once
// The accessible interface every toolkit control builds on, and the parts of
// one that are no widget (a tab, a marker).

#include <QAccessibleWidget>
#include <QPointer>

#include <functional>
#include <vector>

// An object for assistive tools that is no widget but part of one, its
// owner, and has no children: a tab of a tab bar, a marker.
template <class Owner> class TAccessiblePart : public QAccessibleInterface {
public:
    explicit TAccessiblePart(Owner* owner) : FOwner(owner) {}

    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        const QAccessibleInterface* owner = parent();
        return owner ? owner->window() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return FOwner ? QAccessible::queryAccessibleInterface(FOwner.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    QPointer<Owner> FOwner;
};

// Qt's widget interface, with what our controls need on top: a control that
// a sibling covers is not showing, the object at a point is the one on top,
// and the actions and markers the widget describes (describe/Describe.h).
class TAccessibleControl : public QAccessibleWidget {
public:
    TAccessibleControl(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QAccessible::State state() const override;
    // Qt asks the children from the bottom of the stack up and takes the first
    // that contains the point, however covered or hidden; the user sees the
    // topmost shown one there. A marker is not seen at all.
    QAccessibleInterface* childAt(int x, int y) const override;
    // Markers the widget was given come before or after its widgets.
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    // Every child at once, in the order child() gives them: asked one by one,
    // each answer would list the widget's children anew.
    virtual std::vector<QAccessibleInterface*> Children() const;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
};

// Runs what a tool asked for once the tool has its answer, inside the
// default error report, and only while the widget still exists.
void RunLater(QWidget* widget, std::function<void()> run);
