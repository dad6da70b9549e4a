#pragma once

#include <QObject>

// Base of the state holders: the update announcement rebuilds every screen region bound to
// the holder, whatever changed.
class Holder : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    void update() { Q_EMIT updated(); }

  Q_SIGNALS:
    void updated();
};
