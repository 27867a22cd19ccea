#pragma once
// The data side of the multi-select goods picker (TfrmBaseDataMMFEx): its
// search statement and the look-ups around it. Typed text only ever reaches
// SQL as bound values; sort columns are checked against the list's fields.

#include "SqlCondition.h"

#include <QString>
#include <QStringList>

struct GoodsPickSearch {
    QString tableName = QStringLiteral("MMF"); // any other table: all its rows
    QString text;            // code, name, mnemonic code or barcode
    QString seriesId;        // category code; empty or "1": every category
    QString stockLocateId;   // warehouse whose subtree the stock column sums; empty: all
    bool codeSearch = false; // the code anywhere, the other three from their start
    bool notShipped = false; // only styles no stock-out line carried
    QString customerId;      // with notShipped: stock-out lines of this customer only
};

namespace BaseDataMMFExData {

// True for the partner lists "PROVIDER" and "CUSTOMER" (any case).
bool IsPartnerTable(const QString& tableName);
// The list's fields in grid order (the tick first). Goods: KCode follows, not
// shown; partners: the tick, code, name, short name and pinyin code.
const QStringList& ListFields(const QString& tableName = QStringLiteral("MMF"));
// The statement without its ORDER BY. Goods in state "停用" and the goods
// "DJ" and "YF" never come. Partners: the rows of the partner picker's
// statement whose code, name or pinyin code holds the text, the code as Code.
SqlCondition SearchSql(const GoodsPickSearch& search);
// " ORDER BY field", with " DESC" when descending; a field not in the list
// sorts by Code.
QString OrderBy(const QString& field, bool descending = false, const QString& tableName = QStringLiteral("MMF"));

// The code search option: IsProductCodeFind of SoftUserMsg "000"; false when
// the row or the column is missing.
bool ProductCodeFind();
// The category of a name (the first one the database returns), empty when none.
QString SeriesIdOfName(const QString& name);
QString SeriesNameOfId(const QString& seriesId);

} // namespace BaseDataMMFExData
