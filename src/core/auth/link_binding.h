#pragma once

#include <qcorotask.h>
#include <QString>

class AnonymousSignIn;
class FirestoreClient;
struct FirestoreDocument;

// Binds the till's access to its link, for the database's rules (firestore.rules) to check:
// before the till shows its code it registers the code to its account
// (`till_registrations`/{code}), so that only this till can find the link the phone writes
// for it; once it has found the link it writes its account's grant from it
// (`till_grants`/{account}: the link's id, code, store and user), which every later request
// is checked against. A code serves one link's life: at logout its registration stays,
// marked released, and opens nothing again. Without sign-in there is no account and these
// steps do nothing.
class LinkBinding {
  public:
    static inline const QString kRegistrations = QStringLiteral("till_registrations");
    static inline const QString kGrants = QStringLiteral("till_grants");
    static inline const QString kReleased = QStringLiteral("released");

    // `account` is null when the till runs without sign-in.
    LinkBinding(FirestoreClient& cloud, AnonymousSignIn* account);

    bool signsIn() const { return account_ != nullptr; }

    // Registers `code` to the till's account, once: true when it is the till's now (also when
    // it already was), false when another account holds it or it was released (the till must
    // show another code). Throws CloudError when the database or the sign-in cannot be
    // reached, or the sign-in is refused.
    QCoro::Task<bool> registerCode(QString code);

    // Writes the account's grant from the link document the till found for its code.
    QCoro::Task<> grantFromLink(FirestoreDocument link);

    // At logout, after the links are deleted: removes the grant and marks the registration of
    // `code` released, so that nobody can register the code again (a failure is only logged:
    // without its link the grant gives nothing), and forgets the account's tokens on this
    // computer.
    QCoro::Task<> release(QString code);

  private:
    FirestoreClient& cloud_;
    AnonymousSignIn* account_;
};
