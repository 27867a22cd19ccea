/*
 * Holds the column names of the bill header and of its lines as two lists. The header list is
 * fixed and built once; the line list is put together on each call because its numbered size
 * columns depend on TPostingBill::SizeWidth().
 */
#include "OutBillColumns.h"

#include "PostingBill.h"

namespace OutBillColumns {

const QStringList& Header()
{
    static const QStringList c{
        "MatIOID",      "RedBill",       "BillID",           "SourID",          "OutTypeID",    "TaxRate",
        "CustomerID",   "ShipAddress",   "LocateID",         "FillDate",        "PayDate",      "TabNM",
        "Saler",        "Manager",       "AcceptNM",         "Operator",        "EditDate",     "State",
        "Des",          "PayTypeID",     "ValueAdd",         "ReceiveTotal",    "OutTotal",     "SubjectIDOther",
        "Coin",         "ExchRate",      "SOMeetID",         "OutKind",         "YuYueCode",    "IsSupplySO",
        "CustID",       "OutID",         "AllNotPayTotal",   "PriorNotPayTotal", "ThisNotPayTotal",
        "PreReceiveID", "TaxBillNo",     "NextLocateID",     "OutManager"};
    return c;
}

QStringList Lines()
{
    QStringList c{"MatIOID",  "MatID",    "Model",     "Model1",    "Model2",    "Model3",
                  "Qty",      "Price",    "Discount",  "Total",     "LocateID",  "Des",
                  "Operator", "EditDate", "CostPrice", "CostTotal", "PackModel", "PackQty"};
    // Counts from 1 up to and including the width: a width of 3 adds Size1, Size2 and Size3, a
    // width of 0 adds none.
    for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
        c << QStringLiteral("Size%1").arg(i);
    // "Size" without a number is a column of its own, apart from the numbered ones.
    c << QStringList{"Brand",      "TransFee",   "TotalNotTax", "PriceNotTax", "Tax",       "Size",
                     "QuotePrice", "QuoteTotal", "PriceOld",    "RetailPrice", "FaceMat",   "InsideMat",
                     "FooterMat",  "SOID",       "locate1"};
    return c;
}

} // namespace OutBillColumns
