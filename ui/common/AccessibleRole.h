#pragma once

#include <QAccessible>

class QWidget;

// Gives Widget the role Role for screen readers in place of the one Qt derives from its class: a
// plain QWidget is a "filler" to them, which they neither announce nor search. Call it before
// the widget is first shown.
void SetAccessibleRole(QWidget& Widget, QAccessible::Role Role);
