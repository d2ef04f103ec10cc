#pragma once
// Finding a window's controls by object name in tests of several areas (header only).

#include <QAbstractButton>
#include <QLatin1String>
#include <QObject>
#include <QWidget>

namespace vt_test {

// The named child; a missing one is a broken test, so it stops the run at once.
template <typename T> T* child(const QObject* parent, const char* name) {
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

inline void click(const QWidget* dialog, const char* button) {
    child<QAbstractButton>(dialog, button)->click();
}

} // namespace vt_test
