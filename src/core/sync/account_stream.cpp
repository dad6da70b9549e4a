#include "sync/account_stream.h"

#include <qcorofuture.h>
#include <atomic>
#include <exception>
#include <vector>

#include "cloud/document_mapping.h"
#include "cloud/query_answer.h"
#include "storage/record_codec.h"

namespace {
// A batch is written once its documents hold this many bytes: a few hundred transactions for
// a large store, and little held at any time.
constexpr qsizetype kBatchBytes = qsizetype{1} << 20;
}  // namespace

// What the worker's jobs use; the screen's thread touches it only between jobs it waited for.
struct AccountStream::State {
    // One list as it is read.
    struct Reading {
        Reading(State& state, List of)
            : list(of),
              reader([&state, this](QueryResult&& result) { state.take(*this, result); }) {}
        List list;
        QueryAnswerReader reader;
        std::vector<AccountWriter::Row> batch;
        qsizetype batchBytes = 0;
        ListRead read;
    };

    explicit State(QString databasePath) : path(std::move(databasePath)) {}

    Reading& of(List list) { return list == List::Products ? products : orders; }

    void take(Reading& reading, QueryResult& result) {
        if (!result.readTime.isEmpty()) {
            reading.read.readTime = std::move(result.readTime);
        }
        if (!result.document) {
            return;
        }
        const FirestoreDocument& document = *result.document;
        ++reading.read.documents;
        reading.read.versions.insert(document.id, document.updateTime);
        // Kept as the answer holds it; one with a value of a type this program does not know
        // is kept as read instead, so that its text reads back here (the value left out).
        QByteArray text = result.valuesLeftOut ? documentText(document).toUtf8()
                                               : result.documentText.toByteArray();
        reading.batchBytes += text.size();
        reading.batch.push_back(
            {document.id, std::move(text), document.updateTime, recordOf(reading, document)});
        if (reading.batchBytes >= kBatchBytes) {
            write(reading);
        }
    }

    // The record packed as a start reads it; null for a document that breaks a reading rule
    // (noted as left out) or whose record cannot be packed (it is read from its document).
    static QByteArray recordOf(Reading& reading, const FirestoreDocument& document) {
        try {
            if (reading.list == List::Products) {
                return record_codec::packProduct(*productFromDocument(document));
            }
            return record_codec::packOrder(*orderFromDocument(document)).value_or(QByteArray());
        } catch (const DocumentMappingError& error) {
            reading.read.leftOut.append(QStringLiteral("%1 %2 is left out: %3")
                                            .arg(reading.list == List::Products
                                                     ? QStringLiteral("Product")
                                                     : QStringLiteral("Order"),
                                                 document.id, error.message()));
            return {};
        }
    }

    void write(Reading& reading) {
        writer->add(reading.list, reading.batch);
        reading.batch.clear();
        reading.batchBytes = 0;
    }

    QString path;
    std::unique_ptr<AccountWriter> writer;
    Reading products{*this, List::Products};
    Reading orders{*this, List::Orders};
    // The first failure; every job after it does nothing.
    std::exception_ptr failure;
    // Set when the stream ends: the jobs still queued do nothing.
    std::atomic_bool ending = false;
};

AccountStream::AccountStream(const QString& databasePath)
    : state_(std::make_unique<State>(databasePath)) {
    post([](State& state) { state.writer = std::make_unique<AccountWriter>(state.path); });
}

AccountStream::~AccountStream() {
    state_->ending = true;
    // Drops what was written and not kept, on the worker, which ends with it.
    worker_.post([state = state_.get()] {
        try {
            state->writer.reset();
        } catch (...) {
            // The writer says why itself; the next download drops what stays.
        }
    });
}

QFuture<void> AccountStream::post(std::function<void(State&)> job) {
    return worker_.post([state = state_.get(), job = std::move(job)] {
        if (state->failure || state->ending) {
            return;
        }
        try {
            job(*state);
        } catch (...) {
            state->failure = std::current_exception();
        }
    });
}

QCoro::Task<> AccountStream::outcome(QFuture<void> job) {
    co_await job;
    if (state_->failure) {
        std::rethrow_exception(state_->failure);
    }
}

std::function<void(QByteArray)> AccountStream::piecesOf(List list) {
    return [this, list](QByteArray piece) {
        post([list, piece = std::move(piece)](State& state) { state.of(list).reader.read(piece); });
    };
}

QCoro::Task<AccountStream::ListRead> AccountStream::finish(List list) {
    QFuture<void> done = post([list](State& state) {
        State::Reading& reading = state.of(list);
        reading.reader.finish();
        state.write(reading);
    });
    co_await outcome(std::move(done));
    co_return std::move(state_->of(list).read);
}

QCoro::Task<AccountStream::Kept> AccountStream::keep(QString linkId, QString store, QString user) {
    auto kept = std::make_shared<Kept>();
    QFuture<void> done = post([kept, linkId, store, user](State& state) {
        state.writer->keep(linkId, store, user);
        state.writer.reset();
        kept->start = LocalDatabase::readAccountStart(state.path);
        try {
            kept->orders = LocalDatabase::readOrderRecords(state.path);
        } catch (const std::exception& error) {
            kept->ordersProblem = QString::fromUtf8(error.what());
        }
    });
    co_await outcome(std::move(done));
    co_return std::move(*kept);
}
