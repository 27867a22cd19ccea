#include "StockRebuild.h"

#include "AccountingPeriod.h"
#include "BillStates.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "EventLog.h"
#include "Globals.h"
#include "MsgBox.h"
#include "Schema.h"
#include "SizeRows.h"
#include "SqlServices.h"
#include "StockListData.h"
#include "TreeTable.h"
#include "UCheckBill.h"

#include <QDate>
#include <QStringList>

namespace StockRebuild {

namespace {

const QString kSupplyFlag = QStringLiteral("√");
// The bill dates counted.
const QString kFirstDay = QStringLiteral("2000-01-01");
const QString kLastDay = QStringLiteral("2500-01-01");
// The snapshot of the replaced rows, private to the run.
const QString kSnapshot = QStringLiteral("StockRebuildSnapshot");

QString keyA()
{
    return QStringLiteral("A") + WorkKey;
}
QString keyB()
{
    return QStringLiteral("B") + WorkKey;
}
QString keyC()
{
    return QStringLiteral("C") + WorkKey;
}

const Dialect& dialect()
{
    return RequireSession().dialect();
}

// An amount in working form (whole 1/10,000 units on SQLite), so that sums
// and differences are exact on both engines.
QString working(const QString& expr)
{
    return dialect().type() == DbType::SQLite ? QStringLiteral("CAST(ROUND((%1) * 10000) AS INTEGER)").arg(expr)
                                              : QStringLiteral("(%1)").arg(expr);
}

QString sumOf(const QString& expr)
{
    return dialect().moneyValue(dialect().moneySum(expr));
}

// ", p(1), ..., p(N)" for the size columns in use.
QString sizes(const QString& pattern)
{
    return TPostingBill::SizeColumns(pattern);
}

// One source of movements: its bills, the side it counts on and how.
struct Source {
    QString from;       // "Header h JOIN Lines l ON ..."
    bool in = true;
    QString locate;     // the warehouse column
    QString counted;    // the bills counted, with ? for posted and the supply flag
    SqlParams countedParams;
    QString dateA, dateB;
    QString qty, total; // per line
    QString size;       // per line, %1 the size number
    QString extraA, extraB;
};

Source lineSource(const char* header, const char* lines, const char* key, bool in, const QString& locate,
                  const QString& cost, bool supplyFlag)
{
    Source s;
    s.from = QStringLiteral("%1 h JOIN %2 l ON l.%3 = h.%3")
                 .arg(QString::fromLatin1(header), QString::fromLatin1(lines), QString::fromLatin1(key));
    s.in = in;
    s.locate = locate;
    s.counted = QStringLiteral("h.State = ?");
    s.countedParams = {BillState::Posted};
    if (supplyFlag) {
        s.counted += QStringLiteral(" AND COALESCE(h.IsSupply, '') <> ?");
        s.countedParams << kSupplyFlag;
    }
    s.dateA = QStringLiteral("h.FillDate");
    s.dateB = QStringLiteral("h.ConfirmDate");
    s.qty = QStringLiteral("l.Qty");
    s.total = cost;
    s.size = QStringLiteral("l.Size%1");
    return s;
}

Source countSource(bool gains)
{
    Source s = lineSource("CheckBill", "CheckBillList", "CheckID", gains, QStringLiteral("l.LocateID"), QString(),
                          false);
    const QString diff = gains ? QStringLiteral("(COALESCE(l.ChkQty, 0) - COALESCE(l.OldQty, 0))")
                               : QStringLiteral("(COALESCE(l.OldQty, 0) - COALESCE(l.ChkQty, 0))");
    s.qty = diff;
    s.total = diff + QStringLiteral(" * l.CostPrice");
    s.size = gains ? QStringLiteral("(COALESCE(l.ChkSize%1, 0) - COALESCE(l.OldSize%1, 0))")
                   : QStringLiteral("(COALESCE(l.OldSize%1, 0) - COALESCE(l.ChkSize%1, 0))");
    // A gain counts a line that counted what the book said by bill date only.
    s.extraA = diff + (gains ? QStringLiteral(" >= 0") : QStringLiteral(" > 0"));
    s.extraB = diff + QStringLiteral(" > 0");
    return s;
}

Source supplySource(bool in)
{
    Source s;
    s.from = QStringLiteral("Supply h JOIN SupplyList l ON l.POID = h.POID");
    s.in = in;
    s.locate = in ? QStringLiteral("h.LocateIDIN") : QStringLiteral("h.LocateIDOut");
    // Signed by the shop, counted in by the day it signed; issued by the
    // warehouse, counted out by the bill's date.
    s.counted = in ? QStringLiteral("h.SignState = 1") : QStringLiteral("h.DeliverState = 1");
    s.dateA = s.dateB = in ? QStringLiteral("h.SignDate") : QStringLiteral("h.FillDate");
    s.qty = QStringLiteral("l.Qty");
    s.total = QStringLiteral("l.Total");
    s.size = QStringLiteral("l.Size%1");
    return s;
}

// In their order: the in side, then the out side.
QList<Source> sources()
{
    return {
        lineSource("MatIN", "MatINList", "MatIOID", true, QStringLiteral("l.LocateID"), QStringLiteral("l.Total"), true),
        lineSource("MatINOEM", "MatInOemList", "MatIOID", true, QStringLiteral("l.LocateID"), QStringLiteral("l.Total"),
                   false),
        countSource(true),
        lineSource("MatMove", "MatMoveList", "MatIOID", true, QStringLiteral("h.LocateIDIN"),
                   QStringLiteral("l.CostTotal"), false),
        supplySource(true),
        lineSource("MatOut", "MatOutList", "MatIOID", false, QStringLiteral("l.LocateID"),
                   QStringLiteral("l.CostTotal"), true),
        lineSource("MatOutOEM", "MatOutOemList", "MatIOID", false, QStringLiteral("l.LocateID"),
                   QStringLiteral("l.Total"), false),
        countSource(false),
        lineSource("MatMove", "MatMoveList", "MatIOID", false, QStringLiteral("l.LocateIDOut"),
                   QStringLiteral("l.CostTotal"), false),
        supplySource(false),
    };
}

// The rows of the subtree in column.
SqlCondition scope(const QString& locateId, const QString& column)
{
    return TreeTable::SubtreeCondition(QStringLiteral("Locate"), QStringLiteral("LocateID"), locateId, column);
}

QString andScope(const SqlCondition& c)
{
    return c.isEmpty() ? QString() : QStringLiteral(" AND ") + c.sql;
}

// Step 2: the rows of a source for both passes, from one read of its lines.
// Each line is marked with the passes that count it; the sums per goods and
// warehouse are taken for each pass from those marks, and a goods and
// warehouse gets the row of a pass that counted one of its lines at least.
SqlCondition insertMovements(const Source& s, const QString& locateId)
{
    const QString side = s.in ? QStringLiteral("In") : QStringLiteral("Out");
    const SqlCondition where = scope(locateId, s.locate);
    const auto counts = [](const QString& date, const QString& extra) {
        return date + QStringLiteral(" BETWEEN ? AND ?") + (extra.isEmpty() ? QString() : QStringLiteral(" AND ") + extra);
    };
    const QString countsA = counts(s.dateA, s.extraA);
    const QString countsB = counts(s.dateB, s.extraB);
    const SqlParams range{kFirstDay, kLastDay};
    // The lines, each with its passes.
    QString lines = QStringLiteral("SELECT l.MatID AS MatID, ") + s.locate + QStringLiteral(" AS LocateID, ") +
                    QStringLiteral("l.Model AS Model, ") + s.qty + QStringLiteral(" AS Qty, ") + s.total +
                    QStringLiteral(" AS Total") + sizes(s.size + QStringLiteral(" AS S%1")) +
                    QStringLiteral(", CASE WHEN ") + countsA + QStringLiteral(" THEN 1 ELSE 0 END AS PassA, CASE WHEN ") +
                    countsB + QStringLiteral(" THEN 1 ELSE 0 END AS PassB FROM ") + s.from + QStringLiteral(" WHERE ") +
                    s.counted + QStringLiteral(" AND ((") + countsA + QStringLiteral(") OR (") + countsB +
                    QStringLiteral("))") + andScope(where);
    const auto of = [](const char* pass, const QString& column) {
        return QStringLiteral("CASE WHEN x.Pass%1 = 1 THEN x.%2 END").arg(QString::fromLatin1(pass), column);
    };
    // The sums per goods and warehouse, of either pass.
    QString grouped = QStringLiteral("SELECT x.MatID AS MatID, x.LocateID AS LocateID");
    for (const char* pass : {"A", "B"}) {
        const QString p = QString::fromLatin1(pass);
        grouped += QStringLiteral(", SUM(x.Pass%1) AS N%1, MAX(%2) AS Model%1, %3 AS Qty%1, %4 AS Total%1")
                       .arg(p, of(pass, QStringLiteral("Model")), sumOf(of(pass, QStringLiteral("Qty"))),
                            sumOf(of(pass, QStringLiteral("Total"))));
        grouped += sizes(sumOf(of(pass, QStringLiteral("S%1"))) + QStringLiteral(" AS S%1") + p);
    }
    grouped += QStringLiteral(" FROM (") + lines + QStringLiteral(") x GROUP BY x.MatID, x.LocateID");
    const auto either = [](const QString& column) {
        return QStringLiteral("CASE WHEN k.Pass = 0 THEN g.%1A ELSE g.%1B END").arg(column);
    };
    QString sql = QStringLiteral("INSERT INTO StockMonth (YearMonth, MatID, Model, LocateID, ") + side +
                  QStringLiteral("Qty, ") + side + QStringLiteral("Total") + sizes(side + QStringLiteral("Size%1")) +
                  QStringLiteral(") SELECT k.YearMonth, g.MatID, ") + either(QStringLiteral("Model")) +
                  QStringLiteral(", g.LocateID, ") + either(QStringLiteral("Qty")) + QStringLiteral(", ") +
                  either(QStringLiteral("Total"));
    for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
        sql += QStringLiteral(", ") + either(QStringLiteral("S%1").arg(i));
    sql += QStringLiteral(" FROM (") + grouped +
           QStringLiteral(") g JOIN (SELECT ? AS YearMonth, 0 AS Pass UNION ALL SELECT ?, 1) k "
                          "ON (CASE WHEN k.Pass = 0 THEN g.NA ELSE g.NB END) > 0");
    return {sql, range + range + s.countedParams + range + range + where.params + SqlParams{keyA(), keyB()}};
}

// Steps 3, 4 and 6: the sums per goods and warehouse of one pass, with the
// closing figures (opening plus in less out) and no closing amount without
// a closing quantity.
SqlCondition consolidate(const QString& key, const QString& from, const QString& locateId)
{
    const SqlCondition where = scope(locateId, QStringLiteral("LocateID"));
    auto end = [](const QString& family) {
        return QStringLiteral("COALESCE(%1, 0) + COALESCE(%2, 0) - COALESCE(%3, 0)")
            .arg(dialect().moneySum(QStringLiteral("Begin") + family), dialect().moneySum(QStringLiteral("In") + family),
                 dialect().moneySum(QStringLiteral("Out") + family));
    };
    QString columns = QStringLiteral("YearMonth, MatID, Model, LocateID");
    QString values = QStringLiteral("?, MatID, MAX(Model), LocateID");
    for (const char* f : {"Qty", "Total"}) {
        const QString family = QString::fromLatin1(f);
        for (const char* side : {"Begin", "In", "Out"}) {
            columns += QStringLiteral(", %1%2").arg(QString::fromLatin1(side), family);
            values += QStringLiteral(", ") + sumOf(QString::fromLatin1(side) + family);
        }
    }
    columns += QStringLiteral(", EndQty, EndTotal");
    values += QStringLiteral(", %1, CASE WHEN %2 = 0 THEN 0 ELSE %3 END")
                  .arg(dialect().moneyValue(end(QStringLiteral("Qty"))), end(QStringLiteral("Qty")),
                       dialect().moneyValue(end(QStringLiteral("Total"))));
    for (const char* side : {"Begin", "In", "Out"}) {
        const QString family = QString::fromLatin1(side) + QStringLiteral("Size%1");
        columns += sizes(family);
        values += sizes(sumOf(family));
    }
    columns += sizes(QStringLiteral("EndSize%1"));
    values += sizes(dialect().moneyValue(end(QStringLiteral("Size%1"))));
    return {QStringLiteral("INSERT INTO StockMonth (%1) SELECT %2 FROM StockMonth WHERE YearMonth = ?%3 "
                           "GROUP BY MatID, LocateID")
                .arg(columns, values, andScope(where)),
            SqlParams{key, from} + where.params};
}

// Step 5: the closing rows of every warehouse without any figure.
SqlCondition deleteEmptyRows()
{
    QString zero;
    for (const char* side : {"Begin", "In", "Out", "End"}) {
        const QString s = QString::fromLatin1(side);
        zero += QStringLiteral(" AND COALESCE(%1Qty, 0) = 0").arg(s);
        for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
            zero += QStringLiteral(" AND COALESCE(%1Size%2, 0) = 0").arg(s).arg(i);
    }
    return {QStringLiteral("DELETE FROM StockMonth WHERE YearMonth IN (?, ?)") + zero, {WorkKey, keyC()}};
}

// |total / qty| to 4 decimals, half away from zero; 0 for no quantity.
QString costPerPiece(const QString& total, const QString& qty)
{
    if (dialect().type() == DbType::SQLite) {
        const QString t = QStringLiteral("ABS(%1)").arg(working(QStringLiteral("COALESCE(%1, 0)").arg(total)));
        const QString q = QStringLiteral("ABS(%1)").arg(working(QStringLiteral("COALESCE(%1, 0)").arg(qty)));
        return QStringLiteral("CASE WHEN %2 = 0 THEN 0 ELSE %3 END")
            .arg(q, dialect().moneyValue(QStringLiteral("(%1 * 20000 + %2) / (2 * %2)").arg(t, q)));
    }
    return QStringLiteral("CASE WHEN COALESCE(%2, 0) = 0 THEN 0 ELSE ROUND(ABS(%1 / %2), 4) END").arg(total, qty);
}

// The columns a former row gives the new row of its goods and warehouse.
const QStringList& keptColumns()
{
    static const QStringList columns{
        QStringLiteral("Model"),       QStringLiteral("Model1"),    QStringLiteral("Model2"),
        QStringLiteral("Model3"),      QStringLiteral("BatchNo"),   QStringLiteral("Unit"),
        QStringLiteral("Price"),       QStringLiteral("Price1"),    QStringLiteral("Price2"),
        QStringLiteral("LastINDate"),  QStringLiteral("LastOutDate"), QStringLiteral("State"),
        QStringLiteral("Beginqty"),    QStringLiteral("Begindate"), QStringLiteral("Editdate"),
        QStringLiteral("PackModel"),   QStringLiteral("PackQty"),   QStringLiteral("Brand"),
        QStringLiteral("Cost"),        QStringLiteral("InDate"),    QStringLiteral("CheckID"),
        QStringLiteral("ProvNM"),      QStringLiteral("SOID"),      QStringLiteral("Locate1")};
    return columns;
}

// Step 7: the subtree's stock rows as they were, for the copy back.
QList<SqlCondition> snapshot(const QString& locateId)
{
    const SqlCondition where = scope(locateId, QStringLiteral("LocateID"));
    QList<SqlCondition> steps{
        SqlCondition(QStringLiteral("CREATE TEMPORARY TABLE %1 AS SELECT * FROM Stock WHERE 1 = 0").arg(kSnapshot)),
        SqlCondition(QStringLiteral("INSERT INTO %1 SELECT * FROM Stock%2")
                         .arg(kSnapshot, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.sql),
                     where.params),
        SqlCondition(QStringLiteral("CREATE INDEX IX_%1 ON %1 (MatID, LocateID)").arg(kSnapshot))};
    if (dialect().type() == DbType::PostgreSQL)
        steps << SqlCondition(QStringLiteral("ANALYZE ") + kSnapshot);
    return steps;
}

// Step 8: the subtree's stock rows replaced by the closing figures, the
// descriptive columns of a former row of the goods and warehouse kept.
QList<SqlCondition> replaceStock(const QString& locateId)
{
    const SqlCondition where = scope(locateId, QStringLiteral("LocateID"));
    const QString cost = costPerPiece(QStringLiteral("EndTotal"), QStringLiteral("EndQty"));
    QStringList sets;
    for (const QString& c : keptColumns())
        sets << QStringLiteral("%1 = s.%1").arg(c);
    return {
        SqlCondition(QStringLiteral("DELETE FROM Stock") +
                         (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.sql),
                     where.params),
        SqlCondition(QStringLiteral("INSERT INTO Stock (MatID, Model, LocateID, Qty, CostPrice, Cost%1) "
                                    "SELECT MatID, Model, LocateID, EndQty, %2, %2%3 FROM StockMonth "
                                    "WHERE YearMonth = ?%4")
                         .arg(sizes(QStringLiteral("Size%1")), cost, sizes(QStringLiteral("EndSize%1")),
                              andScope(where)),
                     SqlParams{WorkKey} + where.params),
        SqlCondition(QStringLiteral("UPDATE Stock SET %1 FROM %2 s WHERE Stock.MatID = s.MatID "
                                    "AND Stock.LocateID = s.LocateID")
                         .arg(sets.join(QStringLiteral(", ")), kSnapshot)),
        SqlCondition(QStringLiteral("DROP TABLE ") + kSnapshot)};
}

// Steps 1 to 6: the work rows of the subtree.
QList<SqlCondition> computeWorkRows(const QString& locateId)
{
    const SqlCondition where = scope(locateId, QStringLiteral("LocateID"));
    QList<SqlCondition> steps{
        SqlCondition(QStringLiteral("DELETE FROM StockMonth WHERE YearMonth IN (?, ?, ?, ?)") + andScope(where),
                     SqlParams{WorkKey, keyA(), keyB(), keyC()} + where.params)};
    for (const Source& s : sources())
        steps << insertMovements(s, locateId);
    steps << consolidate(WorkKey, keyA(), locateId) << consolidate(keyC(), keyB(), locateId) << deleteEmptyRows();
    return steps;
}

void run(const QList<SqlCondition>& steps)
{
    for (const SqlCondition& step : steps)
        ExecuteSQL(step.sql, step.params);
}

// Step 9: the posted stocktaking bill of the differences.
QString writeCheckBill(const QString& locateId)
{
    const QString number = TUCheckBill().NextBillNo().trimmed();
    const QDate today = QDate::currentDate();
    SqlStatement(InsertSql(QStringLiteral("CheckBill"),
                           {QStringLiteral("CheckID"), QStringLiteral("MonthID"), QStringLiteral("FillDate"),
                            QStringLiteral("TabNM"), QStringLiteral("LocateID"), QStringLiteral("SeriesID"),
                            QStringLiteral("Des"), QStringLiteral("State")}))
        .exec({number, GetPeriodYearMonth(0, today), today, gLogin.CurrentUserName, QStringLiteral("1"),
               QStringLiteral("1,"), QStringLiteral("盘点调整"), BillState::Posted});

    // Book: the closing figures; counted: the present stock of the goods in
    // the warehouse, at its greatest cost price. Only quantity differences.
    const SqlCondition where = scope(locateId, QStringLiteral("m.LocateID"));
    const QString stockQty = sumOf(QStringLiteral("Qty"));
    SqlStatement lines(
        QStringLiteral("INSERT INTO CheckBillList (CheckID, MatID, Model, LocateID, OldQty%1%2, ChkQty, CostPrice, "
                       "ChkCostTotal, OldCostTotal) "
                       "SELECT ?, m.MatID, m.Model, m.LocateID, m.EndQty%3%4, s.Qty, s.CostPrice, "
                       "s.CostPrice * s.Qty, s.CostPrice * m.EndQty FROM StockMonth m LEFT JOIN "
                       "(SELECT MatID, LocateID, %5 AS Qty, MAX(CostPrice) AS CostPrice%6 FROM Stock "
                       "GROUP BY MatID, LocateID) s ON s.MatID = m.MatID AND s.LocateID = m.LocateID "
                       "WHERE m.YearMonth = ? AND COALESCE(s.Qty, 0) <> COALESCE(m.EndQty, 0)%7")
            .arg(sizes(QStringLiteral("OldSize%1")), sizes(QStringLiteral("ChkSize%1")),
                 sizes(QStringLiteral("m.EndSize%1")), sizes(QStringLiteral("s.Size%1")), stockQty,
                 sizes(sumOf(QStringLiteral("Size%1")) + QStringLiteral(" AS Size%1")), andScope(where)));
    lines.exec(SqlParams{number, WorkKey} + where.params);
    return number;
}

// One run at a time: PostgreSQL holds an advisory lock until the unit ends;
// SQLite's unit holds the database's write lock from its start anyway.
bool takeRunLock()
{
    if (dialect().type() != DbType::PostgreSQL)
        return true;
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT pg_try_advisory_xact_lock(?)"), {RunLock});
    return q.next() && q.value(0).toBool();
}

// The run and the postings exclude each other: on PostgreSQL every posting
// writes Stock, so holding the table against writers waits for the postings
// running (their bills then read posted) and holds new ones back until the
// run ends (they then change the rebuilt rows). Without it a posting that
// commits while the run reads would be missing from the rows it writes.
void holdStockAgainstPostings()
{
    if (const QString hold = dialect().holdTables({QStringLiteral("Stock")}); !hold.isEmpty())
        ExecuteSQL(hold);
}

} // namespace

QList<SqlCondition> UpdateStatements(const QString& locateId)
{
    const QString prefix = locateId.trimmed();
    return computeWorkRows(prefix) + snapshot(prefix) + replaceStock(prefix);
}

bool RebuildStock(const QString& locateId, const QString& mode, const QString& caption, QString* checkId)
{
    if (checkId)
        checkId->clear();
    const bool check = mode == ModeCheck;
    if (StockListData::RefusedUnlessAdmin(check ? CheckRefusal : UpdateRefusal))
        return false;
    const QString prefix = locateId.trimmed();
    if (prefix.isEmpty()) {
        ShowMsgBox(EmptyLocate, MB_OK | MB_ICONWARNING);
        return false;
    }
    QString number;
    try {
        DbTransaction trans;
        if (!trans.started())
            return false;
        if (!takeRunLock()) {
            trans.rollback();
            ShowMsgBox(Busy, MB_OK | MB_ICONWARNING);
            return false;
        }
        holdStockAgainstPostings();
        if (mode == ModeUpdate) {
            run(UpdateStatements(prefix));
            BuildSizeRows(QStringLiteral("Stock"), QStringLiteral("StockSize"), QStringLiteral("LocateID"), prefix);
            WriteSysEventLog(caption, QStringLiteral("更新库存"), QString(), QStringLiteral("按单据重新计算"));
        } else if (check) {
            run(computeWorkRows(prefix));
            number = writeCheckBill(prefix);
            WriteSysEventLog(caption, QStringLiteral("更新库存到盘点表"), QString(),
                             QStringLiteral("当前库存与计算库存的差异生成盘点表"));
        } else {
            run(computeWorkRows(prefix));
        }
        if (!trans.commit())
            return false;
    } catch (const SqlError&) {
        return false; // told by the SQL services; the unit rolled back
    }
    if (check) {
        if (checkId)
            *checkId = number;
        ShowMsgBox(CheckCreated + number, MB_OK | MB_ICONINFORMATION);
    }
    return true;
}

} // namespace StockRebuild
