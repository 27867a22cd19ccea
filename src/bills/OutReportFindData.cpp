/*
 * Turns the inputs of the two stock-out query dialogs into one SqlCondition each.
 * OutReportCondition and SaleDayCondition go through the inputs and hand the conditions of the
 * filled ones to a FindConditionBuilder, whose result they return. The small helpers hold what
 * both share: the stored warehouse choice, a subtree of codes and the goods kind. Values are kept
 * beside the SQL text as parameters, so every placeholder added must bring its value in the same
 * order. The conditions name tables directly, so the query that takes them must have those tables
 * under the same names.
 */
#include "OutReportFindData.h"

#include "FindConditionBuilder.h"
#include "LocateScope.h"
#include "SqlServices.h"
#include "TreeTable.h"
#include "VoucherRuns.h"

#include <QDateTime>

namespace OutReportFindData {

namespace {

// The text that flag columns hold when set; both MatOut.RedBill and MMF.IsMatAdd are compared with
// it.
const QString kMark = QStringLiteral("√");
const QString kOwnShop = QStringLiteral("自营店");

// Date boxes hold whole days while the bound value is a date and time, so a day is bound as its
// first moment, 00:00.
QVariant midnight(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

// The warehouses chosen with "选择多仓库..." hold until the choice changes.
void addLocateScope(FindConditionBuilder& b, const FindInput& in)
{
    const QString user = in.UserId.trimmed();
    // A user without a stored choice, or no user at all, adds no condition, so warehouses are then
    // not narrowed here.
    if (!user.isEmpty() && !LocateScope::Chosen(user).isEmpty())
        b.addCondition(LocateScope::ScopeCondition(QStringLiteral("MatOut.LocateID"), user));
}

// A code and everything below it in its tree, whatever the codes below are.
void addSubtree(FindConditionBuilder& b, const char* table, const char* key, const QString& code, const char* column)
{
    b.addCondition(TreeTable::SubtreeCondition(QString::fromLatin1(table), QString::fromLatin1(key), code.trimmed(),
                                               QString::fromLatin1(column)));
}

// Rows of a table whose column lies in a subtree, as "outer IN (SELECT ...)".
// The whole tree ("1") narrows nothing.
void addSubtreeSelect(FindConditionBuilder& b, const QString& outer, const QString& select, const char* tree,
                      const char* key, const QString& code, const char* column)
{
    // The tree condition's text goes inside the subselect and its parameters are passed on
    // unchanged, as the outer text brings no placeholder of its own. select must therefore contain
    // none either, or the values would shift.
    const SqlCondition sub = TreeTable::SubtreeCondition(QString::fromLatin1(tree), QString::fromLatin1(key),
                                                         code.trimmed(), QString::fromLatin1(column));
    // An empty subtree condition has to be dropped here: wrapped, it would leave a WHERE with
    // nothing behind it.
    if (!sub.isEmpty())
        b.addCondition(SqlCondition(outer + QStringLiteral(" IN (") + select + QStringLiteral(" WHERE ") + sub.sql +
                                        QStringLiteral(")"),
                                    sub.params));
}

void addGoodsKind(FindConditionBuilder& b, const QString& kind)
{
    const QString k = kind.trimmed();
    // A kind other than these two, the empty one included, adds nothing. A NULL mark counts as
    // empty and so as "产品"; a mark holding some other text belongs to neither kind.
    if (k == QStringLiteral("产品"))
        b.addCondition(SqlCondition(QStringLiteral("COALESCE(MMF.IsMatAdd, '') = ''")));
    else if (k == QStringLiteral("物料"))
        b.addCondition(SqlCondition(QStringLiteral("COALESCE(MMF.IsMatAdd, '') = ?"), {kMark}));
}

} // namespace

// The condition for the full dialog. Choice boxes are compared with their known texts and the rest
// become contains, equals or subtree conditions. Conditions on MMF and MatOutList look at single
// lines, so the query needs the bill's header, line and goods rows joined.
SqlCondition OutReportCondition(const FindInput& in)
{
    FindConditionBuilder b;
    b.addContains(QStringLiteral("MatOut.MatIOID"), in.MatIOID);
    // Any filled text but "红单" selects the bills without the mark. COALESCE keeps those whose
    // RedBill is NULL: NULL <> '√' is not true in SQL, and they would drop out.
    const QString red = in.RedBill.trimmed();
    if (red == QStringLiteral("红单"))
        b.addCondition(SqlCondition(QStringLiteral("COALESCE(MatOut.RedBill, '') = ?"), {kMark}));
    else if (!red.isEmpty())
        b.addCondition(SqlCondition(QStringLiteral("COALESCE(MatOut.RedBill, '') <> ?"), {kMark}));
    b.addEquals(QStringLiteral("MatOut.State"), in.State);
    const QString voucher = in.VoucherState.trimmed();
    // "未生成" is not looked up as a stored state: it takes every bill whose state differs from
    // VoucherRuns::Written, with NULL counted as different. Other texts are compared as they
    // stand.
    if (voucher == QStringLiteral("未生成"))
        b.addCondition(SqlCondition(QStringLiteral("COALESCE(MatOut.VoucherState, '') <> ?"), {VoucherRuns::Written}));
    else
        b.addEquals(QStringLiteral("MatOut.VoucherState"), voucher);
    b.addContains(QStringLiteral("MatOut.SourID"), in.SourID).addContains(QStringLiteral("MatOut.CustomerID"), in.CustomerID);
    // The customer's warehouse is held in MatOut.NextLocateID; MatOut.LocateID, filtered further
    // down, is the bill's own.
    addSubtree(b, "Locate", "LocateID", in.CustomerLocateID, "MatOut.NextLocateID");
    b.addContains(QStringLiteral("MatOut.OutTypeID"), in.OutTypeID);
    addLocateScope(b, in);
    b.addContains(QStringLiteral("MatOut.LocateID"), in.LocateID).addContains(QStringLiteral("MatOutList.Locate1"), in.Locate1);
    // Bills made by the users of a department and its sub-departments.
    addSubtreeSelect(b, QStringLiteral("MatOut.TabNM"), QStringLiteral("SELECT TRIM(Usr.UsrNM) FROM Usr"), "Dept",
                     "DeptID", in.DeptID, "Usr.DeptID");
    const QString shopType = in.LocateType.trimmed();
    if (!shopType.isEmpty()) {
        // A warehouse without a type is an own shop.
        const QString op = shopType == kOwnShop ? QStringLiteral("=") : QStringLiteral("<>");
        b.addCondition(SqlCondition(QStringLiteral("MatOut.LocateID IN (SELECT Locate.LocateID FROM Locate"
                                                   " WHERE COALESCE(Locate.LocateType, ?) %1 ?)")
                                        .arg(op),
                                    {kOwnShop, kOwnShop}));
    }
    b.addContains(QStringLiteral("MatOut.Saler"), in.Saler)
        .addContains(QStringLiteral("MatOut.TabNM"), in.TabNM)
        .addContains(QStringLiteral("MatOut.Manager"), in.Manager)
        .addContains(QStringLiteral("MatOut.AcceptNM"), in.AcceptNM);
    // With "A1" typed, goods match when their code starts with A1, their mnemonic has A1 somewhere
    // or their barcode is exactly A1. The three are joined into one condition by OR before they
    // are added.
    const QString code = in.GoodsCode.trimmed();
    if (!code.isEmpty()) {
        // The code from its start, the mnemonic anywhere, the barcode whole.
        b.addCondition(LikeCondition(QStringLiteral("MMF.Code"), LikePrefixPattern(code)) ||
                       LikeCondition(QStringLiteral("MMF.PYDM"), LikeContainsPattern(code)) ||
                       SqlCondition(QStringLiteral("MMF.BarCode = ?"), {code}));
    }
    b.addContains(QStringLiteral("MMF.Name"), in.GoodsName);
    addSubtree(b, "Series", "SeriesID", in.SeriesID, "MMF.SeriesID");
    addGoodsKind(b, in.GoodsKind);
    const QString valueAdd = in.ValueAdd.trimmed();
    // NULL counts as 0, so bills with no tax stored are found with those that hold a zero. Any
    // filled text but "增值税" asks for them.
    if (valueAdd == QStringLiteral("增值税"))
        b.addCondition(SqlCondition(QStringLiteral("COALESCE(MatOut.ValueAdd, 0) > 0")));
    else if (!valueAdd.isEmpty())
        b.addCondition(SqlCondition(QStringLiteral("COALESCE(MatOut.ValueAdd, 0) = 0")));
    b.addContains(QStringLiteral("MatOutList.Model"), in.Model);
    // The bill holds no city itself, so it is found through its customer: the customers of the
    // city and of those below it are selected first.
    addSubtreeSelect(b, QStringLiteral("MatOut.CustomerID"), QStringLiteral("SELECT Customer.CustomerID FROM Customer"),
                     "City", "CityID", in.CityID, "Customer.CityID");
    // The year box filters MMF.Model2. ListDes is the line's remark and Des the header's.
    b.addContains(QStringLiteral("MMF.Model2"), in.Year)
        .addContains(QStringLiteral("MMF.Property1"), in.Property1)
        .addContains(QStringLiteral("MMF.Model1"), in.Model1)
        .addContains(QStringLiteral("MatOutList.Des"), in.ListDes)
        .addContains(QStringLiteral("MatOut.Des"), in.Des);
    // Needs both the tick and a valid date. For a bill of 3 May, a receipt line of 5 May hides it
    // and one of 1 May does not. A bill with a NULL PayDate fails the comparison and is left out.
    if (in.Overdue && in.PayDate.isValid()) {
        // NOT EXISTS: a receipt line without a bill number must not hide every bill.
        b.addCondition(SqlCondition(QStringLiteral("NOT EXISTS (SELECT 1 FROM ReceiveList"
                                                   " WHERE ReceiveList.MatIOID = MatOut.MatIOID"
                                                   " AND ReceiveList.FillDate >= MatOut.FillDate)"
                                                   " AND MatOut.PayDate <= ?"),
                                    {midnight(in.PayDate)}));
    }
    // NULL prices count as 0, so a line with neither price stored is not taken as different.
    if (in.PriceDiffers)
        b.addCondition(
            SqlCondition(QStringLiteral("COALESCE(MatOutList.Price, 0) <> COALESCE(MatOutList.RetailPrice, 0)")));
    // One missing or invalid date switches the whole range off; a single bound is not applied.
    if (in.ReceiveRange && in.DateFrom.isValid() && in.DateTo.isValid())
        b.addCondition(SqlCondition(QStringLiteral("MatOut.ReceiveDate BETWEEN ? AND ?"),
                                    {midnight(in.DateFrom), midnight(in.DateTo)}));
    const QString receipt = in.Receipt.trimmed();
    // A receipt date before 2000 stands for none.
    const QVariant cutOff = midnight(QDate(2000, 1, 1));
    // Bills never received have either NULL or an early date, so both are tested. The other branch
    // needs no NULL test, as NULL > ? is not true.
    if (receipt == QStringLiteral("未验收"))
        b.addCondition(SqlCondition(QStringLiteral("MatOut.ReceiveDate IS NULL OR MatOut.ReceiveDate < ?"), {cutOff}));
    else if (!receipt.isEmpty())
        b.addCondition(SqlCondition(QStringLiteral("MatOut.ReceiveDate > ?"), {cutOff}));
    b.addContains(QStringLiteral("MatOut.OutID"), in.OutID);
    return b.result();
}

// The condition for the daily sales dialog. It shares the warehouse, series and goods kind helpers
// with OutReportCondition but tests the red-bill mark without COALESCE and searches the goods code
// as plain text. Inputs it does not read, such as DeptID or Receipt, have no effect here.
SqlCondition SaleDayCondition(const FindInput& in)
{
    FindConditionBuilder b;
    b.addContains(QStringLiteral("MatOut.MatIOID"), in.MatIOID);
    const QString red = in.RedBill.trimmed();
    if (red == QStringLiteral("红单"))
        b.addCondition(SqlCondition(QStringLiteral("MatOut.RedBill = ?"), {kMark}));
    else if (!red.isEmpty())
        b.addCondition(SqlCondition(QStringLiteral("MatOut.RedBill <> ?"), {kMark}));
    b.addEquals(QStringLiteral("MatOut.State"), in.State)
        .addContains(QStringLiteral("MatOut.CustomerID"), in.CustomerID)
        .addContains(QStringLiteral("MatOut.OutTypeID"), in.OutTypeID);
    addLocateScope(b, in);
    b.addContains(QStringLiteral("MatOut.LocateID"), in.LocateID)
        .addContains(QStringLiteral("MatOut.Saler"), in.Saler)
        .addContains(QStringLiteral("MMF.Designer"), in.Designer)
        .addContains(QStringLiteral("MMF.Code"), in.GoodsCode)
        .addContains(QStringLiteral("MMF.Name"), in.GoodsName);
    addSubtree(b, "Series", "SeriesID", in.SeriesID, "MMF.SeriesID");
    addGoodsKind(b, in.GoodsKind);
    b.addContains(QStringLiteral("MMF.Model"), in.Model).addContains(QStringLiteral("MMF.Model1"), in.Model1);
    return b.result();
}

} // namespace OutReportFindData
