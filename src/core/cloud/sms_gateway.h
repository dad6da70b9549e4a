#pragma once

#include <qcorotask.h>
#include <QString>

struct AppSettings;

// One form post to the SMS gateway named by `settings` telling `recipient` (the store's
// phone) that a computer was linked. An outcome other than sent is written to the console.
QCoro::Task<> sendLinkSms(AppSettings settings, QString recipient);
