/*
 * Holds what a fee bill does differently from a stock-in bill: its type table, its header marks,
 * the GMCheck entry and the rows delivered for its window. The header passes through
 * InBillData::SignHeader first and only then gets its fee mark, so state and tax boxes follow one
 * rule for both kinds of bill.
 */
#include "InBillFeeData.h"

#include "FormStyle.h"
#include "InBillData.h"
#include "Rights.h"
#include "SqlServices.h"

namespace InBillFeeData {

TableDef FeeTypeTable()
{
    TableDef t{FeeTypes};
    t.add(Col::text(QStringLiteral("FeeTypeID"), 20).required());
    t.add(Col::text(QStringLiteral("Name"), 100));
    t.key({QStringLiteral("FeeTypeID")});
    return t;
}

// Passing false for red keeps PayTotal as entered. The IsNotSale mark is what separates fee bills
// from stock-ins in the shared MatIN table; without it the bill would be listed and stepped
// through as a stock-in.
void SignHeader(DataRow& header, bool valueAdd, bool inputTax)
{
    InBillData::SignHeader(header, false, valueAdd, inputTax);
    header.insert(QStringLiteral("IsNotSale"), QStringLiteral("√"));
}

// The count of rows touched by the UPDATE serves as the existence test, so no separate query is
// made. Only the number is trimmed; user is stored as passed.
bool SetGMCheck(const QString& matIoId, const QString& user)
{
    SqlStatement update(QStringLiteral("UPDATE MatIN SET GMCheck = ? WHERE MatIOID = ?"));
    update.exec({user, matIoId.trimmed()});
    return update.query().numRowsAffected() > 0;
}

QString FreeLineCategoryName()
{
    return LookupFieldValue(QStringLiteral("Series"), QStringLiteral("SeriesID"), QStringLiteral("1"),
                            QStringLiteral("Name"));
}

QList<DeliveredRow> DeliveredRows()
{
    auto column = [](const char* name, const char* title, bool right, bool total) {
        return FormStyle::Field(QString::fromLatin1(name), QString::fromUtf8(title), right, total);
    };
    const QList<LayoutField> fields{column("Code", "编号", false, false), column("Name", "品名", false, false),
                                    column("Des", "摘要", false, false),  column("Qty", "数量", true, true),
                                    column("Price", "单价", true, false), column("Total", "金额", true, true)};

    // The same list builds the row's title and is captured by value in its action, which can run
    // after this function has returned.
    const QStringList buttons{QStringLiteral("保存"), QStringLiteral("新单"), QStringLiteral("格式"),
                              QStringLiteral("确认入帐"), QStringLiteral("总经理审核")};
    const QStringList feeTypeButtons{QStringLiteral("新增"), QStringLiteral("修改"), QStringLiteral("删除")};
    return {FormStyle::Delivered(LineLayout, fields),
            {QStringLiteral("FunctionButtons InBillFee ") + buttons.join(QLatin1Char(' ')),
             [buttons] {
                 for (const QString& b : buttons)
                     RegisterFunctionButton(FunctionId, b);
             }},
            {QStringLiteral("FunctionNode FeeType 费用类型 mnuBase ") + feeTypeButtons.join(QLatin1Char(' ')),
             [feeTypeButtons] {
                 const QString base = LookupFieldValue(QStringLiteral("FunctionEx"), QStringLiteral("FunctionID"),
                                                       QStringLiteral("mnuBase"), QStringLiteral("TreeID"))
                                          .trimmed();
                 // An empty result means there is no node to hang buttons on, so none are
                 // registered.
                 if (DeliverFunctionNode(FeeTypes, QStringLiteral("费用类型"), base).isEmpty())
                     return;
                 for (const QString& b : feeTypeButtons)
                     RegisterFunctionButton(FeeTypes, b);
             }}};
}

} // namespace InBillFeeData
