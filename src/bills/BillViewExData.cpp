/*
 * Lists source bills line by line for a picker that takes single lines, and packs the ticked lines
 * into the texts handed on. The kind word is first folded into a table family; each family
 * supplies its SELECT, joins and sort fields, to which the shared code adds filters and order. The
 * red words use the family of their plain ones and differ in the quantity test. Grid column 0 is
 * the selection column, so captions, sort fields and selected columns line up from column 1, with
 * key fields behind the shown ones.
 */
#include "BillViewExData.h"

#include "BillStates.h"
#include "SqlServices.h"

namespace {

// None stands for a word without a family; statement, captions and field names all come out empty
// for it.
enum class Family { None, PO, SO, Out };

QString kindOf(const QString& kind)
{
    return kind.trimmed().toUpper();
}

// Only PO and SO have a red word. "OUTRED" is not among them and gives None.
Family familyOf(const QString& kind)
{
    const QString k = kindOf(kind);
    if (k == QLatin1String("PO") || k == QLatin1String("PORED"))
        return Family::PO;
    if (k == QLatin1String("SO") || k == QLatin1String("SORED"))
        return Family::SO;
    if (k == QLatin1String("OUT"))
        return Family::Out;
    return Family::None;
}

// This looks at the ending alone, so it means something only once the family is known to be PO or
// SO.
bool isRed(const QString& kind)
{
    return kindOf(kind).endsWith(QLatin1String("RED"));
}

// The families fill this by position. Swapping two text members would still compile and put, say,
// the default order where the date field belongs.
struct KindSql {
    QString select;
    SqlCondition where;
    QString dateField;
    QStringList sortFields;   // by grid column 1, 2, ...
    QString defaultOrder;
};

KindSql kindSql(const QString& kind)
{
    const QString approved = BillState::Audited;
    switch (familyOf(kind)) {
    case Family::PO:
        // The plain kind takes lines with Qty above DgQty, the red one lines with DgQty above 0. A
        // line with Qty 10 and DgQty 4 is in both lists, 10 and 10 only in the red one, and a null
        // DgQty only in the plain one.
        return {QStringLiteral("SELECT PO.POID, Provider.Name AS ProviderNM, PO.FillDate, MMF.Code, MMF.Name,"
                               " POList.Model, POList.SOID, POList.MatID, Provider.ProviderID, POList.ID"
                               " FROM PO, POList, Provider, MMF"),
                SqlCondition(QStringLiteral("PO.POID = POList.POID AND PO.ProviderID = Provider.ProviderID"
                                            " AND POList.MatID = MMF.MatID AND ") +
                                 (isRed(kind) ? QStringLiteral("COALESCE(POList.DgQty, 0) > 0")
                                              : QStringLiteral("COALESCE(POList.Qty, 0) > COALESCE(POList.DgQty, 0)")) +
                                 QStringLiteral(" AND PO.State = ?"),
                             {approved}),
                QStringLiteral("PO.FillDate"),
                {QStringLiteral("PO.POID"), QStringLiteral("Provider.Name"), QStringLiteral("PO.FillDate"),
                 QStringLiteral("MMF.Code"), QStringLiteral("MMF.Name"), QStringLiteral("POList.Model"),
                 QStringLiteral("POList.SOID")},
                QStringLiteral("Provider.ProviderID, PO.POID")};
    case Family::SO:
        // The order type is shown as column 4, so the goods code is column 5 here against column 4
        // in the other families. sortFields below follows the same order.
        return {QStringLiteral("SELECT SO.SOID, Customer.Name AS CustomerNM, SO.FillDate, SO.SOType, MMF.Code, MMF.Name,"
                               " SOList.Model, SO.CustNo, SOList.MatID, Customer.CustomerID, SOList.ID"
                               " FROM SO, SOList, Customer, MMF"),
                SqlCondition(QStringLiteral("SO.SOID = SOList.SOID AND SO.CustomerID = Customer.CustomerID"
                                            " AND SOList.MatID = MMF.MatID AND ") +
                                 (isRed(kind) ? QStringLiteral("COALESCE(SOList.DgQty, 0) > 0")
                                              : QStringLiteral("COALESCE(SOList.Qty, 0) > COALESCE(SOList.DgQty, 0)")) +
                                 QStringLiteral(" AND SO.State = ?"),
                             {approved}),
                QStringLiteral("SO.FillDate"),
                {QStringLiteral("SO.SOID"), QStringLiteral("Customer.Name"), QStringLiteral("SO.FillDate"),
                 QStringLiteral("SO.SOType"), QStringLiteral("MMF.Code"), QStringLiteral("MMF.Name"),
                 QStringLiteral("SOList.Model"), QStringLiteral("SO.CustNo")},
                QStringLiteral("Customer.CustomerID, SO.SOID")};
    // No quantity is compared for this family. COALESCE lets bills with a null mark through, since
    // NULL <> '√' is not true in SQL and would drop them. The five parameters follow the text: two
    // number patterns, the state, then the two marks.
    case Family::Out:
        // Opening-stock and invoice numbers, red, cashier and unposted bills are no source.
        return {QStringLiteral("SELECT MatOut.MatIOID, Customer.Name AS CustomerNM, MatOut.FillDate, MMF.Code, MMF.Name,"
                               " MatOutList.Model, Customer.CustomerID, MatOutList.MatID, MatOutList.ID"
                               " FROM MatOut, MatOutList, MMF, Customer"),
                SqlCondition(QStringLiteral("MatOut.MatIOID = MatOutList.MatIOID AND MatOutList.MatID = MMF.MatID"
                                            " AND MatOut.CustomerID = Customer.CustomerID AND ") +
                                 LikeSql(QStringLiteral("MatOut.MatIOID"), true) + QStringLiteral(" AND ") +
                                 LikeSql(QStringLiteral("MatOut.MatIOID"), true) +
                                 QStringLiteral(" AND MatOut.State = ? AND COALESCE(MatOut.RedBill, '') <> ?"
                                                " AND COALESCE(MatOut.IsPos, '') <> ?"),
                             {LikePrefixPattern(QStringLiteral("初始化")), LikePrefixPattern(QStringLiteral("发票")),
                              BillState::Posted, QStringLiteral("√"), QStringLiteral("√")}),
                QStringLiteral("MatOut.FillDate"),
                {QStringLiteral("MatOut.MatIOID"), QStringLiteral("Customer.Name"), QStringLiteral("MatOut.FillDate"),
                 QStringLiteral("MMF.Code"), QStringLiteral("MMF.Name"), QStringLiteral("MatOutList.Model")},
                QStringLiteral("Customer.CustomerID, MatOut.MatIOID, MatOut.FillDate")};
    case Family::None:
        break;
    }
    return {};
}

// The bill-number list: every piece before a ";" and the piece after the last
// one, joined by "or".
SqlCondition billIdsCondition(Family f, const QString& text)
{
    if (text.trimmed().isEmpty())
        return {};
    // For PO, "A1;A2" asks for exactly A1 or anything starting with A2, while "A1;A2;" asks for
    // exactly those two. Pieces are not trimmed, so a space after the ";" counts as part of the
    // number.
    const QStringList pieces = text.split(QLatin1Char(';'));
    const QString field = f == Family::PO   ? QStringLiteral("POList.POID")
                          : f == Family::SO ? QStringLiteral("SOList.SOID")
                                            : QStringLiteral("MatOut.MatIOID");
    QStringList terms;
    QVariantList params;
    for (int i = 0; i < pieces.size(); ++i) {
        const QString& piece = pieces[i];
        const bool last = i == pieces.size() - 1;
        // Text ending in ";" leaves an empty last piece, and its prefix pattern would match every
        // bill. The false term adds nothing to the OR.
        if (last && piece.isEmpty()) {
            terms << QStringLiteral("1<>1");
        } else if (f == Family::SO) {
            // For sales orders each piece, finished or not, is a prefix of either the order number
            // or CustNo. That makes two question marks, so the pattern is bound twice.
            terms << LikeSql(field) << LikeSql(QStringLiteral("SO.CustNo"));
            params << LikePrefixPattern(piece) << LikePrefixPattern(piece);
        } else if (last) {
            terms << LikeSql(field);
            params << LikePrefixPattern(piece);
        } else {
            // A piece closed by ";" counts as a complete number and is compared exactly.
            terms << field + QStringLiteral(" = ?");
            params << piece;
        }
    }
    // The brackets hold the alternatives together: without them an OR beside the ANDed joins would
    // admit rows that skip the join conditions.
    return SqlCondition(QStringLiteral("(") + terms.join(QStringLiteral(" OR ")) + QStringLiteral(")"), params);
}

} // namespace

QStringList BillViewExCaptions(const QString& kind)
{
    // The first caption belongs to the selection column, which the statement does not select, so
    // caption n names selected field n - 1 counted from 0.
    switch (familyOf(kind)) {
    case Family::PO:
        return {QStringLiteral("选择"), QStringLiteral("采购订单"), QStringLiteral("供应商"), QStringLiteral("开单日期"),
                QStringLiteral("货号"), QStringLiteral("品名"), QStringLiteral("规格"), QStringLiteral("销售订单")};
    case Family::SO:
        return {QStringLiteral("选择"), QStringLiteral("订单号"), QStringLiteral("客户"), QStringLiteral("开单日期"),
                QStringLiteral("销售类型"), QStringLiteral("货号"), QStringLiteral("品名"), QStringLiteral("规格"),
                QStringLiteral("客户单号")};
    case Family::Out:
        return {QStringLiteral("选择"), QStringLiteral("单据编号"), QStringLiteral("客户"), QStringLiteral("开单日期"),
                QStringLiteral("货号"), QStringLiteral("品名"), QStringLiteral("规格")};
    case Family::None:
        break;
    }
    return {};
}

SqlCondition BillViewExSql(const QString& kind, const BillViewExFilter& filter, const BillViewExSort& sort)
{
    const Family f = familyOf(kind);
    if (f == Family::None)
        return {};
    const KindSql k = kindSql(kind);
    SqlCondition where = k.where && BillSql::DateRange(k.dateField, filter.BeginDate, filter.EndDate);
    // The Out family takes neither of these two filters and ignores them when filled. For PO the
    // first one searches the sales order noted on the purchase line, for SO the order's own
    // number; "12" finds it anywhere in the number.
    if (f != Family::Out) {
        const QString lines = f == Family::PO ? QStringLiteral("POList") : QStringLiteral("SOList");
        where = where && BillSql::ContainsLike(lines + QStringLiteral(".SOID"), filter.SOID) &&
                BillSql::PrefixLike(QStringLiteral("MMF.Code"), filter.Code);
    }
    where = where && billIdsCondition(f, filter.BillIds);
    const QString partner = f == Family::PO ? QStringLiteral("Provider") : QStringLiteral("Customer");
    where = where && BillSql::PartnerLike(partner + (f == Family::PO ? QStringLiteral(".ProviderID")
                                                                     : QStringLiteral(".CustomerID")),
                                          partner + QStringLiteral(".Name"), filter.Partner);
    // Column 3 takes sortFields[2], the bill date. Column 0, a negative one or one past the list
    // falls back to the default order. ORDER BY fields cannot be bound, so the sort only picks
    // from these fixed texts.
    QString order = sort.Column >= 1 && sort.Column <= k.sortFields.size() ? k.sortFields[sort.Column - 1]
                                                                              : k.defaultOrder;
    // DESC applies to the last field only. With column 0 and direction 0 the PO list runs by
    // provider ascending and by number descending within each provider.
    if (sort.Column >= 0 && sort.Direction == 0)
        order += QStringLiteral(" DESC");
    return SqlCondition(k.select + QStringLiteral(" WHERE ") + where.sql + QStringLiteral(" ORDER BY ") + order,
                        where.params);
}

BillSql::TextRows LoadBillViewExLines(const QString& kind, const BillViewExFilter& filter, const BillViewExSort& sort)
{
    const SqlCondition s = BillViewExSql(kind, filter, sort);
    if (s.isEmpty())
        return {};
    // All fields are loaded, not just the shown ones, because the bill and line keys are needed
    // once lines are ticked.
    return BillSql::LoadTextRows(s);
}

// These names must equal the column names of the family's SELECT, or the key cannot be found among
// the loaded fields.
QString BillViewExBillField(const QString& kind)
{
    switch (familyOf(kind)) {
    case Family::PO: return QStringLiteral("POID");
    case Family::SO: return QStringLiteral("SOID");
    case Family::Out: return QStringLiteral("MatIOID");
    case Family::None: break;
    }
    return {};
}

QString BillViewExLineField(const QString& kind)
{
    // Each family selects its line table's ID as the last column.
    return familyOf(kind) == Family::None ? QString() : QStringLiteral("ID");
}

// Unlike the single picker, this one names a table for the Out family as well.
QString BillViewExMarkTable(const QString& kind)
{
    switch (familyOf(kind)) {
    case Family::PO: return QStringLiteral("PO");
    case Family::SO: return QStringLiteral("SO");
    case Family::Out: return QStringLiteral("MatOut");
    case Family::None: break;
    }
    return {};
}

// Drops the red ending. Any other word goes back exactly as passed, neither trimmed nor
// upper-cased.
QString BillViewExSingleKind(const QString& kind)
{
    const QString k = kindOf(kind);
    if (k == QLatin1String("SORED"))
        return QStringLiteral("SO");
    if (k == QLatin1String("PORED"))
        return QStringLiteral("PO");
    return kind;
}

BillLinePick CollectBillLinePick(const QList<TickedLine>& ticked)
{
    BillLinePick pick;
    // Value starts empty, so without this flag a first line with a blank bill number would look
    // like a repeat and write no entry.
    bool first = true;
    for (const TickedLine& t : ticked) {
        const QString bill = t.BillId.trimmed();
        if (first || bill != pick.Value) {
            pick.BillIds += bill + QLatin1Char(';');
            if (!pick.Bills.contains(bill))
                pick.Bills << bill;
        }
        first = false;
        pick.Lines += t.LineId.trimmed() + QLatin1Char(';');
        // Serves as the previous number for the next round and ends as the bill of the last ticked
        // line.
        pick.Value = bill;
    }
    return pick;
}
