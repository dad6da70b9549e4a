#pragma once

#include <typeinfo>

#include "controllers/registry.h"

// What must be registered before a part is put together; a missing one is a start-up bug, not
// a case to work around, and ends the program with its type's name.
template <typename T>
T& need(const Registry& registry) {
    T* object = registry.find<T>();
    if (!object) {
        qFatal("start-up: %s is not registered yet", typeid(T).name());
    }
    return *object;
}
