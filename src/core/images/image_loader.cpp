/*
 * Loads pictures by URL and answers through the `finished` signal, with a null image when loading
 * fails. A request is answered from memory if it can be, joins a load already running for the same
 * URL, or starts a new one that may be served from the disk cache. `loading_` holds the running
 * replies by URL until onReply takes them out, decodes the data and keeps the picture in memory.
 */
#include "images/image_loader.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTimer>

#include "logging.h"
#include "platform/config_dir.h"

QString imageCacheFolder() {
    if (qEnvironmentVariableIsSet("TALLIMO_CONFIG_DIR"))
        return QDir(configDir()).filePath(QStringLiteral("image-cache"));
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(QStringLiteral("images"));
}

ImageLoader::ImageLoader(QNetworkAccessManager* network, const QString& diskCacheFolder,
                         QObject* parent)
    : QObject(parent),
      network_(network),
      diskCacheFolder_(diskCacheFolder.isEmpty() ? imageCacheFolder() : diskCacheFolder),
      memory_(kMemoryCacheKb) {
    if (network_) {
        giveDiskCache(*network_);
    }
}

void ImageLoader::giveDiskCache(QNetworkAccessManager& network) const {
    // A manager that already has a cache keeps it; otherwise the manager takes ownership of the
    // new one.
    if (!network.cache()) {
        auto* disk = new QNetworkDiskCache(&network);
        disk->setCacheDirectory(diskCacheFolder_);
        disk->setMaximumCacheSize(kDiskCacheBytes);
        network.setCache(disk);
    }
}

QNetworkAccessManager& ImageLoader::network() {
    // Made with the first picture asked for, not at start-up.
    if (!network_) {
        network_ = new QNetworkAccessManager(this);
        giveDiskCache(*network_);
    }
    return *network_;
}

ImageLoader::~ImageLoader() {
    for (QNetworkReply* reply : std::as_const(loading_)) {
        // Disconnected before the abort, because abort() emits finished() and would call onReply,
        // which changes `loading_` during this loop.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

bool ImageLoader::isFetchable(const QString& url) {
    // Strict mode rejects a malformed address instead of repairing it.
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() &&
           (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) &&
           !parsed.host().isEmpty();
}

QImage ImageLoader::cached(const QString& url) const {
    if (const QImage* image = memory_.object(url))
        return *image;
    return {};
}

void ImageLoader::request(const QString& url) {
    if (!isFetchable(url)) {
        // Emitted before request() returns, so a caller must be connected before it asks.
        Q_EMIT finished(url, QImage());
        return;
    }
    if (const QImage* image = memory_.object(url)) {
        Q_EMIT finished(url, *image);
        return;
    }
    // The running load's signal carries the URL and so answers this request as well.
    if (loading_.contains(url))
        return;
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setTransferTimeout(kTimeoutMs);
    request.setMaximumRedirectsAllowed(5);
    QNetworkReply* reply = network().get(request);
    loading_.insert(url, reply);
    // Given up past its size or its time; finished() then follows with the error.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, url](qint64 received, qint64) {
        if (received > kMaxBytes && reply->isRunning()) {
            qCWarning(lcImages).noquote()
                << "Picture larger than" << kMaxBytes / (qint64{1024} * 1024)
                << "MB, not loaded:" << url;
            reply->abort();
        }
    });
    // The transfer timeout ends a load on which no bytes arrive; this timer also ends one that
    // keeps trickling in.
    QTimer::singleShot(kWholeTimeoutMs, reply, [reply, url] {
        if (reply->isRunning()) {
            qCWarning(lcImages).noquote()
                << "Picture still loading after" << kWholeTimeoutMs / 1000 << "s, given up:" << url;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] { onReply(reply, url); });
}

void ImageLoader::onReply(QNetworkReply* reply, const QString& url) {
    // Taken out before the signal, so that a slot asking for the same URL again can start a new
    // load.
    loading_.remove(url);
    reply->deleteLater();
    QImage image;
    if (reply->error() == QNetworkReply::NoError) {
        image.loadFromData(reply->read(kMaxBytes));
        if (image.isNull())
            qCWarning(lcImages).noquote() << "Not a picture:" << url;
    } else {
        qCWarning(lcImages).noquote() << "Could not load" << url << "-" << reply->errorString();
    }
    if (!image.isNull()) {
        // The cost is the decoded size, not the download: 1000 x 1000 pixels of 4 bytes cost 3906
        // KB. Tiny pictures cost at least 1, so they count towards the limit too.
        const auto costKb = std::max<qsizetype>(1, image.sizeInBytes() / 1024);
        // The cache owns this copy and may drop it at once if it is too large, so the signal below
        // sends `image` itself.
        memory_.insert(url, new QImage(image), static_cast<int>(costKb));
    }
    Q_EMIT finished(url, image);
}
