/*
 * Qt Test cases for the shell's widgets, pictures, icons and QR codes, run on real widgets that
 * are grabbed, clicked and dragged. The download cases put an ImageLoader into the Registry, point
 * NetworkImage widgets at a loopback HTTP server and follow their state while the event loop
 * turns. The picture and icon cases compare what a warm-up made ahead with what is made on the
 * spot, which proves something only while no cache already holds the same name, tint and size.
 */
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QGlyphRun>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QPixmapCache>
#include <QRawFont>
#include <QScrollBar>
#include <QScroller>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#include "auth/device_id.h"
#include "components/network_image.h"
#include "components/ovelbtn.h"
#include "components/oveltext.h"
#include "components/qr_code_view.h"
#include "components/scroll_behaviour.h"
#include "components/title_bar.h"
#include "controllers/functionality_controller.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "controllers/text_editing_controller.h"
#include "images/image_loader.h"
#include "platform/asset_paths.h"
#include "platform/clock.h"
#include "qr_decode.h"
#include "styles/asset_pixmap.h"
#include "styles/fonts.h"
#include "styles/icons.h"

namespace {
// Counts what the loader asks the network for.
class CountingNetwork final : public QNetworkAccessManager {
  public:
    // The address of each request in the order issued. It is noted before the base class acts, so
    // a request that fails later still counts.
    QStringList requested;

  protected:
    // get(), head(), post() and the like all pass through this virtual, so overriding it alone
    // catches whatever the loader sends.
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice* data) override {
        requested.append(request.url().toString());
        return QNetworkAccessManager::createRequest(operation, request, data);
    }
};

// A loopback picture host: /ok.png is a picture, /text is not, anything else is 404.
class PictureHost {
  public:
    // The server lives in the test's own thread, so it answers only while the test lets the event
    // loop run, as QTRY_COMPARE and qWait do.
    PictureHost() {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The buffer writes straight into png_, so the picture is encoded once and served from
        // memory for each request.
        QBuffer buffer(&png_);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            // The socket is also the context object, so this connection ends with the socket.
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                const QByteArray request = socket->readAll();
                ++hits;
                // "GET /ok.png HTTP/1.1" splits at the blanks into three parts, and part 1 is the
                // path. value() gives an empty array when there is no such part, which then ends
                // in the 404 branch.
                const QByteArray path = request.split(' ').value(1);
                QByteArray status = "200 OK", body = png_;
                if (path == "/text")
                    body = "hello";
                else if (path != "/ok.png")
                    status = "404 Not Found", body = "missing";
                // The length is taken from the body actually chosen, 5 for "hello". No
                // Content-Type is sent, so /text differs from /ok.png only in its bytes. The
                // max-age header permits a cache to keep the answer.
                socket->write("HTTP/1.1 " + status +
                              "\r\nContent-Length: " + QByteArray::number(body.size()) +
                              "\r\nCache-Control: max-age=3600\r\nConnection: close\r\n\r\n" +
                              body);
                // Closing this way first sends what is still waiting to be written, so the body is
                // not cut off.
                socket->disconnectFromHost();
            });
        });
        // Without a port argument the system picks a free one, so test runs side by side do not
        // collide.
        server_.listen(QHostAddress::LocalHost);
    }
    // Valid only while the server listens: after close() the port reads as 0, so take the
    // addresses you need beforehand.
    QString url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    void close() { server_.close(); }
    // Counts requests for all paths, the 404 ones included, so compare it before asking for
    // anything else.
    int hits = 0;

  private:
    QTcpServer server_;
    QByteArray png_;
};

// Renders the widget without showing it and reads the code back from the pixels. When the decoder
// cannot be run the marker text comes back instead, so the comparison fails with the reason in its
// message.
QString decodeQr(QWidget& view) {
    bool available = false;
    const QString text = decodeQrCode(view.grab().toImage(), &available);
    return available ? text : QStringLiteral("<zbarimg missing>");
}
}  // namespace

// Each private slot is a test, and a slot ending in _data supplies the rows for the test it is
// named after. The class has no fields, so tests can affect one another only through process-wide
// state such as loaded fonts and the pixmap cache.
class TestShellComponents : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void qrCodeDecodesToExactlyItsText_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("device id") << newDeviceId();
        // Lower case and "?" lie outside the QR alphanumeric set, so a view that folded the text
        // to fit that mode would fail here.
        QTest::newRow("case and symbols kept") << QStringLiteral("AbC-123 x/y?");
    }
    void qrCodeDecodesToExactlyItsText() {
        QFETCH(QString, text);
        QrCodeView view(200);
        view.setText(text);
        QCOMPARE(view.size(), QSize(200, 200));
        QCOMPARE(decodeQr(view), text);
    }

    void deviceIdsAreLowerCaseVersionFourUuids() {
        // The third group must begin with 4, the version, and the fourth with 8, 9, a or b, whose
        // top two bits are 10, the variant. Upper-case digits do not match.
        static const QRegularExpression form(QStringLiteral(
            "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        const QString first = newDeviceId();
        QVERIFY2(form.match(first).hasMatch(), qPrintable(first));
        QVERIFY(newDeviceId() != first);
    }

    void onlyHttpAndHttpsAddressesAreFetched_data() {
        QTest::addColumn<QString>("url");
        QTest::newRow("empty") << QString();
        QTest::newRow("file") << QStringLiteral("file:///etc/hostname");
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1/a.png");
        QTest::newRow("data") << QStringLiteral("data:image/png;base64,iVBORw0KGgo=");
        QTest::newRow("qrc") << QStringLiteral("qrc:/a.png");
        // This row has a host but no scheme, and the next has an allowed scheme but an empty host,
        // so both parts must be checked.
        QTest::newRow("no scheme") << QStringLiteral("//127.0.0.1/a.png");
        QTest::newRow("no host") << QStringLiteral("http:///a.png");
        QTest::newRow("plain path") << QStringLiteral("/etc/hostname");
    }
    void onlyHttpAndHttpsAddressesAreFetched() {
        QFETCH(QString, url);
        Registry::Scope scope;
        QTemporaryDir cache;
        CountingNetwork network;
        Registry::current().put(std::make_shared<ImageLoader>(&network, cache.path()));
        NetworkImage image(QSize(40, 40), QPixmap(), QPixmap());
        image.setUrl(url);
        // Compared without turning the event loop: the refusal has to happen inside setUrl itself.
        QCOMPARE(image.state(), NetworkImage::State::Failed);
        // Gives a request that was merely queued time to reach the network, so that the empty list
        // means something.
        QTest::qWait(50);
        QVERIFY(network.requested.isEmpty());
    }

    void picturesLoadOnceAndComeBackFromMemoryAndDisk() {
        Registry::Scope scope;
        QTemporaryDir cache;
        PictureHost host;
        // Taken while the host still listens, because url() needs the port and the last part of
        // the test runs after close().
        const QString picture = host.url("/ok.png");
        {
            CountingNetwork network;
            Registry::current().put(std::make_shared<ImageLoader>(&network, cache.path()));
            NetworkImage first(QSize(40, 40), QPixmap(), QPixmap());
            NetworkImage second(QSize(40, 40), QPixmap(), QPixmap());
            first.setUrl(host.url("/ok.png"));
            second.setUrl(host.url("/ok.png"));  // joins the load under way
            // Nothing has turned the event loop yet, so the answer cannot have arrived and Loading
            // is certain to be seen.
            QCOMPARE(first.state(), NetworkImage::State::Loading);
            QTRY_COMPARE(first.state(), NetworkImage::State::Loaded);
            // A plain comparison, not a waiting one: widgets that share a load must settle
            // together.
            QCOMPARE(second.state(), NetworkImage::State::Loaded);
            NetworkImage third(QSize(40, 40), QPixmap(), QPixmap());
            third.setUrl(host.url("/ok.png"));
            QCOMPARE(third.state(), NetworkImage::State::Loaded);  // from memory, at once
            // Three widgets, one request. This stands before the two failing addresses, since
            // those raise the count too.
            QCOMPARE(host.hits, 1);

            // Two ways to fail: a 404 answer, and a 200 answer whose body does not decode as an
            // image.
            NetworkImage missing(QSize(40, 40), QPixmap(), QPixmap());
            missing.setUrl(host.url("/missing.png"));
            NetworkImage notAPicture(QSize(40, 40), QPixmap(), QPixmap());
            notAPicture.setUrl(host.url("/text"));
            QTRY_COMPARE(missing.state(), NetworkImage::State::Failed);
            QTRY_COMPARE(notAPicture.state(), NetworkImage::State::Failed);
        }
        // A new loader (a restart) with the host gone finds the picture on disk.
        host.close();
        QNetworkAccessManager network;
        // The cache folder is what this loader has in common with the first one, so the picture
        // can only come from there.
        Registry::current().put(std::make_shared<ImageLoader>(&network, cache.path()));
        NetworkImage again(QSize(40, 40), QPixmap(), QPixmap());
        again.setUrl(picture);
        QTRY_COMPARE(again.state(), NetworkImage::State::Loaded);
    }

    void theTitleBarNamesTheStoreInTheShippedTypeface() {
        StoreController store;
        store.store.value()->name = QStringLiteral("Kabwata Corner Shop");
        FakeClock clock;
        FunctionalityController ui(clock);
        // Built before the typeface is loaded, as in the first frame: it follows the load.
        TitleBar bar(store, ui);
        // Found by object name, so the title bar has to keep this name on its label.
        auto* name = bar.findChild<QLabel*>(QStringLiteral("storeName"));
        QVERIFY(loadBundledFonts());
        // QFontInfo tells which family is really in use, while QFont would only repeat the one
        // asked for and pass even with a substitute. The wait leaves time for the bar to follow
        // the load.
        QTRY_COMPARE(QFontInfo(name->font()).family(), kTitleFamily);
        QVERIFY(name->font().bold());
        QCOMPARE(name->text(), QStringLiteral("Kabwata Corner Shop"));
    }

    void picturesMadeAheadAreTheFilesOwn() {
        const QString missing = QStringLiteral("no-such-picture.png");
        const QColor red(0xC6, 0x28, 0x28);
        // A size no screen uses, so that nothing has it made yet.
        const AssetPicture tinted{QStringLiteral("empty-cart.png"), {90, 60}, red};
        {
            // Asked for while the warm-up may still be making them: each waits for its own.
            const AssetPictureWarmUp warmUp({{QStringLiteral("empty-cart.png"), {}, std::nullopt},
                                             {missing, {}, std::nullopt},
                                             tinted});
            // The file is converted first because images of different formats do not compare
            // equal.
            QCOMPARE(assetImage(QStringLiteral("empty-cart.png")),
                     QImage(assetPath(QStringLiteral("empty-cart.png")))
                         .convertToFormat(QImage::Format_ARGB32_Premultiplied));
            QVERIFY(assetImage(missing).isNull());
            QCOMPARE(assetImage(tinted), makeAssetPicture(tinted));
        }
        QVERIFY(!assetPixmap(QStringLiteral("empty-cart.png")).isNull());
        QVERIFY(assetPixmap(missing).isNull());

        // Fitted into its box with its proportions (the file is square), and painted in the
        // tint wherever it is not transparent.
        const QImage picture = assetImage(tinted);
        // A square file in a 90 by 60 box is limited by the height, hence 60 by 60.
        QCOMPARE(picture.size(), QSize(60, 60));
        int painted = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                // Faint pixels are skipped because premultiplied storage rounds them too much. Red
                // 198 at alpha 10 is stored as 8 and reads back as 204, but at alpha 129 it is
                // stored as 100 and reads back as 198, well within the tolerance of 2.
                if (pixel.alpha() > 128) {
                    ++painted;
                    QVERIFY2(qAbs(pixel.red() - red.red()) <= 2 &&
                                 qAbs(pixel.green() - red.green()) <= 2 &&
                                 qAbs(pixel.blue() - red.blue()) <= 2,
                             qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                }
            }
        }
        // Without this a fully transparent picture would pass, as the loop would have checked
        // nothing.
        QVERIFY(painted > 100);
    }

    void iconsDrawnAheadAreTheOnesDrawnHere() {
        // Sizes no screen uses, so that nothing has them cached yet.
        const QColor red(0xC6, 0x28, 0x28);
        // Both images are declared outside the block so that they outlast the warm-up.
        QImage ahead;
        QImage unlisted;
        {
            const MaterialIconWarmUp warmUp({{QStringLiteral("shopping_cart"), red, 23},
                                             {QStringLiteral("not_a_listed_icon"), red, 23}});
            // Asked for while the worker may still be drawing it: waits for its drawing.
            ahead = materialIcon(QStringLiteral("shopping_cart"), red, 23).toImage();
            // A name without a code point is drawn here, not waited for.
            unlisted = materialIcon(QStringLiteral("not_a_listed_icon"), red, 23).toImage();
        }
        QVERIFY(!unlisted.isNull());
        // Makes the next call draw the icon again; otherwise the cached drawing would be compared
        // with itself.
        QPixmapCache::clear();
        const QImage here = materialIcon(QStringLiteral("shopping_cart"), red, 23).toImage();
        QCOMPARE(ahead.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 here.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        // And it is the icon, not a blank square.
        const QImage blank = [&] {
            QImage image(here.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            return image;
        }();
        QVERIFY(here.convertToFormat(QImage::Format_ARGB32_Premultiplied) != blank);
    }

    void iconsDrawnFromTheFontFileAreTheGlyphsOfTheirNames() {
        // The font's ligature turns a name into its icon; the listed code point must be the
        // same glyph, or the screen shows another icon than the one named.
        const QString family = materialIconFamily();
        QVERIFY(!family.isEmpty());
        QFont font(family);
        font.setPixelSize(24);
        // Glyph indexes have meaning only within one font, so the raw font is taken from the same
        // QFont that the layout below uses.
        const QRawFont raw = QRawFont::fromFont(font);
        const QHash<QString, char16_t>& codePoints = materialIconCodePoints();
        // Guards against an empty table, with which the loop would pass without a single check.
        QVERIFY(codePoints.contains(QStringLiteral("shopping_cart")));
        for (auto it = codePoints.cbegin(); it != codePoints.cend(); ++it) {
            // Laying the name out applies the ligature: the 13 letters of "shopping_cart" must
            // come out as one glyph. More than one means that the font does not know the name.
            QTextLayout layout(it.key(), font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            QList<quint32> ligature;
            for (const QGlyphRun& run : layout.glyphRuns()) {
                ligature += run.glyphIndexes();
            }
            const QList<quint32> listed = raw.glyphIndexesForString(QString(QChar(it.value())));
            QVERIFY2(ligature.size() == 1 && listed == ligature, qPrintable(it.key()));
        }
    }

    void anOvelbtnWithOnlyALabelIsAFullWidthPrimaryBar() {
        QWidget row;
        auto* layout = new QHBoxLayout(&row);
        layout->setContentsMargins(0, 0, 0, 0);
        int taps = 0;
        // Adding the button to the layout makes row its parent, and row then deletes it.
        auto* button = new Ovelbtn(QStringLiteral("Go"), [&taps] { ++taps; });
        layout->addWidget(button);
        row.resize(400, 120);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        // The row is 400 by 120 without margins, so the button must take the whole width yet keep
        // its own height of 35.
        QCOMPARE(button->size(), QSize(400, 35));
        QCOMPARE(button->style().borderRadius, qreal(8));
        QCOMPARE(button->style().backgroundColor, AppPalette::primary());
        QCOMPARE(button->style().labelColor, QColor(Qt::white));
        const QImage picture = button->grab().toImage();
        QCOMPARE(picture.pixelColor(20, 17).rgb(), AppPalette::primary().rgb());
        // A tap near the bottom right corner, far from the middle, shows that the whole bar
        // reacts.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(390, 30));
        QCOMPARE(taps, 1);
    }

    void anOveltextShowsItsLabelLineOnlyWhenGiven_data() {
        QTest::addColumn<bool>("labelled");
        QTest::newRow("no label") << false;
        QTest::newRow("label") << true;
    }
    void anOveltextShowsItsLabelLineOnlyWhenGiven() {
        QFETCH(bool, labelled);
        OveltextOptions options;
        if (labelled)
            options.labelText = QStringLiteral("Cash (K):");
        Oveltext text(OveltextBorder{}, std::make_shared<TextEditingController>(), options);
        text.resize(300, text.sizeHint().height());
        text.show();
        QVERIFY(QTest::qWaitForWindowExposed(&text));
        QCOMPARE(text.label() != nullptr, labelled);
        // Counts labels at any depth, so a hidden or empty label left in the widget fails the
        // unlabelled row.
        QCOMPARE(text.findChildren<QLabel*>().size(), labelled ? 1 : 0);
        if (labelled) {
            // The widget puts a space before the given text.
            QCOMPARE(text.label()->text(), QStringLiteral(" Cash (K):"));
            QVERIFY(text.field()->y() > text.label()->y());
        } else {
            QCOMPARE(text.field()->y(), 0);  // no gap above the box
        }
    }

    void draggingAListWithTheMouseScrollsIt() {
        QListWidget list;
        for (int i = 0; i < 300; ++i)
            list.addItem(QStringLiteral("Row %1").arg(i));
        list.resize(200, 200);
        // Installed before the list is shown; the check below confirms that the viewport, which
        // receives the mouse events, got its scroller.
        MyCustomScrollBehavior::install();
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QWidget* viewport = list.viewport();
        QVERIFY(QScroller::hasScroller(viewport));
        QCOMPARE(list.verticalScrollBar()->value(), 0);
        // Real time stamps: the drag recogniser measures the pointer's speed with them.
        QElapsedTimer clock;
        clock.start();
        // Delivers a hand-made event at once, so it may live on the stack. "held" is the buttons
        // down after the event and "button" the one that changed: a move has none changed, a
        // release none held.
        auto send = [&](QEvent::Type type, int y, Qt::MouseButtons held, Qt::MouseButton button) {
            QMouseEvent event(type, QPointF(50, y), QPointF(viewport->mapToGlobal(QPoint(50, y))),
                              button, held, Qt::NoModifier);
            event.setTimestamp(quint64(clock.elapsed()));
            QApplication::sendEvent(viewport, &event);
        };
        send(QEvent::MouseButtonPress, 180, Qt::LeftButton, Qt::LeftButton);
        // 17 steps of 10 pixels, at least 15 ms apart, give the recogniser a steady upward drag
        // from 180 to 10.
        for (int y = 170; y >= 10; y -= 10) {
            QTest::qWait(15);
            send(QEvent::MouseMove, y, Qt::LeftButton, Qt::NoButton);
        }
        send(QEvent::MouseButtonRelease, 10, Qt::NoButton, Qt::LeftButton);
        // Dragging up raises the scroll value. The wait is needed because the scroller moves the
        // list over time, not within the events.
        QTRY_VERIFY(list.verticalScrollBar()->value() > 50);
    }
};

// Supplies main() with a QApplication. The moc include below is needed because the Q_OBJECT class
// is defined in a .cpp file.
QTEST_MAIN(TestShellComponents)
#include "test_shell_components.moc"
