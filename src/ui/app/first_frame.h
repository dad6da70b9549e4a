#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Runs `then` once, on the event loop just after `window` was first shown on screen and
// painted. Start-up puts here what the first frame does not need.
void afterFirstFrame(QWidget& window, std::function<void()> then);
