#pragma once

#include <QString>

// Made, named Name: the forms name every control, so that tests and accessibility tools find
// it by the name the form gives it.
template <class Widget> Widget* Named(Widget* Made, const char* Name) {
    Made->setObjectName(QString::fromLatin1(Name));
    return Made;
}
