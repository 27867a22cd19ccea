/*
 * Translates the entries of the goods find dialogs into one SQL condition on MMF. Text fields, the
 * category subtree, the choice boxes and the order period each add a clause to a
 * FindConditionBuilder, which joins them. Values travel as bound parameters, so the SQL text and
 * the parameter list must stay in step.
 */
#include "MMFFindData.h"

#include "FindConditionBuilder.h"
#include "GoodsRules.h"
#include "SqlServices.h"
#include "TreeTable.h"

namespace MMFFindData {

SqlCondition Condition(const MMFFindInput& in)
{
    FindConditionBuilder b;
    const QString code = in.code.trimmed();
    if (!code.isEmpty()) {
        // The three searches are joined by OR first and added as one clause; added singly they
        // would all have to match.
        b.addCondition(LikeCondition(QStringLiteral("MMF.Code"), LikeContainsPattern(code)) ||
                       LikeCondition(QStringLiteral("MMF.BarCode"), LikePrefixPattern(code)) ||
                       LikeCondition(QStringLiteral("MMF.PYDM"), LikeContainsPattern(code)));
    }
    b.addContains(QStringLiteral("MMF.Name"), in.name);
    // A category takes in its sub-categories by the tree, whatever their codes.
    b.addCondition(TreeTable::SubtreeCondition(QStringLiteral("Series"), QStringLiteral("SeriesID"), in.seriesId,
                                               QStringLiteral("MMF.SeriesID")));
    b.addContains(QStringLiteral("MMF.Model"), in.model)
        .addContains(QStringLiteral("MMF.Model1"), in.model1)
        .addContains(QStringLiteral("MMF.Model2"), in.model2)
        .addContains(QStringLiteral("MMF.Property1"), in.property1)
        .addContains(QStringLiteral("MMF.Model3"), in.model3)
        .addContains(QStringLiteral("MMF.Designer"), in.designer)
        .addContains(QStringLiteral("MMF.Provider"), in.provider);

    const QString state = in.state.trimmed();
    // A NULL state compared with <> gives unknown in SQL, so goods without a state need the second
    // test to count as in use. The other choices are matched by the start of the text.
    if (state == QStringLiteral("在用"))
        b.addCondition(SqlCondition(QStringLiteral("MMF.State <> ? OR MMF.State IS NULL"), {QStringLiteral("停用")}));
    else if (!state.isEmpty())
        b.addStartsWith(QStringLiteral("MMF.State"), state);

    // A barcode left NULL (by an older import) is as empty as ''.
    const QString bar = in.barOption.trimmed();
    // An option text that matches neither branch adds no clause, so goods with and without a
    // barcode are both found.
    if (bar == QStringLiteral("不为空"))
        b.addCondition(SqlCondition(QStringLiteral("COALESCE(MMF.BarCode, '') <> ''")));
    else if (bar == QStringLiteral("全部为空"))
        b.addCondition(SqlCondition(QStringLiteral("COALESCE(MMF.BarCode, '') = ''")));

    const QString check = in.checkOption.trimmed();
    // Both choices use the same mark test, asked for as set or as not set; any other text leaves
    // the marks out of the search.
    if (check == QStringLiteral("选中"))
        b.addCondition(GoodsRules::MarkedCondition(QStringLiteral("MMF.MatID"), true));
    else if (check == QStringLiteral("不选中"))
        b.addCondition(GoodsRules::MarkedCondition(QStringLiteral("MMF.MatID"), false));

    // Without sales orders no goods was ordered.
    if (in.notOrdered && in.orderBegin.isValid() && in.orderEnd.isValid() &&
        IsKnownColumn(QStringLiteral("SO"), QStringLiteral("FillDate")) &&
        IsKnownColumn(QStringLiteral("SOList"), QStringLiteral("MatID"))) {
        // Days as dates: an order filled during the last day is still before the next day.
        const SqlCondition days = FindConditionBuilder()
                                      .addDate(QStringLiteral("SO.FillDate"), CompareOp::GreaterEqual, in.orderBegin)
                                      .addDate(QStringLiteral("SO.FillDate"), CompareOp::Less, in.orderEnd.addDays(1))
                                      .result();
        // NOT IN needs the list free of NULL, since one NULL MatID would leave no goods found at
        // all. The period is half open: an end of 31 May becomes before 1 June. days.params go
        // with days.sql because its placeholders sit inside this text.
        b.addCondition(SqlCondition(QStringLiteral("MMF.MatID NOT IN (SELECT SOList.MatID FROM SO, SOList"
                                                   " WHERE SO.SOID = SOList.SOID AND SOList.MatID IS NOT NULL AND ") +
                                        days.sql + QStringLiteral(")"),
                                    days.params));
    }
    return b.result();
}

} // namespace MMFFindData
