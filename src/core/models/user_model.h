#pragma once

#include <QString>
#include <memory>

// The user whose account linked this client; every field is text.
struct UserModel {
    QString user;
    QString displayName;
    QString email;
    QString photo;
};

using UserPtr = std::shared_ptr<UserModel>;
