#pragma once

#include <QObject>
#include <QString>
#include <thread>

// The whole-file check of a large local database, run on a worker thread after the start
// (LocalDatabase::checkIntegrity): the till sells meanwhile, and a damaged file is set aside
// at the next start with its unsent sales kept.
class BackgroundIntegrityCheck : public QObject {
    Q_OBJECT
  public:
    explicit BackgroundIntegrityCheck(QString path, QObject* parent = nullptr);
    ~BackgroundIntegrityCheck() override;  // waits for a check under way

    void start();

  Q_SIGNALS:
    // On the UI thread, with what the check found.
    void damageFound(const QString& problem);

  private:
    QString path_;
    std::thread worker_;
};
