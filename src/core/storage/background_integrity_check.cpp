/*
 * Runs the integrity check of one database file on a worker thread and reports damage through a
 * queued signal. The destructor joins the worker, which uses this object's members.
 */
#include "storage/background_integrity_check.h"

#include "logging.h"
#include "storage/local_database.h"

BackgroundIntegrityCheck::BackgroundIntegrityCheck(QString path, QObject* parent)
    : QObject(parent), path_(std::move(path)) {}

BackgroundIntegrityCheck::~BackgroundIntegrityCheck() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

void BackgroundIntegrityCheck::start() {
    // A thread that has finished stays joinable until joined, so a completed check also blocks a
    // second one.
    if (worker_.joinable()) {
        return;  // one check per run
    }
    worker_ = std::thread([this] {
        std::optional<QString> problem;
        // An exception leaving a thread's function would end the program.
        try {
            problem = LocalDatabase::checkIntegrity(path_);
        } catch (const std::exception& error) {
            qCWarning(lcStorage).noquote()
                << "The local database could not be checked:" << error.what();
            return;
        }
        if (problem) {
            qCWarning(lcStorage).noquote() << "The local database is damaged:" << *problem;
            // Delivered on the UI thread; dropped when this object is gone by then.
            QMetaObject::invokeMethod(
                this, [this, found = *problem] { Q_EMIT damageFound(found); },
                Qt::QueuedConnection);
        }
    });
}
