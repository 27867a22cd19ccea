/*
 * Fills the label print queue, Pos_BarCode, and builds the queries that read it. LabelGoodsOf
 * turns a list row into LabelGoods for one of the three fill functions; these share checkAndEmpty,
 * which tests the input and empties the owner's queue, then insert one row per label and commit.
 * Three statement functions read the queue back under the same owner condition, and a fourth lists
 * goods by KCode. ListRows and StatementRows hand rows to the reports with the price kinds
 * attached.
 */
#include "GoodsLabels.h"

#include "CachedTableModel.h"
#include "DbTrans.h"
#include "FormStyle.h"
#include "Globals.h"
#include "GoodsRules.h"
#include "MsgBox.h"
#include "SqlError.h"
#include "SqlServices.h"

#include <QSqlRecord>

namespace GoodsLabels {

namespace {

// The text fields of LabelGoods by column name.
struct TextField {
    const char* column;
    QString LabelGoods::*member;
};
// Each name serves both as a list field and as a column of MMF when LabelGoodsOf has to read it
// from the table, so an entry must be valid under the same name in both places.
const TextField kTextFields[] = {
    {"MatID", &LabelGoods::MatID},
    {"KeyMatID", &LabelGoods::KeyMatID},
    {"Code", &LabelGoods::Code},
    {"KCode", &LabelGoods::KCode},
    {"Name", &LabelGoods::Name},
    {"SizeDes", &LabelGoods::SizeDes},
    {"Model", &LabelGoods::Model},
    {"Unit", &LabelGoods::Unit},
    {"BarCode", &LabelGoods::BarCode},
    {"EnglishName", &LabelGoods::EnglishName},
    {"PYDM", &LabelGoods::PYDM},
    {"Property1", &LabelGoods::Property1},
    {"Property2", &LabelGoods::Property2},
    {"Property3", &LabelGoods::Property3},
    {"ProductLevel", &LabelGoods::ProductLevel},
    {"Designer", &LabelGoods::Designer},
    {"ProductArea", &LabelGoods::ProductArea},
    {"ExecStandard", &LabelGoods::ExecStandard},
    {"ProvCode", &LabelGoods::ProvCode},
};
struct MoneyField {
    const char* column;
    Money LabelGoods::*member;
};
const MoneyField kMoneyFields[] = {{"RetailPrice", &LabelGoods::RetailPrice}, {"QuotePrice", &LabelGoods::QuotePrice}};

// The owner's values, in the order the queue's inserts name UsrID, ComputerName.
QVariantList ownerParams(const ScopeOwner& owner)
{
    return GoodsRules::LabelQueueOwner(owner).params;
}

// A typed whole number; false when the text is none.
bool wholeNumber(const QString& text, int& out)
{
    // toInt refuses empty text, decimals such as 12.5 and numbers beyond the int range. A minus
    // sign is accepted.
    bool ok = false;
    out = text.trimmed().toInt(&ok);
    return ok;
}

QString notWhole(const QString& text)
{
    return QStringLiteral("'%1'不是有效的整数!").arg(text.trimmed());
}

FillResult refused(const QString& message, LabelBox box)
{
    ShowMsgBox(message, MB_OK | MB_ICONINFORMATION);
    return {false, box};
}

// The size number of a size box text: what stands before ":".
QString sizeNumberText(const QString& item)
{
    // SizeItems offers texts such as 3:38, while a bare 3 is taken as well; both give 3. A text
    // that starts with the colon gives an empty number, which checkAndEmpty treats as blank.
    const QString t = item.trimmed();
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    return (colon < 0 ? t : t.left(colon)).trimmed();
}

// One queue row of the goods report window.
struct QueueRow {
    QString size, model, barcode;
};

// The placeholders are filled by position from reportRowValues, so a column added or moved here
// has to be added or moved there in the same place.
const QString kInsertReportRow = QStringLiteral(
    "INSERT INTO Pos_BarCode (UsrID, ComputerName, Code, KCode, Name, Size, Model, Unit, BarCode, Price, Property2, "
    "ProductLevel, Property3, Designer, ProductArea, ExecStandard, ProvCode, QuotePrice) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

QVariantList reportRowValues(const LabelGoods& g, const QueueRow& r, const ScopeOwner& owner)
{
    return ownerParams(owner) << g.Code.trimmed() << g.KCode.trimmed() << g.Name.trimmed() << r.size
                              << r.model.trimmed() << g.Unit.trimmed() << r.barcode << g.RetailPrice.toVariant()
                              << g.Property2.trimmed() << g.ProductLevel.trimmed() << g.Property3.trimmed()
                              << g.Designer.trimmed() << g.ProductArea.trimmed() << g.ExecStandard.trimmed()
                              << g.ProvCode.trimmed() << g.QuotePrice.toVariant();
}

// The checks and the emptying every report-window fill shares. On success
// from/to hold the size range (when bySize) and qty the quantity; the caller
// writes its rows inside tx.
struct Checked {
    FillResult stop;
    bool ok = false;
    int qty = 0, from = 0, to = 0;
};
// The order of the tests decides what becomes of the old queue. A bad quantity or start size
// returns before anything is deleted, so the old labels remain; the end size is tested only after
// the emptying. A quantity of 0 passes and yields an empty queue. So does a start above the end,
// for example 5 to 3, because the callers' size loops then do not run.
Checked checkAndEmpty(const LabelRun& run, bool bySize, const ScopeOwner& owner, DbTransaction& tx)
{
    Checked c;
    if (run.quantity.trimmed().isEmpty()) {
        c.stop = refused(QStringLiteral("条码打印数量不能为空!"), LabelBox::Quantity);
        return c;
    }
    if (!wholeNumber(run.quantity, c.qty)) {
        c.stop = refused(notWhole(run.quantity), LabelBox::Quantity);
        return c;
    }
    if (bySize) {
        if (sizeNumberText(run.sizeFrom).isEmpty()) {
            c.stop = refused(QStringLiteral("起始尺码不能为空!"), LabelBox::SizeFrom);
            return c;
        }
        if (!wholeNumber(sizeNumberText(run.sizeFrom), c.from)) {
            c.stop = refused(notWhole(sizeNumberText(run.sizeFrom)), LabelBox::SizeFrom);
            return c;
        }
    }
    GoodsRules::ClearLabelQueue(owner);
    if (bySize) {
        // The queue stays empty when the range is refused.
        const bool blank = sizeNumberText(run.sizeTo).isEmpty();
        if (blank || !wholeNumber(sizeNumberText(run.sizeTo), c.to)) {
            // Makes the emptying last, as the caller returns at once on this refusal without a
            // commit of its own. It comes before the message box, which waits for the user.
            tx.commit();
            c.stop = refused(blank ? QStringLiteral("结束尺码不能为空!") : notWhole(sizeNumberText(run.sizeTo)),
                             LabelBox::SizeTo);
            return c;
        }
    }
    c.ok = true;
    return c;
}

FillResult committed(DbTransaction& tx)
{
    return {tx.commit(), LabelBox::None};
}

// The size group of the goods' own size row.
QString ownSizeGroup(const QString& matId)
{
    return SQLFirstValue(QStringLiteral("SELECT SizeIndex FROM mmfsize WHERE MatID = ?"), {matId.trimmed()}).trimmed();
}

QString sizeBarcode(const QString& stem, int k, const QString& caption)
{
    return GoodsRules::SizeBarcode(stem, k, caption, gSettings.OptSizeRule);
}

} // namespace

// A field the list has is used even when its value is empty; only columns absent from the list are
// collected in stored and read from MMF, all in one query.
LabelGoods LabelGoodsOf(const CachedTableModel& list, int row)
{
    LabelGoods g;
    QStringList stored;
    for (const TextField& f : kTextFields) {
        const QString column = QString::fromLatin1(f.column);
        if (list.hasField(column))
            g.*f.member = VariantText(list.value(row, column));
        else
            stored << column;
    }
    for (const MoneyField& f : kMoneyFields) {
        const QString column = QString::fromLatin1(f.column);
        if (list.hasField(column))
            g.*f.member = Money::fromVariant(list.value(row, column));
        else
            stored << column;
    }
    // The read needs MatID as its key. When the list has no MatID column, or its value is empty,
    // the fields collected so far are all the caller gets.
    if (stored.isEmpty() || g.MatID.trimmed().isEmpty())
        return g;
    QSqlQuery q = NewQuery();
    if (!OpenQuerySQL(q, QStringLiteral("SELECT ") + stored.join(QStringLiteral(", ")) +
                             QStringLiteral(" FROM MMF WHERE MatID = ?"),
                      {g.MatID.trimmed()}) ||
        !q.next())
        return g;
    // The query returns its columns in the order of stored, so i indexes both. The name is then
    // matched against the two field tables to find the member to set.
    for (int i = 0; i < stored.size(); ++i) {
        for (const TextField& f : kTextFields)
            if (stored[i] == QLatin1String(f.column))
                g.*f.member = FieldText(q, i);
        for (const MoneyField& f : kMoneyFields)
            if (stored[i] == QLatin1String(f.column))
                g.*f.member = Money::fromVariant(q.value(i));
    }
    return g;
}

// Lists the sizes of the goods as number:caption. A size needs both the flag 1 in its column and a
// caption in the frmmatsize layout: with Size3 set and the caption 38 the item is 3:38. A flagged
// size without a caption is left out, and goods without a size row give an empty list.
QStringList SizeItems(const QString& matId)
{
    QStringList items;
    QSqlQuery sizes = NewQuery();
    if (!OpenQuerySQL(sizes, QStringLiteral("SELECT * FROM mmfsize WHERE MatID = ?"), {matId.trimmed()}) ||
        !sizes.next())
        return items;
    const QList<LayoutField> layout = FormStyle::Load(QStringLiteral("frmmatsize"));
    for (int i = 1; i <= gSettings.OptSizeWidth; ++i) {
        const QString column = QStringLiteral("Size%1").arg(i);
        if (sizes.record().indexOf(column) < 0 || sizes.value(column).toInt() != 1)
            continue;
        for (const LayoutField& f : layout)
            if (f.FieldNM.trimmed().compare(column, Qt::CaseInsensitive) == 0 && !f.FieldDes.trimmed().isEmpty()) {
                items << QStringLiteral("%1:%2").arg(i).arg(f.FieldDes.trimmed());
                break;
            }
    }
    return items;
}

QString SizeCaption(const QString& matId, int sizeColumn)
{
    return GoodsRules::SizeCaption(sizeColumn, ownSizeGroup(matId));
}

// Writes the quantity once for the goods, or once for each size from start to end, both ends
// included. Sizes 3 to 5 with quantity 2 give 3 times 2, that is 6 rows.
FillResult FillLabelQueue(const LabelGoods& goods, const LabelRun& run, const ScopeOwner& owner)
{
    try {
        DbTransaction tx;
        const Checked c = checkAndEmpty(run, run.bySize, owner, tx);
        if (!c.ok)
            return c.stop;
        SqlStatement insert(kInsertReportRow);
        auto write = [&](const QueueRow& r) {
            for (int n = 0; n < c.qty; ++n)
                insert.exec(reportRowValues(goods, r, owner));
        };
        if (!run.bySize) {
            write({goods.SizeDes.trimmed(), goods.Model, goods.BarCode.trimmed()});
        } else {
            const QString group = ownSizeGroup(goods.MatID);
            for (int k = c.from; k <= c.to; ++k) {
                const QString caption = GoodsRules::SizeCaption(k, group);
                write({caption, goods.Model, sizeBarcode(goods.BarCode, k, caption)});
            }
        }
        return committed(tx);
    } catch (const SqlError&) {
        return {};
    }
}

// Gives the colour's part of a tag barcode, which sizeBarcode then completes for each size. The
// barcode rule chooses how it is built; a rule matching none of the three gives an empty stem.
QString TagStem(const LabelGoods& goods, const TagColour& colour, const QString& barcodeRule)
{
    const QString rule = barcodeRule.trimmed(), colorId = colour.ColorID.trimmed();
    if (rule == GoodsRules::kBarcodeTyped) {
        const QString barcode = goods.BarCode.trimmed();
        // The colour code replaces the end of the typed barcode: 6901234 with colour 05 becomes
        // 6901205, at the same length. If the colour code is the longer one, the kept part is cut
        // to nothing and the colour code stands alone.
        return barcode.left(std::max<qsizetype>(0, barcode.size() - colorId.size())) + colorId;
    }
    if (rule == GoodsRules::kBarcodeBySerial) {
        // The style's goods rows hang under its key row.
        const QString key = goods.KeyMatID.trimmed().isEmpty() ? goods.MatID.trimmed() : goods.KeyMatID.trimmed();
        // Goods with an empty KeyMatID count as the key row themselves. MIN settles on one row
        // when several share the colour name, and without a match the stem is empty.
        return SQLFirstValue(QStringLiteral("SELECT MIN(MatID) FROM MMF WHERE KeyMatID = ? AND Model = ?"),
                             {key, colour.ColorNM.trimmed()})
            .trimmed();
    }
    // KCode A100 with colour 05 gives A10005.
    if (rule == GoodsRules::kBarcodeByCode)
        return goods.KCode.trimmed() + colorId;
    return {};
}

FillResult FillTagQueue(const LabelGoods& goods, const QList<TagColour>& ticked, const LabelRun& run,
                        const ScopeOwner& owner)
{
    try {
        DbTransaction tx;
        const Checked c = checkAndEmpty(run, true, owner, tx);
        if (!c.ok)
            return c.stop;
        // Worked out before the size loop, because the serial rule queries the database for each
        // colour. The list runs parallel to ticked: stems[i] belongs to ticked[i].
        QStringList stems;
        for (const TagColour& colour : ticked)
            stems << TagStem(goods, colour, gSettings.OptBarCodeRule);
        SqlStatement insert(kInsertReportRow);
        const QString group = ownSizeGroup(goods.MatID);
        // Rows go in by size, then colour, then copy: sizes 3 to 4, three colours and quantity 2
        // give 12 rows. With no colour ticked nothing is inserted, yet the emptied queue is
        // committed.
        for (int k = c.from; k <= c.to; ++k) {
            const QString caption = GoodsRules::SizeCaption(k, group);
            for (int i = 0; i < ticked.size(); ++i)
                for (int n = 0; n < c.qty; ++n)
                    insert.exec(reportRowValues(goods, {caption, ticked[i].ColorNM, sizeBarcode(stems[i], k, caption)},
                                                owner));
        }
        return committed(tx);
    } catch (const SqlError&) {
        return {};
    }
}

FillResult FillListLabelQueue(const LabelGoods& goods, const QString& quantity, const ScopeOwner& owner)
{
    try {
        DbTransaction tx;
        LabelRun run;
        run.quantity = quantity;
        const Checked c = checkAndEmpty(run, false, owner, tx);
        if (!c.ok)
            return c.stop;
        // This layout differs from the report window's: Property2 carries the English name and
        // Property3 the PYDM text, so whoever reads the queue has to know which fill wrote the
        // rows.
        SqlStatement insert(QStringLiteral("INSERT INTO Pos_BarCode (UsrID, ComputerName, Code, Name, Model, Unit, "
                                           "BarCode, Price, Property1, Property2, Property3) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        const QVariantList values = ownerParams(owner)
                                    << goods.Code.trimmed() << goods.Name.trimmed() << goods.Model.trimmed()
                                    << goods.Unit.trimmed() << goods.BarCode.trimmed() << goods.RetailPrice.toVariant()
                                    << goods.Property1.trimmed() << goods.EnglishName.trimmed() << goods.PYDM.trimmed();
        for (int n = 0; n < c.qty; ++n)
            insert.exec(values);
        return committed(tx);
    } catch (const SqlError&) {
        return {};
    }
}

namespace {

// The extra columns are subqueries with MIN rather than joins, so a barcode with several old ones,
// or several matching goods, still yields one row per label.
SqlCondition queueStatement(const QString& numType, bool goodsTexts, const ScopeOwner& owner)
{
    QString sql = QStringLiteral("SELECT Pos_BarCode.*, CAST(? AS TEXT) AS NumType, "
                                 "(SELECT MIN(mmfbarcode.BarCode) FROM mmfbarcode "
                                 "WHERE mmfbarcode.NewBarCode = Pos_BarCode.BarCode) AS OldBarCode");
    if (goodsTexts) {
        // Queue rows are written without a MatID, so the goods are found by code, name and model
        // together.
        const QString same = QStringLiteral(" FROM MMF WHERE MMF.Code = Pos_BarCode.Code AND MMF.Name = Pos_BarCode.Name "
                                            "AND MMF.Model = Pos_BarCode.Model)");
        sql += QStringLiteral(", (SELECT MIN(MMF.FaceMat)") + same + QStringLiteral(" AS FaceMat");
        sql += QStringLiteral(", (SELECT MIN(MMF.Des)") + same + QStringLiteral(" AS Des");
    }
    const SqlCondition own = GoodsRules::LabelQueueOwner(owner);
    sql += QStringLiteral(" FROM Pos_BarCode WHERE ") + own.sql +
           QStringLiteral(" ORDER BY Pos_BarCode.Code, Pos_BarCode.BarCode");
    // The values follow the order of the question marks: NumType stands in the select list, ahead
    // of the owner's condition.
    return SqlCondition(sql, QVariantList{numType.trimmed()} + own.params);
}

} // namespace

SqlCondition LabelBatchStatement(const QString& numType, const ScopeOwner& owner)
{
    return queueStatement(numType, true, owner);
}

SqlCondition TagBatchStatement(const QString& numType, const ScopeOwner& owner)
{
    return queueStatement(numType, false, owner);
}

SqlCondition ListLabelStatement(const ScopeOwner& owner)
{
    const SqlCondition own = GoodsRules::LabelQueueOwner(owner);
    return SqlCondition(QStringLiteral("SELECT * FROM Pos_BarCode WHERE ") + own.sql +
                            QStringLiteral(" ORDER BY Pos_BarCode.Code, Pos_BarCode.BarCode"),
                        own.params);
}

// Widens the listed goods to all goods sharing a KCode with them. The given statement therefore
// has to deliver a KCode column. Goods without a series stay in through the left join.
SqlCondition ColourListStatement(const SqlCondition& listed)
{
    // Over every warehouse, as the goods list counts it.
    const SqlCondition stock = GoodsRules::StockQtyColumn(QStringLiteral("MMF.MatID"));
    const QString sql =
        QStringLiteral(
            "SELECT MMF.Code, MMF.KCode, MMF.Name, MMF.BarCode, MMF.Model, MMF.Model1, MMF.Model2, MMF.Model3, "
            "MMF.FaceMat, MMF.InsideMat, MMF.FooterMat, MMF.Unit, MMF.CostPrice, MMF.BatchPrice, MMF.QuotePrice, "
            "MMF.RetailPrice, MMF.Discount, MMF.MaxStock, MMF.SafeStock, MMF.State, MMF.EditDate, MMF.LocateID, "
            "MMF.PYDM, MMF.MatID, MMF.BeginDate, MMF.ReturnDate, MMF.ReturnDays, MMF.ReturnDate_P, "
            "MMF.ReturnDays_P, MMF.ProvCode, MMF.Des, MMF.Property3, MMF.Property2, MMF.Property1, MMF.SalaryRate, "
            "MMF.SeriesID, MMF.PictureFileName, MMF.ProductArea, MMF.ProductLevel, MMF.Designer, MMF.Provider, "
            "MMF.IsKey, MMF.KeyMatID, MMF.ExecStandard, MMF.ModelID, Series.Name AS SeriesName, "
            "(SELECT LocateMMF.Name FROM LocateMMF WHERE LocateMMF.LocateID = MMF.LocateID) AS LocateNM, %1 AS LocateQty, "
            "MMF.SaleQtyRate, COALESCE(MMF.QuotePrice, 0) - COALESCE(MMF.RetailPrice, 0) AS DiscountTotal, "
            "MMF.DeptID, MMF.Locate1 "
            "FROM MMF LEFT JOIN Series ON Series.SeriesID = MMF.SeriesID "
            "WHERE MMF.KCode IN (SELECT Q.KCode FROM (%2) Q) ORDER BY MMF.Code")
            .arg(stock.sql, listed.sql);
    // The stock text stands in the select list and the listed statement in the WHERE clause, so
    // their values are joined in that order. One arg call puts both texts in, which leaves percent
    // marks inside them alone.
    return SqlCondition(sql, stock.params + listed.params);
}

// ListRows and StatementRows both attach this table, so a price column added to the rows of either
// has to be entered here to fall under a price kind.
PriceKinds GoodsPriceKinds()
{
    // A queue row's Price is the price its window gave the label (the tag
    // price of a stock-in, the retail price of the goods list) and goes by
    // that window's rights. The allowance and the discount on the tag price
    // give the retail price away.
    return {{PriceKind::Cost, {QStringLiteral("CostPrice")}},
            {PriceKind::Price, {QStringLiteral("BatchPrice")}},
            {PriceKind::Quote, {QStringLiteral("QuotePrice")}},
            {PriceKind::Retail,
             {QStringLiteral("RetailPrice"), QStringLiteral("RetailPrice1"), QStringLiteral("RetailPrice2"),
              QStringLiteral("Discount"), QStringLiteral("DiscountTotal")}}};
}

// Field names come from the header's user role and are the names the values are read by. A
// negative onlyRow takes all rows; one past the last row gives a dataset with fields and no rows.
RptDatasetPtr ListRows(const CachedTableModel& list, int onlyRow)
{
    QStringList fields;
    for (int c = 0; c < list.columnCount(); ++c)
        fields << list.headerData(c, Qt::Horizontal, Qt::UserRole).toString();
    auto rows = std::make_shared<RptTableDataset>(fields);
    rows->setPriceKinds(GoodsPriceKinds());
    for (int r = 0; r < list.rowCount(); ++r) {
        if (onlyRow >= 0 && r != onlyRow)
            continue;
        QVariantList values;
        for (int c = 0; c < fields.size(); ++c)
            values << list.value(r, fields[c]);
        rows->appendRow(values);
    }
    return rows;
}

RptDatasetPtr StatementRows(const SqlCondition& statement)
{
    return RptStatementRows(statement, GoodsPriceKinds());
}

} // namespace GoodsLabels
