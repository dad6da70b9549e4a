/*
 * Starts reading the stored account at construction and joins the thread before handing over the
 * result.
 */
#include "storage/account_preload.h"

#include <QDir>

AccountPreload::AccountPreload(const QString& folder)
    : worker_([this, path = QDir(folder).filePath(LocalDatabase::kFileName)] {
          read_ = LocalDatabase::readAccountStart(path, kFirstProducts);
      }) {}

AccountPreload::~AccountPreload() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

// A second call finds nothing to join and returns nullopt.
std::optional<StoredAccountStart> AccountPreload::take() {
    if (worker_.joinable()) {
        worker_.join();
    }
    return std::exchange(read_, std::nullopt);
}
