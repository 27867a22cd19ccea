#include "MatListData.h"

#include "GoodsRules.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TreeTable.h"

namespace MatListData {

const QStringList& Columns()
{
    static const QStringList cols{
        QStringLiteral("MatID"), QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("BarCode"),
        QStringLiteral("EnglishName"), QStringLiteral("Model"), QStringLiteral("Model1"), QStringLiteral("Model2"),
        QStringLiteral("Model3"), QStringLiteral("PictureFile"), QStringLiteral("Unit"), QStringLiteral("PackUnit"),
        QStringLiteral("UnitRate"), QStringLiteral("ABC"), QStringLiteral("CostPrice"), QStringLiteral("BatchPrice"),
        QStringLiteral("RetailPrice"), QStringLiteral("RetailPrice1"), QStringLiteral("RetailPrice2"),
        QStringLiteral("Discount"), QStringLiteral("MaxStock"), QStringLiteral("SafeStock"), QStringLiteral("OrdPoint"),
        QStringLiteral("Property1"), QStringLiteral("State"), QStringLiteral("PYDM"), QStringLiteral("Des"),
        QStringLiteral("EditDate"), QStringLiteral("SeriesID"), QStringLiteral("LocateID"), QStringLiteral("BeginQty"),
        QStringLiteral("SalaryRate"), QStringLiteral("SalaryRate1"), QStringLiteral("TabNMRate"),
        QStringLiteral("TabNMRate1")};
    return cols;
}

namespace {

// Over every warehouse.
SqlCondition stockColumn()
{
    return GoodsRules::StockQtyColumn(QStringLiteral("MMF.MatID"));
}

} // namespace

QList<CachedTableModel::ComputedColumn> ComputedColumns()
{
    return {{QStringLiteral("SeriesName"),
             QStringLiteral("(SELECT Series.Name FROM Series WHERE Series.SeriesID = MMF.SeriesID)")},
            {QStringLiteral("StockQty"), stockColumn().sql}};
}

CachedTableModel* NewListModel(QObject* parent)
{
    auto* m = new CachedTableModel(QStringLiteral("MMF"), QStringLiteral("MatID"), Columns(), parent);
    m->setComputedColumns(ComputedColumns(), stockColumn().params);
    return m;
}

const QStringList& ReadOnlyFields()
{
    static const QStringList fields{QStringLiteral("PictureFile"), QStringLiteral("PYDM"),
                                    QStringLiteral("MatID"),       QStringLiteral("BeginQty"),
                                    QStringLiteral("SeriesName"),  QStringLiteral("LocateName"),
                                    QStringLiteral("StockQty")};
    return fields;
}

SqlCondition GoodsFilter(SqlCondition base, const QString& seriesId, const QString& codeText,
                         const QString& containsColumn)
{
    const QString series = seriesId.trimmed();
    if (!series.isEmpty() && series != QLatin1String("1"))
        base = base && TreeTable::SubtreeCondition(QStringLiteral("Series"), QStringLiteral("SeriesID"), series,
                                                   QStringLiteral("MMF.SeriesID"));
    if (!codeText.trimmed().isEmpty()) {
        base = base && (LikeCondition(QStringLiteral("MMF.Code"), LikePrefixPattern(codeText)) ||
                        LikeCondition(QStringLiteral("MMF.BarCode"), LikePrefixPattern(codeText)) ||
                        LikeCondition(containsColumn, LikeContainsPattern(codeText)));
    }
    return base;
}

SqlCondition FixedWhere(const QString& seriesId, const QString& codeText)
{
    return GoodsFilter(SqlCondition(QStringLiteral("1 > 0")), seriesId, codeText, QStringLiteral("MMF.Name"));
}

QString SortOrder(const QString& field, bool descending)
{
    QString order;
    const QString f = field.trimmed();
    if (f.compare(QLatin1String("SeriesName"), Qt::CaseInsensitive) == 0)
        order = QStringLiteral("MMF.SeriesID");
    else if (f.compare(QLatin1String("StockQty"), Qt::CaseInsensitive) == 0)
        order = QStringLiteral("StockQty");
    else
        for (const QString& c : Columns())
            if (c.compare(f, Qt::CaseInsensitive) == 0)
                order = QStringLiteral("MMF.") + c;
    if (!order.isEmpty() && descending)
        order += QStringLiteral(" DESC");
    return order;
}

bool NumericField(const QString& field)
{
    if (field.compare(QLatin1String("StockQty"), Qt::CaseInsensitive) == 0)
        return true;
    const TableDef* t = SchemaRegistry::instance().table(QStringLiteral("MMF"));
    const ColumnDef* c = t ? t->column(field.trimmed()) : nullptr;
    return c && (c->type == ColType::Money || c->type == ColType::Int || c->type == ColType::BigInt);
}

const QList<PriceRight>& PriceRights()
{
    static const QList<PriceRight> rights{
        {QStringLiteral("显示成本价"), {QStringLiteral("CostPrice")}},
        {QStringLiteral("显示批发价"), {QStringLiteral("BatchPrice")}},
        {QStringLiteral("显示零售价"), {QStringLiteral("RetailPrice")}},
        {QStringLiteral("显示预售价1"), {QStringLiteral("RetailPrice1")}},
        {QStringLiteral("显示预售价2"), {QStringLiteral("RetailPrice2")}},
    };
    return rights;
}

} // namespace MatListData
