/*
 * Checks that LocalPreferences keeps values on disk, in order, readable by the user alone, and
 * recoverable after damage. Each test works in its own temporary directory, so no state passes
 * between tests. The usual path is to write through one object, wait for the returned future, then
 * load a second object on the same directory, which can know only what reached the disk. The
 * damage tests overwrite the file directly between those two steps.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "preferences/local_preferences.h"

namespace {

// A write shows in memory at once but reaches the disk later, so tests block here before they look
// at the file or open it through another object.
void waitFor(QFuture<void> future) {
    future.waitForFinished();
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed QVERIFY marks the test as failed but returns from this helper only; the caller goes on.
// The bytes are flushed when the QFile closes at the end of the scope.
void overwrite(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

}  // namespace

class TestPreferences : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void valuesPersistAcrossAReopen() {
        QTemporaryDir dir;
        {
            LocalPreferences preferences(dir.path());
            QCOMPARE(preferences.load(), QString());  // first run: no warning
            QVERIFY(!preferences.contains(LocalPreferences::kDeviceId));
            QVERIFY(!preferences.readBool(LocalPreferences::kReceipt));
            preferences.write(LocalPreferences::kDeviceId, QStringLiteral("9b2f"));
            // Takes effect in memory at once.
            QCOMPARE(preferences.readText(LocalPreferences::kDeviceId), QStringLiteral("9b2f"));
            preferences.write(LocalPreferences::kReceipt, true);
            // The futures of the two writes above were dropped; flushed() stands for both, so the
            // block may end and the file be read again.
            waitFor(preferences.flushed());
        }
        LocalPreferences reopened(dir.path());
        QCOMPARE(reopened.load(), QString());
        QCOMPARE(reopened.readText(LocalPreferences::kDeviceId), QStringLiteral("9b2f"));
        QCOMPARE(reopened.readBool(LocalPreferences::kReceipt), true);
        // A value of another type reads as absent.
        QVERIFY(!reopened.readBool(LocalPreferences::kDeviceId));

        // The removal is waited for too, so the next object reads the file without the key; the
        // receipt must survive it.
        waitFor(reopened.remove(LocalPreferences::kDeviceId));
        LocalPreferences again(dir.path());
        again.load();
        QVERIFY(!again.contains(LocalPreferences::kDeviceId));
        QCOMPARE(again.readBool(LocalPreferences::kReceipt), true);
    }

    // The file and its previous copy, also when the file was left readable by others.
    void theFilesAreReadableByTheUserOnly() {
        QTemporaryDir dir;
        LocalPreferences preferences(dir.path());
        overwrite(preferences.filePath(), R"({"receipt":true})");
        // The permissions are loosened before load and write, so the check below shows that
        // writing tightens a file that was already open to others.
        QFile::setPermissions(preferences.filePath(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ReadGroup | QFileDevice::ReadOther);
        preferences.load();
        waitFor(preferences.write(LocalPreferences::kReceipt, false));
        QVERIFY(QFile::exists(preferences.backupPath()));
        for (const QString& path : {preferences.filePath(), preferences.backupPath()}) {
            // The mask keeps the group and other bits, and an empty set means none of them is
            // left. The owner's own bits are not compared.
            QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                 QFileDevice::WriteGroup | QFileDevice::WriteOther),
                     QFileDevice::Permissions());
        }
    }

    void writesReachTheDiskInOrder() {
        QTemporaryDir dir;
        LocalPreferences preferences(dir.path());
        preferences.load();
        QFuture<void> middle;
        // The writes are queued without waiting for each other. The future of number 100 is kept
        // to look at the disk part of the way through.
        for (int i = 0; i < 200; ++i) {
            QFuture<void> done = preferences.write(LocalPreferences::kDeviceId, QString::number(i));
            if (i == 100)
                middle = done;
        }
        middle.waitForFinished();
        LocalPreferences early(dir.path());
        early.load();
        // Later writes may already have landed when number 100 is done, so the file may hold any
        // value from 100 up, but an older one would mean writes were reordered.
        QVERIFY(early.readText(LocalPreferences::kDeviceId)->toInt() >= 100);
        waitFor(preferences.flushed());
        LocalPreferences last(dir.path());
        last.load();
        QCOMPARE(last.readText(LocalPreferences::kDeviceId), QStringLiteral("199"));
    }

    void aDamagedFileRecoversTheLastGoodCopy_data() {
        // Other negative numbers count from the end: -2 drops the last two bytes. Since -1 is
        // taken for garbage, a cut of exactly one byte cannot be given this way.
        QTest::addColumn<int>("keep");  // bytes of the file kept; -1: garbage instead
        QTest::newRow("empty") << 0;
        QTest::newRow("one byte") << 1;
        QTest::newRow("cut in a key") << 8;
        QTest::newRow("cut before the end") << -2;
        QTest::newRow("garbage") << -1;
    }
    void aDamagedFileRecoversTheLastGoodCopy() {
        QFETCH(int, keep);
        QTemporaryDir dir;
        QString path;
        {
            LocalPreferences preferences(dir.path());
            preferences.load();
            preferences.write(LocalPreferences::kDeviceId, QStringLiteral("first"));
            // The second write leaves "first" in the previous copy and "second" in the file, which
            // is why recovery below must give "first". Waiting for the last write is enough
            // because writes land in order.
            waitFor(preferences.write(LocalPreferences::kDeviceId, QStringLiteral("second")));
            path = preferences.filePath();
        }
        const QByteArray good = contents(path);
        if (keep == -1) {
            // The length is given because the first byte is zero: without it the array would end
            // there and be empty, repeating the "empty" case.
            overwrite(path, QByteArray("\x00\xff garbage {{", 13));
        } else {
            overwrite(path, good.left(keep >= 0 ? keep : good.size() + keep));
        }
        LocalPreferences recovered(dir.path());
        QVERIFY(!recovered.load().isEmpty());  // a warning, and start-up goes on
        QCOMPARE(recovered.readText(LocalPreferences::kDeviceId), QStringLiteral("first"));

        // The damaged file must not replace the good copy on the next write.
        waitFor(recovered.write(LocalPreferences::kReceipt, true));
        // The main file is now useless again, so "first" can come only from the previous copy,
        // which the write above had to leave alone.
        overwrite(path, "{");
        LocalPreferences again(dir.path());
        again.load();
        QCOMPARE(again.readText(LocalPreferences::kDeviceId), QStringLiteral("first"));
    }

    void nothingReadableStartsEmpty() {
        QTemporaryDir dir;
        QString path;
        {
            LocalPreferences preferences(dir.path());
            preferences.load();
            waitFor(preferences.write(LocalPreferences::kDeviceId, QStringLiteral("x")));
            path = preferences.filePath();
        }
        // Both copies are spoiled, so there is nothing to recover: load must still return a
        // warning, and "x" must not appear.
        overwrite(path, "not json");
        overwrite(path + ".bak", "[1, 2]");  // valid JSON, but not an object
        LocalPreferences preferences(dir.path());
        QVERIFY(!preferences.load().isEmpty());
        QVERIFY(!preferences.contains(LocalPreferences::kDeviceId));
    }
};

QTEST_GUILESS_MAIN(TestPreferences)
#include "test_preferences.moc"
