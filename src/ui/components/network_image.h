#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

class ImageLoader;

// A picture from an address: the placeholder while it loads, the error picture when it
// cannot be loaded (an empty or non-http address included), drawn to cover the widget and
// clipped to rounded corners or a circle. Loads through the registered ImageLoader.
class NetworkImage : public QWidget {
    Q_OBJECT
  public:
    enum class State { Loading, Loaded, Failed };

    NetworkImage(QSize size, QPixmap placeholder, QPixmap errorPicture, QWidget* parent = nullptr);

    void setUrl(const QString& url);
    QString url() const { return url_; }
    State state() const { return state_; }
    // Corner radius; a radius of half the size or more gives a circle.
    void setCornerRadius(qreal radius);

    QSize sizeHint() const override { return size_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void onFinished(const QString& url, const QImage& image);

    ImageLoader& loader_;
    QSize size_;
    QPixmap placeholder_;
    QPixmap error_;
    QString url_;
    QImage image_;
    State state_ = State::Failed;
    qreal radius_ = 0;
};
