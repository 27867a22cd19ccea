#pragma once
// The payment list without its window: the statements of its two views
// (payments, or their write-off lines), the find dialog's condition, the kind
// and stored state of a listed payment (which editor opens it, whether it may
// be deleted, posted or unposted), the delete of a payment with its lines and
// companion row, and the batch post.

#include "ListQuery.h"
#include "SqlCondition.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class PostingPrompt;

namespace PayListData {

enum class View { Summary, Detail };

// The summary view's columns: number, provider, date, prepayment flag, amount,
// payer, receiver, state, maker, remark, additional text. The detail view's:
// number, provider, date, stock-in bill, its date, its total, the amount
// written off, the line's remark.
inline constexpr int SummaryAmountCol = 4;
inline constexpr int SummaryStateCol = 7;
inline constexpr int DetailInTotalCol = 5;
inline constexpr int DetailAmountCol = 6;

struct ListFilter {
    View view = View::Summary;
    QDate begin, end;
    // Also the rows of amount 0, the companion rows and the automatic
    // prepayment write-offs (summary view only).
    bool showAll = false;
    // Only providers of the warehouses the user may see (summary view only).
    bool scoped = false;
};

// The statement parts of a view; the find condition goes into WhereSql.
ListSqlParts ListParts(const ListFilter& filter);
// Whether the list is limited to the user's warehouses: a user who is not a
// super user while documents are shown by warehouse.
bool Scoped();

// The inputs of the find dialog as typed.
struct FindInput {
    QString payId;
    QString payKind; // "", "付款" or "预付款"
    QString state;   // "", "未入帐" or "已入帐"
    bool namedProvider = false;
    QString providerId, payTypeId, payNm;
    bool byBillDate = false;
    QDate billFrom, billTo;
    QString matIoId;
    QString shortName;
};
// Each filled input as a bound condition, the typed texts matched anywhere
// and literally; empty when nothing is filled.
SqlCondition FindCondition(const FindInput& in);

// Which editor a payables row opens in.
enum class Kind { Adjustment, BillMatched, Prepay, Payment };
Kind KindOf(const QString& payId, bool isPrePay, const QVariant& des);

// A payment as stored, read by its number.
struct Row {
    QString payId;
    QString state;
    QVariant des;
    bool isPrePay = false;
    Kind kind = Kind::Payment;
};
// Nothing when there is no such row.
std::optional<Row> ReadRow(const QString& payId);

// "已入帐" and "已审核" count as posted.
bool IsPostedState(const QString& state);
// Why a posted row written by another operation may not be unposted here;
// empty when it may.
QString UnpostRefusal(const QVariant& des);

enum class Deleted { Done, Posted, Missing, Failed };
// Deletes the payment, its write-off lines and its companion row ("P") in one
// unit, unless its stored state is posted (told). A failed statement is
// reported and keeps everything.
Deleted DeletePayment(const QString& payId);

// Posts each number in its own unit, in order: the rows still "未入帐" post,
// others are passed over by the posting, refusals (a locked month) are told
// through prompt. One entry per number: whether it was posted.
QList<bool> BatchPost(const QStringList& payIds, PostingPrompt* prompt = nullptr);

} // namespace PayListData
