#include "sync/account_stream.h"

#include <qcorofuture.h>
#include <QScopeGuard>
#include <QThreadPool>
#include <QtConcurrent>
#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

#include "cloud/document_mapping.h"
#include "cloud/query_answer.h"
#include "storage/record_codec.h"

namespace {
// Results are read in parts of this many bytes of text, several at once on a pool of
// threads, and written in the order of the answer: a few hundred transactions for a large
// store, and little held at any time.
constexpr qsizetype kPartBytes = qsizetype{1} << 20;

using Row = AccountWriter::Row;

// One part of a list's answer read: its rows to write and what is said of them.
struct ReadPart {
    std::vector<Row> rows;
    QStringList leftOut;
    QString readTime;
    std::exception_ptr failure;
};

// The record packed as a start reads it; null for a document that breaks a reading rule
// (noted in `leftOut`) or whose record cannot be packed (it is then read from its document).
QByteArray recordOf(AccountWriter::List list, const FirestoreDocument& document,
                    QStringList& leftOut) {
    try {
        if (list == AccountWriter::List::Products) {
            return record_codec::packProduct(*productFromDocument(document));
        }
        return record_codec::packOrder(*orderFromDocument(document)).value_or(QByteArray());
    } catch (const DocumentMappingError& error) {
        leftOut.append(QStringLiteral("%1 %2 is left out: %3")
                           .arg(list == AccountWriter::List::Products ? QStringLiteral("Product")
                                                                      : QStringLiteral("Order"),
                                document.id, error.message()));
        return {};
    }
}

ReadPart readPart(AccountWriter::List list, const std::vector<QByteArray>& texts) {
    ReadPart part;
    try {
        QueryAnswerShared shared;
        part.rows.reserve(texts.size());
        for (const QByteArray& text : texts) {
            QueryResult result = readQueryResult(text, shared);
            if (!result.readTime.isEmpty()) {
                part.readTime = std::move(result.readTime);
            }
            if (!result.document) {
                continue;
            }
            const FirestoreDocument& document = *result.document;
            // Kept as the answer holds it; one with a value of a type this program does not
            // know is kept as read instead, so that its text reads back here.
            QByteArray kept = result.valuesLeftOut ? documentText(document).toUtf8()
                                                   : result.documentText.toByteArray();
            part.rows.push_back({document.id, std::move(kept), document.updateTime,
                                 recordOf(list, document, part.leftOut)});
        }
    } catch (...) {
        part.failure = std::current_exception();
    }
    return part;
}
}  // namespace

// What the threads' jobs use; the screen's thread touches it only between jobs it waited for.
// One worker (the stream's) cuts each answer into parts, the pool reads them, and another
// (`writing`) writes them in order: cutting, reading and writing go on at once.
struct AccountStream::State {
    // One list as it is read.
    struct Reading {
        Reading(State& state, List of)
            : list(of), reader([&state, this](QByteArrayView text) { state.cut(*this, text); }) {}
        List list;
        QueryAnswerReader reader;
        // The texts of the part being gathered.
        std::vector<QByteArray> texts;
        qsizetype textBytes = 0;
        ListRead read;  // the writing thread's
    };

    explicit State(QString databasePath) : path(std::move(databasePath)) {
        pool.setMaxThreadCount(int(std::clamp(std::thread::hardware_concurrency(), 2U, 5U)) - 1);
    }

    Reading& of(List list) { return list == List::Products ? products : orders; }

    bool failed() const {
        const std::lock_guard lock(failing);
        return bool(failure);
    }
    void fail(std::exception_ptr error) {
        const std::lock_guard lock(failing);
        if (!failure) {
            failure = std::move(error);
        }
    }
    std::exception_ptr firstFailure() const {
        const std::lock_guard lock(failing);
        return failure;
    }

    void cut(Reading& reading, QByteArrayView text) {
        reading.texts.emplace_back(text.data(), text.size());
        reading.textBytes += text.size();
        if (reading.textBytes >= kPartBytes) {
            startPart(reading);
        }
    }

    // The part gathered goes to be read, then written after those before it.
    void startPart(Reading& reading) {
        if (reading.texts.empty()) {
            return;
        }
        // A few parts wait to be written at most: what is held stays small.
        partsAhead.acquire();
        QFuture<ReadPart> part =
            QtConcurrent::run(&pool, [list = reading.list, texts = std::move(reading.texts)] {
                return readPart(list, texts);
            });
        reading.texts = {};
        reading.textBytes = 0;
        writing.post([this, &reading, part]() mutable {
            const auto release = qScopeGuard([this] { partsAhead.release(); });
            if (failed() || ending) {
                return;
            }
            try {
                write(reading, part.takeResult());
            } catch (...) {
                fail(std::current_exception());
            }
        });
    }

    void write(Reading& reading, ReadPart part) {
        if (part.failure) {
            std::rethrow_exception(part.failure);
        }
        writer->add(reading.list, part.rows);
        ListRead& read = reading.read;
        read.documents += qint64(part.rows.size());
        read.leftOut += part.leftOut;
        if (!part.readTime.isEmpty()) {
            read.readTime = std::move(part.readTime);
        }
    }

    void finishCutting(Reading& reading) {
        reading.reader.finish();
        startPart(reading);
    }

    // Declared first, so that it ends (waiting for what it reads) after everything else.
    QThreadPool pool;
    QString path;
    std::unique_ptr<AccountWriter> writer;  // used by the writing thread alone
    Reading products{*this, List::Products};
    Reading orders{*this, List::Orders};
    // The first failure of any thread; every job after it does nothing.
    mutable std::mutex failing;
    std::exception_ptr failure;
    // Set when the stream ends: the jobs still queued do nothing.
    std::atomic_bool ending = false;
    std::counting_semaphore<> partsAhead{8};
    // Declared last, so that it ends (its jobs done) before what they use.
    SerialWorker writing;
};

AccountStream::AccountStream(const QString& databasePath)
    : state_(std::make_unique<State>(databasePath)) {
    postWriting([](State& state) { state.writer = std::make_unique<AccountWriter>(state.path); });
}

AccountStream::~AccountStream() {
    state_->ending = true;
    // Drops what was written and not kept, on the writing thread, which ends with the state.
    state_->writing.post([state = state_.get()] {
        try {
            state->writer.reset();
        } catch (...) {
            // The writer says why itself; the next download drops what stays.
        }
    });
}

namespace {
// `job` on `worker`, unless the stream failed or ends; its failure is the stream's.
template <typename State>
QFuture<void> postOn(SerialWorker& worker, State* state, std::function<void(State&)> job) {
    return worker.post([state, job = std::move(job)] {
        if (state->failed() || state->ending) {
            return;
        }
        try {
            job(*state);
        } catch (...) {
            state->fail(std::current_exception());
        }
    });
}
}  // namespace

QFuture<void> AccountStream::post(std::function<void(State&)> job) {
    return postOn(worker_, state_.get(), std::move(job));
}

QFuture<void> AccountStream::postWriting(std::function<void(State&)> job) {
    return postOn(state_->writing, state_.get(), std::move(job));
}

QCoro::Task<> AccountStream::outcome(QFuture<void> job) {
    co_await job;
    if (const std::exception_ptr failure = state_->firstFailure()) {
        std::rethrow_exception(failure);
    }
}

std::function<void(QByteArray)> AccountStream::piecesOf(List list) {
    return [this, list](QByteArray piece) {
        post([list, piece = std::move(piece)](State& state) { state.of(list).reader.read(piece); });
    };
}

QCoro::Task<AccountStream::ListRead> AccountStream::finish(List list) {
    co_await outcome(post([list](State& state) { state.finishCutting(state.of(list)); }));
    // Every part of it was handed to the writing thread before: it has written them once it
    // gets here.
    co_await outcome(postWriting([](State&) {}));
    co_return std::move(state_->of(list).read);
}

QCoro::Task<AccountStream::Kept> AccountStream::keep(QString linkId, QString store, QString user) {
    auto kept = std::make_shared<Kept>();
    QFuture<void> done = postWriting([kept, linkId, store, user](State& state) {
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
