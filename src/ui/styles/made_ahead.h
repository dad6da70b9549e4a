#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <mutex>
#include <optional>

// Values a worker thread makes ahead of their first use, by key. A reader of a key still being
// made waits for it; a key nobody makes is simply not found.
template <typename Value>
class MadeAhead {
  public:
    // Marks `key` as being made; false when it is made or being made already.
    bool expect(const QString& key) {
        const std::lock_guard lock(mutex_);
        if (pending_.contains(key) || made_.contains(key)) {
            return false;
        }
        pending_.append(key);
        return true;
    }
    // The value of an expected key; none when it could not be made.
    void deliver(const QString& key, std::optional<Value> value) {
        {
            const std::lock_guard lock(mutex_);
            if (value) {
                made_.insert(key, std::move(*value));
            }
            pending_.removeOne(key);
        }
        madeOne_.notify_all();
    }
    // Keeps a value made by the reader itself, for later readers.
    void keep(const QString& key, Value value) {
        const std::lock_guard lock(mutex_);
        made_.insert(key, std::move(value));
    }
    // The value of `key` once it is no longer being made; taken out when `take`.
    std::optional<Value> find(const QString& key, bool take = false) {
        std::unique_lock lock(mutex_);
        madeOne_.wait(lock, [&] { return !pending_.contains(key); });
        const auto found = made_.find(key);
        if (found == made_.end()) {
            return std::nullopt;
        }
        std::optional<Value> value(*found);
        if (take) {
            made_.erase(found);
        }
        return value;
    }

  private:
    std::mutex mutex_;
    std::condition_variable madeOne_;
    QStringList pending_;
    QHash<QString, Value> made_;
};
