/*
 * Holds the current user, starting with a default record, not null.
 */
#pragma once

#include "controllers/holder.h"
#include "controllers/observable.h"
#include "models/user_model.h"

class UserController : public Holder {
    Q_OBJECT
  public:
    Observable<UserPtr> user{std::make_shared<UserModel>()};
};
