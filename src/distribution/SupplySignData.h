#pragma once
// The statements and the transitions of the two signing windows. The
// warehouse issue ("仓库签发"): the bill list with its filters, the lines of a
// bill, the issue (a stock-out bill of the sending warehouse generated and
// posted, the supply bill "已签发") and its undoing. The shop signing
// ("配货单签收"): the issued bills of a warehouse subtree, the signing (a
// stock-in bill of the shop generated and posted, the supply bill "已签收")
// and its undoing. No window: TfrmSupplySignStock, TfrmSupplySign and the
// tests call these. Refusals are told through ShowMsgBox, the posting's
// questions through the prompt handed in.

#include "SqlCondition.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class PostingPrompt;
struct DeliveredRow;
struct PriceRight;

namespace SupplySignData {

inline const QString Caption = QStringLiteral("仓库签发");
inline const QString BillLayout = QStringLiteral("SupplySignBill");
inline const QString LineLayout = QStringLiteral("SupplySignList");
inline const QString IssueButton = QStringLiteral("签发");
inline const QString UnissueButton = QStringLiteral("撤消签发");
// The list's issue column.
inline const QString IssuedText = QStringLiteral("已签发");
inline const QString NotIssuedText = QStringLiteral("未签发");
inline const QString AllText = QStringLiteral("全部");

// What both signing lists filter by.
struct SignListFilter {
    QString billNo;  // prefix
    QDate from, to;  // bill date, both ends included
    // The warehouse: a prefix of the out or the in warehouse (the issue list),
    // or the working warehouse when the window was created, whose subtree
    // holds the out or the in warehouse (the shop list; "1" or empty: all).
    QString locate;
    QString state = AllText;  // 全部, or a state word
    QString sortField;        // a column of the list; anything else leaves it unsorted
    bool descending = false;
};

struct ListFilter : SignListFilter {
    QString deliver = NotIssuedText;  // 全部, 已签发, 未签发
};
// The supply bills (red bills never), one row per bill with its quantity.
SqlCondition ListStatement(const ListFilter& filter);
// The columns ListStatement selects, as the layout names them.
const QStringList& ListColumns();
// The lines of a bill with their goods, quantities and amounts as absolute values, in entry order.
SqlCondition LineStatement(const QString& poid);

// The price columns of the lines (here and in the box checks) and the right
// that shows each, as exact tokens.
const QList<PriceRight>& LinePriceRights();

// The bill as the checks read it.
struct SignBill {
    bool found = false;
    QString poid, fillDate, state, locateOut, locateIn, matOutId, signDate, signNM, signDes;
    QString matInId, signNMReceive;
    bool issued = false;
    bool signedIn = false;
};
SignBill ReadBill(const QString& poid);

// The checks before the question, in order: the button right (its caption in
// rights), the closed month of the bill date, the state, the operator's
// warehouse. False after the refusal has been told.
bool CheckSign(const SignBill& bill, const QString& rights);

// The out type of the generated bill: the one named "配货出库", else "1".
QString SupplyOutType();

// A step of either window, issue or signing, and its date.
struct SignRequest {
    QString poid;
    QDate date;
    QString signNM;  // the operator as the window shows it
    QString remark;
    PostingPrompt* prompt = nullptr;  // the posting's; null: ShowMsgBox
};
// 签发: the posting's pre-check over the bill's lines (outside any unit),
// then one unit: the issue flag read again, the stock-out number drawn, the
// header and lines written, the bill posted, the supply bill updated, the
// event-log row. The new stock-out number; empty after a refusal or failure
// that has been told (nothing kept).
QString Issue(const SignRequest& request);
// 撤消签发: the posting's pre-check of the stock-out (when it still exists),
// then one unit: the flag read again, the stock-out unposted and deleted, the
// supply bill reset to "未审核", the event-log row. False after a refusal or
// failure that has been told (nothing kept).
bool Unissue(const QString& poid, PostingPrompt* prompt = nullptr);

// ---- The shop signing ----

inline const QString ShopCaption = QStringLiteral("配货单签收");
inline const QString SignButton = QStringLiteral("签收");
inline const QString UnsignButton = QStringLiteral("撤消签收");
// The rights the two buttons test: names, not the captions ("签收" alone grants nothing).
inline const QString SignRight = QStringLiteral("确认签收");
inline const QString UnsignRight = QStringLiteral("撤消签收");
// The list's signing column.
inline const QString SignedText = QStringLiteral("已签收");
inline const QString NotSignedText = QStringLiteral("未签收");

struct ShopListFilter : SignListFilter {
    QString sign = NotSignedText;  // 全部, 已签收, 未签收
};
// The issued supply bills (red bills never), one row per bill with its quantity.
SqlCondition ShopListStatement(const ShopListFilter& filter);
const QStringList& ShopListColumns();

// The checks before the question, in order: the button's right
// ("确认签收" or "撤消签收" as a whole name), the closed month of the bill
// date, the unaudited state, the operator's warehouse for the shop. False
// after the refusal has been told.
bool CheckShopSign(const SignBill& bill, const QString& rights, bool undo);

// The in type of the generated bill: the one named "配货入库", else "1".
QString SupplyInType();

// 签收: the posting's pre-check over the bill's lines (outside any unit),
// then one unit: both flags read again, the stock-in number drawn (with the
// workstation's warehouse), header and lines written, the bill posted and
// marked a formal receipt, the supply bill signed and its transport tags
// moved on, the event-log row. The new stock-in number; empty after a
// refusal or failure that has been told (nothing kept).
QString Sign(const SignRequest& request);
// 撤消签收: the posting's pre-check of the stock-in (when it still exists),
// then one unit: the flag read again, the stock-in unposted and deleted, the
// supply bill back to "已签发", the event-log row. False after a refusal or
// failure that has been told (nothing kept).
bool Unsign(const QString& poid, PostingPrompt* prompt = nullptr);

// The layouts "SupplySignBill" and "SupplySignList" (both windows show them).
QList<DeliveredRow> DeliveredRows();

} // namespace SupplySignData
