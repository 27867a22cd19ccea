#pragma once
// The payables month lock, shared by everything that writes payables rows
// (the payables bills and the stock-in bills that the payables month close
// folds in) and by the close itself. A month whose PayMonth rows carry
// "月结成功" or "初始化" is locked. On PostgreSQL a close and a posting into
// payables exclude each other for the length of their units: the close holds
// the payables lock alone, the postings share it, so a posting waits for a
// close running elsewhere and then finds its month closed, and a close waits
// for the postings running and then counts them. SQLite's unit holds the
// whole database from its start, so there it takes nothing.

#include <QString>

// Month states that lock posting.
namespace PayablesMonth {
inline const QString Closed = QStringLiteral("月结成功");
inline const QString Opening = QStringLiteral("初始化");
// What a posting or unposting into a locked month is told.
inline const QString PostRefusal = QStringLiteral("本月已作月结或初始化,不能再入帐或撤消入帐!");
// The PostgreSQL advisory lock the close holds alone and the postings share.
inline constexpr qint64 Lock = 7113002;

// Inside a posting's unit, before its month is read: waits for a close
// running elsewhere and keeps every close out until the unit ends. Outside a
// unit it takes nothing.
void HoldAgainstClose();
// Inside a posting's unit, for a stock-in bill (a fee bill too) dated
// billDate: whether it books into a locked month. The close counts the posted
// stock-in of providers that is no supply bill; any other bill books into no
// payables month. Keeps the close out (HoldAgainstClose) before the month is read.
bool StockInLocked(const QString& matIoId, const QString& billDate);
// Inside the close's (or the opening balances') unit, before anything is
// read: waits for the postings running and keeps new ones out until the unit ends.
void HoldForClose();
} // namespace PayablesMonth

// Is the month ("YYYYMM") locked: a PayMonth row of it whose state is
// "月结成功" or "初始化". One bound statement, read on the current session (in
// the caller's transaction); a failing statement passes on as SqlError.
bool PayMonthLocked(const QString& yearMonth);
