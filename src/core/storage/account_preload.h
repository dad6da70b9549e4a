#pragma once

#include <QString>
#include <optional>
#include <thread>

#include "storage/local_database.h"

// Reads what a linked till shows first (the head and the products of its stored account) on a
// worker thread, started while the application connects to the display, so that a large
// store's products are ready when the first frame is built.
class AccountPreload {
  public:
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
