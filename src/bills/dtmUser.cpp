/*
 * Keeps one shared set of insert and update statements for stock rows, order lines and stock-card
 * rows, and looks up the stock rows that a posting works on. The accessors go through built(),
 * which regenerates all four pairs together when the size count in use has changed. FindStockRow
 * replaces the shared qryStock, so a caller must finish with or copy its rows before the next
 * lookup.
 */
#include "dtmUser.h"

#include "Globals.h"
#include "Schema.h"
#include "SqlError.h"
#include "RowStatement.h"
#include "SqlServices.h"
#include "StockLookups.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// Appends the numbered columns size by size, not family by family: families DgSize and POSize with
// n = 2 give DgSize1, POSize1, DgSize2, POSize2 between head and tail.
QStringList withSizes(const QStringList& head, const QStringList& families, int n, const QStringList& tail)
{
    QStringList cols = head;
    for (int i = 1; i <= n; ++i)
        for (const QString& f : families)
            cols << f + QString::number(i);
    return cols + tail;
}

} // namespace

TdtmUser& TdtmUser::instance()
{
    static TdtmUser module;
    return module;
}

void TdtmUser::SetSizeColumnSQL()
{
    // An option of 0 counts as 1 and 25 as 20. built() must clamp the same way, or an out-of-range
    // option would never equal m_sizeWidth and would force a rebuild on each access.
    const int n = std::clamp(gSettings.OptSizeWidth, 1, 20);

    const TableDef& stock = DescribedTable(QStringLiteral("Stock"));
    m_stock = {InsertStatement(stock, n), UpdateStatement(stock, QStringLiteral("ID"), n)};

    // Posting changes only what was delivered, ordered and received on an
    // order line; the update leaves every other column as stored.
    const TableDef& soList = DescribedTable(QStringLiteral("SOList"));
    const QStringList soCols =
        withSizes({QStringLiteral("DgQty"), QStringLiteral("DgPackQty"), QStringLiteral("POID"),
                   QStringLiteral("PODeliverDate"), QStringLiteral("POQty")},
                  {QStringLiteral("DgSize"), QStringLiteral("POSize"), QStringLiteral("INSize")}, n,
                  {QStringLiteral("INQty"), QStringLiteral("POPackQty"), QStringLiteral("INPackQty")});
    m_soList = {InsertStatement(soList, n), UpdateStatement(soList, QStringLiteral("ID"), n, soCols)};

    const TableDef& poList = DescribedTable(QStringLiteral("POList"));
    const QStringList poCols = withSizes({QStringLiteral("DgQty"), QStringLiteral("DgPackQty")},
                                         {QStringLiteral("DgSize")}, n, {QStringLiteral("INDate")});
    m_poList = {InsertStatement(poList, n), UpdateStatement(poList, QStringLiteral("ID"), n, poCols)};

    const TableDef& card = DescribedTable(QStringLiteral("MatCard"));
    m_matCard = {InsertStatement(card, n), UpdateStatement(card, QStringLiteral("MatCardID"), n)};

    // Recorded last, so an exception during the build leaves the old width in place.
    m_sizeWidth = n;
}

// The argument refers to one of the members that SetSizeColumnSQL reassigns, so the returned
// reference shows the rebuilt statements.
const TdtmUser::UpdateSQL& TdtmUser::built(const UpdateSQL& statements)
{
    if (m_sizeWidth != std::clamp(gSettings.OptSizeWidth, 1, 20))
        SetSizeColumnSQL();
    return statements;
}

const TdtmUser::UpdateSQL& TdtmUser::UStock() { return built(m_stock); }
const TdtmUser::UpdateSQL& TdtmUser::USOList() { return built(m_soList); }
const TdtmUser::UpdateSQL& TdtmUser::UPOList() { return built(m_poList); }
const TdtmUser::UpdateSQL& TdtmUser::UMatCard() { return built(m_matCard); }

bool TdtmUser::FindStockRow(const QString& MatID, const QString& Model, const QString& Model3, const QString& SOID,
                            const QString& LocateID, bool ForceSOID)
{
    // Cleared before the query, so a failed lookup leaves no rows of an earlier item behind.
    qryStock.clear();
    QString sql = QStringLiteral("SELECT * FROM Stock WHERE COALESCE(MatID, '') = ? AND LocateID = ?");
    SqlParams params{MatID.trimmed(), LocateID.trimmed()};
    // Values are bound by position: params must grow in the same order as the SQL text, with SOID
    // last.
    sql += StockKeyModels(Model, Model3, params);
    // Without ForceSOID, a blank SOID adds no condition, so rows of any order match.
    if (gSettings.OptStockSOID && (ForceSOID || !SOID.trimmed().isEmpty())) {
        sql += QStringLiteral(" AND COALESCE(SOID, '') = ?");
        params << SOID;
    }
    sql += QStringLiteral(" ORDER BY ID");

    // Postings look up a row per line: the statement stays prepared.
    ReadPrepared(sql, params, [&](QSqlQuery& q) {
        const DescribedRowReader reader(q, DescribedTable(QStringLiteral("Stock")));
        while (q.next())
            qryStock << reader.read(q);
    });
    return !qryStock.isEmpty();
}
