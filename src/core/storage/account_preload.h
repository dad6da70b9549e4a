#pragma once

#include <QString>
#include <optional>
#include <thread>

#include "storage/local_database.h"

// Reads what a linked till shows first (the head and the first products of its stored
// account, with the categories of all) on a worker thread, started while the application
// connects to the display, so that they are ready when the first frame is built. A large
// store's other products are read after that frame (LocalAccount): reading them all here
// took tens of milliseconds of CPU beside the start, which slowed the start itself.
class AccountPreload {
  public:
    // More than the first frame shows on any screen.
    static constexpr qsizetype kFirstProducts = 1000;

    // Starts reading `folder`'s local database.
    explicit AccountPreload(const QString& folder);
    ~AccountPreload();  // waits for the read
    AccountPreload(const AccountPreload&) = delete;
    AccountPreload& operator=(const AccountPreload&) = delete;

    // Waits for the read and hands its result over once; empty when there was nothing to read
    // this way (the start then reads the database itself).
    std::optional<StoredAccountStart> take();

  private:
    std::optional<StoredAccountStart> read_;
    std::thread worker_;
};
