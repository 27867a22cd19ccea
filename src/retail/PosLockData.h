#pragma once
// The password that lifts the cashier's screen lock: the logged-in
// operator's own, or the account set's master password of the lock. Both are
// kept only as hashes; the typed text is compared against them and never
// reaches a statement.

#include <QString>

namespace PosLockData {

// The table of the cashier's account-set settings and the name of the lock's
// master password in it.
inline QString SettingTable() { return QStringLiteral("PosSetting"); }
inline QString MasterPasswordSetting() { return QStringLiteral("锁屏密码"); }

// Whether typed lifts the lock of operator userId: the master password, or
// the operator's stored password (an empty text only for an operator who has
// none). An operator missing from the users is lifted by the master alone.
bool Unlocks(const QString& userId, const QString& typed);

} // namespace PosLockData
