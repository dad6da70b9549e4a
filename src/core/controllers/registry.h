#pragma once

#include <QtGlobal>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

// The process-wide registry: one object per type, looked up by type. It is for the state
// holders the screens observe (the controllers, SaleQueueStatus, LiveStatus, ParkedCarts,
// CustomerDisplaySwitch, LocalAccount). Start-up also keeps the services it makes here, and
// hands each to the constructors of what uses it (ShellServices, PageServices,
// SaleScreenServices); a new screen or service takes its collaborators that way, not from
// here. Start-up fills the current registry; a test installs a fresh one with
// Registry::Scope.
class Registry {
  public:
    Registry() = default;
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Registers `object` under type T, replacing an earlier one. Objects are released in
    // reverse order of registration.
    template <typename T>
    T& put(std::shared_ptr<T> object) {
        T& ref = *object;
        entries_[std::type_index(typeid(T))] = object;
        order_.push_back(std::move(object));
        return ref;
    }

    template <typename T>
    T* find() const {
        auto it = entries_.find(std::type_index(typeid(T)));
        return it == entries_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // The registered object of type T; registering it is the caller's precondition, and
    // a missing one ends the program with its type's name, in every build.
    template <typename T>
    static T& get() {
        T* object = current().find<T>();
        if (!object) {
            qFatal("Registry::get: nothing registered as %s", typeid(T).name());
        }
        return *object;
    }

    static Registry& current();

    // Makes a registry the current one for its lifetime (start-up, tests).
    class Scope {
      public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        Registry& registry() { return *registry_; }

      private:
        std::unique_ptr<Registry> registry_;
        Registry* previous_;
    };

  private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> entries_;
    std::vector<std::shared_ptr<void>> order_;
};
