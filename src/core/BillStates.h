#pragma once
// The state words a bill, payment or voucher is stored with. Lists filter on
// them and postings compare against them, so each is written once here.

#include <QString>

namespace BillState {

inline const QString Posted = QStringLiteral("已入帐");
inline const QString Unposted = QStringLiteral("未入帐");
inline const QString Void = QStringLiteral("已作废");
inline const QString Audited = QStringLiteral("已审核");
inline const QString Unaudited = QStringLiteral("未审核");

} // namespace BillState
