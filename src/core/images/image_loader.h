#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Loads the pictures that documents point at (store logos, user photos, product images).
// Decoded images stay in memory; the downloaded bytes also stay on disk, so a restart shows
// them without the network. Only http and https addresses are ever fetched: an address from
// a document must not read local files or reach other services.
class ImageLoader : public QObject {
    Q_OBJECT
  public:
    static constexpr int kMemoryCacheKb = 64 * 1024;
    static constexpr qint64 kDiskCacheBytes = 200LL * 1024 * 1024;
    static constexpr int kTimeoutMs = 30000;  // without a byte
    // A picture's address comes from a document: a body that never ends, or a huge one,
    // must not fill the till's memory. Larger or slower pictures are given up.
    static constexpr qint64 kMaxBytes = 10LL * 1024 * 1024;
    static constexpr int kWholeTimeoutMs = 60000;

    // Loads through `network` (tests count its requests), else through one of its own, made
    // with the first request; the network gets a disk cache in `diskCacheFolder`
    // (imageCacheFolder() when empty) unless it has one.
    explicit ImageLoader(QNetworkAccessManager* network = nullptr,
                         const QString& diskCacheFolder = {}, QObject* parent = nullptr);
    ~ImageLoader() override;

    // True for an absolute http or https address with a host.
    static bool isFetchable(const QString& url);

    // The image when it is already in memory; a null image otherwise.
    QImage cached(const QString& url) const;
    // Starts loading `url` unless it is already loading; finished() follows, at once when the
    // address cannot be fetched or the image is in memory.
    void request(const QString& url);

  Q_SIGNALS:
    // A null image when the address cannot be fetched, the request failed, or the bytes are
    // not a picture.
    void finished(const QString& url, const QImage& image);

  private:
    void onReply(QNetworkReply* reply, const QString& url);
    QNetworkAccessManager& network();
    void giveDiskCache(QNetworkAccessManager& network) const;

    QNetworkAccessManager* network_;  // null until the first request when not given
    QString diskCacheFolder_;
    QCache<QString, QImage> memory_;
    QHash<QString, QNetworkReply*> loading_;
};

// Where downloaded pictures are kept: beside the preferences when TALLIMO_CONFIG_DIR is set
// (each till its own), else the user's cache folder.
QString imageCacheFolder();
