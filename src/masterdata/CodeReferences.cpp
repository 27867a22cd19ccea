/*
 * Lists the table columns in which the codes of partners, goods, warehouses, departments and
 * cities are stored, so that a code can be followed wherever it is kept. Nothing is read or
 * written here. Each function builds its list on the first call and returns the same static object
 * afterwards, so callers may keep the reference. A new table that stores one of these codes has to
 * be added to the matching list, or its rows are passed over.
 */
#include "CodeReferences.h"

namespace {

// Pairs one column name with several tables: CityID with Provider and Customer gives
// Provider.CityID and Customer.CityID, in the order given.
CodeColumns sameColumn(const QString& column, std::initializer_list<const char*> tables)
{
    CodeColumns out;
    for (const char* t : tables)
        out << CodeColumn{QString::fromLatin1(t), column};
    return out;
}

} // namespace

// The Provider table itself stands in the list next to the bills that refer to it, and Customer
// does the same in its own list.
const CodeColumns& ProviderCodeColumns()
{
    static const CodeColumns columns = sameColumn(
        QStringLiteral("ProviderID"),
        {"PO", "BH", "Supply", "POSupply", "MatIN", "MatINOEM", "MatINProd", "Pay", "PayMonth", "Provider"});
    return columns;
}

const CodeColumns& CustomerCodeColumns()
{
    // The member's gift redemptions move with him, or his spent points would
    // stay behind on the old code and his balance rise.
    static const CodeColumns columns =
        sameColumn(QStringLiteral("CustomerID"), {"SO", "SOMeet", "MatOut", "MatOutOEM", "MatOutProd", "Receive",
                                                  "RecMonth", "POS_GiftTake", "Customer"});
    return columns;
}

// Bom appears twice, because a goods code can stand there in MatID and in Parent. sameColumn
// handles one column name per call, so the Parent pair is appended by hand. The spelling of table
// names varies between the lists, as in SOMeetList and SoMeetList, so compare them without regard
// to case.
const CodeColumns& GoodsCodeColumns()
{
    // Order, distribution (boxes, requests and their differences) and
    // stocktaking lines belong to the goods' bills too.
    static const CodeColumns columns = sameColumn(QStringLiteral("MatID"), {"POList", "SOList", "SOMeetList", "MatINList",
                                                                           "MatOutList", "MatMoveList", "SupplyList",
                                                                           "CheckbillList", "Stock", "ChkStock",
                                                                           "MatCard", "StockMonth", "Bom",
                                                                           "CheckBillListBarcode", "BoxList", "bhlist",
                                                                           "BoxDiffer", "SupplyDiff"})
                                       << CodeColumn{QStringLiteral("Bom"), QStringLiteral("Parent")};
    return columns;
}

// Written out pair by pair because the column names differ. Supply, Box, MatMove and MatMoveList
// each hold two warehouses, one in LocateIDOut and one in LocateIDIN, and need both entries. MMF
// also has two, and its DeptID is treated as a warehouse code here.
const CodeColumns& LocateCodeColumns()
{
    static const CodeColumns columns{
        {"SoMeetList", "LocateID"},
        {"SoMeet", "LocateID"},
        {"SO", "LocateID"},
        {"SOList", "LocateID"},
        {"MatOut", "LocateID"},
        {"MatOutList", "LocateID"},
        {"PO", "LocateID"},
        {"POList", "LocateID"},
        {"MatIN", "LocateID"},
        {"MatINList", "LocateID"},
        {"Supply", "LocateIDOut"},
        {"Supply", "LocateIDIN"},
        {"SupplyList", "LocateID"},
        {"Box", "LocateIDOut"},
        {"Box", "LocateIDIN"},
        {"BoxList", "LocateID"},
        {"BH", "LocateID"},
        {"bhlist", "LocateID"},
        {"MatMove", "LocateIDOut"},
        {"MatMove", "LocateIDIN"},
        {"MatMoveList", "LocateIDOut"},
        {"MatMoveList", "LocateIDIN"},
        {"CheckBillList", "LocateID"},
        {"CheckBill", "LocateID"},
        {"ChkStock", "LocateID"},
        {"CheckBillListBarcode", "LocateID"},
        {"Stock", "LocateID"},
        {"MatCard", "LocateID"},
        {"StockMonth", "LocateID"},
        {"Locate", "LocateID"},
        {"LocateGrant", "LocateIDView"},
        // Copies of the code outside the bills: a vanished code would let a
        // user log in with every warehouse and drop scoped partners from lists.
        {"MMF", "DeptID"},
        {"MMF", "LocateID"},
        {"Provider", "INLocateID"},
        {"Customer", "INLocateID"},
        {"Subject", "LocateID"},
        {"Dept", "LocateID"},
        {"Usr", "LocateIDEdit"},
        {"LocateSet", "Locateid"},
    };
    return columns;
}

// Covers Usr alone. MMF.DeptID is listed under LocateCodeColumns, so work based on this list does
// not touch it.
const CodeColumns& DeptCodeColumns()
{
    static const CodeColumns columns = sameColumn(QStringLiteral("DeptID"), {"Usr"});
    return columns;
}

// Cities are referred to from the two partner tables; the bills are not part of this list.
const CodeColumns& CityCodeColumns()
{
    static const CodeColumns columns = sameColumn(QStringLiteral("CityID"), {"Provider", "Customer"});
    return columns;
}
