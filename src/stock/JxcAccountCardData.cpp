/*
 * Builds the stock card of one workstation in the shared table JXCAccountCard and reads it back
 * for the list and the print. RunStatements gives the ordered work: delete the owner's old rows,
 * write the opening row, write the bill rows of the ten kinds, then fill in the running balance.
 * Run executes that in one transaction. The opening and the bill rows are built from the same
 * Piece descriptions through piecesRows, so a movement before the begin date and one after it are
 * selected by the same rules. cardOrder is shared by the balance and the list; if the two
 * differed, the balances would no longer read down the card.
 */
#include "JxcAccountCardData.h"

#include "AccountingPeriod.h"
#include "BillSql.h"
#include "BillStates.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "FormStyle.h"
#include "MsgBox.h"
#include "PostingBill.h"
#include "ReportTables.h"
#include "SqlServices.h"

namespace JxcAccountCardData {

namespace {

// The tick is compared with IsNotSale, IsPos and IsSupply; the double tick is a separate IsSupply
// value, so a test for one does not match the other.
const QString kTick = QStringLiteral("√");
const QString kSupplied = QStringLiteral("√√");
// Start of the movements for SourceStart. It belongs with month 199912 in OpeningOf: change one
// without the other and days are counted twice or left out.
const QDate kFirstDay(2000, 1, 1);

const Dialect& dialect()
{
    return RequireSession().dialect();
}

int sizeWidth()
{
    return TPostingBill::SizeWidth();
}

// ", p(1), ..., p(N)" for the size columns in use.
QString sizes(const QString& pattern)
{
    return TPostingBill::SizeColumns(pattern);
}

// The workstation's rows.
SqlCondition ownRows(const ScopeOwner& owner)
{
    // The values stand in the order of the placeholders, user first; callers put them at the place
    // in their own parameters where this text lands.
    return {QStringLiteral("UsrID = ? AND ComputerName = ?"), {owner.UsrID, owner.ComputerName}};
}

// The opening row first, then by date and order of writing; the date texts
// alone would leave the opening's place to the collation.
QString cardOrder()
{
    // Bills of one day are separated by ID, which follows the order of the inserts in
    // RunStatements. ID is also unique, so no two rows tie in the running sum.
    return QStringLiteral("CASE WHEN BillType = '期初结余' THEN 0 ELSE 1 END, FillDate, ID");
}

// The conditions every piece shares: the goods pattern on MMF and the
// warehouse (with its subtree) on locateColumn.
struct Scope {
    QString code;
    QString locateName;

    // Goes together with where(): both test the same code, and the condition on MMF.Code is valid
    // only with this join. With an empty code neither is written, so lines are not matched against
    // MMF at all.
    QString goodsJoin(const QString& lineAlias) const
    {
        return code.isEmpty() ? QString()
                              : QStringLiteral(" JOIN MMF ON MMF.MatID = %1.MatID").arg(lineAlias);
    }
    SqlCondition where(const QString& locateColumn) const
    {
        SqlCondition c;
        if (!code.isEmpty())
            c = c && LikeCondition(QStringLiteral("MMF.Code"), LikeContainsPattern(code));
        return c && BillSql::LocateNameCondition(locateName, locateColumn);
    }
};

// Gives the text alone; the caller has to append the condition's parameters itself, at the
// matching place.
QString andOf(const SqlCondition& c)
{
    return c.isEmpty() ? QString() : QStringLiteral(" AND ") + c.sql;
}

// One movement source of the card: its bills and lines, the rows it counts,
// the date and warehouse columns, the quantity and size expressions.
struct Piece {
    QString from;      // "Header h JOIN Lines l ON ..."
    QString key;       // the bill number column of h
    QString counted;   // with ? for its values
    SqlParams countedParams;
    QString date;      // h.<column>
    QString locate;    // h.<column>
    QString qty;       // per line
    QString size;      // per line, %1 the size number
    QString lineCondition; // per line, empty when every line counts
};

// The base for bills with a State: only posted ones count. locate stays empty and must be set by
// the caller, since piecesRows hands it to the warehouse condition. size keeps its %1 for the size
// number filled in later.
Piece linePiece(const char* header, const char* lines, const char* key)
{
    Piece p;
    p.from = QStringLiteral("%1 h JOIN %2 l ON l.%3 = h.%3")
                 .arg(QString::fromLatin1(header), QString::fromLatin1(lines), QString::fromLatin1(key));
    p.key = QString::fromLatin1(key);
    p.counted = QStringLiteral("h.State = ?");
    p.countedParams = {BillState::Posted};
    p.date = QStringLiteral("h.FillDate");
    p.qty = QStringLiteral("l.Qty");
    p.size = QStringLiteral("l.Size%1");
    return p;
}

// A stock-in or stock-out bill at its header's warehouse; a bill marked not
// for sale never counts. condition: what else the kind asks of the header.
Piece stockBill(const char* header, const char* lines, const QString& condition)
{
    // condition is put in as plain text and must hold no placeholder, because no value is added
    // for it here. A null IsNotSale counts as not marked; without the COALESCE the comparison
    // would be null and drop the bill.
    Piece p = linePiece(header, lines, "MatIOID");
    p.counted += condition + QStringLiteral(" AND COALESCE(h.IsNotSale, '') <> ?");
    p.countedParams << kTick;
    p.locate = QStringLiteral("h.LocateID");
    return p;
}

// IsSupply is left open here because openingRow and kinds() each add their own test on it.
Piece stockIn()
{
    return stockBill("MatIN", "MatINList", QString());
}

Piece stockOut()
{
    return stockBill("MatOut", "MatOutList", QStringLiteral(" AND COALESCE(h.IsSupply, '') = ''"));
}

// One count bill feeds two pieces, its gains and its losses, each as a positive amount. With a
// book of 10 and a count of 7, the loss piece takes the line with 3 and the gain piece skips it.
// The line is chosen by its total, so single sizes may run the other way: book sizes 5 and 5
// counted as 8 and 4 make a gain of 2 with sizes +3 and -1.
Piece counted(bool gains)
{
    Piece p = linePiece("CheckBill", "CheckBillList", "CheckID");
    p.locate = QStringLiteral("h.LocateID");
    // The outer parentheses matter: openingPiece puts a minus sign before the whole expression,
    // which would otherwise negate the first term alone.
    p.qty = gains ? QStringLiteral("(COALESCE(l.ChkQty, 0) - COALESCE(l.OldQty, 0))")
                  : QStringLiteral("(COALESCE(l.OldQty, 0) - COALESCE(l.ChkQty, 0))");
    p.size = gains ? QStringLiteral("(COALESCE(l.ChkSize%1, 0) - COALESCE(l.OldSize%1, 0))")
                   : QStringLiteral("(COALESCE(l.OldSize%1, 0) - COALESCE(l.ChkSize%1, 0))");
    p.lineCondition = p.qty + QStringLiteral(" > 0");
    return p;
}

// The same bill comes in at one warehouse and goes out at the other. Without a warehouse filter
// both pieces count it, so 5 moved pieces add 5 and take off 5.
Piece transfer(bool in)
{
    Piece p = linePiece("MatMove", "MatMoveList", "MatIOID");
    p.locate = in ? QStringLiteral("h.LocateIDIN") : QStringLiteral("h.LocateIDOut");
    return p;
}

// Signed by the receiving shop, counted in from its signing date; issued by
// the sending warehouse, counted out from the bill's date.
Piece supply(bool in)
{
    // Not built on linePiece, as these bills count by SignState or DeliverState and their
    // condition has no parameters. The two sides may fall on different days: issued on the 28th
    // and signed on the 3rd, the goods have left the sender but are not yet counted at the
    // receiver in between. A bill without a SignDate fails the date range and does not come in.
    Piece p;
    p.from = QStringLiteral("Supply h JOIN SupplyList l ON l.POID = h.POID");
    p.key = QStringLiteral("POID");
    p.counted = in ? QStringLiteral("h.SignState = 1") : QStringLiteral("h.DeliverState = 1");
    p.date = in ? QStringLiteral("h.SignDate") : QStringLiteral("h.FillDate");
    p.locate = in ? QStringLiteral("h.LocateIDIN") : QStringLiteral("h.LocateIDOut");
    p.qty = QStringLiteral("l.Qty");
    p.size = QStringLiteral("l.Size%1");
    return p;
}

// The rows of a piece in [from, before) in the scope, as a WHERE clause.
SqlCondition piecesRows(const Piece& p, const Scope& scope, const QDate& from, const QDate& before)
{
    // The parameters must follow the text: the piece's own condition, the two dates, then goods
    // and warehouse. lineCondition carries no values. The parts are joined by AND without
    // parentheses, so a top-level OR in counted would break the selection. The upper bound is
    // exclusive, which lets the opening end exactly where the bill rows begin.
    const SqlCondition where = scope.where(p.locate);
    QString sql = QStringLiteral(" WHERE ") + p.counted + QStringLiteral(" AND ") + p.date +
                  QStringLiteral(" >= ? AND ") + p.date + QStringLiteral(" < ?");
    if (!p.lineCondition.isEmpty())
        sql += QStringLiteral(" AND ") + p.lineCondition;
    return {sql + andOf(where), p.countedParams + SqlParams{from, before} + where.params};
}

// One opening piece: the working-form sums of its quantity and sizes, signed.
SqlCondition openingPiece(const Piece& p, bool in, const Scope& scope, const QDate& from, const QDate& before)
{
    // There is no GROUP BY, so the piece yields one row even when nothing matches. Outgoing pieces
    // are negated here, which lets openingRow simply add the parts up.
    const QString sign = in ? QString() : QStringLiteral("-");
    const SqlCondition rows = piecesRows(p, scope, from, before);
    QString sql = QStringLiteral("SELECT ") + dialect().moneySum(sign + p.qty) + QStringLiteral(" AS q");
    for (int i = 1; i <= sizeWidth(); ++i)
        sql += QStringLiteral(", %1 AS s%2").arg(dialect().moneySum(sign + p.size.arg(i))).arg(i);
    return {sql + QStringLiteral(" FROM ") + p.from + scope.goodsJoin(QStringLiteral("l")) + rows.sql, rows.params};
}

// Sums the closing quantities of one stored month over the goods and warehouses in scope. The
// columns must agree in number and order with openingPiece, since both go into one UNION ALL, and
// the alias l is what the goods join and the warehouse condition refer to.
SqlCondition openingBalance(const QString& month, const Scope& scope)
{
    const SqlCondition where = scope.where(QStringLiteral("l.LocateID"));
    QString sql = QStringLiteral("SELECT ") + dialect().moneySum(QStringLiteral("l.EndQty")) + QStringLiteral(" AS q");
    for (int i = 1; i <= sizeWidth(); ++i)
        sql += QStringLiteral(", %1 AS s%2").arg(dialect().moneySum(QStringLiteral("l.EndSize%1").arg(i))).arg(i);
    return {sql + QStringLiteral(" FROM StockMonth l") + scope.goodsJoin(QStringLiteral("l")) +
                QStringLiteral(" WHERE l.YearMonth = ?") + andOf(where),
            SqlParams{month} + where.params};
}

// The opening row: the closed month's balance plus the eight bill pieces
// before the begin date, collapsed into one row (zeros when nothing counts).
SqlCondition openingRow(const CardInput& in, const Scope& scope, const ScopeOwner& owner)
{
    // Movements are taken from start.From up to, but not including, the begin date. With monthly
    // periods starting on the 1st, SourceMonth and a begin of 2024-03-15 give the balance of
    // 202402 plus the movements of 1 to 14 March. With a begin of 2024-03-01 the range is empty
    // and the balance stands alone.
    const OpeningStart start = OpeningOf(in.Source, in.Begin);
    QList<SqlCondition> parts;
    if (!start.Month.isEmpty())
        parts << openingBalance(start.Month, scope);
    // Stock-ins of distribution ("√") count through their supply bills.
    Piece bought = stockIn();
    // Only the single tick is shut out; unmarked and double-ticked stock-ins both stay, the same
    // two groups kinds() lists as separate entries.
    bought.counted += QStringLiteral(" AND COALESCE(h.IsSupply, '') <> ?");
    bought.countedParams << kTick;
    // The flag is the sign: true adds, false subtracts. stockOut() covers sales and retail in one
    // piece, which kinds() splits by IsPos. A movement source added to kinds() must be added here
    // too, or the opening would miss its earlier bills.
    const QList<QPair<Piece, bool>> pieces{{bought, true},    {counted(true), true},  {transfer(true), true},
                                           {supply(true), true}, {stockOut(), false},    {counted(false), false},
                                           {transfer(false), false}, {supply(false), false}};
    for (const auto& [piece, isIn] : pieces)
        parts << openingPiece(piece, isIn, scope, start.From, in.Begin);
    QString unions;
    // The four values belong to the outer SELECT, which stands before the unions in the text, so
    // they come first; the parts then add theirs in union order. The balance and the list rely on
    // this row's BillType being the text that cardOrder tests for.
    SqlParams params{owner.UsrID, owner.ComputerName, OpeningKind, OpeningDate};
    for (const SqlCondition& p : parts) {
        unions += (unions.isEmpty() ? QString() : QStringLiteral(" UNION ALL ")) + p.sql;
        params += p.params;
    }
    // The sums stay in working form through the union and are turned into stored values once,
    // here. The COALESCE makes a sum over nothing a zero.
    auto total = [](const QString& column) {
        return dialect().moneyValue(QStringLiteral("COALESCE(SUM(x.%1), 0)").arg(column));
    };
    QString values = total(QStringLiteral("q"));
    for (int i = 1; i <= sizeWidth(); ++i)
        values += QStringLiteral(", ") + total(QStringLiteral("s%1").arg(i));
    return {QStringLiteral("INSERT INTO JXCAccountCard (UsrID, ComputerName, BillType, FillDate, BeginQty") +
                sizes(QStringLiteral("BeginSize%1")) + QStringLiteral(") SELECT ?, ?, ?, ?, ") + values +
                QStringLiteral(" FROM (") + unions + QStringLiteral(") x"),
            params};
}

// One kind of bill rows: a row per bill of the range, dated by its latest
// line's date, with its partner's name.
struct Kind {
    // Written to BillType as it stands, so it must match the texts in FilterKinds and WindowOf for
    // filtering and for finding the bill window.
    QString name;
    Piece piece;
    // Chooses the columns filled, INQty and INSize or OutQty and OutSize; the amounts themselves
    // are positive on both sides for ordinary quantities.
    bool in = true;
    QString partner; // the joined name table, "p", on the header's column
};

SqlCondition billRows(const Kind& k, const CardInput& in, const Scope& scope, const ScopeOwner& owner)
{
    const QString& key = k.piece.key;
    // The end date is inclusive for the user, so the bound moves one day on: an end of 2024-03-31
    // becomes "before 2024-04-01", and a bill stamped during the 31st still counts.
    const SqlCondition rows = piecesRows(k.piece, scope, in.Begin, in.End.addDays(1));
    const QString side = k.in ? QStringLiteral("IN") : QStringLiteral("Out");
    // The card keeps the date as text, cut to ten characters, the length of yyyy-MM-dd; a time of
    // day is dropped and does not affect the card's order.
    const QString date = QStringLiteral("SUBSTR(%1, 1, 10)")
                             .arg(dialect().castText(QStringLiteral("MAX(") + k.piece.date + QLatin1Char(')')));
    // The rows are grouped by bill number, so the partner's name needs an aggregate. A bill
    // without a matching partner stays, with no name. The partner's ID must be unique in its
    // table, as a second match would double the summed quantities.
    QString values = QStringLiteral("?, ?, ?, h.%1, %2, MAX(p.Name), ").arg(key, date) +
                     dialect().moneyValue(dialect().moneySum(k.piece.qty));
    for (int i = 1; i <= sizeWidth(); ++i)
        values += QStringLiteral(", ") + dialect().moneyValue(dialect().moneySum(k.piece.size.arg(i)));
    // The three owner and kind values precede the row conditions, as their placeholders do. The
    // ORDER BY has the rows written by date and number, so that rising IDs keep bills of one day
    // in that sequence.
    return {QStringLiteral("INSERT INTO JXCAccountCard (UsrID, ComputerName, BillType, MatIOID, FillDate, Company, ") +
                side + QStringLiteral("Qty") + sizes(side + QStringLiteral("Size%1")) + QStringLiteral(") SELECT ") +
                values + QStringLiteral(" FROM ") + k.piece.from + scope.goodsJoin(QStringLiteral("l")) +
                QStringLiteral(" LEFT JOIN ") + k.partner + rows.sql + QStringLiteral(" GROUP BY h.") + key +
                QStringLiteral(" ORDER BY MAX(") + k.piece.date + QStringLiteral("), h.") + key,
            SqlParams{owner.UsrID, owner.ComputerName, k.name} + rows.params};
}

// Splits the stock-ins by IsSupply and the stock-outs by IsPos, so that a bill lands in one entry
// at most. A single-ticked stock-in fits neither stock-in entry; its goods arrive through
// supply(true).
QList<Kind> kinds()
{
    Piece bought = stockIn();
    bought.counted += QStringLiteral(" AND COALESCE(h.IsSupply, '') = ''");
    // Made from another warehouse's stock-out: the partner is that warehouse.
    Piece supplied = stockIn();
    // For these bills ProviderID is matched against Locate, not Provider, which is why they need
    // an entry of their own under the same kind name.
    supplied.counted += QStringLiteral(" AND h.IsSupply = ?");
    supplied.countedParams << kSupplied;
    Piece sold = stockOut();
    // A null IsPos counts as a sale here, while retail asks for the tick; together the two take
    // each bill of stockOut() once.
    sold.counted += QStringLiteral(" AND COALESCE(h.IsPos, '') <> ?");
    sold.countedParams << kTick;
    Piece retail = stockOut();
    retail.counted += QStringLiteral(" AND h.IsPos = ?");
    retail.countedParams << kTick;
    // Between two warehouses the partner is the other one: the sender of what
    // came in, the receiver of what went out.
    const QString sender = QStringLiteral("Locate p ON p.LocateID = h.LocateIDOut");
    const QString receiver = QStringLiteral("Locate p ON p.LocateID = h.LocateIDIN");
    const QString locate = QStringLiteral("Locate p ON p.LocateID = h.LocateID");
    // The order decides how bills of one day follow each other, since RunStatements inserts in it.
    // Receipts stand before issues: from an opening of 0, a purchase of 5 and a sale of 3 on one
    // day give balances 5 and 2, not -3 and 2.
    return {
        {QStringLiteral("采购入库"), bought, true, QStringLiteral("Provider p ON p.ProviderID = h.ProviderID")},
        {QStringLiteral("采购入库"), supplied, true, QStringLiteral("Locate p ON p.LocateID = h.ProviderID")},
        {QStringLiteral("调拨入库"), transfer(true), true, sender},
        {QStringLiteral("配货入库"), supply(true), true, sender},
        {QStringLiteral("盘盈"), counted(true), true, locate},
        {QStringLiteral("出货"), sold, false, QStringLiteral("Customer p ON p.CustomerID = h.CustomerID")},
        {QStringLiteral("零售"), retail, false, QStringLiteral("Customer p ON p.CustomerID = h.CustomerID")},
        {QStringLiteral("调拨出库"), transfer(false), false, receiver},
        {QStringLiteral("配货出库"), supply(false), false, receiver},
        {QStringLiteral("盘亏"), counted(false), false, locate},
    };
}

// The balance after each row in the card's order: the opening plus what came
// in less what went out up to it.
SqlCondition runningBalance(const ScopeOwner& owner)
{
    // A window sum with an ORDER BY runs from the first row to the current one. An opening of 10,
    // then 5 in and 3 out, gives 10, 15 and 12. There is no partition: the card has one balance
    // for the whole scope, not one per goods or warehouse.
    const QString over = QStringLiteral(" OVER (ORDER BY ") + cardOrder() + QLatin1Char(')');
    // A row fills only its own side's columns and leaves the others null; without the COALESCE one
    // null would make the row's whole change null.
    auto change = [](const QString& begin, const QString& in, const QString& out) {
        return QStringLiteral("COALESCE(%1, 0) + COALESCE(%2, 0) - COALESCE(%3, 0)").arg(begin, in, out);
    };
    // The sums are worked out in a subquery and joined back by ID, because a window function is
    // not allowed directly in an UPDATE's SET.
    QString columns =
        QStringLiteral("ID, ") +
        dialect().moneySum(change(QStringLiteral("BeginQty"), QStringLiteral("INQty"), QStringLiteral("OutQty"))) +
        over + QStringLiteral(" AS q");
    QString set = QStringLiteral("EndQty = ") + dialect().moneyValue(QStringLiteral("b.q"));
    for (int i = 1; i <= sizeWidth(); ++i) {
        columns += QStringLiteral(", ") +
                   dialect().moneySum(change(QStringLiteral("BeginSize%1").arg(i), QStringLiteral("INSize%1").arg(i),
                                             QStringLiteral("OutSize%1").arg(i))) +
                   over + QStringLiteral(" AS s%1").arg(i);
        set += QStringLiteral(", EndSize%1 = %2").arg(i).arg(dialect().moneyValue(QStringLiteral("b.s%1").arg(i)));
    }
    const SqlCondition own = ownRows(owner);
    // The owner condition is needed only in the subquery: rows of other workstations have no
    // matching b.ID and stay untouched.
    return {QStringLiteral("UPDATE JXCAccountCard SET ") + set + QStringLiteral(" FROM (SELECT ") + columns +
                QStringLiteral(" FROM JXCAccountCard WHERE ") + own.sql +
                QStringLiteral(") b WHERE JXCAccountCard.ID = b.ID"),
            own.params};
}

} // namespace

const QStringList& Sources()
{
    static const QStringList sources{SourceStart, SourceYear, SourceMonth};
    return sources;
}

// ListParts treats an empty kind as no filter, so both blank entries select the full card. The
// first stands before the incoming kinds, the second before the outgoing ones.
const QStringList& FilterKinds()
{
    static const QStringList kinds{QString(),
                                   QStringLiteral("采购入库"),
                                   QStringLiteral("调拨入库"),
                                   QStringLiteral("配货入库"),
                                   QStringLiteral("盘盈"),
                                   QString(),
                                   QStringLiteral("出货"),
                                   QStringLiteral("零售"),
                                   QStringLiteral("调拨出库"),
                                   QStringLiteral("配货出库"),
                                   QStringLiteral("盘亏")};
    return kinds;
}

// From is the first day whose movements are added, Month the stored balance they are added to. The
// month must end right before From, or movements would be counted twice or missed.
OpeningStart OpeningOf(const QString& source, const QDate& begin)
{
    const QString text = source.trimmed();
    if (text == SourceStart)
        return {kFirstDay, QStringLiteral("199912")};
    if (text == SourceYear) {
        // The year is the accounting year of the begin date, which then starts on 1 January here.
        // For 2024 the result is 2024-01-01 with month 202312.
        const int year = GetPeriodYear(begin).toInt();
        return {QDate(year, 1, 1), QString::number(year - 1) + QStringLiteral("12")};
    }
    // The period that holds the begin date starts the movements, and the one before it supplies
    // the balance. The month key is joined from two texts, so GetPeriodMonth has to return two
    // digits to match a key like 199912.
    const QDate from = ParseDateText(GetPeriodBegin(0, begin));
    if (text == SourceMonth) {
        const QDate previous = ParseDateText(GetPeriodBegin(-1, begin));
        return {from, GetPeriodYear(previous) + GetPeriodMonth(previous)};
    }
    // A source that is none of the three gets no stored balance; the opening is then just the
    // movements since the period began.
    return {from, QString()};
}

// Returns thirteen statements without running them. Their order is binding: the delete must come
// before the inserts, and the balance last, since it sums the rows the others wrote. Code and
// warehouse are trimmed here, so blanks alone mean no filter.
QList<SqlCondition> RunStatements(const CardInput& input, const ScopeOwner& owner)
{
    const Scope scope{input.Code.trimmed(), input.Locate.trimmed()};
    const SqlCondition own = ownRows(owner);
    QList<SqlCondition> statements{
        {QStringLiteral("DELETE FROM JXCAccountCard WHERE ") + own.sql, own.params},
        openingRow(input, scope, owner),
    };
    for (const Kind& k : kinds())
        statements << billRows(k, input, scope, owner);
    statements << runningBalance(owner);
    return statements;
}

bool Run(const CardInput& input, const ScopeOwner& owner)
{
    try {
        // The box holds a warehouse's name; a text naming none would sum every warehouse unseen.
        const QString locate = input.Locate.trimmed();
        // Checked before the transaction opens, so that no transaction is held while the message
        // waits for the user. An empty text passes and means no warehouse filter.
        if (!locate.isEmpty() &&
            LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("Name"), locate, QStringLiteral("LocateID"))
                .trimmed()
                .isEmpty()) {
            ShowMsgBox(QStringLiteral("没有名称为“%1”的仓库,请输入仓库名称或双击选择仓库!").arg(locate));
            return false;
        }
        // The delete is inside the same transaction as the inserts, so when a later statement
        // fails the previous card remains. Leaving early skips the commit.
        DbTransaction trans;
        if (!trans.started())
            return false;
        for (const SqlCondition& s : RunStatements(input, owner))
            if (!ExecuteSQL(s.sql, s.params))
                return false;
        return trans.commit();
    } catch (const SqlError&) {
        return false; // told by the SQL services; the unit rolled back
    }
}

// Reads what the last Run stored. The kind filter hides rows but does not recompute: EndQty still
// reflects the hidden movements, so the balances of a filtered list need not follow from its
// visible rows.
ListSqlParts ListParts(const QString& kind, const ScopeOwner& owner)
{
    SqlCondition where = ownRows(owner);
    const QString k = kind.trimmed();
    if (!k.isEmpty())
        where = where && SqlCondition(QStringLiteral("BillType = ?"), {k});
    ListSqlParts parts;
    parts.SelectSql = QStringLiteral("SELECT * FROM JXCAccountCard");
    parts.BaseWhere = SqlCondition(QStringLiteral("WHERE ") + where.sql, where.params);
    parts.WhereSql = parts.BaseWhere;
    parts.TailSql = QStringLiteral("ORDER BY ") + cardOrder();
    return parts;
}

// Empty because the card holds quantities only; its money-typed columns carry counts, not prices.
PriceKinds FieldKinds()
{
    return {};
}

// Passes an empty kind, so the print holds the whole card whatever kind the list is filtered by.
RptDatasetPtr PrintRows(const ScopeOwner& owner)
{
    return RptStatementRows(ListParts(QString(), owner).Assemble(), FieldKinds());
}

// Finds the window by the stored kind text. The opening row belongs to no bill and, like an
// unknown text, gives None.
BillWindow WindowOf(const QString& billType)
{
    static const QList<QPair<QStringList, BillWindow>> windows{
        {{QStringLiteral("盘亏"), QStringLiteral("盘盈")}, BillWindow::Check},
        {{QStringLiteral("调拨出库"), QStringLiteral("调拨入库")}, BillWindow::Move},
        {{QStringLiteral("仓库退货"), QStringLiteral("采购入库")}, BillWindow::In},
        {{QStringLiteral("出货"), QStringLiteral("零售")}, BillWindow::Out},
        {{QStringLiteral("配货出库"), QStringLiteral("配货入库")}, BillWindow::Supply},
    };
    const QString kind = billType.trimmed();
    for (const auto& [kinds, window] : windows)
        if (kinds.contains(kind))
            return window;
    return BillWindow::None;
}

// None yields an empty name. There is no default branch, which lets a compiler point out a new
// enumerator that has no name yet.
QString WindowName(BillWindow window)
{
    switch (window) {
    case BillWindow::Check:
        return QStringLiteral("CheckBill");
    case BillWindow::Move:
        return QStringLiteral("MoveBill");
    case BillWindow::In:
        return QStringLiteral("InBill");
    case BillWindow::Out:
        return QStringLiteral("OutBill");
    case BillWindow::Supply:
        return QStringLiteral("SupplyBill");
    case BillWindow::None:
        break;
    }
    return {};
}

// The four MEMO texts start empty and are told apart by their object names, so renaming one breaks
// whoever fills it. The column widths add up to the title's 190: 22 + 28 + 40 + 20 and four times
// 20. Sizes are not printed.
RptTemplate PrintTemplate()
{
    RptBand title = RptTitleBand(Caption, 190, 20);
    title.objects << RptTextObject(QStringLiteral("DateCaption"), QStringLiteral("日期："), {0, 12, 14, 6})
                  << RptTextObject(QStringLiteral("MEMOBeginDate"), QString(), {14, 12, 26, 6})
                  << RptTextObject(QStringLiteral("ToCaption"), QStringLiteral("至"), {40, 12, 8, 6})
                  << RptTextObject(QStringLiteral("MEMOEndDate"), QString(), {48, 12, 26, 6})
                  << RptTextObject(QStringLiteral("LocateCaption"), QStringLiteral("门店/仓库："), {90, 12, 24, 6})
                  << RptTextObject(QStringLiteral("MEMOLocate"), QString(), {114, 12, 76, 6});
    RptBand header = RptMakeBand(RptBandType::MasterHeader, QStringLiteral("Header"), 7);
    RptBand rows = RptMakeBand(RptBandType::MasterData, QStringLiteral("Rows"), 6, PrintDataset);
    RptAddTableColumns(header, rows,
                       {{QStringLiteral("日期"), QStringLiteral("[FillDate]"), 22, false},
                        {QStringLiteral("单号"), QStringLiteral("[MatIOID]"), 28, false},
                        {QStringLiteral("往来单位"), QStringLiteral("[Company]"), 40, false},
                        {QStringLiteral("类型"), QStringLiteral("[BillType]"), 20, false},
                        {QStringLiteral("期初"), QStringLiteral("[BeginQty|0]"), 20, true},
                        {QStringLiteral("入库"), QStringLiteral("[INQty|0]"), 20, true},
                        {QStringLiteral("出库"), QStringLiteral("[OutQty|0]"), 20, true},
                        {QStringLiteral("结存"), QStringLiteral("[EndQty|0]"), 20, true}},
                       QStringLiteral("Head"), QStringLiteral("Cell"));
    return RptOnePageTemplate(Caption, {title, header, rows, RptPageNumberFooter()});
}

// Rows of different workstations share this table, and the index serves the owner condition that
// the delete, the balance and the list start from. FillDate is text, so its order is by
// characters.
TableDef CardTable()
{
    TableDef t{Table};
    t.add(Col::identity(QStringLiteral("ID")));
    t.add(Col::text(QStringLiteral("UsrID"), 20));
    t.add(Col::text(QStringLiteral("ComputerName"), 60));
    t.add(Col::text(QStringLiteral("MatIOID"), 30));
    t.add(Col::text(QStringLiteral("FillDate"), 20));
    t.add(Col::text(QStringLiteral("Company"), 200));
    t.add(Col::text(QStringLiteral("BillType"), 20));
    // These prefixes are the ones openingRow, billRows and runningBalance build their column names
    // from, so a change here has to be made there too.
    for (const char* family : {"Begin", "IN", "Out", "End"}) {
        t.add(Col::money(QString::fromLatin1(family) + QStringLiteral("Qty")));
        t.add(Col::sizes(QString::fromLatin1(family) + QStringLiteral("Size")));
    }
    t.index(QStringLiteral("IX_JXCAccountCard_Owner"), {QStringLiteral("UsrID"), QStringLiteral("ComputerName")});
    return t;
}

QList<DeliveredRow> DeliveredRows()
{
    using FormStyle::Field;
    QList<LayoutField> fields{Field(QStringLiteral("FillDate"), QStringLiteral("日期")),
                              Field(QStringLiteral("MatIOID"), QStringLiteral("单号")),
                              Field(QStringLiteral("Company"), QStringLiteral("往来单位")),
                              Field(QStringLiteral("BillType"), QStringLiteral("类型"))};
    const QList<QPair<QString, QString>> families{{QStringLiteral("Begin"), QStringLiteral("期初")},
                                                  {QStringLiteral("IN"), QStringLiteral("入库")},
                                                  {QStringLiteral("Out"), QStringLiteral("出库")},
                                                  {QStringLiteral("End"), QStringLiteral("结存")}};
    // The quantities side by side, then the sizes of each; the running balance is no sum.
    for (const auto& [family, title] : families)
        fields << Field(family + QStringLiteral("Qty"), title + QStringLiteral("数量"), true,
                        family != QLatin1String("End"));
    for (const auto& [family, title] : families) {
        const bool total = family != QLatin1String("End");
        // Declares twenty sizes per family whatever sizeWidth() returns; the last flag is set for
        // the first ten.
        for (int i = 1; i <= 20; ++i)
            fields << Field(QStringLiteral("%1Size%2").arg(family).arg(i), title + QStringLiteral("尺码%1").arg(i),
                            true, total, i <= 10);
    }
    fields << Field(QStringLiteral("ID"), QStringLiteral("序号"), false, false, false);
    // Numbers the fields by their place in the list, from 1. With 4 leading fields, 4 quantities
    // and 80 sizes, ID comes last as 89.
    for (int i = 0; i < fields.size(); ++i)
        fields[i].ShowOrder = i + 1;
    return {FormStyle::Delivered(LayoutId, fields)};
}

} // namespace JxcAccountCardData
