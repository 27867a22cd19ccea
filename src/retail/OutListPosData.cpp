/*
 * Builds the SQL of the POS bill list and its query dialog, and carries out the actions started
 * from that list: delete, post, unpost and voucher marks. List statements are put together from
 * conditions that carry their own parameters, so text and values must be joined in the same order.
 * Posting and unposting ask their questions first and then do the work in one transaction,
 * together with the receiving shop's stock-in, whose number is "IN" plus the bill number. Deleting
 * hands a set of steps to BillListSteps and adds the refund of card payments and the release of
 * vouchers.
 */
#include "OutListPosData.h"

#include "BillPickMarks.h"
#include "BillListSteps.h"
#include "BillSave.h"
#include "BillSql.h"
#include "BillStates.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "FindConditionBuilder.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "Money.h"
#include "MsgBox.h"
#include "Rights.h"
#include "SqlServices.h"
#include "UOutBill.h"
#include "VoucherRuns.h"

namespace OutListPosData {

namespace {

// The finance-audit state, which is a different value from BillState::Audited. The refusals in
// DeleteBill name this state and the posted one.
const QString kAudited = QStringLiteral("财务审核");

// The customer's ISAutoInBill mark and warehouse, read for a bill.
struct ShopCopy {
    bool wanted = false;
    QString locateId;
};
// The inner join finds no row for a bill without a stored customer; the mark then reads as empty
// and no shop stock-in is wanted.
ShopCopy shopCopyOf(const QString& matIoId)
{
    QStringList v{QString(), QString()};
    SQLFirstValues(QStringLiteral("SELECT c.ISAutoInBill, c.LocateID FROM MatOut h"
                                  " JOIN Customer c ON c.CustomerID = h.CustomerID WHERE h.MatIOID = ?"),
                   {matIoId}, v);
    return {v.value(0).trimmed() == Mark, v.value(1).trimmed()};
}

} // namespace

// ---- the list

SqlCondition BarCondition(const ListFilter& f)
{
    // Also used for the list's WHERE, so it may name columns of both MatOut and MatOutList.
    SqlCondition where = BillSql::DateRange(QStringLiteral("MatOut.FillDate"), f.BeginDate, f.EndDate);
    // An empty condition means no warehouse limit. The test is on the line's warehouse and runs
    // before grouping, so a bill with lines in several warehouses is listed with the sums of its
    // visible lines only.
    if (!gLogin.VisibleLocatesSql.isEmpty())
        where = where && SqlCondition(QStringLiteral("MatOutList.LocateID IN ") + gLogin.VisibleLocatesSql.sql,
                                      gLogin.VisibleLocatesSql.params);
    where = where && BillSql::LocateNameCondition(f.LocateName, QStringLiteral("MatOut.LocateID"));
    return where && BillSql::PrefixLike(QStringLiteral("MatOut.MatIOID"), f.BillId.trimmed());
}

// Produces one row per bill by grouping its lines on MatIOID. Header columns therefore go through
// GroupedColumns or MAX, which changes nothing because a group holds a single header.
ListSqlParts ListParts(const ListFilter& f, const ScopeOwner& owner)
{
    ListSqlParts parts;
    const SqlCondition voucher = VoucherRuns::ListedVoucherState(VoucherMarks, QStringLiteral("MatOut"), owner);
    QString select = QStringLiteral("SELECT MatOut.MatIOID");
    select += BillSql::GroupedColumns(QStringLiteral("MatOut"), {"CustomerID", "ReceiveTotal", "RedBill", "ShipAddress",
                                                                 "FillDate", "TabNM", "Saler", "Manager", "AcceptNM",
                                                                 "ConfirmNM", "ConfirmDate", "SignNM", "SignDate",
                                                                 "SignDes", "Des", "Operator", "State", "PayDate"});
    // The mark is this user's at this workstation; a written voucher shows "已生成".
    select += QStringLiteral(", ") + voucher.sql +
              QStringLiteral(", MAX(MatOut.PayTypeID) AS PayType, MAX(Customer.Name) AS CustomerNM"
                             ", MAX(Customer.VipNumber) AS VipNumber, MAX(OutType.Name) AS OutTypeNM"
                             ", MAX(MatOutList.LocateID) AS LocateID, MAX(Locate.Name) AS LocateNM"
                             ", (SELECT ROUND(COALESCE(SUM(COALESCE(p.Total, 0)), 0), 2) FROM MatOutPayType p"
                             " WHERE p.MatIOID = MatOut.MatIOID AND p.PayTypeID = ?) AS CashPaperTotal"
                             ", SUM(MatOutList.Qty) AS Qty, SUM(MatOutList.PackQty) AS PackQty"
                             ", ROUND(SUM(MatOutList.Total), 2) AS Total, SUM(MatOutList.QuoteTotal) AS QuoteTotal"
                             ", SUM(MatOutList.RetailPrice) AS RetailPrice"
                             ", SUM(MatOutList.QuoteTotal) - SUM(MatOutList.Total) AS DiscountTotal"
                             ", SUM(MatOutList.RetailPrice - MatOutList.Price) AS DPrice"
                             " FROM MatOut JOIN MatOutList ON MatOutList.MatIOID = MatOut.MatIOID"
                             " JOIN MMF ON MMF.MatID = MatOutList.MatID"
                             " LEFT JOIN Customer ON Customer.CustomerID = MatOut.CustomerID"
                             " LEFT JOIN OutType ON OutType.OutTypeID = MatOut.OutTypeID"
                             " LEFT JOIN Locate ON Locate.LocateID = MatOut.LocateID");
    // Cash vouchers are summed in a subquery because joining the payments would repeat the lines:
    // with two payments, every line quantity would be counted twice.
    parts.SelectSql = select;
    parts.SelectParams = voucher.params;
    // Placeholders are filled by position. The voucher expression stands before the CashPaperTotal
    // subquery in the select text, so this value has to follow the voucher's parameters.
    parts.SelectParams << QStringLiteral("现金券");

    // Written without COALESCE where it can, so that the server can estimate them.
    SqlCondition where(QStringLiteral("MatOut.IsPos = ? AND (MatOut.IsSupply IS NULL OR MatOut.IsSupply <> ?)"
                                      " AND (MatOut.IsNotSale IS NULL OR MatOut.IsNotSale <> ?)"),
                       {Mark, Mark, Mark});
    where = where && BarCondition(f);
    // The IS NULL branches matter: comparing a null IsSupply or IsNotSale with <> gives unknown,
    // and the bill would drop out of the list.
    parts.BaseWhere = SqlCondition(QStringLiteral("WHERE ") + where.sql, where.params);
    parts.WhereSql = parts.BaseWhere;
    parts.TailSql = QStringLiteral("GROUP BY MatOut.MatIOID ORDER BY MatOut.MatIOID");
    return parts;
}

PriceKinds FieldKinds()
{
    // The two differences are computed by this list's own SELECT, so they are added by name to be
    // treated as prices like the line columns.
    return BillLinePriceKinds().add(PriceKind::Price, {"DiscountTotal", "DPrice"});
}

QStringList ListedBills(const SqlCondition& listStatement)
{
    return BillSql::ListedBillNumbers(listStatement);
}

// ---- the query dialog

SqlCondition FindCondition(const FindInput& input, const ScopeOwner& owner)
{
    // Works on a copy, since fields are cleared below that the caller's input must keep.
    OutReportFindData::FindInput in = input;
    const QString agent = input.AgentID.trimmed();
    // With Agent ticked but the number blank, the customer fields are still cleared and no agent
    // condition is added, so the query is limited by neither.
    const bool byAgent = input.Agent && !agent.isEmpty();
    if (input.Agent) {
        // The agent takes the place of the customer and of the customer's warehouse.
        in.CustomerID.clear();
        in.CustomerLocateID.clear();
    }
    // A mark is this user's at this workstation, not a stored value.
    const bool marked = in.VoucherState.trimmed() == Mark;
    // Cleared so that OutReportCondition does not look for the mark as a stored voucher state; the
    // condition on the marks is added separately below.
    if (marked)
        in.VoucherState.clear();
    FindConditionBuilder b;
    b.addCondition(OutReportFindData::OutReportCondition(in));
    if (marked)
        b.addCondition(BillPickMarks::MarkedCondition(VoucherMarks, QStringLiteral("MatOut.MatIOID"), owner));
    // The number is used in two ways: as text contained in the bill's customer number, and as an
    // exact key to the warehouses linked to it in locateCust.
    if (byAgent) {
        b.addContains(QStringLiteral("MatOut.CustomerID"), agent);
        b.addCondition(SqlCondition(QStringLiteral("MatOut.NextLocateID IN (SELECT locateCust.locateID FROM locateCust"
                                                   " WHERE locateCust.CustomerID = ?)"),
                                    {agent}));
    }
    return b.result();
}

// ---- bill actions

std::optional<QString> StoredState(const QString& matIoId)
{
    return BillSave::StoredState(QStringLiteral("MatOut"), QStringLiteral("MatIOID"), matIoId.trimmed());
}

// Describes the deletion as data plus one callback and lets BillListSteps run it.
bool DeleteBill(const QString& matIoId, const QString& caption)
{
    BillListSteps::DeleteSteps steps(QStringLiteral("MatOut"), QStringLiteral("MatIOID"),
                                     QStringLiteral("请选中具体单号进行删除操作"));
    // The value comes back to the callback as locked[0], so the position of a column in this list
    // matters.
    steps.lockedColumns = {QStringLiteral("CustomerID")};
    steps.refusals = {{BillState::Posted, QStringLiteral("出货单已经审核,不能删除,如确需删除，请先撤消入帐!")},
                      {kAudited, QStringLiteral("出货单已经财务审核,不能删除!")}};
    steps.needsUnit = true;
    steps.refuseMissing = true;
    // Has to run while the payment rows are still there, because the refund is worked out from
    // MatOutPayType, which is among the tables emptied with the bill.
    steps.beforeHeader = [](const QString& id, const QStringList& locked) {
        const QString customer = locked.value(0);
        // Each card payment goes back onto the member's card, with its ledger row.
        QList<Money> card;
        // A payment row's PayTypeID holds what the PayType table keeps in its PayType column, so
        // the subquery translates the fixed ID into those values first.
        QSqlQuery pays = OpenPassedOn(QStringLiteral("SELECT p.Total FROM MatOutPayType p WHERE p.MatIOID = ?"
                                                     " AND p.PayTypeID IN (SELECT PayType.PayType FROM PayType"
                                                     " WHERE PayType.PayTypeID = ?)"),
                                      {id, QStringLiteral("MEMORYCARD")});
        while (pays.next())
            card << Money::fromVariant(pays.value(0));
        // The amounts are collected and the query closed before any writing, so no result set is
        // open while the statements below run.
        pays.finish();
        const QString today = QDate::currentDate().toString(Formats::Date);
        SqlStatement ledger(QStringLiteral(
            "INSERT INTO VipFull (CustomerID, VipNumber, Total, TabNM, FillDate, EndDate, Des, IDCardNumber,"
            " TotalOld, TotalNow) SELECT CustomerID, VipNumber, ?, ?, ?, '', ?, IDCardNumber,"
            " COALESCE(VipTotal, 0), COALESCE(VipTotal, 0) + ? FROM Customer WHERE CustomerID = ?"));
        SqlStatement refund(
            QStringLiteral("UPDATE Customer SET VipTotal = COALESCE(VipTotal, 0) + ? WHERE CustomerID = ?"));
        // The ledger row must come before the refund, as it reads the old balance from Customer.
        // With 100 on the card and payments of 30 and 20, the rows show -30 (100 to 130) and -20
        // (130 to 150), and the card ends at 150.
        for (const Money& amount : card) {
            if (amount.isZero())
                continue;
            ledger.exec({(-amount).toVariant(), gLogin.CurrentUserName, today, QStringLiteral("撤消消费"),
                         amount.toVariant(), customer});
            refund.exec({amount.toVariant(), customer});
        }
        // Every voucher spent on the bill may be spent again.
        ExecuteSQL(QStringLiteral("UPDATE CashPaper SET IsUsed = 0, UsedDate = NULL WHERE MatIoID = ?"), {id});
    };
    steps.rowTables = {{QStringLiteral("MatOutList"), QStringLiteral("MatIOID")},
                       {QStringLiteral("MatOutPayType"), QStringLiteral("MatIOID")},
                       {QStringLiteral("MatoutListSize"), QStringLiteral("Matioid")}};
    steps.pickMarks = VoucherMarks;
    return BillListSteps::DeleteBill(steps, matIoId, caption);
}

// False covers a refusal, a failed step and a database error alike, so the caller cannot tell them
// apart from the result.
bool PostBill(const QString& matIoId, PostingPrompt* prompt)
{
    const QString id = matIoId.trimmed();
    // The same object checks and posts, and the consent from the check is passed on to PostBill,
    // so the answers are settled before the transaction starts.
    TUOutBill poster(prompt);
    // Questions are asked here, before the unit opens.
    const std::optional<PostingConsent> consent = poster.CheckBeforePost(id);
    if (!consent)
        return false;
    try {
        DbTransaction tx;
        if (!tx.started())
            return false;
        const ShopCopy copy = shopCopyOf(id);
        // The stock-in is created first but inside the same transaction: if the posting below is
        // refused, the return without commit keeps neither.
        if (copy.wanted && !poster.CreateSupplyStockIn(id, copy.locateId))
            return false;
        if (!poster.PostBill(id, *consent))
            return false;
        return tx.commit();
    } catch (const SqlError&) {
        return false;
    }
}

// Reverses a posting and removes the shop's stock-in that came with it. A stock-in that is itself
// posted blocks this and is tested twice: early, to spare the user pointless questions, and again
// under a row lock.
bool UnpostBill(const QString& matIoId, PostingPrompt* prompt)
{
    const QString id = matIoId.trimmed();
    const QString inId = QStringLiteral("IN") + id;
    PostingPrompt& say = prompt ? *prompt : PostingPrompt::standard();
    // Prepared here because both tests report the same text. Bill "X1" gives the stock-in number
    // "INX1".
    const QString inPosted = QStringLiteral("门店入库单%1已入帐,请先撤消其入帐!").arg(inId);
    if (shopCopyOf(id).wanted &&
        LookupFieldValue(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), inId, QStringLiteral("State")).trimmed() ==
            BillState::Posted) {
        say.inform(inPosted);
        return false;
    }
    TUOutBill poster(prompt);
    const std::optional<PostingConsent> consent = poster.CheckBeforeUnpost(id);
    if (!consent)
        return false;
    // Declared outside the try block so that the message can wait until the transaction has gone
    // out of scope.
    bool refused = false;
    try {
        DbTransaction tx;
        if (!tx.started())
            return false;
        if (shopCopyOf(id).wanted) {
            // The shop's stock-in goes with the unpost, unless its stock is booked already.
            QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT COALESCE(State, '') FROM MatIN WHERE MatIOID = ?") +
                                           RequireSession().dialect().rowLockClause(),
                                       {inId});
            // The state may have changed while the user was answering, so the locked row decides.
            // If no stock-in is stored, next() is false and the unposting goes on.
            refused = q.next() && FieldText(q, 0).trimmed() == BillState::Posted;
            q.finish();
            if (!refused) {
                // Header, lines and size rows go together. If the unposting below is refused,
                // these deletes are not committed either.
                ExecuteSQL(QStringLiteral("DELETE FROM MatIN WHERE MatIOID = ?"), {inId});
                ExecuteSQL(QStringLiteral("DELETE FROM MatINList WHERE MatIOID = ?"), {inId});
                ExecuteSQL(QStringLiteral("DELETE FROM MatINListSize WHERE Matioid = ?"), {inId});
            }
        }
        if (!refused) {
            if (!poster.UnpostBill(id, *consent))
                return false;
            return tx.commit();
        }
    } catch (const SqlError&) {
        return false;
    }
    // Reached only when the locked stock-in turned out to be posted. The transaction has ended by
    // now, so the row is not kept locked while the message is open.
    say.inform(inPosted);
    return false;
}

// Answers No to every question and keeps its text, so a batch run does not stop for the user and
// the questions can be shown afterwards.
int BatchPostPrompt::ask(const QString& text)
{
    Messages << text;
    return IDNO;
}

// Each bill is posted in a transaction of its own, so one that fails is left out of the result and
// does not undo or stop the others.
QStringList PostUnposted(const QList<ListedBill>& bills, PostingPrompt* prompt)
{
    QStringList posted;
    for (const ListedBill& b : bills) {
        const QString id = b.MatIOID.trimmed();
        // This is the state as listed, which may be out of date; a bill posted since then still
        // goes through the checks in PostBill.
        if (id.isEmpty() || b.State.trimmed() == BillState::Posted)
            continue;
        if (PostBill(id, prompt))
            posted << id;
    }
    return posted;
}

// ---- voucher marks

std::optional<QString> ToggleVoucherMark(const QString& matIoId, const ScopeOwner& owner)
{
    return VoucherRuns::ToggleMark(VoucherMarks, QStringLiteral("MatOut"), matIoId, owner);
}

bool MarkListed(const SqlCondition& listStatement, MarkAll how, const ScopeOwner& owner)
{
    return VoucherRuns::MarkListed(VoucherMarks, QStringLiteral("MatOut"), listStatement, how, owner);
}

bool HasVoucherMarks(const ScopeOwner& owner)
{
    // The search runs over MatOut, so a mark counts only if a bill matching the condition is still
    // stored.
    const SqlCondition marked = VoucherRuns::MarkedPosSales(VoucherMarks, owner);
    return SQLHasRows(QStringLiteral("SELECT MatOut.MatIOID FROM MatOut WHERE ") + marked.sql, marked.params);
}

// ---- layout

bool AddCashPaperRow()
{
    try {
        DbTransaction tx;
        // FrmID and FieldNM form the key, so a row that is already there is not added again. The
        // field name must equal the CashPaperTotal alias in ListParts, and the new column starts
        // hidden.
        InsertIfMissing(QStringLiteral("FormStyle"), {QStringLiteral("FrmID"), QStringLiteral("FieldNM")},
                        {{QStringLiteral("FrmID"), LayoutId},
                         {QStringLiteral("FieldNM"), QStringLiteral("CashPaperTotal")},
                         {QStringLiteral("FieldDes"), QStringLiteral("现金券")},
                         {QStringLiteral("ShowOrder"), 12},
                         {QStringLiteral("Visible"), 0},
                         {QStringLiteral("taRight"), 0},
                         {QStringLiteral("RequereCount"), 0}});
        return tx.commit();
    } catch (const SqlError&) {
        return false;
    }
}

// ---- delivered rows

QList<DeliveredRow> DeliveredRows()
{
    // "新增", "修改", "删除", "打印" and "导出" come from the menu table;
    // "确认入帐" and "设置" with the POS bill editor's buttons.
    const QStringList buttons{QStringLiteral("撤消入帐"), QStringLiteral("批量入帐"), QStringLiteral("格式"),
                              QStringLiteral("会计凭证生成")};
    // The label is spelled from the same list the action registers, so adding a button changes
    // both. The lambda holds its own copy of the list because it runs after this function has
    // returned.
    return {{QStringLiteral("FunctionButtons PosOutBillReport list ") + buttons.join(QLatin1Char(' ')), [buttons] {
                 for (const QString& b : buttons)
                     RegisterFunctionButton(QStringLiteral("PosOutBillReport"), b);
             }}};
}

} // namespace OutListPosData
