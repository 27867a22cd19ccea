/*
 * Builds the SQL for the stock-in bill list, the return list and the query dialog, and carries out
 * the actions of those lists: delete, void, voucher marks, batch posting and batch print. A filter
 * becomes a SqlCondition whose text and parameters travel together, and both lists join the same
 * tables and group by MatIOID, so one row is one bill with its lines summed. Deleting, voiding and
 * toggling marks hand table names, refusal texts and states to shared services. Nothing is kept
 * here between calls: voucher marks live in BillPick, by user and workstation.
 */
#include "InListData.h"

#include "BillStates.h"
#include "InBillPrints.h"

#include "BillBatchTemplate.h"
#include "BillListSteps.h"
#include "BillPickMarks.h"
#include "BillSql.h"
#include "BillSave.h"
#include "FindConditionBuilder.h"
#include "FormStyle.h"
#include "Globals.h"
#include "PostingBill.h"
#include "DeliveredButtons.h"
#include "Rights.h"
#include "SqlServices.h"
#include "TreeTable.h"
#include "UInBill.h"
#include "VoucherRuns.h"

#include <QSqlRecord>

namespace InListData {

namespace {

// The State text that VoidBill lists beside Posted and Void among the states it leaves alone.
const QString kAudited = QStringLiteral("财务审核");

} // namespace

// ---- the list

SqlCondition LocateNameCondition(const QString& name, const QString& column)
{
    return BillSql::LocateNameCondition(name, column);
}

namespace {

// The conditions both lists share: the range, the warehouses the user may
// see, the maker, the warehouse subtree and the number.
SqlCondition sharedWhere(const ListFilter& f)
{
    // The date range, the maker, the warehouse name and the number test the header row, while the
    // visible-warehouse test below works on the lines.
    SqlCondition where = BillSql::DateRange(QStringLiteral("MatIN.FillDate"), f.BeginDate, f.EndDate);
    // An empty VisibleLocatesSql means no limit. Otherwise its text must be able to follow IN
    // directly. The test runs before the grouping, so it also shapes the sums: a bill with Qty 10
    // in a visible warehouse and 5 in a hidden one is listed with Qty 10, and a bill without a
    // visible line does not appear.
    if (!gLogin.VisibleLocatesSql.isEmpty())
        where = where && SqlCondition(QStringLiteral("MatINList.LocateID IN ") + gLogin.VisibleLocatesSql.sql,
                                      gLogin.VisibleLocatesSql.params);
    // The maker is compared as a whole, not as a part of the name, and is ignored when AllMakers
    // is set.
    if (!f.AllMakers)
        where = where && SqlCondition(QStringLiteral("MatIN.TabNM = ?"), {f.MakerName});
    where = where && LocateNameCondition(f.LocateName, QStringLiteral("MatIN.LocateID"));
    return where && BillSql::ContainsLike(QStringLiteral("MatIN.MatIOID"), f.BillId.trimmed());
}

// The inner joins drop a bill that has no lines, and a line whose goods are not in MMF. The left
// joins keep bills whose provider, type or warehouse has no row of its own; their names are then
// NULL. The header repeats for each line, which is why the selects wrap such columns in MAX.
// Conditions from sharedWhere and FindCondition rely on the table names used here.
const QString kListFrom = QStringLiteral(" FROM MatIN JOIN MatINList ON MatINList.MatIOID = MatIN.MatIOID"
                                         " JOIN MMF ON MMF.MatID = MatINList.MatID"
                                         " LEFT JOIN Provider ON Provider.ProviderID = MatIN.ProviderID"
                                         " LEFT JOIN InType ON InType.InTypeID = MatIN.InTypeID"
                                         " LEFT JOIN Locate ON Locate.LocateID = MatIN.LocateID");

} // namespace

// The statement is returned in pieces, so that the caller can work on the condition without
// touching the select list or the grouping. The voucher state is worked out for the given owner,
// so two users can see different marks on the same bill.
ListSqlParts ListParts(const ListFilter& f, const ScopeOwner& owner)
{
    ListSqlParts parts;
    const SqlCondition voucher = VoucherRuns::ListedVoucherState(VoucherMarks, QStringLiteral("MatIN"), owner);
    QString select = QStringLiteral("SELECT MatIN.MatIOID");
    select += BillSql::GroupedColumns(QStringLiteral("MatIN"), {"SourID", "ProviderID", "RedBill", "LocateID",
                                                                "ShipAddress", "FillDate", "PayTotal", "TabNM",
                                                                "Purchaser", "Manager", "AcceptNM", "ConfirmNM",
                                                                "ConfirmDate", "SignNM", "SignDate", "SignDes", "Des",
                                                                "PayDate", "State"});
    // The mark is this user's at this workstation; a written voucher shows "已生成".
    select += QStringLiteral(", ") + voucher.sql +
              QStringLiteral(", MAX(MatIN.PayTypeID) AS PayType, MAX(Provider.Name) AS ProviderNM"
                             ", MAX(InType.Name) AS InTypeNM, MAX(Locate.Name) AS LocateNM"
                             ", MAX(MatINList.Des) AS ListDes, SUM(MatINList.Qty) AS Qty"
                             ", SUM(MatINList.PackQty) AS PackQty, SUM(MatINList.QuoteTotal) AS QuoteTotal"
                             ", ROUND(SUM(MatINList.Total), 2) AS Total") + kListFrom;
    parts.SelectSql = select;
    // Placeholders are bound by position, and those of the voucher column stand in the select
    // list, ahead of the ones in WHERE. They are kept apart so that they can be bound first.
    parts.SelectParams = voucher.params;

    // Distribution and fee bills belong to lists of their own. Written
    // without COALESCE, so that the server can estimate them: a guess of one
    // row turns the joins into nested loops over every line.
    SqlCondition where(QStringLiteral("(MatIN.IsSupply IS NULL OR MatIN.IsSupply = '')"
                                      " AND (MatIN.IsNotSale IS NULL OR MatIN.IsNotSale = '')"));
    where = where && sharedWhere(f);
    // Accessory bills are never listed.
    where = where && SqlCondition(QStringLiteral("(MatIN.ISMat IS NULL OR MatIN.ISMat <> ?)"), {Mark});
    // The WHERE keyword is part of the text, so anything added later has to be joined on with AND.
    // BaseWhere and WhereSql start out equal.
    parts.BaseWhere = SqlCondition(QStringLiteral("WHERE ") + where.sql, where.params);
    parts.WhereSql = parts.BaseWhere;
    parts.TailSql = QStringLiteral("GROUP BY MatIN.MatIOID ORDER BY MatIN.MatIOID");
    return parts;
}

// Differs from ListParts in more than the filter: there is no voucher column and therefore no
// SelectParams, IsNotSale is selected because fee bills are listed here too, and Total is the
// plain sum without rounding to two decimals.
ListSqlParts ReturnListParts(const ListFilter& f, bool redOnly)
{
    ListSqlParts parts;
    QString select = QStringLiteral("SELECT MatIN.MatIOID");
    select += BillSql::GroupedColumns(QStringLiteral("MatIN"), {"ProviderID", "RedBill", "IsNotSale", "LocateID",
                                                                "ShipAddress", "FillDate", "PayTotal", "TabNM",
                                                                "Purchaser", "Manager", "AcceptNM", "ConfirmNM",
                                                                "ConfirmDate", "SignNM", "SignDate", "SignDes", "Des",
                                                                "PayDate", "State"});
    select += QStringLiteral(", MAX(MatIN.PayTypeID) AS PayType, MAX(Provider.Name) AS ProviderNM"
                             ", MAX(InType.Name) AS InTypeNM, MAX(Locate.Name) AS LocateNM"
                             ", SUM(MatINList.Qty) AS Qty, SUM(MatINList.PackQty) AS PackQty"
                             ", SUM(MatINList.QuoteTotal) AS QuoteTotal, SUM(MatINList.Total) AS Total") +
              kListFrom;
    parts.SelectSql = select;
    // Fee and accessory bills stay in; distribution bills do not.
    SqlCondition where(QStringLiteral("(MatIN.IsSupply IS NULL OR MatIN.IsSupply = '')"));
    where = where && sharedWhere(f);
    // Without redOnly both red and ordinary bills are listed; only the exact Mark counts as red.
    if (redOnly)
        where = where && SqlCondition(QStringLiteral("MatIN.RedBill = ?"), {Mark});
    parts.BaseWhere = SqlCondition(QStringLiteral("WHERE ") + where.sql, where.params);
    parts.WhereSql = parts.BaseWhere;
    parts.TailSql = QStringLiteral("GROUP BY MatIN.MatIOID ORDER BY MatIN.MatIOID");
    return parts;
}

// The same price kinds that BatchPrintRows sets on its rows, so the list and the batch print draw
// on one definition.
PriceKinds FieldKinds()
{
    return BillLinePriceKinds();
}

// Returns the text to show when the return list may not post or undo the bill, and nullopt when it
// has no objection. Nothing is changed here. A fee bill is refused in both directions, so that
// test comes before the one that depends on posting.
std::optional<QString> ReturnListPostRefusal(const QString& matIoId, bool posting)
{
    const QString id = matIoId.trimmed();
    // A fee bill is booked by its own posting, never into Stock.
    if (TUInBill::IsFeeBill(id))
        return QStringLiteral("费用单请在费用单中入帐或撤消入帐!");
    // A Supply row that carries this number in Matinid ties the bill to a distribution bill that
    // was signed for. Only undoing is barred; posting such a bill passes this check.
    if (!posting && KeyValueExists(QStringLiteral("Supply"), QStringLiteral("Matinid"), id))
        return QStringLiteral("当前单据为配货单签收生成的，不允许撤消入帐");
    return std::nullopt;
}

QStringList ListedBills(const SqlCondition& listStatement)
{
    return BillSql::ListedBillNumbers(listStatement);
}

// ---- the query dialog

SqlCondition FindCondition(const FindInput& in)
{
    // The result names MatIN, MatINList and MMF, so it fits only a statement that joins all three
    // under these names, as kListFrom does. In the WHERE of a grouped list, a test on a line
    // column such as Locate1 also narrows the sums to the lines that match.
    FindConditionBuilder b;
    b.addContains(QStringLiteral("MatIN.MatIOID"), in.MatIOID);
    // Three cases: 红单 asks for red bills, any other text for bills that are not red, and an empty
    // choice adds no condition. COALESCE is needed in the second case, because NULL <> 'x' is not
    // true in SQL and bills with a NULL RedBill would be lost.
    const QString red = in.RedBill.trimmed();
    if (red == QStringLiteral("红单"))
        b.addCondition(SqlCondition(QStringLiteral("MatIN.RedBill = ?"), {Mark}));
    else if (!red.isEmpty())
        b.addCondition(SqlCondition(QStringLiteral("COALESCE(MatIN.RedBill, '') <> ?"), {Mark}));
    // 未生成 is tested as anything other than Written, NULL included. Mark is looked up among the
    // pick marks instead of in the VoucherState column, so it must be caught before the last
    // branch, which compares the text with that column.
    const QString voucher = in.VoucherState.trimmed();
    if (voucher == QStringLiteral("未生成"))
        b.addCondition(SqlCondition(QStringLiteral("COALESCE(MatIN.VoucherState, '') <> ?"), {VoucherRuns::Written}));
    else if (voucher == Mark)
        // A mark is this user's at this workstation.
        b.addCondition(BillPickMarks::MarkedCondition(VoucherMarks, QStringLiteral("MatIN.MatIOID")));
    else
        b.addEquals(QStringLiteral("MatIN.VoucherState"), voucher);
    b.addEquals(QStringLiteral("MatIN.State"), in.State);
    b.addContains(QStringLiteral("MatIN.SourID"), in.SourID)
        .addContains(QStringLiteral("MatIN.ProviderID"), in.ProviderID)
        .addContains(QStringLiteral("MatIN.InTypeID"), in.InTypeID);
    // The warehouses chosen with "选择多仓库..." hold until the choice changes.
    if (!in.UserId.trimmed().isEmpty() && !LocateScope::Chosen(in.UserId.trimmed()).isEmpty())
        b.addCondition(LocateScope::ScopeCondition(QStringLiteral("MatIN.LocateID"), in.UserId.trimmed()));
    // This is the warehouse of the line, whereas the chosen scope just above tests the warehouse
    // of the header.
    b.addContains(QStringLiteral("MatINList.LocateID"), in.LocateID)
        .addContains(QStringLiteral("MatINList.Locate1"), in.Locate1)
        .addContains(QStringLiteral("MatIN.Purchaser"), in.Purchaser);
    // Typing AB finds the code AB100 and a barcode that begins with AB, but finds the code XAB1
    // only if its mnemonic contains AB. The alternatives are joined into one condition before they
    // are added, so the OR stays within this search field.
    const QString code = in.GoodsCode.trimmed();
    if (!code.isEmpty()) {
        // Code and barcode from their start, the mnemonic anywhere.
        b.addCondition(LikeAnyCondition({QStringLiteral("MMF.Code"), QStringLiteral("MMF.BarCode")}, LikePrefixPattern(code)) ||
                       LikeCondition(QStringLiteral("MMF.PYDM"), LikeContainsPattern(code)));
    }
    b.addContains(QStringLiteral("MMF.Name"), in.GoodsName);
    // A category takes in its sub-categories by the tree, whatever their codes.
    b.addCondition(TreeTable::SubtreeCondition(QStringLiteral("Series"), QStringLiteral("SeriesID"), in.SeriesID.trimmed(),
                                               QStringLiteral("MMF.SeriesID")));
    // Year is searched in MMF.Model2. Model is the line's own value, which BatchPrintRows prints
    // as 颜色, while Model1 here belongs to the goods.
    b.addContains(QStringLiteral("MatINList.Model"), in.Model)
        .addContains(QStringLiteral("MMF.Model2"), in.Year)
        .addContains(QStringLiteral("MMF.Property1"), in.Property1)
        .addContains(QStringLiteral("MMF.Model1"), in.Model1)
        .addContains(QStringLiteral("MatINList.Des"), in.ListDes)
        .addContains(QStringLiteral("MatIN.Des"), in.Des);
    // Selects by goods, not by line: if goods 7 came in once on a line whose Des is 样品 and later
    // on an ordinary line, both lines match. The alias samples keeps the inner MatINList apart
    // from the one being listed.
    if (in.SampleRefill)
        b.addCondition(SqlCondition(QStringLiteral("MatINList.MatID IN (SELECT samples.MatID FROM MatINList samples"
                                                   " WHERE samples.Des = ?)"),
                                    {QStringLiteral("样品")}));
    const QString kCode = in.KCode.trimmed();
    const QString color = in.Color.trimmed();
    // Either field alone is enough; the one left empty adds no test.
    if (!kCode.isEmpty() || !color.isEmpty()) {
        // The lines whose goods are parts of a finished goods of that style and colour.
        SqlCondition finished(QStringLiteral("COALESCE(finished.Parent, '') = ''"));
        if (!kCode.isEmpty()) {
            // The parentheses around the two alternatives matter: && binds tighter than ||, so
            // without them a mnemonic match would also accept Bom rows that have a Parent.
            finished = finished && (LikeAnyCondition({QStringLiteral("fm.Code"), QStringLiteral("fm.BarCode")},
                                                     LikePrefixPattern(kCode)) ||
                                    LikeCondition(QStringLiteral("fm.PYDM"), LikeContainsPattern(kCode)));
        }
        // The colour has to match exactly, unlike the style, which may be given in part.
        if (!color.isEmpty())
            finished = finished && SqlCondition(QStringLiteral("fm.Model = ?"), {color});
        // Read from the inside out: the goods of that style and colour give their Bom rows without
        // a Parent, the KeyID of those rows is the Parent of the parts, and the parts give the
        // MatID looked for. If the finished row has KeyID K1 and two rows with Parent K1 name
        // goods 8 and 9, lines of goods 8 or 9 match. Only direct parts are reached, not parts of
        // parts. The parameters of finished keep the order in which its tests were added.
        b.addCondition(SqlCondition(QStringLiteral("MatINList.MatID IN (SELECT part.MatID FROM Bom part WHERE part.Parent IN"
                                                   " (SELECT finished.KeyID FROM MMF fm, Bom finished"
                                                   " WHERE fm.MatID = finished.MatID AND ") +
                                        finished.sql + QStringLiteral("))"),
                                    finished.params));
    }
    return b.result();
}

// ---- bill actions

std::optional<QString> StoredState(const QString& matIoId)
{
    return BillSave::StoredState(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), matIoId);
}

bool DeleteBill(const QString& matIoId, const QString& caption)
{
    BillListSteps::DeleteSteps steps(QStringLiteral("MatIN"), QStringLiteral("MatIOID"),
                                     QStringLiteral("请选中具体单号进行删除操作"));
    // Posted and void bills each get a message that names the step to undo first.
    steps.refusals = {{BillState::Posted, QStringLiteral("此单已入帐,请先撤消入帐再删除!")},
                      {BillState::Void, QStringLiteral("此单已作废,请先撤消作废再删除!")}};
    steps.retried = true;
    // The tables that hold the bill's lines and sizes under its number, next to the header in
    // MatIN. A new table keyed by the bill number has to be added here as well. The key column is
    // spelled differently in the second table.
    steps.rowTables = {{QStringLiteral("MatINList"), QStringLiteral("MatIOID")},
                       {QStringLiteral("MatINListSize"), QStringLiteral("Matioid")}};
    steps.pickMarks = VoucherMarks;
    return BillListSteps::DeleteBill(steps, matIoId, caption);
}

bool VoidBill(const QString& matIoId)
{
    BillListSteps::VoidSteps steps(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), QStringLiteral("请选中需要作废的单据!"));
    // Three states block voiding, but only Void has a message of its own in refusals; Posted and
    // kAudited share the text in otherRefusal.
    steps.keepStates = {BillState::Posted, kAudited, BillState::Void};
    steps.retried = true;
    // A void bill is never marked for a voucher.
    steps.pickMarks = VoucherMarks;
    steps.refusals = {{BillState::Void, QStringLiteral("此单已经作废!")}};
    steps.otherRefusal = QStringLiteral("已经审核和入帐的单据不能作废!");
    return BillListSteps::VoidBill(steps, matIoId);
}

bool UndoVoid(const QString& matIoId)
{
    return BillListSteps::UndoVoid(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), matIoId,
                                   QStringLiteral("请选中需要撤消作废的单据!"), QStringLiteral("此单没有作废,不能撤消作废!"));
}

// ---- voucher marks

std::optional<QString> ToggleVoucherMark(const QString& matIoId, const ScopeOwner& owner)
{
    return VoucherRuns::ToggleMark(VoucherMarks, QStringLiteral("MatIN"), matIoId, owner);
}

bool MarkListed(const SqlCondition& listStatement, MarkAll how, const ScopeOwner& owner)
{
    return VoucherRuns::MarkListed(VoucherMarks, QStringLiteral("MatIN"), listStatement, how, owner);
}

// Removes the marks of one user at one workstation; marks of other users, or of the same user
// elsewhere, stay. An SqlError is turned into false, so a reload that calls this does not have to
// catch it.
bool ClearVoucherMarks(const ScopeOwner& owner)
{
    // One statement, no unit of its own: every reload pays for it.
    try {
        return ExecuteSQL(QStringLiteral("DELETE FROM BillPick WHERE BillTable = ? AND UsrID = ? AND ComputerName = ?"),
                          {VoucherMarks, owner.UsrID, owner.ComputerName});
    } catch (const SqlError&) {
        return false;
    }
}

bool HasVoucherMarks(const ScopeOwner& owner)
{
    // Asks MatIN for marked bills instead of counting BillPick rows, so a mark whose bill no
    // longer exists does not count.
    const SqlCondition marked = VoucherRuns::MarkedStockIns(VoucherMarks, owner);
    return SQLHasRows(QStringLiteral("SELECT MatIN.MatIOID FROM MatIN WHERE ") + marked.sql, marked.params);
}

// ---- batch post

QStringList PostUnposted(const QList<ListedBill>& bills, PostingPrompt* prompt)
{
    // Collects only the trimmed numbers of bills that PostBill reported as posted; skipped,
    // declined and failed bills are left out.
    QStringList posted;
    // One poster with one prompt serves the whole batch.
    TUInBill poster(prompt);
    for (const ListedBill& b : bills) {
        // The state is the one held in the list row, as it was when the list was read.
        if (b.State.trimmed() != BillState::Unposted)
            continue;
        // The try block sits inside the loop and also covers the fee bill lookup, so an error
        // costs only the bill at hand. With three bills of which the second throws, the first and
        // third can still be posted and returned.
        try {
            // A fee bill is its own window's to post: passed over without a word.
            if (TUInBill::IsFeeBill(b.MatIOID))
                continue;
            if (poster.PostBill(b.MatIOID.trimmed(), true))
                posted << b.MatIOID.trimmed();
        } catch (const SqlError&) {
            // told by the SQL services; the bill stays as it was and the batch goes on
        }
    }
    return posted;
}

// ---- batch print

RptDatasetPtr BatchPrintRows(const QStringList& matIoIds, bool withOrderNumber)
{
    // The quoted aliases become the field names of the dataset, and templates print by them.
    // Changing an alias means changing every template that uses it, BatchTemplate included.
    QString sql = QStringLiteral("SELECT ") + InBillPrints::PrintHeadColumns() + QStringLiteral(
        ", MatIN.Coin AS \"币种\", MatIN.ExchRate AS \"汇率\", MatIN.FillDate AS \"填发日期\","
        " MatIN.PayDate AS \"付款日期\", MatIN.TabNM AS \"制单人\", MatIN.Purchaser AS \"采购员\","
        " MatIN.Manager AS \"经理\", MatIN.Des AS \"备注\", MMF.Code AS \"款号\", MMF.Name AS \"款名\","
        " MatINList.Model AS \"颜色\", MMF.Unit AS \"单位\","
        " (SELECT Series.Name FROM Series WHERE Series.SeriesID = MMF.SeriesID) AS \"货品分类\","
        " MatINList.Qty AS \"数量\"");
    // SOID joins the columns only on request; without it the dataset has no 订单号 field at all.
    if (withOrderNumber)
        sql += QStringLiteral(", MatINList.SOID AS \"订单号\"");
    sql += QStringLiteral(
        ", MatINList.Model3 AS \"配码\","
        " MatINList.PackQty AS \"箱数\", MatINList.PackModel AS \"配码数\", MatINList.Price AS \"单价\","
        " MatINList.Discount AS \"折率\", MatINList.Total AS \"金额\"");
    sql += TPostingBill::SizeColumns(QStringLiteral("MatINList.Size%1 AS \"Size%1\""));
    // Some columns are selected under two names: Model1 also as 供应商款号, and Model3 also as 配码
    // further up. Templates can use either name.
    sql += QStringLiteral(
        ", MatINList.QuotePrice AS \"吊牌价\", MatINList.QuoteTotal AS \"吊牌金额\","
        " MatINList.Model1 AS \"供应商款号\", MatINList.Model1 AS \"Model1\", MatINList.Model2 AS \"Model2\","
        " MatINList.Model3 AS \"Model3\", MMF.BarCode AS \"条码\", MatINList.Des AS \"明细摘要\","
        " MatINList.Brand AS \"Brand\", MMF.EnglishName AS \"EnglishName\", MMF.PYDM AS \"Pydm\","
        " MMF.Property1 AS \"Property1\", MMF.Property2 AS \"Property2\", MMF.Property3 AS \"Property3\","
        " MatINList.FaceMat AS \"面料\", MatINList.InsideMat AS \"内里\", MatINList.FooterMat AS \"大底\","
        " MMF.LocateID AS \"明细仓库编号\", MatINList.Locate1 AS \"库位\""
        " FROM MatIN JOIN MatINList ON MatINList.MatIOID = MatIN.MatIOID JOIN MMF ON MMF.MatID = MatINList.MatID"
        " JOIN Provider ON Provider.ProviderID = MatIN.ProviderID"
        " WHERE MatIN.MatIOID = ? ORDER BY MatINList.ID");
    auto rows = std::make_shared<RptTableDataset>();
    rows->setPriceKinds(BillLinePriceKinds());
    // One statement, run bill by bill in the list's order.
    SqlStatement bill(sql);
    // The field names are taken from the first result, which has them even if that bill has no
    // lines. Later runs use the same statement and so have the same columns. With an empty list of
    // numbers no fields are set and the dataset comes back without rows.
    bool named = false;
    for (const QString& id : matIoIds) {
        bill.exec({id.trimmed()});
        QSqlQuery& q = bill.query();
        const int n = q.record().count();
        if (!named) {
            QStringList fields;
            for (int i = 0; i < n; ++i)
                fields << q.record().fieldName(i);
            rows->setFields(fields);
            named = true;
        }
        // Rows are appended bill after bill, by line ID within each, so the lines of one bill stay
        // together in the order the numbers were given.
        while (q.next()) {
            QVariantList row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row << q.value(i);
            rows->appendRow(row);
        }
        // Releases the finished result before the same prepared statement is executed for the next
        // number.
        q.finish();
    }
    return rows;
}

// The names in brackets are column aliases of BatchPrintRows, for example 款号 for MMF.Code and 颜色
// for MatINList.Model, so the two functions have to be changed together.
RptTemplate BatchTemplate()
{
    return BillBatchTemplate(QStringLiteral("入库单明细"), QStringLiteral("[单号]"),
                             QStringLiteral("单号:[单号]  供应商:[供应商名称]  日期:[填发日期]  制单人:[制单人]"),
                             {{30, QStringLiteral("[款号]")},
                              {50, QStringLiteral("[款名]")},
                              {30, QStringLiteral("[颜色]")},
                              {25, QStringLiteral("[数量]")},
                              {25, QStringLiteral("[单价]")},
                              {30, QStringLiteral("[金额]")}});
}

// ---- delivered rows

QList<DeliveredRow> DeliveredRows()
{
    // The names are the column aliases of the ListParts select, such as ProviderNM and LocateNM,
    // paired with their captions.
    const QList<FormStyle::DeliveredColumn> columns{
        {"MatIOID", "入库单号", false, false, 110}, {"FillDate", "日期", false, false, 80},
        {"ProviderNM", "供应商", false, false, 120}, {"LocateNM", "仓库", false, false, 80},
        {"Qty", "数量", true, true, 60},            {"Total", "金额", true, true, 80},
        {"State", "状态", false, false, 60},         {"VoucherState", "凭证状况", false, false, 60}};
    const QStringList buttons{QStringLiteral("确认入帐"), QStringLiteral("撤消入帐"), QStringLiteral("批量入帐"),
                              QStringLiteral("作废"),     QStringLiteral("会计凭证生成"), QStringLiteral("不控制制单人查询"),
                              QStringLiteral("设置")};
    // The return list tests the same names, but has no voucher run.
    QStringList returnButtons = buttons;
    returnButtons.removeAll(QStringLiteral("会计凭证生成"));
    // Three rows: the list layout, the buttons under InBill, and the shorter set under
    // ReturnFunction. The removal above works on a copy, so InBill keeps its voucher button.
    return {FormStyle::Delivered(LayoutId, FormStyle::Fields(columns)), DeliveredButtons(QStringLiteral("InBill"), buttons, QStringLiteral("list")),
            DeliveredButtons(ReturnFunction, returnButtons, QStringLiteral("list"))};
}

} // namespace InListData
