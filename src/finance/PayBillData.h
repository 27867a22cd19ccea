#pragma once
// The payment bill without its window: names behind typed codes, the bound
// on the usable prepayment, whether a grid number is a stock-in bill, the
// subject a new payment starts with; the checks, the one-unit save with its
// companion prepayment row, the load, the rows browsed and the print.

#include "Money.h"
#include "ReportDataset.h"
#include "ReportTemplate.h"
#include "SqlCondition.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace PayBillData {

// The provider's / subject's name; empty when there is none.
QString ProviderName(const QString& providerId);
QString SubjectName(const QString& subjectId);

// The most prepayment a payment of the provider may use: the provider's
// prepayment balance leaving out the payment's own companion row (payId
// followed by "P"); for an unsaved payment (payId empty) the whole balance.
Money PrepayLimit(const QString& providerId, const QString& payId);

// The number is a MatIN bill (a stock-in bill or an adjustment record).
bool IsStockInBill(const QString& matIoId);

// The first leaf of the subject tree: the subject without children that
// comes first in TreeID order; empty when the chart is empty.
QString FirstSubjectLeaf();
// The subject remembered for the window (by caption) under
// RegBasePath\对应科目; empty when none.
QString RememberedSubject(const QString& caption);
// The subject a new bill of the window (by caption) starts with: the one
// remembered under RegBasePath\对应科目 when not blank, else the first leaf.
QString DefaultSubject(const QString& caption);
// Remembers the trimmed subject for the window; a blank one is not stored.
void RememberSubject(const QString& caption, const QString& subject);

// ---- The bill: saving, loading, browsing and printing.

// A grid row as the window shows it; amounts as typed or shown.
struct PayLine {
    QString bill, date, inTotal, paid, rest, tick, amount, des;
};

// A payment (or a payables adjustment) as its window holds it.
struct PayBill {
    QString number; // empty on a new bill: drawn on save
    QString payTypeName;
    QString providerId;
    QString total;        // the amount paid, as typed
    QString prepayUsable; // the usable prepayment, as typed
    QDate payDate, billDate;
    QString tabNm, payNm, gm, receiveNm, des, subjectId;
    QList<PayLine> lines;
    // Read back only.
    QString state, operatorName, editDate, prepayBalance;
};

// The refusal's subject (Ok: none; Cancelled: a question answered other than
// Yes; Failed: a statement failed, reported, nothing kept; ZeroTotal: the
// write-off amounts add up to nothing).
enum class Check { Ok, Provider, Amount, Lines, Number, Posted, Total, Cancelled, Failed, ZeroTotal };

// Asks a Yes/No/Cancel question; returns IDYES, IDNO or IDCANCEL.
using Asker = std::function<int(const QString& text)>;

// The sum of every line's amount: the write-off total.
Money WriteOffTotal(const QList<PayLine>& lines);
// Amount paid + usable prepayment - write-off total.
Money LeftOver(const PayBill& bill);

// The checks before a save in the window's order; the first failure is told.
// The child-subject question and, when money is left over, the prepayment
// question are asked through ask.
Check CheckBeforeSave(const PayBill& bill, const Asker& ask);

// The number rules, read before the save (which applies them again inside
// its unit): a new bill's typed number must be free, a saved bill may not be
// posted, and a changed number must be free. The first failure is told.
Check CheckNumber(const PayBill& bill, bool isNew, const QString& currentNo);

// The remark the save stores: when the amount paid differs from the
// write-off total, the prepayment it adds or takes ("预付款增加 20.00 元,单号为
// " + number + "P"), after mark and a blank when a mark is given; else the
// typed remark, which with a mark must begin with it.
QString RemarkAfterSave(const PayBill& bill, const QString& mark);

// Saves in one unit: the number (a new bill's empty one drawn inside the
// unit and written back), the old companion row deleted, the header with the
// remark rule (written back into bill.des), the ticked lines with an amount
// and, when the amount paid differs from the write-off total, the companion
// prepayment row number + "P", posted at once. Inside the unit the month
// lock, the provider's prepayment balance (without this bill's own companion
// row) and the pool are read again. Refusals are told; a failed statement is
// reported and gives Failed with nothing kept.
Check Save(PayBill& bill, bool isNew, const QString& currentNo, const QString& mark = QString());

// Reads a saved bill. Unposted: the provider's unpaid stock-in bills with this
// bill's own lines added back (rest before it, ticked, its amounts) and the
// prepayment balance with the prepayment it used. Posted: its own lines only,
// already paid and rest blank. False when the row is missing.
bool Load(const QString& payId, PayBill& bill);

// The rows the bill window moves over: payments and adjustments, never a
// prepayment nor a companion row.
SqlCondition NavFilter();

// The dataset the layouts print.
inline const QString PrintDataset = QStringLiteral("Query1");
// The print statement of the number (bound): one row per line.
SqlCondition PrintStatement(const QString& number);
// Its rows; nullptr when they could not be read (reported).
RptDatasetPtr OpenPrintQuery(const QString& number);
// The built-in layout titled caption, with the memo "MEMOBigTotal".
RptTemplate BuiltInTemplate(const QString& caption);

} // namespace PayBillData
