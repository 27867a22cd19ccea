#include "SupplySignData.h"

#include "AccountingPeriod.h"
#include "BillStates.h"
#include "DbRetry.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "EventLog.h"
#include "FormStyle.h"
#include "Globals.h"
#include "ListQuery.h"
#include "Money.h"
#include "MsgBox.h"
#include "PostingBill.h"
#include "Rights.h"
#include "RowStatement.h"
#include "Schema.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "SupplyStates.h"
#include "TreeTable.h"
#include "UInBillSupply.h"
#include "UnitUpdate.h"
#include "UOutBillSupply.h"
#include "UserAdmin.h"

#include <QDateTime>
#include <QSqlQuery>
#include <functional>
#include <optional>

namespace {

QString dateText(const QVariant& v)
{
    const QString text = VariantText(v).trimmed();
    const QDate d = ParseDateText(text);
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : text;
}

// The bill's state and both flags, read again under the bill's row lock
// inside the unit: every step of the road decides on these, so a step another
// workstation made meanwhile is seen, whichever window the list was read in.
struct LockedBill {
    bool found = false;
    QString state;
    bool issued = false;
    bool signedIn = false;
};

LockedBill lockedBill(const QString& poid)
{
    LockedBill b;
    ReadPrepared(QStringLiteral("SELECT State, DeliverState, SignState FROM Supply WHERE POID = ?%1")
                     .arg(RequireSession().dialect().rowLockClause()),
                 {poid}, [&](QSqlQuery& q) {
                     if (q.next()) {
                         b.found = true;
                         b.state = VariantText(q.value(0)).trimmed();
                         b.issued = SupplyFlagSet(q.value(1));
                         b.signedIn = SupplyFlagSet(q.value(2));
                     }
                 });
    return b;
}

// The state test of the issue window (a signed or unaudited bill is neither
// issued nor un-issued), made again on the bill as locked.
const QString kIssueStateRefusal = QStringLiteral("当前配送单未审核或已签收，不能签发和撤消签发！");

bool issueStateAllows(const LockedBill& b)
{
    return SupplyTransitionOf(SupplyAction::Issue).from.contains(b.state) && !b.signedIn;
}

// A column of a generated bill's line and the expression over supply line l
// that gives it ("?" bound).
using CopiedColumn = std::pair<QString, QString>;

// The rows a transition writes: the header, and the supply bill's lines
// copied at warehouse locate with the kind's own columns besides the shared ones.
struct Generated {
    QString headerTable, lineTable;
    DataRow header;
    QString locate;
    QList<CopiedColumn> own;
    SqlParams ownParams;
};

// Writes the generated bill: the header, then the supply bill's lines in
// entry order through one INSERT ... SELECT (quantities and amounts as
// absolute values, a size of 0 as NULL, names as the supply lines hold them).
void writeGenerated(const QString& poid, const Generated& g)
{
    InsertRow(g.headerTable, g.header);
    const QString matIOID = RowValue(g.header, QStringLiteral("MatIOID")).toString();
    QList<CopiedColumn> columns{
        {QStringLiteral("MatIOID"), QStringLiteral("?")},
        {QStringLiteral("MatID"), QStringLiteral("COALESCE(l.MatID, '')")},
        {QStringLiteral("Model"), QStringLiteral("COALESCE(l.Model, '')")},
        {QStringLiteral("Model1"), QStringLiteral("COALESCE(l.Model1, '')")},
        {QStringLiteral("Model2"), QStringLiteral("COALESCE(l.Model2, '')")},
        {QStringLiteral("Model3"), QStringLiteral("COALESCE(l.Model3, '')")},
        {QStringLiteral("Qty"), QStringLiteral("ABS(COALESCE(l.Qty, 0))")},
        {QStringLiteral("Price"), QStringLiteral("COALESCE(l.Price, 0)")},
        {QStringLiteral("Discount"), QStringLiteral("COALESCE(l.Discount, 0)")},
        {QStringLiteral("Total"), QStringLiteral("ABS(COALESCE(l.Total, 0))")},
        {QStringLiteral("LocateID"), QStringLiteral("?")},
        {QStringLiteral("CostPrice"), QStringLiteral("COALESCE(l.Price, 0)")},
        {QStringLiteral("CostTotal"), QStringLiteral("ABS(COALESCE(l.Total, 0))")},
        {QStringLiteral("PackModel"), QStringLiteral("COALESCE(l.PackModel, 0)")},
        {QStringLiteral("PackQty"), QStringLiteral("COALESCE(l.PackQty, 0)")},
        {QStringLiteral("Brand"), QStringLiteral("COALESCE(l.Brand, '')")},
        {QStringLiteral("QuotePrice"), QStringLiteral("COALESCE(l.QuotePrice, 0)")},
        {QStringLiteral("QuoteTotal"), QStringLiteral("COALESCE(l.QuoteTotal, 0)")}};
    for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
        columns << CopiedColumn{QStringLiteral("Size%1").arg(i), QStringLiteral("NULLIF(l.Size%1, 0)").arg(i)};
    columns << g.own;
    QStringList names, expressions;
    for (const CopiedColumn& c : columns) {
        names << c.first;
        expressions << c.second;
    }
    // Table and column names are this file's own; every value is bound.
    ExecuteSQL(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM SupplyList l WHERE l.POID = ? ORDER BY l.ID")
                   .arg(g.lineTable, names.join(QStringLiteral(", ")), expressions.join(QStringLiteral(", "))),
               SqlParams{matIOID, g.locate} + g.ownParams + SqlParams{poid});
}

Generated generateOut(const QString& matIOID, const SupplySignData::SignRequest& r,
                      const SupplySignData::SignBill& bill)
{
    Generated g;
    g.headerTable = QStringLiteral("MatOut");
    g.lineTable = QStringLiteral("MatOutList");
    g.header = {{QStringLiteral("MatIOID"), matIOID},
                {QStringLiteral("RedBill"), QString()},
                {QStringLiteral("OutTypeID"), SupplySignData::SupplyOutType()},
                {QStringLiteral("TaxRate"), QVariant::fromValue(Money::fromInt(17))},
                {QStringLiteral("CustomerID"), bill.locateIn},
                {QStringLiteral("LocateID"), bill.locateOut},
                {QStringLiteral("FillDate"), r.date},
                {QStringLiteral("TabNM"), gLogin.CurrentUserName},
                {QStringLiteral("State"), BillState::Unposted},
                {QStringLiteral("PayTypeID"), QStringLiteral("现金")},
                {QStringLiteral("IsSupply"), QStringLiteral("√")},
                {QStringLiteral("SignNM"), r.signNM},
                {QStringLiteral("Des"), r.remark}};
    g.locate = bill.locateOut;
    g.own = {{QStringLiteral("RetailPrice"), QStringLiteral("COALESCE(l.RetailPrice, 0)")}};
    return g;
}

Generated generateIn(const QString& matIOID, const SupplySignData::SignRequest& r, const SupplySignData::SignBill& bill)
{
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    Generated g;
    g.headerTable = QStringLiteral("MatIN");
    g.lineTable = QStringLiteral("MatINList");
    g.header = {{QStringLiteral("MatIOID"), matIOID},
                {QStringLiteral("RedBill"), QString()},
                {QStringLiteral("InTypeID"), SupplySignData::SupplyInType()},
                {QStringLiteral("ProviderID"), bill.locateOut},
                {QStringLiteral("LocateID"), bill.locateIn},
                {QStringLiteral("FillDate"), r.date},
                {QStringLiteral("TabNM"), gLogin.CurrentUserName},
                {QStringLiteral("State"), BillState::Unposted},
                {QStringLiteral("InputTax"), 0},
                {QStringLiteral("ValueAdd"), 0},
                {QStringLiteral("PayTypeID"), QStringLiteral("现金")},
                {QStringLiteral("IsSupply"), QStringLiteral("√")},
                {QStringLiteral("SignNM"), r.signNM},
                {QStringLiteral("Des"), r.remark},
                {QStringLiteral("EditDate"), now}};
    g.locate = bill.locateIn;
    g.own = {{QStringLiteral("InPrice"), QStringLiteral("COALESCE(l.Price, 0)")},
             {QStringLiteral("InTotal"), QStringLiteral("ABS(COALESCE(l.Total, 0))")},
             {QStringLiteral("EditDate"), QStringLiteral("?")}};
    g.ownParams = {now};
    return g;
}

// Whether the generated bill no of an undoing is still stored in header.
bool generatedStored(const QString& header, const QString& no)
{
    return !no.isEmpty() && KeyValueExists(header, QStringLiteral("MatIOID"), no);
}

// The rows of the generated bill no, in the undoing's unit; no number, nothing to delete.
void deleteGenerated(const QString& header, const QString& lineTable, const QString& no)
{
    if (no.isEmpty())
        return;
    // Table names are this file's own; the number is bound.
    ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE MatIOID = ?").arg(lineTable), {no});
    ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE MatIOID = ?").arg(header), {no});
}

// Inside a step's unit, on the bill as locked: the bill read again, the
// generated bill's number drawn and its rows written. Nothing when the bill is gone.
template <class Posting>
std::optional<QString> writeGeneratedFor(Posting& posting, const QString& poid, const LockedBill& locked,
                                         const SupplySignData::SignRequest& r,
                                         Generated (*generate)(const QString&, const SupplySignData::SignRequest&,
                                                               const SupplySignData::SignBill&))
{
    const SupplySignData::SignBill bill = locked.found ? SupplySignData::ReadBill(poid) : SupplySignData::SignBill{};
    if (!bill.found)
        return std::nullopt;
    const QString no = posting.NextBillNo();
    writeGenerated(poid, generate(no, r, bill));
    return no;
}

// The list columns up to the window's own flag columns, and what follows them.
const QString kListSelect = QStringLiteral(
    "SELECT s.POID AS poid, s.FillDate AS filldate, s.TabNM AS tabnm, s.State AS state, "
    "s.LocateIDOut AS locateidout, lo.Name AS LocateNMOut, s.LocateIDIN AS locateidin, s.InTypeID AS intypeid, "
    "s.OutTypeID AS outtypeid, it.Name AS intypenm, ot.Name AS outtypenm, li.Name AS LocateNMin, "
    "(SELECT SUM(l.Qty) FROM SupplyList l WHERE l.POID = s.POID) AS qty, s.SignDate AS signDate, "
    "s.SignNM AS signNM, s.SignDes AS signDes, s.Matinid AS MatInID, s.MatOutID AS MatOutID, ");
const QString kListFrom = QStringLiteral(
    " FROM Supply s LEFT JOIN Locate lo ON lo.LocateID = s.LocateIDOut "
    "LEFT JOIN Locate li ON li.LocateID = s.LocateIDIN LEFT JOIN InType it ON it.InTypeID = s.InTypeID "
    "LEFT JOIN OutType ot ON ot.OutTypeID = s.OutTypeID");

const QStringList kListNames{
    QStringLiteral("poid"),       QStringLiteral("filldate"),    QStringLiteral("tabnm"),
    QStringLiteral("state"),      QStringLiteral("locateidout"), QStringLiteral("LocateNMOut"),
    QStringLiteral("locateidin"), QStringLiteral("intypeid"),    QStringLiteral("outtypeid"),
    QStringLiteral("intypenm"),   QStringLiteral("outtypenm"),   QStringLiteral("LocateNMin"),
    QStringLiteral("qty"),        QStringLiteral("signDate"),    QStringLiteral("signNM"),
    QStringLiteral("signDes"),    QStringLiteral("MatInID"),     QStringLiteral("MatOutID")};

// The conditions both lists open with: red bills never, the bill date
// between the two dates, the bill-number prefix.
SqlCondition listOpening(const QString& select, const QDate& from, const QDate& to, const QString& billNo)
{
    SqlCondition c(kListSelect + select + kListFrom +
                       QStringLiteral(" WHERE COALESCE(s.RedBill, '') <> '√' AND s.FillDate >= ? AND s.FillDate < ?"),
                   {QDateTime(from, QTime(0, 0)), QDateTime(to.addDays(1), QTime(0, 0))});
    if (!billNo.trimmed().isEmpty()) {
        c.sql += QStringLiteral(" AND ") + LikeSql(QStringLiteral("s.POID"));
        c.params << LikePrefixPattern(billNo.trimmed());
    }
    return c;
}

// The sort column is one of the list's own names, never the text handed in.
void orderBy(SqlCondition& c, const QStringList& columns, const QString& field, bool descending)
{
    for (const QString& name : columns) {
        if (name.compare(field.trimmed(), Qt::CaseInsensitive) == 0) {
            c.sql += QStringLiteral(" ORDER BY ") + name + (descending ? QStringLiteral(" DESC") : QString());
            return;
        }
    }
}

// True (told) when the accounting month of the bill date has been closed.
bool monthClosed(const SupplySignData::SignBill& bill, const QString& refusal)
{
    if (!bill.found || !ParseDateText(bill.fillDate).isValid())
        return false;
    const QString yearMonth = GetPeriodYearMonthStr(bill.fillDate, 0);
    if (yearMonth.isEmpty() || !KeyValueExists(QStringLiteral("StockMonth"), QStringLiteral("YearMonth"), yearMonth))
        return false;
    ShowMsgBox(refusal);
    return true;
}

// What a window checks before its question, and the refusal of each check.
struct StepChecks {
    QString right;           // the button's right, an exact token
    QString closedMonth;     // the refusal when the bill's month is closed
    bool stateAllows;        // the bill is found and its state allows the step
    QString stateRefusal;
    QString locate;          // the warehouse the operator must be allowed
    QString locateRefusal;
};

// The checks in order: the right, the closed month of the bill date, the
// state, the operator's warehouse. False after the refusal has been told.
bool passes(const SupplySignData::SignBill& bill, const QString& rights, const StepChecks& c)
{
    if (!CheckButtonRight(rights, c.right))
        return false;
    if (monthClosed(bill, c.closedMonth))
        return false;
    if (!c.stateAllows) {
        ShowMsgBox(c.stateRefusal);
        return false;
    }
    if (!gLogin.IsSuperUser && !UserAdmin::OperateLocates(gLogin.CurrentUserId).contains(c.locate)) {
        ShowMsgBox(c.locateRefusal);
        return false;
    }
    return true;
}

// How the unit of a workflow step ended.
enum class StepEnd {
    Done,    // committed
    Refused, // told why
    Failed,  // not told, or met by other workstations to the last (ContentionWatch)
};
// Tells text and ends the step's unit (rolled back); false, for the body to return.
using Refuse = std::function<bool(const QString&)>;

// The unit of a step (issue, sign and their undoing), run again whole after
// contention: body writes inside the transaction and returns true when all
// is written, or returns refuse(text).
StepEnd runStepUnit(const std::function<bool(const Refuse&)>& body)
{
    bool refused = false;
    const bool done = RetryDbUnit(
        [&] {
            DbTransaction trans;
            if (!trans.started())
                return false;
            const Refuse refuse = [&](const QString& text) {
                trans.rollback();
                ShowMsgBox(text);
                refused = true;
                return false;
            };
            return body(refuse) && trans.commit();
        },
        kPostingContentionMessage);
    if (done)
        return StepEnd::Done;
    return refused ? StepEnd::Refused : StepEnd::Failed;
}

// A whole step: body tells its refusals itself; when it fails untold (or a
// statement fails, shown by the services and rolled back) failure is told,
// unless other workstations were in the way to the last and their one
// sentence has been told instead.
StepEnd runStep(const QString& failure, const std::function<StepEnd()>& body)
{
    const ContentionWatch contention;
    try {
        const StepEnd end = body();
        if (end != StepEnd::Failed)
            return end;
    } catch (const SqlError&) {
        // shown by the services; rolled back
    }
    if (!contention.told())
        ShowMsgBox(failure);
    return StepEnd::Failed;
}

// The type a generated bill takes: the first one with that name, else "1".
QString typeNamed(const QString& statement, const QString& name)
{
    const QString id = SQLFirstValue(statement, {name}).trimmed();
    return id.isEmpty() ? QStringLiteral("1") : id;
}

} // namespace

namespace SupplySignData {

const QStringList& ListColumns()
{
    static const QStringList columns = kListNames + QStringList{QStringLiteral("DeliverState")};
    return columns;
}

SqlCondition ListStatement(const ListFilter& f)
{
    SqlCondition c = listOpening(QStringLiteral("CASE WHEN COALESCE(s.DeliverState, 0) = 0 THEN '未签发' "
                                                "ELSE '已签发' END AS DeliverState"),
                                 f.from, f.to, f.billNo);
    if (!f.locate.trimmed().isEmpty()) {
        c.sql += QStringLiteral(" AND (%1 OR %2)")
                     .arg(LikeSql(QStringLiteral("s.LocateIDOut")), LikeSql(QStringLiteral("s.LocateIDIN")));
        c.params << LikePrefixPattern(f.locate.trimmed()) << LikePrefixPattern(f.locate.trimmed());
    }
    if (f.deliver != AllText)
        c.sql += f.deliver == IssuedText ? QStringLiteral(" AND COALESCE(s.DeliverState, 0) <> 0")
                                         : QStringLiteral(" AND COALESCE(s.DeliverState, 0) = 0");
    if (f.state != AllText)
        c.sql += f.state == SupplyState::Audited ? QStringLiteral(" AND COALESCE(s.State, '') = '已审核'")
                                                 : QStringLiteral(" AND COALESCE(s.State, '') <> '已审核'");
    orderBy(c, ListColumns(), f.sortField, f.descending);
    return c;
}

const QList<PriceRight>& LinePriceRights()
{
    // The history's, and the tag price.
    static const QList<PriceRight> rights =
        SaleLinePriceRights() + QList<PriceRight>{{QStringLiteral("吊牌价"), {QStringLiteral("QuotePrice")}}};
    return rights;
}

SqlCondition LineStatement(const QString& poid)
{
    const QString limit = RequireSession().dialect().limit(1);
    return SqlCondition(
        QStringLiteral("SELECT l.ID, l.POID, l.MatID, l.Model, l.Model1, l.Model2, l.Model3, l.SOID, l.Brand, l.Locate1, "
                       "l.LocateID, l.LocateIDOut, l.LocateIDIn, ABS(l.Qty) AS Qty, l.Price, l.Discount AS DisCount, "
                       "ABS(l.Total) AS Total, l.Des, l.Operator, l.EditDate, l.DgQty, l.CostPrice, l.CostTotal, "
                       "l.TransFee, l.RetailPrice, l.RetailTotal, l.PackModel, l.PackQty, l.PlanDate, l.QuotePrice, "
                       "l.QuoteTotal%2, m.Code, m.Name, m.Unit AS unit, m.BarCode, m.CostPrice AS MatCostPrice, "
                       "m.EnglishName, m.PYDM AS Pydm, m.Property1, m.Property2, m.Property3, "
                       "(SELECT TRIM(c.ModelID) FROM Model1 c WHERE c.Name = m.Model ORDER BY c.ModelID%1) AS ColorID "
                       "FROM SupplyList l JOIN MMF m ON m.MatID = l.MatID WHERE l.POID = ? ORDER BY l.ID")
            .arg(limit, TPostingBill::SizeColumns(QStringLiteral("l.Size%1"))),
        {poid.trimmed()});
}

SignBill ReadBill(const QString& poid)
{
    SignBill b;
    ReadPrepared(QStringLiteral("SELECT POID, FillDate, State, LocateIDOut, LocateIDIN, MatOutID, SignDate, SignNM, "
                                "SignDes, DeliverState, Matinid, SignNMReceive, SignState FROM Supply WHERE POID = ?"),
                 {poid.trimmed()}, [&](QSqlQuery& q) {
                     if (!q.next())
                         return;
                     b.found = true;
                     b.poid = VariantText(q.value(0)).trimmed();
                     b.fillDate = dateText(q.value(1));
                     b.state = VariantText(q.value(2)).trimmed();
                     b.locateOut = VariantText(q.value(3)).trimmed();
                     b.locateIn = VariantText(q.value(4)).trimmed();
                     b.matOutId = VariantText(q.value(5)).trimmed();
                     b.signDate = dateText(q.value(6));
                     b.signNM = VariantText(q.value(7));
                     b.signDes = VariantText(q.value(8));
                     b.issued = SupplyFlagSet(q.value(9));
                     b.matInId = VariantText(q.value(10)).trimmed();
                     b.signNMReceive = VariantText(q.value(11));
                     b.signedIn = SupplyFlagSet(q.value(12));
                 });
    return b;
}

bool CheckSign(const SignBill& bill, const QString& rights)
{
    return passes(bill, rights,
                  {bill.issued ? UnissueButton : IssueButton,
                   QStringLiteral("本月已作月结,单据不能签发或撤消签发!\r\r如有必要,可以撤消月结!"),
                   bill.found && SupplyTransitionOf(SupplyAction::Issue).from.contains(bill.state), kIssueStateRefusal,
                   bill.locateOut, QStringLiteral("此调出仓库不在操作员可操作仓库权限范围内,不能签发!")});
}

QString SupplyOutType()
{
    return typeNamed(QStringLiteral("SELECT OutTypeID FROM OutType WHERE Name = ? ORDER BY OutTypeID"),
                     QStringLiteral("配货出库"));
}

QString Issue(const SignRequest& r)
{
    const QString poid = r.poid.trimmed();
    const QString date = r.date.toString(QStringLiteral("yyyy-MM-dd"));
    const QString issuedAlready = QStringLiteral("配货单已经签发,不能重复签发!");
    TUOutBillSupply posting(r.prompt);
    QString issued;
    const StepEnd end = runStep(QStringLiteral("出货单审核入帐失败!"), [&] {
        if (ReadBill(poid).issued) {
            ShowMsgBox(issuedAlready);
            return StepEnd::Refused;
        }
        const std::optional<PostingConsent> consent = posting.CheckBeforeIssue(poid, date);
        if (!consent)
            return StepEnd::Failed;
        return runStepUnit([&](const Refuse& refuse) {
            const LockedBill locked = lockedBill(poid);
            if (locked.found && (locked.issued || !issueStateAllows(locked)))
                return refuse(locked.issued ? issuedAlready : kIssueStateRefusal);
            const std::optional<QString> generated = writeGeneratedFor(posting, poid, locked, r, &generateOut);
            if (!generated)
                return false;
            const QString no = *generated;
            // The flag is set only while it is still clear.
            if (!posting.PostIssuedBill(no, poid, *consent) ||
                !UpdateOneRowInUnit(
                    QStringLiteral("UPDATE Supply SET MatOutID = ?, SignDate = ?, SignNM = ?, SignDes = ?, "
                                   "DeliverState = 1, State = ? WHERE POID = ? AND COALESCE(DeliverState, 0) = 0"),
                    {no, r.date, gLogin.CurrentUserName, r.remark, SupplyState::Issued, poid}) ||
                !WriteSysEventLog(Caption, IssueButton, poid))
                return false;
            issued = no;
            return true;
        });
    });
    return end == StepEnd::Done ? issued : QString();
}

bool Unissue(const QString& number, PostingPrompt* prompt)
{
    const QString poid = number.trimmed();
    TUOutBillSupply posting(prompt);
    const StepEnd end = runStep(QStringLiteral("撤消签发失败,请稍后重试!"), [&] {
        const SignBill before = ReadBill(poid);
        const QString no = before.matOutId;
        const bool exists = generatedStored(QStringLiteral("MatOut"), no);
        std::optional<PostingConsent> consent;
        if (exists && before.issued) {
            const ContentionWatch met;
            consent = posting.CheckBeforeUnpost(no);
            // Other workstations in the way to the last: their one sentence is told.
            if (!consent && met.told())
                return StepEnd::Failed;
        }
        return runStepUnit([&](const Refuse& refuse) {
            const LockedBill locked = lockedBill(poid);
            if (!locked.issued)
                return refuse(QStringLiteral("配货单尚未签发,不能撤消签发!"));
            // A bill the shop has signed meanwhile keeps its stock-out: the
            // shop's stock-in stands on it.
            if (!issueStateAllows(locked))
                return refuse(kIssueStateRefusal);
            // The stock-out is the one the bill names now, as read under the
            // lock, and its unposting was allowed. Refused without a
            // consent only here: another workstation that has undone the
            // issue meanwhile has been found above.
            if (ReadBill(poid).matOutId != no || (exists && !consent))
                return refuse(QStringLiteral("出货单撤消入帐失败!"));
            if (exists && !posting.UnpostBill(no, *consent))
                return refuse(QStringLiteral("出货单撤消入帐失败!"));
            deleteGenerated(QStringLiteral("MatOut"), QStringLiteral("MatOutList"), no);
            const bool updated = UpdateOneRowInUnit(
                QStringLiteral("UPDATE Supply SET MatOutID = '', SignDate = NULL, SignNM = '', SignDes = '', "
                               "DeliverState = 0, State = ? WHERE POID = ? AND COALESCE(DeliverState, 0) <> 0"),
                {SupplyState::Unaudited, poid});
            if (!updated)
                return false;
            WriteSysEventLog(Caption, UnissueButton, poid);
            return true;
        });
    });
    return end == StepEnd::Done;
}

// ---- The shop signing ----

const QStringList& ShopListColumns()
{
    static const QStringList columns =
        kListNames + QStringList{QStringLiteral("signNMReceive"), QStringLiteral("SignState")};
    return columns;
}

SqlCondition ShopListStatement(const ShopListFilter& f)
{
    SqlCondition c = listOpening(QStringLiteral("s.SignNMReceive AS signNMReceive, CASE WHEN COALESCE(s.SignState, 0) = 0 "
                                                "THEN '未签收' ELSE '已签收' END AS SignState"),
                                 f.from, f.to, f.billNo);
    c.sql += QStringLiteral(" AND COALESCE(s.DeliverState, 0) = 1");
    // The warehouse and everything below it in the tree, whatever its codes.
    const QString code = f.locate.trimmed();
    const SqlCondition out = TreeTable::SubtreeCondition(QStringLiteral("Locate"), QStringLiteral("LocateID"), code,
                                                         QStringLiteral("s.LocateIDOut"));
    const SqlCondition in = TreeTable::SubtreeCondition(QStringLiteral("Locate"), QStringLiteral("LocateID"), code,
                                                        QStringLiteral("s.LocateIDIN"));
    if (!out.isEmpty()) {
        c.sql += QStringLiteral(" AND (%1 OR %2)").arg(out.sql, in.sql);
        c.params << out.params << in.params;
    }
    if (f.sign != AllText)
        c.sql += f.sign == SignedText ? QStringLiteral(" AND COALESCE(s.SignState, 0) <> 0")
                                      : QStringLiteral(" AND COALESCE(s.SignState, 0) = 0");
    if (f.state != AllText) {
        c.sql += QStringLiteral(" AND COALESCE(s.State, '') = ?");
        c.params << f.state;
    }
    orderBy(c, ShopListColumns(), f.sortField, f.descending);
    return c;
}

bool CheckShopSign(const SignBill& bill, const QString& rights, bool undo)
{
    return passes(
        bill, rights,
        {undo ? UnsignRight : SignRight,
         QStringLiteral("本月已作月结,单据不能签收或撤消签收!\r\r如有必要,可以撤消月结!"),
         bill.found && !SupplyTransitionOf(undo ? SupplyAction::Unsign : SupplyAction::Sign).notFrom.contains(bill.state),
         QStringLiteral("当前配送单未审核，不能签收！"), bill.locateIn,
         QStringLiteral("此调入仓库不在操作员可操作仓库权限范围内,不能签收!")});
}

QString SupplyInType()
{
    return typeNamed(QStringLiteral("SELECT InTypeID FROM InType WHERE Name = ? ORDER BY InTypeID"),
                     QStringLiteral("配货入库"));
}

QString Sign(const SignRequest& r)
{
    const QString poid = r.poid.trimmed();
    const QString notIssued = QStringLiteral("配货单尚未签发,不能签收!");
    const QString signedAlready = QStringLiteral("配货单已经签收,不能重复签收!");
    TUInBillSupply posting(r.prompt);
    QString signedNo;
    const StepEnd end = runStep(QStringLiteral("进货单审核入帐失败!"), [&] {
        const SignBill listed = ReadBill(poid);
        if (!listed.issued || listed.signedIn) {
            ShowMsgBox(listed.signedIn ? signedAlready : notIssued);
            return StepEnd::Refused;
        }
        const std::optional<PostingConsent> consent =
            posting.CheckBeforeSign(poid, r.date.toString(QStringLiteral("yyyy-MM-dd")));
        if (!consent)
            return StepEnd::Failed;
        return runStepUnit([&](const Refuse& refuse) {
            // Both flags as they are now, the bill locked until the unit ends.
            const LockedBill locked = lockedBill(poid);
            if (locked.found && !locked.issued)
                return refuse(notIssued);
            if (locked.found && locked.signedIn)
                return refuse(signedAlready);
            if (locked.found && SupplyTransitionOf(SupplyAction::Sign).notFrom.contains(locked.state))
                return refuse(QStringLiteral("当前配送单未审核，不能签收！"));
            // Numbered with the workstation's warehouse, not the shop's.
            const std::optional<QString> generated = writeGeneratedFor(posting, poid, locked, r, &generateIn);
            if (!generated)
                return false;
            const QString no = *generated;
            if (!posting.PostSignedBill(no, poid, *consent) ||
                !UpdateOneRowInUnit(QStringLiteral("UPDATE MatIN SET State = '已入帐', INKind = '正式入库' "
                                                   "WHERE MatIOID = ?"),
                                    {no}) ||
                // The flag is set only while it is still clear.
                !UpdateOneRowInUnit(
                    QStringLiteral("UPDATE Supply SET Matinid = ?, SignDate = ?, SignNMReceive = ?, SignDes = ?, "
                                   "SignState = 1, State = ? WHERE POID = ? AND COALESCE(SignState, 0) = 0"),
                    {no, r.date, gLogin.CurrentUserName, r.remark, SupplyState::Signed, poid}))
                return false;
            // The transport tag "√" moves on to "√√"; the lines follow their first line's tag.
            ExecuteSQL(QStringLiteral("UPDATE Supply SET TranSportTag = '√√' WHERE POID = ? AND "
                                      "TRIM(TranSportTag) = '√'"),
                       {poid});
            const QString firstTag =
                SQLFirstValue(QStringLiteral("SELECT TranSportTag FROM SupplyList WHERE POID = ? ORDER BY ID"),
                              {poid})
                    .trimmed();
            if (firstTag == QStringLiteral("√"))
                ExecuteSQL(QStringLiteral("UPDATE SupplyList SET TranSportTag = '√√' WHERE POID = ?"), {poid});
            if (!WriteSysEventLog(ShopCaption, SignButton, poid))
                return false;
            signedNo = no;
            return true;
        });
    });
    return end == StepEnd::Done ? signedNo : QString();
}

bool Unsign(const QString& number, PostingPrompt* prompt)
{
    const QString poid = number.trimmed();
    const QString notSigned = QStringLiteral("配货单尚未签收,不能撤消签收!");
    const QString unpostFailed = QStringLiteral("进货单撤消入帐失败!");
    TUInBillSupply posting(prompt);
    const StepEnd end = runStep(QStringLiteral("撤消签收失败,请稍后重试!"), [&] {
        const SignBill before = ReadBill(poid);
        if (!before.signedIn) {
            ShowMsgBox(notSigned);
            return StepEnd::Refused;
        }
        const QString no = before.matInId;
        const bool exists = generatedStored(QStringLiteral("MatIN"), no);
        // The shortage refusal or its question, before the unit begins.
        std::optional<PostingConsent> consent;
        if (exists) {
            const ContentionWatch met;
            consent = posting.CheckBeforeUnpost(no);
            // Other workstations in the way to the last: their one sentence is told.
            if (!consent && met.told())
                return StepEnd::Failed;
        }
        return runStepUnit([&](const Refuse& refuse) {
            if (!lockedBill(poid).signedIn)
                return refuse(notSigned);
            // The stock-in is the one the bill names now, as read under the
            // lock, and its unposting was allowed. Refused without a consent
            // only here: another workstation that has undone the signing
            // meanwhile has been found above.
            if (ReadBill(poid).matInId != no || (exists && (!consent || !posting.UnpostBill(no, *consent))))
                return refuse(unpostFailed);
            deleteGenerated(QStringLiteral("MatIN"), QStringLiteral("MatINList"), no);
            // The signer, the transport tags and the re-check's differences stay.
            const bool updated = UpdateOneRowInUnit(
                QStringLiteral("UPDATE Supply SET Matinid = '', SignDate = NULL, SignDes = '', SignState = 0, State = ? "
                               "WHERE POID = ? AND COALESCE(SignState, 0) <> 0"),
                {SupplyState::Issued, poid});
            return updated && WriteSysEventLog(ShopCaption, UnsignButton, poid);
        });
    });
    return end == StepEnd::Done;
}

namespace {

LayoutField field(const char* name, const char* title, bool right = false, bool total = false, bool visible = true,
                  int width = 0)
{
    LayoutField f;
    f.Size = width;
    f.FieldNM = QString::fromLatin1(name);
    f.FieldDes = QString::fromUtf8(title);
    f.Visible = visible;
    f.taRight = right;
    f.RequereCount = total;
    return f;
}

} // namespace

QList<DeliveredRow> DeliveredRows()
{
    // Numbers, dates and names as wide as they are written.
    const QList<LayoutField> bills{field("poid", "配货单号", false, false, true, 120),
                                   field("filldate", "配货日期", false, false, true, 80),
                                   field("DeliverState", "签发状态"),
                                   field("state", "审核状态"),
                                   field("locateidout", "调出仓库"),
                                   field("LocateNMOut", "调出仓库名称", false, false, true, 90),
                                   field("locateidin", "调入仓库"),
                                   field("LocateNMin", "调入仓库名称", false, false, true, 90),
                                   field("qty", "数量", true, true),
                                   field("outtypenm", "出库类型"),
                                   field("intypenm", "入库类型"),
                                   field("tabnm", "制单人"),
                                   field("signDate", "签发日期", false, false, true, 80),
                                   field("signNM", "签发人"),
                                   field("signDes", "签发备注", false, false, true, 100),
                                   field("SignState", "签收状态"),
                                   field("signNMReceive", "签收人"),
                                   field("MatOutID", "出货单号", false, false, true, 120),
                                   field("MatInID", "入库单号", false, false, true, 120),
                                   field("intypeid", "入库类型编号", false, false, false),
                                   field("outtypeid", "出库类型编号", false, false, false)};
    QList<LayoutField> lines{field("Code", "货号"), field("Name", "品名"), field("Model", "颜色"), field("unit", "单位")};
    for (int i = 1; i <= 20; ++i) {
        LayoutField size = field("", "", true, true);
        size.FieldNM = QStringLiteral("Size%1").arg(i);
        size.FieldDes = QStringLiteral("尺码%1").arg(i);
        lines << size;
    }
    lines << field("Qty", "数量", true, true) << field("Price", "单价", true) << field("DisCount", "折扣%", true)
          << field("Total", "金额", true, true) << field("RetailPrice", "现价", true)
          << field("QuotePrice", "吊牌价", true) << field("QuoteTotal", "吊牌金额", true, true)
          << field("Brand", "品牌", false, false, false) << field("BarCode", "条码", false, false, false)
          << field("Des", "备注");
    int order = 0;
    for (LayoutField& f : lines)
        f.ShowOrder = ++order;
    QList<LayoutField> billFields = bills;
    order = 0;
    for (LayoutField& f : billFields)
        f.ShowOrder = ++order;
    // The widths the list's numbers, dates and names need, where none is set.
    QList<QPair<QString, int>> widths;
    QStringList what{QStringLiteral("FormStyle widths ") + BillLayout};
    for (const LayoutField& f : billFields) {
        if (f.Size > 0) {
            widths << qMakePair(f.FieldNM, f.Size);
            what << QStringLiteral("%1=%2").arg(f.FieldNM).arg(f.Size);
        }
    }
    return {FormStyle::Delivered(BillLayout, billFields), FormStyle::Delivered(LineLayout, lines),
            DeliveredRow{what.join(QLatin1Char(' ')), [widths] { FormStyle::SeedWidths(BillLayout, widths); }}};
}

} // namespace SupplySignData
