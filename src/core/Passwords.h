#pragma once
// Passwords are kept only as argon2id hashes (libsodium's string format, which
// carries its own salt and cost). Typed passwords count without the blanks
// around them; letter case counts. Nothing here shows or logs a password.

#include <QString>
#include <QStringList>
#include <optional>

// The argon2id hash of the trimmed text; an empty (trimmed) text gives an
// empty result: "no password".
QString HashPassword(const QString& plain);
// Whether the typed text fits what is stored: an empty store takes only an
// empty text; anything else must be a hash the trimmed text verifies against.
bool PasswordMatches(const QString& stored, const QString& typed);

// Cost of new hashes. The default is libsodium's interactive level; tests
// lower it so that making many users stays quick.
struct PasswordHashCost {
    unsigned long long ops;
    size_t memBytes;
};
PasswordHashCost InteractivePasswordHashCost();
PasswordHashCost MinimalPasswordHashCost();
PasswordHashCost CurrentPasswordHashCost();
void SetPasswordHashCost(const PasswordHashCost& cost);
// Sets a cost for its lifetime and then restores the previous one.
class PasswordHashCostScope {
public:
    explicit PasswordHashCostScope(const PasswordHashCost& cost)
        : m_previous(CurrentPasswordHashCost()) { SetPasswordHashCost(cost); }
    ~PasswordHashCostScope() { SetPasswordHashCost(m_previous); }
    PasswordHashCostScope(const PasswordHashCostScope&) = delete;
    PasswordHashCostScope& operator=(const PasswordHashCostScope&) = delete;

private:
    PasswordHashCost m_previous;
};

// Stores a user's new password (hashed). Passed on when the statement fails.
void SetUserPassword(const QString& userId, const QString& plain);

// The built-in super-user logins: accepted whether or not they exist in Usr.
// Their names and passwords are settings of the account set (table
// SuperLogin), delivered with the documented defaults, stored hashed.
QStringList BuiltInLoginNames();
// The stored hash of a built-in login; nothing when the name is not one.
std::optional<QString> BuiltInLoginHash(const QString& loginName);
// Gives a built-in login a new password. False when the name is not one or
// the password is empty (a super user always needs one).
bool SetBuiltInLoginPassword(const QString& loginName, const QString& plain);
