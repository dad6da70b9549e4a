#include "sync/account_stream.h"

#include <qcorofuture.h>
#include <QThreadPool>
#include <QtConcurrent>
#include <algorithm>
#include <atomic>
#include <deque>
#include <exception>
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

// What the worker's jobs use; the screen's thread touches it only between jobs it waited for.
struct AccountStream::State {
    // One list as it is read.
    struct Reading {
        Reading(State& state, List of)
            : list(of), reader([&state, this](QByteArrayView text) { state.cut(*this, text); }) {}
        List list;
        QueryAnswerReader reader;
        // The texts of the part being gathered, and the parts being read, in answer order.
        std::vector<QByteArray> texts;
        qsizetype textBytes = 0;
        std::deque<QFuture<ReadPart>> parts;
        ListRead read;
    };

    explicit State(QString databasePath) : path(std::move(databasePath)) {
        pool.setMaxThreadCount(int(std::clamp(std::thread::hardware_concurrency(), 2U, 5U)) - 1);
    }

    Reading& of(List list) { return list == List::Products ? products : orders; }

    void cut(Reading& reading, QByteArrayView text) {
        reading.texts.emplace_back(text.data(), text.size());
        reading.textBytes += text.size();
        if (reading.textBytes >= kPartBytes) {
            startPart(reading);
        }
    }

    void startPart(Reading& reading) {
        if (!reading.texts.empty()) {
            reading.parts.push_back(
                QtConcurrent::run(&pool, [list = reading.list, texts = std::move(reading.texts)] {
                    return readPart(list, texts);
                }));
            reading.texts = {};
            reading.textBytes = 0;
        }
        // The parts read are written; a few wait to be read at most.
        const auto ahead = size_t(pool.maxThreadCount()) * 2;
        while (!reading.parts.empty() &&
               (reading.parts.front().isFinished() || reading.parts.size() > ahead)) {
            write(reading);
        }
    }

    // Writes the first part once it is read.
    void write(Reading& reading) {
        QFuture<ReadPart> next = std::move(reading.parts.front());
        reading.parts.pop_front();
        ReadPart part = next.takeResult();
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
        for (const Row& row : part.rows) {
            read.versions.insert(row.id, row.updateTime);
        }
    }

    void finish(Reading& reading) {
        reading.reader.finish();
        startPart(reading);
        while (!reading.parts.empty()) {
            write(reading);
        }
    }

    // Declared first, so that it ends (waiting for what it reads) after everything else.
    QThreadPool pool;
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
    QFuture<void> done = post([list](State& state) { state.finish(state.of(list)); });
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
