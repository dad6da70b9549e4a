// The logout under its own name: hands on to the unlink flow.
#include "controllers/registry.h"
#include "helpers/methods.h"
#include "sync/unlink_flow.h"

QCoro::Task<> Methods::logout() {
    // Through the registry: the screen that made this object may be replaced while it waits.
    co_await Registry::get<UnlinkFlow>().logOut();
}
