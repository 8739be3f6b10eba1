#include "ui/common/AccessibleRole.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace {

constexpr char RoleProperty[] = "AccessibleRole";

// Answers for the widgets that carry a role of their own; every other object is left to Qt.
QAccessibleInterface* RoleFactory(const QString&, QObject* Object) {
    auto* Widget = qobject_cast<QWidget*>(Object);
    if (!Widget)
        return nullptr;
    const QVariant Role = Widget->property(RoleProperty);
    if (!Role.isValid())
        return nullptr;
    return new QAccessibleWidget(Widget, static_cast<QAccessible::Role>(Role.toInt()));
}

} // namespace

void SetAccessibleRole(QWidget& Widget, QAccessible::Role Role) {
    [[maybe_unused]] static const bool Installed = [] {
        QAccessible::installFactory(RoleFactory);
        return true;
    }();
    Widget.setProperty(RoleProperty, static_cast<int>(Role));
}
