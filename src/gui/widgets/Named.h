#pragma once

#include <QLatin1String>

// Gives a new widget, action or layout its object name and hands it back, so
// a window builds and names each control in one expression. Tests find the
// controls by these names.
template <typename T>
T *named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}
