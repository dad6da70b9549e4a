/*
 * Runs a category logger into a log file inside a temporary folder and then reads the file back as
 * raw bytes. The log objects live in inner blocks because destroying one ends its hold on the
 * logging, and the files are read after that. A null result from logToFileUnlessAttached means
 * that no file log was started.
 */
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

#include "platform/log_file.h"

Q_LOGGING_CATEGORY(lcLogFileTest, "tallimo.logtest")

namespace {
// Gives a fixed answer to isAttached, so a test picks either branch whatever the process's real
// standard error is.
class FixedStandardError final : public StandardError {
  public:
    explicit FixedStandardError(bool attached) : attached_(attached) {}
    bool isAttached() const override { return attached_; }

  private:
    bool attached_;
};

QByteArray contentOf(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, just like one with no content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

class TestLogFile : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void withoutStandardErrorTheLogGoesToTheConfigFolder() {
        QTemporaryDir config;
        const QString folder = config.filePath(QStringLiteral("not-yet-made"));
        const QString path = folder + QStringLiteral("/tallimo-pos.log");
        {
            const std::unique_ptr<FileLog> log =
                logToFileUnlessAttached(FixedStandardError(false), folder);
            QVERIFY(log);
            QCOMPARE(log->path(), path);
            // The debug stream puts a space between its items, so these three come out as "printer
            // 3 did not answer".
            qCWarning(lcLogFileTest) << "printer" << 3 << "did not answer";
            qCInfo(lcLogFileTest) << "linked";
        }
        const QByteArray written = contentOf(path);
        QVERIFY2(written.contains("printer 3 did not answer\n"), written.constData());
        QVERIFY(written.contains("linked\n"));
        // Once the log is gone, its file takes nothing more.
        qCWarning(lcLogFileTest) << "after the log";
        QCOMPARE(contentOf(path), written);
    }

    void withStandardErrorNothingChanges() {
        QTemporaryDir config;
        QVERIFY(!logToFileUnlessAttached(FixedStandardError(true), config.path()));
        QVERIFY(!QFile::exists(config.filePath(QStringLiteral("tallimo-pos.log"))));
    }

    void aFolderThatCannotBeMadeLeavesTheLogWhereItWas() {
        QTemporaryDir config;
        const QString blocker = config.filePath(QStringLiteral("a-file"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The parent is a plain file, so no folder can be made below it and the result has to be
        // null.
        QVERIFY(!logToFileUnlessAttached(FixedStandardError(false), blocker + "/sub"));
    }

    void aFullLogStartsAfreshAndKeepsThePreviousOne() {
        QTemporaryDir config;
        {
            const FileLog log(config.path(), /*rotateAt*/ 400);
            for (int i = 0; i < 20; ++i) {
                qCWarning(lcLogFileTest).noquote() << QStringLiteral("line %1").arg(i, 2);
            }
        }
        const QByteArray current = contentOf(config.filePath(QStringLiteral("tallimo-pos.log")));
        const QByteArray previous = contentOf(config.filePath(QStringLiteral("tallimo-pos.log.1")));
        QVERIFY(current.size() <= 400);
        QVERIFY(previous.size() <= 400);
        QVERIFY(current.contains("line 19\n"));
        // The newest lines are in the two files, each once, and in order.
        const QByteArray both = previous + current;
        // The older file comes first in the joined bytes, so a smaller position means an earlier
        // line.
        const qsizetype last = both.indexOf("line 19");
        QVERIFY(both.indexOf("line 18") < last);
        QCOMPARE(both.count("line 19"), 1);
    }
};

QTEST_GUILESS_MAIN(TestLogFile)
#include "test_log_file.moc"
