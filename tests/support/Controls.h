// Controls found the way test programs and scripts find them: by their object name.
#pragma once

#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

// The one child of root of type T named name. Throws (failing the running test with the
// name) when there is none or more than one, so a renamed control is never mistaken.
template <class T> T *Ctl(const QObject &root, const char *name)
{
    const auto found = root.findChildren<T *>(QLatin1String(name));
    if (found.size() != 1)
        throw std::runtime_error(std::to_string(found.size()) + " controls named \"" + name +
                                 "\" of the type asked for");
    return found.front();
}
