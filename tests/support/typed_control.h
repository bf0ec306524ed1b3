#pragma once
// The window driver's controls by their type: a control found under a name
// that is not of the type the driver needs is a fatal error naming it.

#include <QObject>
#include <QtGlobal>

template <typename T>
T* As(QObject* object, const char* what)
{
    auto* typed = qobject_cast<T*>(object);
    if (!typed)
        qFatal("WindowDriver: %s is not %s", qPrintable(object->objectName()), what);
    return typed;
}
