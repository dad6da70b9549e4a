// The till's files in its config folder: the user's alone, and never a hang or an abort when
// something else was put in their place.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "preferences/local_preferences.h"
#include "settings/app_settings.h"
#include "storage/local_database.h"
#include "storage/sqlite_connection.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t modeOf(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        return 0;
    }
    return status.st_mode & 0777;
}

// Puts a `kind` ("pipe" or "folder") at `path`.
bool plant(const QString& kind, const QString& path) {
    if (kind == QLatin1String("pipe")) {
        return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
    }
    return QDir().mkpath(path);
}

}  // namespace

class TestPrivateFiles : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void theDatabaseAndPreferencesAreTheUsersAlone() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("config"));
        {
            auto database = LocalDatabase::open(folder).database;
            database->setValue(QStringLiteral("k"), QStringLiteral("v"));
            for (const char* suffix : {"", "-wal", "-shm"}) {
                const QString path = database->path() + QLatin1String(suffix);
                QCOMPARE(modeOf(path), mode_t(0600));
            }
            LocalPreferences preferences(folder);
            preferences.write(LocalPreferences::kReceipt, true).waitForFinished();
            QCOMPARE(modeOf(preferences.filePath()), mode_t(0600));
        }
        QCOMPARE(modeOf(folder), mode_t(0700));
        // A file an older version left readable by all is made private at the next open.
        const QString path = QDir(folder).filePath(QStringLiteral("tallimo.db"));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        LocalDatabase::open(folder);
        QCOMPARE(modeOf(path), mode_t(0600));
    }

    void somethingElseInPlaceOfAFileIsRefusedWithoutHanging_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a pipe") << "pipe";
        QTest::newRow("a folder") << "folder";
    }
    void somethingElseInPlaceOfAFileIsRefusedWithoutHanging() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(plant(kind, dir.filePath(QStringLiteral("tallimo.db"))));
        QVERIFY(plant(kind, dir.filePath(QStringLiteral("preferences.json"))));
        QVERIFY(plant(kind, dir.filePath(QStringLiteral("settings.ini"))));
        try {
            LocalDatabase::open(dir.path());
            QFAIL("the database was opened");
        } catch (const StorageError& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(QStringLiteral("tallimo.db is")),
                     error.what());
        }
        LocalPreferences preferences(dir.path());
        preferences.load();
        QVERIFY(!preferences.readBool(LocalPreferences::kReceipt));
        AppSettings::load(dir.path());
    }

    // A settings file others can read is named when it holds a secret; the secret itself is
    // never written out.
    void aSettingsFileOthersCanReadIsNamedWhenItHoldsASecret() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[firestore]\nproject=shop\n");
        }
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        QCOMPARE(AppSettings::load(dir.path()).firestoreProject, QStringLiteral("shop"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::Append));
            file.write("[sms]\ntoken=s3cret\n");
        }
        QTest::failOnWarning(QRegularExpression("s3cret"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("settings.ini.* holds sms/token and other users "
                                                "of this computer can read it"));
        QCOMPARE(AppSettings::load(dir.path()).smsToken, QStringLiteral("s3cret"));
    }

    // A database emptied outside the till is said on opening, not taken for a first start.
    void aDatabaseFoundEmptyIsSaid() {
        QTemporaryDir dir;
        QVERIFY(LocalDatabase::open(dir.path()).report.isEmpty());  // a first start
        QFile emptied(dir.filePath(QStringLiteral("tallimo.db")));
        QVERIFY(emptied.open(QIODevice::WriteOnly | QIODevice::Truncate));
        emptied.close();
        const QString report = LocalDatabase::open(dir.path()).report;
        QVERIFY2(report.contains(QStringLiteral("was found empty")), qPrintable(report));
    }

    // A link planted under the name of the new copy is replaced, its target left alone.
    void aPlantedLinkIsNotFollowed() {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("elsewhere.txt"));
        {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("precious");
        }
        LocalPreferences preferences(dir.path());
        QVERIFY(QFile::link(target, preferences.filePath() + QStringLiteral(".new")));
        preferences.write(LocalPreferences::kReceipt, true).waitForFinished();
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("precious"));
        LocalPreferences again(dir.path());
        again.load();
        QCOMPARE(again.readBool(LocalPreferences::kReceipt), std::optional<bool>(true));
    }
};

QTEST_GUILESS_MAIN(TestPrivateFiles)
#include "test_private_files.moc"
