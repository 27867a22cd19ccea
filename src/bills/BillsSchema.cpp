// The stock book and the bill tables. The bill windows and posting classes
// come later and add their columns to these descriptions; a table is described
// here once. Sizes always come as Size1 .. Size20 (OptSizeWidth says how many
// are in use); quantities and amounts are fixed-point.

#include "BillsSchema.h"

#include "FormStyle.h"
#include "LayoutColumn.h"
#include "Globals.h"
#include "Rights.h"
#include "SqlServices.h"
#include "StockLookups.h"
#include "SystemParams.h"
#include "TreeCodeRules.h"
#include "Vouchers.h"

namespace {

// Adds one text column of the given length per name, in list order. Callers pass 0 for remarks,
// addresses and similar free texts. The names go through fromLatin1, so they must stay plain
// ASCII; a Chinese column name would be garbled.
void texts(TableDef& t, std::initializer_list<const char*> names, int len = 100)
{
    for (const char* n : names)
        t.add(Col::text(QString::fromLatin1(n), len));
}

// Adds one fixed-point column per name. Quantities, pack counts, rates and discounts come this way
// as well as amounts of money, so figures that are multiplied or summed together share one number
// type.
void amounts(TableDef& t, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        t.add(Col::money(QString::fromLatin1(n)));
}

// Adds one date-time column per name. A name ending in Date does not prove this type: ConfirmDate
// is date-time in MatIN and MatOut but text in MatMove and CheckBill, and EditDate is text in many
// bill tables. Look up the table's description before comparing or formatting such a column.
void dates(TableDef& t, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        t.add(Col::dateTime(QString::fromLatin1(n)));
}

// Adds integer columns with default 0, so an insert that does not name the flag leaves it off
// instead of null. Marks such as RedBill or IsSupply do not come this way; they are short texts
// and need a text comparison.
void flags(TableDef& t, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        t.add(Col::integer(QString::fromLatin1(n)).withDefault(QStringLiteral("0")));
}

// A bill header keyed by its number.
TableDef header(const char* table, const char* key)
{
    TableDef t{QString::fromLatin1(table)};
    // The number is required because it is the table's whole key. Its width of 30 matches the bill
    // number column that lines() adds; widen both together, or a long number fits the header but
    // not its lines.
    t.add(Col::text(QString::fromLatin1(key), 30).required());
    t.key({QString::fromLatin1(key)});
    return t;
}

// A bill line table: identity ID, the bill number, and an index on it.
TableDef lines(const char* table, const char* billKey)
{
    TableDef t{QString::fromLatin1(table)};
    // A bill may list the same goods more than once, so neither the bill number nor the goods tell
    // its lines apart; the identity does.
    t.add(Col::identity(QStringLiteral("ID")));
    t.add(Col::text(QString::fromLatin1(billKey), 30));
    // The index serves reading all lines of one bill. Its name is put together from table and key,
    // so lines("MatINList", "MatIOID") gives IX_MatINList_MatIOID; a caller adding further indexes
    // has to choose other names.
    t.index(QStringLiteral("IX_%1_%2").arg(QString::fromLatin1(table), QString::fromLatin1(billKey)),
            {QString::fromLatin1(billKey)});
    return t;
}

// Goods columns every bill line carries.
void goodsColumns(TableDef& t)
{
    // A table that calls this must not add MatID or the Model columns again itself. The widths, 30
    // and 60, are those of the stock book, so a line's goods key can be compared with a stock row
    // and copied to it without being cut.
    t.add(Col::text(QStringLiteral("MatID"), 30));
    texts(t, {"Model", "Model1", "Model2", "Model3"}, 60);
}

// The stock book that postings change. Goods and warehouse do not identify a row: rows may also
// differ in Model and, depending on the stored options, in Model3 and SOID. The index on goods and
// warehouse is therefore not declared unique, and the table does not stop two rows with one stock
// key; mergeStockKeys joins those that exist.
TableDef stock()
{
    TableDef t{QStringLiteral("Stock")};
    t.add(Col::identity(QStringLiteral("ID")));
    t.add(Col::text(QStringLiteral("MatID"), 30));
    t.add(Col::text(QStringLiteral("LocateID"), 20));
    texts(t, {"Model", "Model1", "Model2", "Model3"}, 60);
    t.add(Col::text(QStringLiteral("SOID"), 30));
    texts(t, {"BatchNo", "Unit", "Brand", "ProvNM", "CheckID", "State", "Operator"}, 50);
    amounts(t, {"Qty", "CostPrice", "Price", "Price1", "Price2", "Beginqty", "PackModel", "PackQty", "Cost"});
    dates(t, {"LastINDate", "LastOutDate", "Begindate", "InDate"});
    t.add(Col::text(QStringLiteral("Editdate"), 30)); // "yyyy-mm-dd hh:mm", written by posting
    t.add(Col::sizes());
    t.add(Col::text(QStringLiteral("Locate1"), 50));
    t.index(QStringLiteral("IX_Stock_MatID_LocateID"), {QStringLiteral("MatID"), QStringLiteral("LocateID")});
    // The stock query by warehouse.
    t.index(QStringLiteral("IX_Stock_LocateID"), {QStringLiteral("LocateID")});
    return t;
}

// Movements of goods in a warehouse, each row with its opening, in, out and closing quantities and
// the bill number in MatIOID. The index leads with the goods, so a statement that looks for rows
// by bill number alone gets no help from it.
TableDef matCard()
{
    TableDef t{QStringLiteral("MatCard")};
    t.add(Col::identity(QStringLiteral("MatCardID")));
    t.add(Col::text(QStringLiteral("LocateID"), 20));
    t.add(Col::text(QStringLiteral("MatID"), 30));
    texts(t, {"Unit", "Model", "Model3", "BatchNO", "Prodplace", "Level", "Operator"}, 60);
    t.add(Col::text(QStringLiteral("IOTag"), 2));
    texts(t, {"BillTypeID", "ProviderID"}, 100);
    t.add(Col::text(QStringLiteral("MatIOID"), 30));
    amounts(t, {"BeginQty", "InQty", "OutQty", "EndQty", "InTotal", "OutTotal", "InCost", "OutCost", "Price"});
    dates(t, {"FillDate", "ConfirmDate", "EditDate"});
    t.index(QStringLiteral("IX_MatCard_MatID_LocateID"), {QStringLiteral("MatID"), QStringLiteral("LocateID")});
    return t;
}

// A tax bill has no line table: customer, total, rate and tax stand in one row, keyed by the
// bill's own number.
TableDef taxBill()
{
    TableDef t{QStringLiteral("TaxBill")};
    t.add(Col::text(QStringLiteral("BillNo"), 50).required());
    dates(t, {"FillDate", "EditDate"});
    t.add(Col::text(QStringLiteral("CustomerID"), 30));
    amounts(t, {"BillTotal", "TaxRate", "TaxTotal"});
    texts(t, {"State", "TabNM", "Opeartor"}, 50);
    t.key({QStringLiteral("BillNo")});
    return t;
}

// Reserved and incoming quantities per stock key, rebuilt on demand; each
// workstation rebuilds its own rows.
TableDef stockAssign()
{
    TableDef t{QStringLiteral("StockAssign")};
    // Part of each row's address: a rebuild may replace just the rows of its own workstation, and
    // a reader that leaves this column out of its condition adds up the same reservations once per
    // workstation. With two workstations that both hold 5 reserved pieces, the sum would be 10.
    t.add(Col::text(QStringLiteral("ComputerName"), 50));
    t.add(Col::text(QStringLiteral("MatID"), 30));
    texts(t, {"Model", "Model3"}, 60);
    t.add(Col::text(QStringLiteral("LocateID"), 20));
    t.add(Col::text(QStringLiteral("SOID"), 30));
    amounts(t, {"Qty", "PackQty"});
    t.add(Col::sizes());
    amounts(t, {"InQty", "InPackQty"});
    // A second family of size columns under its own prefix, so one row holds the incoming pieces
    // per size beside the reserved ones added above.
    t.add(Col::sizes(QStringLiteral("InSize")));
    t.add(Col::text(QStringLiteral("bz"), 2));
    // The workstation comes first because it is the part that separates one user's rows from
    // another's; the goods narrow further within them.
    t.index(QStringLiteral("IX_StockAssign_Computer"), {QStringLiteral("ComputerName"), QStringLiteral("MatID")});
    return t;
}

// Stock-in bills.
QList<TableDef> stockIn()
{
    TableDef h = header("MatIN", "MatIOID");
    // These marks are texts, unlike InputTax and ValueAdd below, which are integers with default
    // 0. A test for 0 fits the second kind only.
    texts(h, {"RedBill", "BillID", "IsSupply", "IsNotSale", "ISMat"}, 10);
    texts(h, {"InTypeID", "ProviderID", "LocateID", "PayTypeID", "SubjectIDOther", "Coin", "INKind"}, 30);
    texts(h, {"TabNM", "Purchaser", "Manager", "AcceptNM", "SignNM", "Operator", "State", "GMCheck", "ConfirmNM",
              "VoucherState", "LinkNM", "Tel"}, 50);
    // SourID and EditDate are texts of this free kind too, so they hold whatever the writer puts
    // there; compare EditDate as text, not as a date.
    texts(h, {"SourID", "ShipAddress", "Des", "SignDes", "EditDate"}, 0);
    amounts(h, {"TaxRate", "PayTotal", "ExchRate", "TranFee", "InTotal"});
    dates(h, {"FillDate", "PayDate", "ConfirmDate", "SignDate"});
    flags(h, {"InputTax", "ValueAdd"});
    h.index(QStringLiteral("IX_MatIN_ProviderID"), {QStringLiteral("ProviderID")});
    // The stock rebuild counts the posted bills by bill date and posting date.
    h.index(QStringLiteral("IX_MatIN_State"), {QStringLiteral("State")})
        .index(QStringLiteral("IX_MatIN_FillDate"), {QStringLiteral("FillDate")})
        .index(QStringLiteral("IX_MatIN_ConfirmDate"), {QStringLiteral("ConfirmDate")})
        // The stock card narrows by warehouse.
        .index(QStringLiteral("IX_MatIN_LocateID"), {QStringLiteral("LocateID")});

    // The lines share MatIOID with the header. LocateID and InTotal exist in both tables, so a
    // statement that joins them has to say which one it means.
    TableDef l = lines("MatINList", "MatIOID");
    goodsColumns(l);
    amounts(l, {"Qty", "Price", "Discount", "Total", "CostPrice", "CostTotal", "InPrice", "InTotal", "PackModel",
                "PackQty", "TransFee", "QuotePrice", "QuoteTotal"});
    l.add(Col::text(QStringLiteral("LocateID"), 20));
    texts(l, {"Operator", "Brand", "FaceMat", "InsideMat", "FooterMat", "Locate1", "ProvColor", "CustomerID"}, 50);
    texts(l, {"SOID", "POID", "ListID"}, 30);
    texts(l, {"Des", "EditDate"}, 0);
    l.add(Col::sizes());
    // A new line's last posted price from its provider is looked up by goods.
    l.index(QStringLiteral("IX_MatINList_MatID"), {QStringLiteral("MatID")});
    return {h, l};
}

// Purchase orders.
QList<TableDef> purchaseOrders()
{
    // Order header and lines, joined by POID. The line has its own LocateID, SOID and CustomerID,
    // so one order can buy for several warehouses, sales orders and customers.
    TableDef h = header("PO", "POID");
    texts(h, {"ProviderID", "PayTypeID", "LocateID", "InTypeID", "State"}, 30);
    texts(h, {"LinkNM", "Purchaser", "Manager"}, 50);
    texts(h, {"Des", "ShipAddress"}, 0);
    amounts(h, {"PayTotal"});
    dates(h, {"FillDate", "PayDate"});

    TableDef l = lines("POList", "POID");
    goodsColumns(l);
    texts(l, {"SOID", "CustomerID", "LocateID"}, 30);
    texts(l, {"ProvColor", "Brand", "Operator"}, 50);
    // Qty and PackQty have a second pair, DgQty and DgPackQty, and the sizes below have a second
    // family, DgSize. Code that changes one form of a quantity has to change the others of its
    // set, or the total no longer agrees with its sizes.
    amounts(l, {"Qty", "DgQty", "PackModel", "PackQty", "DgPackQty", "Price", "DisCount", "Total"});
    l.add(Col::sizes());
    l.add(Col::sizes(QStringLiteral("DgSize")));
    texts(l, {"Des", "EditDate"}, 0);
    dates(l, {"INDate"});
    return {h, l};
}

// Stock-out bills.
QList<TableDef> stockOut()
{
    // Three tables share MatIOID: the header, its lines and its payments. Join lines and payments
    // in one statement with care, since each line meets each payment: 3 lines and 2 payments give
    // 6 rows, and a sum over them counts amounts several times.
    TableDef h = header("MatOut", "MatIOID");
    // IsNotSale: "√" on a bill that is no sale; IsOrder and the voucher
    // columns are the cashier's.
    texts(h, {"RedBill", "BillID", "IsSupply", "IsSupplySO", "IsPos", "IsNotSale", "IsOrder"}, 10);
    texts(h, {"OutTypeID", "CustomerID", "LocateID", "NextLocateID", "PayTypeID", "SubjectIDOther", "Coin",
              "SOMeetID", "OutKind", "YuYueCode", "CustID", "OutID", "PreReceiveID", "TaxBillNo", "trantypeID"},
          30);
    texts(h, {"TabNM", "Saler", "Manager", "AcceptNM", "Operator", "State", "OutManager", "GMCheck", "SupplyMan", "DeliverNM",
              "InManager", "ConfirmNM", "SignNM", "WayCompanyName", "VoucherState"}, 50);
    texts(h, {"SourID", "ShipAddress", "Des", "SignDes", "EditDate", "CashPaperID"}, 0);
    amounts(h, {"TaxRate", "ReceiveTotal", "OutTotal", "ExchRate", "AllNotPayTotal", "PriorNotPayTotal",
                "ThisNotPayTotal", "ReturnRate", "ExchMatRate", "CashPaperTotal"});
    dates(h, {"FillDate", "PayDate", "WayStartDate", "WayEndDate", "ReturnDate", "ConfirmDate", "SignDate"});
    // The one integer flag of this header; the marks in the first list above are texts.
    flags(h, {"ValueAdd"});
    dates(h, {"ReceiveDate"}); // the customer's receipt of the goods (验收)
    amounts(h, {"Receiveqty"});
    texts(h, {"ReceiveDes"}, 0);
    // The stock-out, POS and counter lists narrow by date, warehouse and maker.
    h.index(QStringLiteral("IX_MatOut_CustomerID"), {QStringLiteral("CustomerID")})
        .index(QStringLiteral("IX_MatOut_FillDate"), {QStringLiteral("FillDate")})
        .index(QStringLiteral("IX_MatOut_LocateID"), {QStringLiteral("LocateID")})
        // The shop sales reports read a period of the shops the user may see:
        // SQLite otherwise walks every bill of those shops.
        .index(QStringLiteral("IX_MatOut_LocateID_FillDate"), {QStringLiteral("LocateID"), QStringLiteral("FillDate")})
        .index(QStringLiteral("IX_MatOut_Operator_FillDate"), {QStringLiteral("Operator"), QStringLiteral("FillDate")})
        .index(QStringLiteral("IX_MatOut_TabNM_FillDate"), {QStringLiteral("TabNM"), QStringLiteral("FillDate")})
        // The stock rebuild counts the posted bills by posting date too.
        .index(QStringLiteral("IX_MatOut_State"), {QStringLiteral("State")})
        .index(QStringLiteral("IX_MatOut_ConfirmDate"), {QStringLiteral("ConfirmDate")});

    // The line repeats some of the header's names, such as LocateID, Operator, Des, ReturnRate and
    // ExchRate. Qualify them in a join.
    TableDef l = lines("MatOutList", "MatIOID");
    goodsColumns(l);
    amounts(l, {"Qty", "Price", "Discount", "Total", "CostPrice", "CostTotal", "PackModel", "PackQty", "TransFee",
                "TotalNotTax", "PriceNotTax", "Tax", "QuotePrice", "QuoteTotal", "PriceOld", "RetailPrice",
                "ReturnRate", "ExchRate", "SaleQtyRate"});
    // The quantity the customer actually sent back of the line.
    l.add(Col::money(QStringLiteral("InfactBackNum")).withDefault(QStringLiteral("0")));
    l.add(Col::text(QStringLiteral("LocateID"), 20));
    // Size is a single text and not one of the numbered quantity columns Size1 to Size20 that
    // Col::sizes adds further down. Both stand on the same line.
    texts(l, {"Operator", "Brand", "Size", "FaceMat", "InsideMat", "FooterMat", "locate1"}, 50);
    l.add(Col::text(QStringLiteral("SOID"), 30));
    l.add(Col::text(QStringLiteral("SizeField"), 30));
    texts(l, {"Des", "EditDate"}, 0);
    l.add(Col::sizes());
    l.index(QStringLiteral("IX_MatOutList_MatID"), {QStringLiteral("MatID")});

    // How a bill was paid: one row per pay type, the change ("找赎") and the
    // cash vouchers ("现金券") included.
    TableDef pay{QStringLiteral("MatOutPayType")};
    // The payments have no identity and no key, so a row is reached through its bill and pay type,
    // and the table itself does not stop one pay type from standing twice in a bill. The index by
    // bill number serves reading or replacing a bill's payments as a set.
    pay.add(Col::text(QStringLiteral("MatIOID"), 30));
    pay.add(Col::text(QStringLiteral("PayTypeID"), 40));
    pay.add(Col::money(QStringLiteral("Total")));
    pay.index(QStringLiteral("IX_MatOutPayType_MatIOID"), {QStringLiteral("MatIOID")});
    return {h, l, pay};
}

// Sales orders.
QList<TableDef> salesOrders()
{
    // Order header and lines, joined by SOID. Besides what was ordered, the line records how far
    // it has got, in quantity sets that other bills can be compared with, so an open rest can be
    // told from the line itself.
    TableDef h = header("SO", "SOID");
    texts(h, {"BillID"}, 10);
    texts(h, {"CustomerID", "OutTypeID", "TranTypeID", "TranFeeID", "PrintNO", "PayTypeID", "LocateID",
              "NextLocateID", "SubjectIDOther", "Coin", "SOMeetID", "SOType", "CustNO"}, 30);
    texts(h, {"AcceptNM", "TabNM", "Saler", "Manager", "Operator", "State", "ConfirmNM", "SignNM"}, 50);
    texts(h, {"SourID", "ShipAddress", "Des", "SignDes", "EditDate"}, 0);
    amounts(h, {"TaxRate", "Discount", "Point", "ReceiveTotal", "ExchRate"});
    dates(h, {"FillDate", "DeliverDate", "PayDate", "ConfirmDate", "SignDate"});

    TableDef l = lines("SOList", "SOID");
    goodsColumns(l);
    texts(l, {"Brand", "Unit", "FaceMat", "InsideMat", "FooterMat", "Provider", "Operator", "Size", "SizeField",
              "TransPortTag", "POState"}, 50);
    texts(l, {"LocateID", "NextLocateID", "POID"}, 30);
    // Qty, DgQty, POQty and INQty each have a pack count beside them and a size family below.
    // These three forms describe one quantity: 5 pieces as 2 and 3 in two sizes must still add up
    // to 5 after a change, so update them together.
    amounts(l, {"Qty", "PackQty", "PackModel", "Price", "Discount", "Total", "QuotePrice", "QuoteTotal",
                "RetailPrice", "CostPrice", "PriceOld", "PriceNotTax", "TotalNotTax", "Tax", "TransFee", "DgQty",
                "DgPackQty", "dgTotal", "POQty", "POPackQty", "INQty", "INPackQty", "CostTotal"});
    // Four families of twenty columns each make 80 size columns on every order line. Name the ones
    // a statement needs rather than selecting them all.
    l.add(Col::sizes());
    l.add(Col::sizes(QStringLiteral("DgSize")));
    l.add(Col::sizes(QStringLiteral("POSize")));
    l.add(Col::sizes(QStringLiteral("INSize")));
    dates(l, {"PlanDate", "PODeliverDate"});
    texts(l, {"Des", "EditDate"}, 0);
    // Stock-out posting finds a customer's open order lines by goods.
    l.index(QStringLiteral("IX_SOList_MatID"), {QStringLiteral("MatID")});
    return {h, l};
}

// Order-fair bills: entered outside the program; stock-out bills import them.
QList<TableDef> orderFairs()
{
    // The key has the same name as that of SO although it numbers other bills, so a join of the
    // two tables must qualify SOID. There is no State column here: an import cannot ask whether a
    // fair bill is approved.
    TableDef h = header("SOMeet", "SOID");
    texts(h, {"PayTypeID", "LocateID", "CustomerID", "OutTypeID", "Coin"}, 30);
    texts(h, {"Saler", "Manager"}, 50);
    texts(h, {"ShipAddress", "Des"}, 0);
    amounts(h, {"ExchRate", "ReceiveTotal"});
    dates(h, {"FillDate", "PayDate"});

    TableDef l = lines("SOMeetList", "SOID");
    goodsColumns(l);
    l.add(Col::text(QStringLiteral("LocateID"), 30));
    l.add(Col::sizes());
    amounts(l, {"Qty", "PackModel", "PackQty", "Price", "DisCount", "Total", "QuotePrice", "QuoteTotal", "PriceOld"});
    texts(l, {"Des"}, 0);
    return {h, l};
}

// Transfers between warehouses.
QList<TableDef> transfers()
{
    // A transfer has one set of quantities but two sides, out and in. Both warehouses stand in the
    // header and again on each line, with slightly different names from other bills, which have a
    // plain LocateID.
    TableDef h = header("MatMove", "MatIOID");
    texts(h, {"LocateIDOut", "LocateIDIN"}, 20);
    texts(h, {"TabNM", "DeliverNM", "AcceptNM", "Manager", "Operator", "GMCheck", "State"}, 50);
    // ConfirmDate is text here, while MatIN and MatOut hold it as date-time. A condition on a
    // posting period shared between these bills has to allow for that.
    texts(h, {"Des", "EditDate", "ConfirmDate"}, 0);
    dates(h, {"FillDate"});
    // Transfers are listed by date; their lines are looked up by goods.
    h.index(QStringLiteral("IX_MatMove_FillDate"), {QStringLiteral("FillDate")})
        .index(QStringLiteral("IX_MatMove_State"), {QStringLiteral("State")})
        .index(QStringLiteral("IX_MatMove_ConfirmDate"), {QStringLiteral("ConfirmDate")});

    TableDef l = lines("MatMoveList", "MatIOID");
    goodsColumns(l);
    l.add(Col::sizes());
    amounts(l, {"Qty", "PackModel", "PackQty", "Price", "Total", "CostPrice", "CostTotal", "QuotePrice",
                "QuoteTotal", "Discount"});
    texts(l, {"LocateIDOut", "LocateIDIN"}, 20);
    // Storage place and sales order are kept once per side, here and in the next step, because
    // goods may leave the stock under one place and order and arrive under another.
    texts(l, {"Locate1Out", "Locate1IN", "Brand", "Operator"}, 50);
    texts(l, {"SOIDOut", "SOIDIn"}, 30);
    texts(l, {"Des", "EditDate"}, 0);
    l.index(QStringLiteral("IX_MatMoveList_MatID"), {QStringLiteral("MatID")});
    return {h, l};
}

// Assembly and split bills: each line names an assembled goods item; its
// components come from Bom when the bill is posted.
QList<TableDef> assemblies()
{
    // Header of the assembly bills. It has no posting date or posting user column, just State, so
    // when a bill was posted cannot be read from this table.
    TableDef h = header("POS_MatMove", "MatIOID");
    texts(h, {"LocateIDOut", "LocateIDIN"}, 20);
    texts(h, {"State", "TabNM", "AcceptNM"}, 50);
    texts(h, {"Des"}, 0);
    dates(h, {"FillDate"});

    // Written out instead of calling lines() and goodsColumns(), because the columns differ:
    // MatIOID is 14 wide and MatID 10, there is no Model, and EditDate is a date-time. There are
    // no size columns either, so an assembled item is counted as a whole.
    TableDef l{QStringLiteral("POS_MatMoveList")};
    l.add(Col::identity(QStringLiteral("ID")));
    l.add(Col::text(QStringLiteral("MatIOID"), 14));
    l.add(Col::text(QStringLiteral("MatID"), 10));
    texts(l, {"Model1", "Model2", "Model3"}, 50);
    amounts(l, {"Qty", "Price", "Total", "CostPrice", "CostTotal", "RetailQty"});
    texts(l, {"LocateIDOut", "LocateIDIN", "Des", "Operator"}, 50);
    dates(l, {"EditDate"});
    l.index(QStringLiteral("IX_POS_MatMoveList_MatIOID"), {QStringLiteral("MatIOID")});
    return {h, l};
}

// Stocktaking bills.
QList<TableDef> stocktaking()
{
    // Count header and lines, joined by CheckID. The line carries its own LocateID and SOID
    // besides the goods, which are the parts needed to find the stock row it was counted against.
    TableDef h = header("CheckBill", "CheckID");
    h.add(Col::text(QStringLiteral("MonthID"), 6));
    texts(h, {"State", "CheckType", "TabNM", "Operator", "TransPortTag"}, 50);
    texts(h, {"LocateID", "SeriesID"}, 20);
    texts(h, {"Des", "ConfirmDate"}, 0);
    dates(h, {"FillDate"});
    // The stock rebuild counts the posted counts by bill date and posting date.
    h.index(QStringLiteral("IX_CheckBill_State"), {QStringLiteral("State")})
        .index(QStringLiteral("IX_CheckBill_FillDate"), {QStringLiteral("FillDate")})
        .index(QStringLiteral("IX_CheckBill_ConfirmDate"), {QStringLiteral("ConfirmDate")})
        .index(QStringLiteral("IX_CheckBill_LocateID"), {QStringLiteral("LocateID")});

    TableDef l = lines("CheckBillList", "CheckID");
    goodsColumns(l);
    l.add(Col::text(QStringLiteral("SOID"), 30));
    l.add(Col::text(QStringLiteral("LocateID"), 20));
    texts(l, {"Locate1", "TransPortTag"}, 50);
    // The Old and Chk columns form pairs, and the size families below follow the same split. The
    // difference is not stored on the line and has to be worked out: old 10 and counted 8 make a
    // shortage of 2.
    amounts(l, {"CostPrice", "OldQty", "OldPackModel", "OldPackQty", "OldCostTotal", "ChkQty", "ChkPackModel",
                "ChkPackQty", "ChkCostTotal", "QuoteTotal"});
    l.add(Col::sizes(QStringLiteral("OldSize")));
    l.add(Col::sizes(QStringLiteral("ChkSize")));
    // The overwrite posting asks, per stock row, whether a line stands for it.
    l.index(QStringLiteral("IX_CheckBillList_CheckID_MatID"), {QStringLiteral("CheckID"), QStringLiteral("MatID")});
    // The stock card reads one goods' counts.
    l.index(QStringLiteral("IX_CheckBillList_MatID"), {QStringLiteral("MatID")});
    return {h, l};
}

// The stock counted against the book per stock key, written by the posting
// that overwrites the stock with a count; Model3, SOID and Locate1 keep what
// its unposting restores.
TableDef countedStock()
{
    // One row per stock key and posted count. Unposting depends on these rows, so they have to
    // outlive the posting; the index on MatIOID finds them again by bill.
    TableDef t{QStringLiteral("ChkStock")};
    t.add(Col::identity(QStringLiteral("ID")));
    t.add(Col::text(QStringLiteral("MonthID"), 6));
    t.add(Col::text(QStringLiteral("chkdate"), 10));
    t.add(Col::text(QStringLiteral("matid"), 30));
    t.add(Col::text(QStringLiteral("locateid"), 20));
    t.add(Col::text(QStringLiteral("model"), 30));
    amounts(t, {"qty", "PackQty", "chkqty", "ChkPackQty"});
    // Text in this table, while Stock and the bill lines hold PackModel as a number. Copying
    // between them converts the value.
    t.add(Col::text(QStringLiteral("PackModel"), 30));
    amounts(t, {"differ", "confirmqty", "confirmDiffer", "Price"});
    t.add(Col::text(QStringLiteral("MatIOID"), 30));
    t.add(Col::text(QStringLiteral("state"), 10));
    // The two families keep both states per size, so a restored stock row gets its sizes back and
    // not just its total.
    t.add(Col::sizes());
    t.add(Col::sizes(QStringLiteral("ChkSize")));
    t.add(Col::text(QStringLiteral("Model3"), 60));
    t.add(Col::text(QStringLiteral("SOID"), 30));
    t.add(Col::text(QStringLiteral("Locate1"), 50));
    t.index(QStringLiteral("IX_ChkStock_MatIOID"), {QStringLiteral("MatIOID")});
    return t;
}

// A month's stock per goods, colour and warehouse in four groups, Begin, In, Out and End, each
// with a quantity, a total and its sizes. The table has no key, so writing a month a second time
// without removing its rows first would double it.
TableDef stockMonth()
{
    TableDef t{QStringLiteral("StockMonth")};
    t.add(Col::text(QStringLiteral("YearMonth"), 20));
    t.add(Col::text(QStringLiteral("MatID"), 30));
    t.add(Col::text(QStringLiteral("Model"), 60));
    t.add(Col::text(QStringLiteral("LocateID"), 20));
    amounts(t, {"BeginQty", "BeginTotal", "InQty", "InTotal", "OutQty", "OutTotal", "EndQty", "EndTotal"});
    // Adds BeginSize, InSize, OutSize and EndSize in turn, twenty columns each and 80 in all. The
    // prefixes match those of the quantities above.
    for (const char* family : {"BeginSize", "InSize", "OutSize", "EndSize"})
        t.add(Col::sizes(QString::fromLatin1(family)));
    // The month leads, so reading one month is quick, while a search for goods over all months
    // gets little from this index.
    t.index(QStringLiteral("IX_StockMonth_YearMonth"),
            {QStringLiteral("YearMonth"), QStringLiteral("MatID"), QStringLiteral("LocateID")});
    return t;
}

// Supply (distribution) bills.
QList<TableDef> supply()
{
    // The key is named POID as in PO, but the bills are others; qualify it in a join. One supply
    // bill covers both ends of a delivery, the issuing and the receiving warehouse, and has
    // columns for a stock-out and a stock-in bill number.
    TableDef h = header("Supply", "POID");
    texts(h, {"PayTypeID", "InTypeID", "OutTypeID", "ProviderID", "Coin", "MatOutID", "Matinid"}, 30);
    texts(h, {"LocateIDOut", "LocateIDIN"}, 20);
    texts(h, {"TabNM", "State", "Manager", "GMCheck", "CheckNM", "ConfirmNM", "SignNM", "SignNMReceive",
              "LinkNM", "Purchaser"}, 50);
    texts(h, {"TranSportTag", "RedBill"}, 10);
    texts(h, {"Des", "EditDate", "SignDes", "ShipAddress"}, 0);
    // Both start at 0, so a new bill counts as neither delivered nor signed until something sets
    // them. They are integers and separate from the text State.
    flags(h, {"DeliverState", "SignState"});
    amounts(h, {"ExchRate", "PayTotal"});
    dates(h, {"FillDate", "SignDate", "DeliverDate", "PayDate"});
    // The stock rebuild counts the issued bills by their date.
    h.index(QStringLiteral("IX_Supply_FillDate"), {QStringLiteral("FillDate")})
        // The stock card counts the signed bills by their signing date.
        .index(QStringLiteral("IX_Supply_SignDate"), {QStringLiteral("SignDate")});

    TableDef l = lines("SupplyList", "POID");
    goodsColumns(l);
    texts(l, {"SOID", "SourceID"}, 30);
    // Three warehouse columns on one line: a statement has to choose the issuing or the receiving
    // side on purpose, as LocateID does not say which it is.
    texts(l, {"LocateID", "LocateIDOut", "LocateIDIn"}, 20);
    texts(l, {"Locate1", "Unit", "Operator", "Brand"}, 50);
    texts(l, {"TranSportTag"}, 10);
    amounts(l, {"Price", "Discount", "Qty", "Total", "DgQty", "TransFee", "PackModel", "PackQty", "QuotePrice",
                "QuoteTotal", "RetailPrice", "RetailTotal", "CostPrice", "CostTotal", "DgPackQty"});
    dates(l, {"PlanDate"});
    texts(l, {"Des", "EditDate"}, 0);
    l.add(Col::sizes());
    l.add(Col::sizes(QStringLiteral("DgSize")));
    l.index(QStringLiteral("IX_SupplyList_MatID"), {QStringLiteral("MatID")});
    return {h, l};
}

// Payables and receivables.
QList<TableDef> accounts()
{
    // Payments to providers and receipts from customers have the same shape: a header with the
    // money and lines that spread it over stock bills by MatIOID. PayMonth closes the list with
    // the providers' monthly balances.
    TableDef pay = header("Pay", "PayID");
    flags(pay, {"ISPrePay"});
    texts(pay, {"ProviderID", "PayTypeID", "SubjectIDOther", "CheckID"}, 30);
    texts(pay, {"TabNM", "PayNM", "GM", "ReceiveNM", "Operator", "State"}, 50);
    texts(pay, {"Des", "AddDes"}, 0);
    amounts(pay, {"Total", "PrePay"});
    dates(pay, {"PayDate", "BillDate", "EditDate"});
    pay.index(QStringLiteral("IX_Pay_ProviderID"), {QStringLiteral("ProviderID")});

    TableDef payList = lines("PayList", "PayID");
    payList.add(Col::text(QStringLiteral("MatIOID"), 30));
    // InTotal and Total stand side by side, the bill's amount and the part this line settles. A
    // bill of 1000 with lines settling 300 and 200 still has 500 open, so the rest needs all its
    // lines, not the last one.
    amounts(payList, {"InTotal", "Total"});
    dates(payList, {"FillDate", "PayDate", "EditDate"});
    texts(payList, {"Operator"}, 50);
    texts(payList, {"Des"}, 0);
    // The unpaid rest of a stock-in bill sums its write-offs by bill.
    payList.index(QStringLiteral("IX_PayList_MatIOID"), {QStringLiteral("MatIOID")});

    TableDef receive = header("Receive", "ReceiveID");
    // An integer mark, while PreReceive below is an amount; the similar names are easily confused.
    flags(receive, {"IsPreReceive"});
    texts(receive, {"CustomerID", "PayTypeID", "CheckID", "SubjectIDOther"}, 30);
    texts(receive, {"PayNM", "ReceiveNM", "GM", "TabNM", "Operator", "State"}, 50);
    texts(receive, {"TransPortTag"}, 10);
    texts(receive, {"Des", "AddDes"}, 0);
    amounts(receive, {"Total", "PreReceive"});
    dates(receive, {"PayDate", "BillDate", "EditDate"});
    // A customer's balance and credit sum the customer's receipts.
    receive.index(QStringLiteral("IX_Receive_CustomerID"), {QStringLiteral("CustomerID")});

    // Mirrors PayList with OutTotal in place of InTotal, since receipts settle stock-out bills. A
    // change to the way one of the two tables is written off usually concerns the other as well.
    TableDef receiveList = lines("ReceiveList", "ReceiveID");
    receiveList.add(Col::text(QStringLiteral("MatIOID"), 30));
    amounts(receiveList, {"OutTotal", "Total"});
    dates(receiveList, {"FillDate", "PayDate", "EditDate"});
    texts(receiveList, {"Operator"}, 50);
    texts(receiveList, {"TransPortTag"}, 10);
    texts(receiveList, {"Des"}, 0);

    TableDef payMonth{QStringLiteral("PayMonth")};
    payMonth.add(Col::text(QStringLiteral("YearMonth"), 6).required());
    payMonth.add(Col::text(QStringLiteral("ProviderID"), 30).required());
    amounts(payMonth, {"TotalBegin", "TotalIn", "TotalPay", "TotalPayPre", "TotalEnd"});
    texts(payMonth, {"State", "Operator"}, 50);
    dates(payMonth, {"EditDate"});
    // One row per month and provider. Both parts are required, and a month that is calculated
    // again has to update or first delete its rows, since a second insert for the same pair is
    // refused.
    payMonth.key({QStringLiteral("YearMonth"), QStringLiteral("ProviderID")});

    return {pay, payList, receive, receiveList, payMonth};
}

// Accounting vouchers: a header per voucher and its debit and credit lines.
QList<TableDef> vouchers()
{
    // The header has two identifying columns: KeyID is the key, but the lines refer to VoucherID.
    // Take care to join by the latter.
    TableDef v{QStringLiteral("Voucher")};
    v.add(Col::text(QStringLiteral("KeyID"), 8).required());
    texts(v, {"ID", "SubjectID"}, 30);
    v.add(Col::text(QStringLiteral("VoucherID"), 40).required());
    texts(v, {"VoucherTypeID", "AutoType"}, 10);
    texts(v, {"TabNM", "State", "CheckNM"}, 50);
    texts(v, {"Summary", "Des"}, 0);
    dates(v, {"TabDate"});
    amounts(v, {"Total"});
    // VoucherID is made unique by the index, because it is what the lines point to. Two headers
    // with one VoucherID would otherwise share their debit and credit lines.
    v.key({QStringLiteral("KeyID")}).index(QStringLiteral("UX_Voucher_VoucherID"), {QStringLiteral("VoucherID")}, true);

    TableDef l{QStringLiteral("VoucherList")};
    l.add(Col::identity(QStringLiteral("ID")));
    l.add(Col::text(QStringLiteral("VoucherID"), 40));
    texts(l, {"LedgerID", "SubjectID", "SubjectIDOther"}, 30);
    texts(l, {"AutoType"}, 10);
    texts(l, {"Summary"}, 0);
    // A line has a column for each side. Double entry asks that both columns add up to the same
    // sum over a voucher; the table does not enforce it, so whatever writes the lines has to.
    amounts(l, {"DebitTotal", "LenderTotal"});
    l.index(QStringLiteral("IX_VoucherList_VoucherID"), {QStringLiteral("VoucherID")});
    return {v, l};
}

// Gifts handed to customers, one row each without a line table. Gift is a plain text and not a
// goods number, so this row alone does not lead to a stock row.
TableDef giftTakes()
{
    TableDef t{QStringLiteral("POS_GiftTake")};
    t.add(Col::text(QStringLiteral("GiftID"), 10).required());
    dates(t, {"FillDate"});
    t.add(Col::text(QStringLiteral("CustomerID"), 30));
    amounts(t, {"ConsumeTotal", "ValueTotal", "MinusTotal"});
    texts(t, {"Gift"}, 100);
    texts(t, {"ReceiveNM", "PayNM"}, 50);
    texts(t, {"Des"}, 0);
    t.key({QStringLiteral("GiftID")})
        .index(QStringLiteral("IX_POS_GiftTake_CustomerID"), {QStringLiteral("CustomerID")});
    return t;
}

// The list the module registration below hands on. A new bill table has to be added here, once, or
// the module does not include it. Some builders give one table and others a list; the stream
// operator takes both.
QList<TableDef> billTables()
{
    QList<TableDef> t{stock(), matCard(), taxBill(), stockAssign()};
    t << stockIn() << purchaseOrders() << giftTakes() << stockOut() << salesOrders() << orderFairs() << transfers() << assemblies()
      << stocktaking() << countedStock() << stockMonth() << supply() << accounts() << vouchers();
    return t;
}

// The stock side grid of every bill window.
void seedBills(int)
{
    const QString stockGrid = QStringLiteral("a_grdStockList");
    // The two updates depend on Seed answering true. Otherwise they are skipped, so sizes a user
    // has set since then are not written over.
    if (FormStyle::Seed(stockGrid, {{QStringLiteral("LocateNM"), QStringLiteral("仓库")},
                                    {QStringLiteral("Qty"), QStringLiteral("数量")}})) {
        ExecuteSQL(QStringLiteral("UPDATE FormStyle SET Size = 76 WHERE FrmID = ? AND FieldNM = ?"),
                   {stockGrid, QStringLiteral("LocateNM")});
        ExecuteSQL(QStringLiteral("UPDATE FormStyle SET Size = 45, RequereCount = 1 WHERE FrmID = ? AND FieldNM = ?"),
                   {stockGrid, QStringLiteral("Qty")});
    }
}

// The stock-out line query's columns, in its order (ID and the line number
// first): goods, amounts, warehouse, sizes, costs and tag prices, the goods'
// attributes, the stock on hand.
QList<LayoutField> outListColumns()
{
    using C = LayoutColumn;
    // Split in two because the twenty size columns are generated between the halves. A column
    // added to the line query needs its entry at the same position here.
    const C before[] = {
        {"RCount", "序号", true, true, false},         {"MatIOID", "单据编号", false, false, false},
        {"MatID", "货品编号", false, false, false},     {"Code", "货号", true, false, false},
        {"KCode", "款号", false, false, false},         {"Name", "品名", true, false, false},
        {"PYDM", "助记码", false, false, false},        {"Model", "颜色", true, false, false},
        {"Size", "尺码", false, false, false},          {"Model1", "品牌", false, false, false},
        {"Model2", "年份", false, false, false},        {"Model3", "配码", true, false, false},
        {"Brand", "商标", false, false, false},         {"unit", "单位", true, false, false},
        {"Qty", "数量", true, true, true},              {"Price", "单价", true, true, false},
        {"DisCount", "折扣%", true, true, false},       {"total", "金额", true, true, true},
        {"PriceNotTax", "不含税单价", false, true, false}, {"TotalNotTax", "不含税金额", false, true, true},
        {"Tax", "税额", false, true, true},             {"LocateID", "仓库编号", false, false, false},
        {"LocateNM", "仓库", true, false, false},       {"ColorID", "颜色编号", false, false, false},
        {"Des", "备注", true, false, false},            {"Operator", "操作员", false, false, false},
        {"EditDate", "修改日期", false, false, false},  {"BarCode", "条码", false, false, false},
    };
    const C after[] = {
        {"CostPrice", "成本价", false, true, false},    {"CostTotal", "成本金额", false, true, true},
        {"TransFee", "运费", false, true, true},        {"QuotePrice", "吊牌价", true, true, false},
        {"QuoteTotal", "吊牌金额", true, true, true},   {"QuotePrice1", "单价折让", false, true, false},
        {"QuoteTotal1", "折让金额", false, true, true}, {"PriceOld", "原单价", false, true, false},
        {"PackModel", "每包件数", false, true, false},  {"PackQty", "包数", true, true, true},
        {"EnglishName", "英文名称", false, false, false}, {"Property1", "季节", false, false, false},
        {"Property2", "产品成份", false, false, false}, {"Property3", "洗涤说明", false, false, false},
        {"SeriesID", "分类编号", false, false, false},  {"SeriesNM", "货品分类", false, false, false},
        {"Provider", "生产厂", false, false, false},    {"RetailPrice", "现价", true, true, false},
        {"RetailTotal", "现价金额", true, true, true},  {"FaceMat", "面料", false, false, false},
        {"InsideMat", "里料", false, false, false},     {"FooterMat", "底料", false, false, false},
        {"SOID", "订单号", false, false, false},        {"Locate1", "库位", true, false, false},
        {"ReturnRate", "退货率", false, true, false},   {"ExchRate", "换货率", false, true, false},
        {"SizeIndex", "尺码组", false, false, false},   {"LocateQty", "库存数量", true, true, false},
    };
    QList<LayoutField> fields = LayoutFieldsOf(before);
    // Adds Size1 to Size20 with the titles 尺码1 to 尺码20. With 28 columns before and 28 after them
    // the layout has 76.
    for (int i = 1; i <= 20; ++i)
        fields << FormStyle::Field(QStringLiteral("Size%1").arg(i), QStringLiteral("尺码%1").arg(i), true, true);
    return fields + LayoutFieldsOf(after);
}

// A first-level subject of the fixed chart under the root "0", its tree code
// the next free one by the subject tree's rule. A subject of that code that a
// user keeps (under whatever name) stays as it is.
DeliveredRow fixedSubject(const QString& code, const char* name, const char* side)
{
    const QString title = QString::fromUtf8(name);
    const QString type = QString::fromUtf8(side);
    // Hands back a name and an action, and nothing touches the database until the action is run.
    // The action captures copies of the three texts, because the parameters are gone by then. The
    // name contains code, title and side, so changing one of them changes the name too.
    return {QStringLiteral("Subject %1 %2 %3").arg(code, title, type), [code, title, type] {
                // Makes a repeated delivery harmless: a subject that is already there is neither
                // renamed nor moved in the tree.
                if (KeyValueExists(QStringLiteral("Subject"), QStringLiteral("SubjectID"), code))
                    return;
                // The new code has to hang below the root's own tree code, so that is read first.
                // If the root subject is absent or has no tree code, "1" stands in for it.
                const QString root = LookupFieldValue(QStringLiteral("Subject"), QStringLiteral("SubjectID"),
                                                      QStringLiteral("0"), QStringLiteral("TreeID"))
                                         .trimmed();
                // Asks for the code at the moment of delivery, so it takes account of subjects
                // inserted just before, including those of this same list.
                const QString treeId = TreeCode::NextTreeID(root.isEmpty() ? QStringLiteral("1") : root,
                                                            gSettings.SubjectTreeRule, QStringLiteral("Subject"));
                if (treeId.isEmpty())
                    return; // the level is full: told by the numbering
                InsertRow(QStringLiteral("Subject"), {{QStringLiteral("SubjectID"), code},
                                                      {QStringLiteral("TreeID"), treeId},
                                                      {QStringLiteral("Name"), title},
                                                      {QStringLiteral("Type"), type}});
            }};
}

} // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. The names are spelled as in outListColumns, with a small "unit".
const QStringList& OutListReadOnlyColumns()
{
    static const QStringList columns{QStringLiteral("Name"), QStringLiteral("unit"), QStringLiteral("Model"),
                                     QStringLiteral("Locate1")};
    return columns;
}

// Used twice: seedBillsAndRows delivers these rows, and the registration passes this function on
// for the fingerprint. Keep the result dependent on constants alone, so both uses see the same
// rows.
QList<DeliveredRow> BillsDeliveredRows()
{
    // The order matters on a new database, since each missing subject takes the next free tree
    // code when its turn comes. Four codes come from VoucherSubject, which keeps this chart and
    // the voucher code on the same numbers.
    return {
        FormStyle::Delivered(kOutListLayout, outListColumns()),
        // The subjects the voucher runs book on.
        fixedSubject(QStringLiteral("1243"), "库存商品", "借"),
        fixedSubject(VoucherSubject::Payables, "应付帐款", "贷"),
        fixedSubject(VoucherSubject::Receivables, "应收帐款", "借"),
        fixedSubject(VoucherSubject::SalesRevenue, "销售收入", "贷"),
        fixedSubject(VoucherSubject::CostOfSales, "销售成本", "借"),
    };
}

namespace {

// The number is passed on but seedBills ignores it, so both calls run whatever it is. Anything
// added here must therefore bear being run again on a database that already has its rows.
void seedBillsAndRows(int previous)
{
    seedBills(previous);
    DeliverRows(BillsDeliveredRows());
}

// Stock rows two postings once created for one stock key at the same time
// become one, under the key the stored options define.
void mergeStockKeys()
{
    // One place per selected field, in the order of the SELECT: 0 for ISUseModel3 and 1 for
    // ISStockSOID. The at() calls below need both places.
    QStringList options{QString(), QString()};
    // The options decide which rows count as the same stock. With ISStockSOID off, two rows that
    // differ just in their sales order have one key and are joined; with it on they stay apart.
    SQLFirstValues(QStringLiteral("SELECT ISUseModel3, ISStockSOID FROM SoftUserMsg WHERE SoftUserID = ?"),
                   {QStringLiteral("000")}, options);
    // Every size column the table carries: none of a removed row is lost.
    MergeStockKeys(SqlCondition(), OptionFlag(options.at(0)), OptionFlag(options.at(1)), 20);
}

// This object is built before main runs, in an order C++ does not fix between source files. The
// functions are therefore handed over by name and not called here, as settings and database are
// not ready yet.
SchemaModuleRegistrar reg(SchemaModule{QStringLiteral("bills"), SchemaOrder::Bills, 2, billTables, seedBillsAndRows,
                                       {SchemaStep{1, mergeStockKeys}}, SeedFingerprintOf(BillsDeliveredRows)});

} // namespace

// --- Per-size rows, the stocktaking terminal's rows and promotion plans ---
namespace {

// One row per source row and non-zero size; the source key is kept as text.
TableDef sizeRows(const char* table, const char* key, bool ordered = false)
{
    // Describes the narrow form of size quantities. A source row with 2, 0 and 5 in its first
    // three sizes becomes two rows, with SizeQty 2 and 5; a missing row thus means zero, and a
    // reader has to allow for that.
    TableDef t{QString::fromLatin1(table)};
    t.add(Col::identity(QStringLiteral("id")));
    t.add(Col::text(QString::fromLatin1(key), 30));
    t.add(Col::text(QStringLiteral("Matid"), 30));
    t.add(Col::text(QStringLiteral("SizeCol"), 10));
    t.add(Col::money(QStringLiteral("SizeQty")));
    // A second quantity per size, asked for by the sales order table alone.
    if (ordered)
        t.add(Col::money(QStringLiteral("OutSizeQty")));
    // Not unique, since one source key has a row per size. For StockSize the key is the warehouse,
    // so there it finds the rows of a whole warehouse.
    t.index(QStringLiteral("IX_%1_%2").arg(QString::fromLatin1(table), QString::fromLatin1(key)),
            {QString::fromLatin1(key)});
    return t;
}

// The terminal window's rows, kept per workstation so that one workstation's
// import never reads another's scan. The export paths are workstation
// settings, not columns here: an overwrite import would erase them.
TableDef terminalRows()
{
    // A bar code may stand several times for one workstation, as nothing here makes it unique:
    // scans of 3 and 2 pieces can be two rows that make 5 together.
    TableDef t{QStringLiteral("CKMachine")};
    t.add(Col::identity(QStringLiteral("ID")));
    t.add(Col::text(QStringLiteral("ComputerName"), 50));
    t.add(Col::text(QStringLiteral("BarCode"), 50));
    t.add(Col::money(QStringLiteral("Qty")));
    t.index(QStringLiteral("IX_CKMachine_ComputerName"), {QStringLiteral("ComputerName")});
    return t;
}

// Step 1: the export path columns leave the terminal table.
void dropTerminalPathColumns()
{
    // A database that does not have the table yet has no columns to drop and gets it from
    // billServiceTables. The rebuild uses that same description, so a column added to terminalRows
    // arrives through this step too.
    if (IsKnownTable(QStringLiteral("CKMachine")))
        RebuildTable(terminalRows());
}

// Promotion plans are maintained outside the program; it only reads them.
QList<TableDef> promotions()
{
    // Four tables share POID, which here is the number of a promotion plan and not of a purchase
    // order: the plan, its goods, its shops and its gifts. Since the rows are entered elsewhere,
    // readers cannot count on optional columns being filled.
    TableDef p{QStringLiteral("SalePromotion")};
    p.add(Col::text(QStringLiteral("POID"), 30).required());
    texts(p, {"LocateID"}, 30);
    texts(p, {"LocateMulti", "MMFCondition", "MMFConditionSQL", "Des"}, 0);
    texts(p, {"SalePromotionType", "ValueXType", "GoodsType", "State", "TabNM", "Manager", "OPerator"}, 50);
    dates(p, {"FillDate", "BeginDate", "EndDate", "EditDate"});
    amounts(p, {"SalePromotionTotal", "ValueX", "ValueY", "ValueZ"});
    // The default matters for plans entered without this column: they read as 0 and not as null.
    flags(p, {"OffSale"});
    p.key({QStringLiteral("POID")});

    TableDef l{QStringLiteral("SalePromotionList")};
    l.add(Col::identity(QStringLiteral("ID")));
    l.add(Col::text(QStringLiteral("POID"), 30));
    goodsColumns(l);
    texts(l, {"Brand", "State", "Operator"}, 50);
    texts(l, {"LocateID"}, 30);
    texts(l, {"Des"}, 0);
    amounts(l, {"QuotePrice", "RetailPrice", "Price", "DisCount", "Qty", "Total"});
    dates(l, {"EditDate"});
    l.index(QStringLiteral("IX_SalePromotionList_POID"), {QStringLiteral("POID")});

    TableDef s{QStringLiteral("LocateSP")};
    s.add(Col::text(QStringLiteral("POID"), 30).required());
    s.add(Col::text(QStringLiteral("LocateID"), 30).required());
    // A shop can belong to a plan once. The key leads with the plan and so finds a plan's shops;
    // the index below holds the same pair the other way round.
    s.key({QStringLiteral("POID"), QStringLiteral("LocateID")});
    // The plans of a shop are found from the shop.
    s.index(QStringLiteral("IX_LocateSP_LocateID"), {QStringLiteral("LocateID"), QStringLiteral("POID")});

    // A plan's gift goods.
    TableDef g{QStringLiteral("SalePromotionMMF")};
    g.add(Col::identity(QStringLiteral("ID")));
    g.add(Col::text(QStringLiteral("POID"), 30));
    // Gifts are named by Code and have no MatID, unlike the plan's goods lines, so reaching the
    // goods or their stock takes a lookup by code.
    texts(g, {"Code"}, 30);
    texts(g, {"Name"}, 100);
    texts(g, {"Model", "Unit", "State"}, 50);
    amounts(g, {"Price", "Discount", "qty", "Total", "QuotePrice", "RetailPrice"});
    texts(g, {"des"}, 0);
    g.index(QStringLiteral("IX_SalePromotionMMF_POID"), {QStringLiteral("POID")});
    return {p, l, s, g};
}

QList<TableDef> billServiceTables()
{
    // Only SOListSize passes true and so gets OutSizeQty. The second argument becomes the column
    // that refers back to the source, in the spelling given here.
    QList<TableDef> t{sizeRows("MatINListSize", "Matioid"), sizeRows("MatoutListSize", "Matioid"),
                      sizeRows("SOListSize", "SOID", true), sizeRows("StockSize", "Locateid"), terminalRows()};
    return t + promotions();
}

// The terminal import's right sits under the stock menu, so it can be granted.
void deliverTerminalRight(int)
{
    // Reads where the stock menu stands in the function tree, so the menu has to be in FunctionEx
    // before this runs.
    const QString stockMenu = LookupFieldValue(QStringLiteral("FunctionEx"), QStringLiteral("FunctionID"),
                                               QStringLiteral("mnuStock"), QStringLiteral("TreeID"))
                                  .trimmed();
    // Without the menu there is no parent to hang the right under, and nothing is delivered rather
    // than a node at a wrong place.
    if (!stockMenu.isEmpty())
        DeliverFunctionNode(QStringLiteral("ChkMachine"), QStringLiteral("盘点机数据导入"), stockMenu);
}

// A module of its own with its own name, tables, seeding and step, so these tables can change
// apart from those of the bills module. Its order value is derived from SchemaOrder::Bills and
// moves along with it.
SchemaModuleRegistrar services(SchemaModule{QStringLiteral("bills_services"), SchemaOrder::Bills + 20, 1,
                                            billServiceTables, deliverTerminalRight,
                                            {SchemaStep{1, dropTerminalPathColumns}}});

} // namespace
