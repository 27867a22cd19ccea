/*
 * Hashes typed passwords with argon2id, checks entries against stored hashes, and writes new ones
 * for ordinary users (Usr) and built-in logins (SuperLogin). New hashes take their cost from one
 * process-wide setting; checking does not use it, because each hash string carries its own.
 * Hashing and checking trim and encode the typed text alike, and must stay alike for old hashes to
 * verify.
 */
#include "Passwords.h"

#include "SqlServices.h"

#include <sodium.h>

#include <QByteArray>
#include <QSqlQuery>
#include <stdexcept>

namespace {

// Built on first use and returned by reference, so SetPasswordHashCost replaces the one shared
// value in place.
PasswordHashCost& cost()
{
    static PasswordHashCost c = InteractivePasswordHashCost();
    return c;
}

void ensureSodium()
{
    // Repeated calls are fine: sodium_init returns 1 when the library is already set up, and only
    // a negative result is a failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

} // namespace

PasswordHashCost InteractivePasswordHashCost()
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordHashCost MinimalPasswordHashCost()
{
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

PasswordHashCost CurrentPasswordHashCost()
{
    return cost();
}

void SetPasswordHashCost(const PasswordHashCost& c)
{
    cost() = c;
}

QString HashPassword(const QString& plain)
{
    const QByteArray text = plain.trimmed().toUtf8();
    if (text.isEmpty())
        return QString();
    ensureSodium();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, text.constData(), static_cast<unsigned long long>(text.size()), cost().ops,
                          cost().memBytes) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool PasswordMatches(const QString& stored, const QString& typed)
{
    const QByteArray text = typed.trimmed().toUtf8();
    const QByteArray hash = stored.trimmed().toLatin1();
    if (hash.isEmpty())
        return text.isEmpty();
    // crypto_pwhash_STRBYTES counts the closing zero, so a hash string has at most one character
    // less.
    if (hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    ensureSodium();
    return crypto_pwhash_str_verify(hash.constData(), text.constData(),
                                    static_cast<unsigned long long>(text.size())) == 0;
}

void SetUserPassword(const QString& userId, const QString& plain)
{
    ExecuteSQL(QStringLiteral("UPDATE Usr SET Pswd = ? WHERE UsrID = ?"), {HashPassword(plain), userId});
}

QStringList BuiltInLoginNames()
{
    QStringList names;
    QSqlQuery q = NewQuery();
    if (OpenQuerySQL(q, QStringLiteral("SELECT LoginName FROM SuperLogin ORDER BY LoginName")))
        while (q.next())
            names << FieldText(q, 0).trimmed();
    return names;
}

std::optional<QString> BuiltInLoginHash(const QString& loginName)
{
    // Login names are matched exactly (the table compares without case).
    QSqlQuery q = NewQuery();
    // A query that cannot be opened ends in nullopt too, just like an unknown name.
    if (OpenQuerySQL(q, QStringLiteral("SELECT LoginName, Pswd FROM SuperLogin")))
        while (q.next())
            if (FieldText(q, 0).trimmed() == loginName)
                return FieldText(q, 1);
    return std::nullopt;
}

bool SetBuiltInLoginPassword(const QString& loginName, const QString& plain)
{
    // Refused before hashing, since HashPassword would give an empty text and PasswordMatches
    // would then accept an empty entry.
    if (plain.trimmed().isEmpty() || !BuiltInLoginNames().contains(loginName))
        return false;
    ExecuteSQL(QStringLiteral("UPDATE SuperLogin SET Pswd = ? WHERE LoginName = ?"), {HashPassword(plain), loginName});
    return true;
}
