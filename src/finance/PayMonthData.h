#pragma once
// The payables opening balances and the payables month close, window-free.
//
// Opening balances: each provider's balance owed at the end of the opening
// month is saved into Provider (EndTotal, BeginMonth) and posted: the opening
// month's PayMonth rows ("初始化"), one opening stock-in record ("初始化" +
// provider) per provider with a balance, which payments write off against,
// and the providers marked "已入帐".
//
// Month close: one PayMonth row per provider for the chosen month (balance
// carried from the previous calendar month's row, posted stock-in without
// supply bills and posted payables movements of the month's accounting
// period, posted prepayments), state "月结成功". A month of "月结成功" or
// "初始化" rows is closed and locks payables posting; the month after the
// latest such month is the next open month, and no later month may be closed.
//
// Each write is one DbTransaction; refusals are told through ShowMsgBox and
// answered with false (nothing written); a failing statement is shown by the
// SQL services, the unit rolls back and the answer is false.

#include <QList>
#include <QString>

namespace PayMonthData {

// The number prefix of the opening records, and their goods text.
inline const QString OpeningPrefix = QStringLiteral("初始化");
inline const QString OpeningGoods = QStringLiteral("应付帐款初始化");

// "YYYYMM" with a month 01 .. 12.
bool IsMonthKey(const QString& key);
// The calendar month before / after a month key; empty for a bad key.
QString PreviousMonthKey(const QString& key);
QString NextMonthKey(const QString& key);

// ---- the opening balances

struct OpeningState {
    bool posted = false;   // a provider is marked "已入帐"
    QString beginMonth;    // the posted opening month; empty when not posted
};
OpeningState ReadOpeningState();

// The providers with their saved balance, by code: ProviderID, Name, EndTotal.
QString OpeningListSql();

// One row of the opening window: the provider and its balance as typed.
struct OpeningBalance {
    QString providerId;
    QString balance;
};

enum class SaveResult { Saved, Posted, NoMonth, BadNumber, Failed };
// Checks every balance (empty is 0; not a number stops with "错误的数字，请重输!"
// and its index in badRow) and saves them with the month in one unit.
// Refused while posted ("已经入帐的单据不能修改!") or without a month key
// ("月份不能为空!").
SaveResult SaveOpeningBalances(const QString& yearMonth, const QList<OpeningBalance>& rows, int* badRow = nullptr);

// Posts the saved balances for the month: every PayMonth row is replaced by
// the month's "初始化" rows, the opening records are written anew and every
// provider is marked "已入帐". Refused when already posted and while PayMonth
// holds closed months.
bool PostOpeningBalances(const QString& yearMonth);
// Takes the posting back; refused when not posted and once a month after the
// opening month has been closed.
bool UnpostOpeningBalances();

// ---- the month close

// The latest month of "月结成功" or "初始化" rows, and the month after it;
// empty when there is none.
QString LastClosedPayMonth();
QString NextOpenPayMonth();
// The month of the "初始化" rows; empty when the opening balances are not posted.
QString OpeningPayMonth();
// Has the month "月结成功" or "初始化" rows.
bool IsPayMonthClosed(const QString& key);

enum class MonthChoice { TooLate, Closed, Open };
// The state of a month chosen in the close window; a month after the next
// open month is told ("月结月份不能大于" + next open month + "!").
MonthChoice ChooseMonth(const QString& key);

// The refusals of a close, told: the month is closed, after the next open
// month, or before the opening month.
bool CheckClose(const QString& key);
// Checks again and closes the month in one unit: the month and every later
// one are removed, then one row per provider is written.
bool CloseMonth(const QString& key);

// Writes one row per provider for the month with the given state (sums of
// the month's accounting period, balance carried from the calendar month
// before), on the caller's transaction; the month's old rows must be gone.
// False for a month without a period; a failing statement passes on.
bool WriteMonthRows(const QString& key, const QString& state);

// The refusals of an undo, told: the month is not closed by a close (the
// opening month included), or not the latest closed month.
bool CheckUndoClose(const QString& key);
// Checks again and removes the month's rows.
bool UndoMonthClose(const QString& key);

} // namespace PayMonthData
