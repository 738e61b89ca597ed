#include "toolkit/Accessible.h"

#include "toolkit/SpeedBtn.h"

#include <QAccessibleWidget>
#include <QMetaObject>

namespace {

// Where SetAccessibleRole keeps the role; a dynamic property, so that any
// widget can carry one.
constexpr char RoleProperty[] = "ombrelAccessibleRole";

// Qt's own button interface takes the button's text for its name and knows
// nothing of Down; a speed button has no text, and Down is its checked state.
class TAccessibleSpeedButton : public QAccessibleWidget {
public:
    explicit TAccessibleSpeedButton(TSpeedButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    TSpeedButton* Button() const { return static_cast<TSpeedButton*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString name = Button()->accessibleName();
            return name.isEmpty() ? Button()->Hint() : name;
        }
        // Not the tooltip, as Qt would: that is the hint, already the name.
        if (t == QAccessible::Description)
            return Button()->accessibleDescription();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // Only a button with a group can stay down.
        if (Button()->GroupIndex() != 0) {
            state.checkable = true;
            state.checked = Button()->Down();
        }
        return state;
    }

    QStringList actionNames() const override {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override {
        if (actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        if (!Button()->isEnabled())
            return;
        // Later, from the event loop: the click handler may open a message
        // box, and the tool asking must not wait for it to close.
        QMetaObject::invokeMethod(Button(), &TSpeedButton::PerformClick, Qt::QueuedConnection);
    }
};

QAccessibleInterface* ToolkitInterface(const QString&, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    if (auto* button = qobject_cast<TSpeedButton*>(object))
        return new TAccessibleSpeedButton(button);
    const QVariant role = object->property(RoleProperty);
    if (role.isValid())
        return new QAccessibleWidget(static_cast<QWidget*>(object),
                                     static_cast<QAccessible::Role>(role.toInt()));
    return nullptr;
}

} // namespace

void InstallAccessibleFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(ToolkitInterface);
        return true;
    }();
    (void)installed;
}

void SetAccessibleRole(QWidget* widget, QAccessible::Role role) {
    widget->setProperty(RoleProperty, static_cast<int>(role));
}
