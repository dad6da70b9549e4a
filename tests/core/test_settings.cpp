/*
 * Checks where settings come from and how the Firestore address is built. The first test loads one
 * file twice, before and after setting environment variables, to show that a variable replaces the
 * file's value for its own setting only. The second builds the address with and without an
 * emulator host.
 */
#include <QFile>
#include <QTest>

#include "cloud/firestore_config.h"
#include "settings/app_settings.h"
#include "test_environment.h"

class TestSettings : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void fileValuesAndEnvironmentOverrides() {
        ScopedConfigDir config;
        // Keeps a host set in the surrounding environment from reaching the check below that no
        // emulator is configured.
        ScopedEnv noEmulator("FIRESTORE_EMULATOR_HOST", "");
        QFile file(AppSettings::filePath(config.path()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            "[firestore]\nproject=shop-from-file\ntimeout_ms=5000\n"
            "[sms]\nhost=sms.example.test\ntoken=file-token\n");
        // Closing flushes the buffered text; load opens the file by itself and could otherwise
        // find it empty.
        file.close();

        AppSettings fromFile = AppSettings::load(config.path());
        QCOMPARE(fromFile.firestoreProject, QStringLiteral("shop-from-file"));
        QCOMPARE(fromFile.firestoreTimeoutMs, 5000);
        QCOMPARE(fromFile.smsHost, QStringLiteral("sms.example.test"));
        QCOMPARE(fromFile.smsToken, QStringLiteral("file-token"));
        QVERIFY(fromFile.firestoreEmulatorHost.isEmpty());

        // These need names: a temporary would be destroyed at the end of its statement, before
        // load runs.
        ScopedEnv project("TALLIMO_FIRESTORE_PROJECT", "shop-from-env");
        ScopedEnv token("TALLIMO_SMS_TOKEN", "env-token");
        AppSettings overridden = AppSettings::load(config.path());
        QCOMPARE(overridden.firestoreProject, QStringLiteral("shop-from-env"));
        QCOMPARE(overridden.smsToken, QStringLiteral("env-token"));
        // No variable was set for this one, so the file's value must remain.
        QCOMPARE(overridden.smsHost, QStringLiteral("sms.example.test"));
    }

    void cloudAddressFollowsTheEmulatorSetting() {
        FirestoreConfig config;
        config.projectId = QStringLiteral("shop");
        QCOMPARE(
            config.documentsUrl().toString(),
            QStringLiteral(
                "https://firestore.googleapis.com/v1/projects/shop/databases/(default)/documents"));
        // The address follows the current fields on each call: the scheme changes to http along
        // with the host, while the path stays the same.
        config.emulatorHost = QStringLiteral("127.0.0.1:8085");
        QCOMPARE(
            config.documentsUrl().toString(),
            QStringLiteral("http://127.0.0.1:8085/v1/projects/shop/databases/(default)/documents"));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
