#pragma once

#include <QList>
#include <QObject>
#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

// Signal carrier of an observable value; a template cannot declare signals itself.
class ObservableSignal : public QObject {
    Q_OBJECT
  Q_SIGNALS:
    // The value was replaced by one that differs.
    void changed();
};

namespace observable_detail {
template <typename T>
struct IsList : std::false_type {};
template <typename T>
struct IsList<QList<T>> : std::true_type {};

// Records are shared by reference and have no value equality: two records are the same only
// when they are the same object. A list handed to set() is always another list object, and so
// is a value without equality (a packed list).
template <typename T>
bool same(const T& a, const T& b) {
    if constexpr (IsList<T>::value || !std::equality_comparable<T>) {
        return false;
    } else {
        return a == b;
    }
}
}  // namespace observable_detail

// A value whose replacement notifies its watchers only when the new value differs.
// Changing it in place through ref() notifies nobody: writers end such changes with the
// holder's update announcement.
template <typename T>
class Observable : public ObservableSignal {
  public:
    explicit Observable(T initial = T{}) : value_(std::move(initial)) {}

    const T& value() const { return value_; }
    T& ref() { return value_; }

    void set(T next) {
        if (observable_detail::same(value_, next)) {
            return;
        }
        value_ = std::move(next);
        Q_EMIT changed();
    }

  private:
    T value_;
};
