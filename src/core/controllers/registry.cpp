/*
 * Keeps the current registry pointer, which nested scopes swap and restore.
 */
#include "controllers/registry.h"

namespace {
Registry* currentRegistry = nullptr;
}

Registry::~Registry() {
    // Drops the map's references first, so popping order_ from the back decides the release order.
    entries_.clear();
    while (!order_.empty()) {
        order_.pop_back();
    }
}

Registry& Registry::current() {
    Q_ASSERT_X(currentRegistry, "Registry::current", "no registry installed");
    return *currentRegistry;
}

Registry::Scope::Scope() : registry_(std::make_unique<Registry>()), previous_(currentRegistry) {
    currentRegistry = registry_.get();
}

Registry::Scope::~Scope() {
    currentRegistry = previous_;
}
