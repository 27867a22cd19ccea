/*
 * Lifts the cashier's screen lock by trying the master password first and the operator's own
 * second, each read afresh from the database.
 */
#include "PosLockData.h"

#include "Passwords.h"
#include "SqlServices.h"

namespace PosLockData {

bool Unlocks(const QString& userId, const QString& typed)
{
    const QString master =
        LookupFieldValue(SettingTable(), QStringLiteral("SettingName"), MasterPasswordSetting(), QStringLiteral("Value"));
    // An empty master would let an empty text through for everyone.
    if (!master.trimmed().isEmpty() && PasswordMatches(master.trimmed(), typed))
        return true;
    // Starts with one empty entry per selected column; a UsrID still blank after the look-up means
    // no such operator.
    QStringList user{QString(), QString()};
    SQLFirstValues(QStringLiteral("SELECT UsrID, Pswd FROM Usr WHERE UsrID = ?"), {userId}, user);
    if (user.at(0).trimmed().isEmpty())
        return false;
    return PasswordMatches(user.at(1).trimmed(), typed);
}

} // namespace PosLockData
