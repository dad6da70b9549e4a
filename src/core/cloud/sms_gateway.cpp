#include "cloud/sms_gateway.h"

#include <qcoronetworkreply.h>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <memory>

#include "logging.h"
#include "settings/app_settings.h"

namespace {

constexpr int kGatewayTimeoutMs = 30000;

QHttpPart textField(const QByteArray& name, const QString& value) {
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QByteArray("form-data; name=\"") + name + '"');
    part.setBody(value.toUtf8());
    return part;
}

// The gateway's URL, or an empty one when the host setting is not a plain host[:port].
QUrl gatewayUrl(const QString& host) {
    QUrl url(QStringLiteral("https://%1/api/sms-send").arg(host), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() ||
        url.path() != QLatin1String("/api/sms-send") || url.hasQuery() || url.hasFragment()) {
        return {};
    }
    return url;
}

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

}  // namespace

QCoro::Task<> sendLinkSms(AppSettings settings, QString recipient) {
    // The access token and client key go only into the request, never into a log line.
    if (settings.smsHost.isEmpty()) {
        // A till without a gateway (the demo, a shop that sends no texts) is not a fault.
        qCInfo(lcSms).noquote() << "No SMS gateway set (sms/host): no link message sent";
        co_return;
    }
    const QUrl url = gatewayUrl(settings.smsHost);
    if (url.isEmpty()) {
        qCWarning(lcSms).noquote() << "SMS not sent: the gateway host setting (sms/host) is not a "
                                      "host name";
        co_return;
    }

    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Authorization", "Bearer " + settings.smsToken.toUtf8());
    request.setTransferTimeout(kGatewayTimeoutMs);
    // The token and the client key are for the configured gateway alone: a redirect would
    // carry them to whatever host it names.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    if (!settings.smsCaFile.isEmpty()) {
        // An extra authority to trust (a private gateway, tests); verification stays on.
        const QList<QSslCertificate> authorities = QSslCertificate::fromPath(settings.smsCaFile);
        if (authorities.isEmpty()) {
            qCWarning(lcSms).noquote()
                << "SMS gateway CA file holds no certificate:" << settings.smsCaFile;
        }
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(authorities);
        request.setSslConfiguration(tls);
    }

    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    form->append(textField(
        "message",
        QStringLiteral(
            "You have successfully linked your computer to Tallimo POS Mobile application.")));
    form->append(textField("clientkey", settings.smsClientKey));
    form->append(textField("to", recipient));

    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply, DeleteLater> reply(network.post(request, form));
    form->setParent(reply.get());
    co_await qCoro(reply.get()).waitForFinished();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 200) {
        qCInfo(lcSms).noquote() << QString::fromUtf8(reply->readAll());
    } else if (status >= 300 && status < 400) {
        qCWarning(lcSms).noquote()
            << "SMS not sent: the gateway answered" << status
            << reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()
            << "and redirects are not followed";
    } else if (status != 0) {
        qCWarning(lcSms).noquote()
            << reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    } else {
        // Qt's text names the URL at most; the secrets travel in a header and the body.
        qCWarning(lcSms).noquote() << "SMS gateway unreachable:" << reply->errorString();
    }
}
