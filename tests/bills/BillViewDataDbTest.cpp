/*
 * Checks the bill pickers against a test database: which bills and lines each kind lists, how
 * typed numbers, partners, dates and sort columns narrow or order them, and what a confirmed pick
 * turns into. The loaders are called directly and their rows reduced to bill numbers or
 * "bill/goods" pairs, so an expected list says which fixture rows pass a filter. A row added to
 * the shared fixtures can therefore change the lists expected here. The later tests cover the
 * marks kept per workstation and the model that holds the ticks.
 */
#include "BillPickMarks.h"
#include "BillViewData.h"
#include "BillViewExData.h"
#include "BillViewExModel.h"
#include "BillViewFixtures.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <QAbstractItemModelTester>

using namespace BillViewFixtures;

namespace {

QStringList firstColumn(const QList<QStringList>& rows)
{
    QStringList out;
    for (const QStringList& r : rows)
        out << r.value(0);
    return out;
}

// Bill number and line goods of every line the multi-line picker lists.
QStringList lines(const QString& kind, const BillViewExFilter& filter, const BillViewExSort& sort = {})
{
    // Fields are found by name because the bill column differs from kind to kind. An unknown name
    // gives -1, for which value() returns an empty string, so a renamed field shows up as a failed
    // comparison such as "/G1" and not as a crash.
    const BillSql::TextRows rows = LoadBillViewExLines(kind, filter, sort);
    const auto column = [&](const QString& name) {
        for (int i = 0; i < rows.fields.size(); ++i)
            if (rows.fields[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    const int bill = column(BillViewExBillField(kind));
    const int mat = column(QStringLiteral("MatID"));
    QStringList out;
    for (const QStringList& r : rows.rows)
        out << r.value(bill) + QLatin1Char('/') + r.value(mat);
    return out;
}

// Only the dates and the bill numbers are set; a test that needs another filter fills that one
// field on the returned copy.
BillViewExFilter march(const QString& billIds = QString())
{
    BillViewExFilter f;
    f.BillIds = billIds;
    f.BeginDate = March1;
    f.EndDate = March31;
    return f;
}

} // namespace

using BillViewData = BillViewDbTest;

TEST_F(BillViewData, SingleBillKindsListTheirBills)
{
    // SP1 is approved but dated 2024, so finding it under a March filter shows that this kind
    // ignores the dates. SP2 has an empty state and must stay out.
    add("Supply", {{"POID", "SP1"}, {"LocateIDOut", "101"}, {"State", "已审核"}, {"FillDate", QDate(2024, 1, 1)}});
    add("Supply", {{"POID", "SP2"}, {"LocateIDOut", "101"}, {"State", ""}});
    struct Case {
        const char* kind;
        QString billId, partner;
        QStringList expected;
    };
    // For SO, the fixtures leave out SO003 (3 of 3 delivered), SO004 (not approved) and SO005
    // (January); SO002 is stamped 15:30 on March 31 and still counts. OUT bills 2, 3 and 4 share
    // one date, so their order also fixes that the higher number comes first. The red, cashier and
    // unposted ones are listed here, unlike in the line picker.
    const QList<Case> cases = {
        // Approved orders with an open line, by customer; the whole last day counts.
        {"SO", "", "", {"SO001", "SO002"}},
        {"so", "SO002", "", {"SO002"}},
        {"SO", "", "乙", {"SO002"}},
        {"SO", "", "c1", {"SO001"}},
        {"SO", "SO9", "", {}},
        // Newest first; no dates; a kind without filters ignores them.
        {"PO", "PO1", "P1", {"PXO1", "P%O1", "P'O1", "PO10", "PO1", "PO9"}},
        {"OUT", "OUT", "", {"OUT5", "OUT4", "OUT3", "OUT2", "OUT1"}},
        {"OUT", "OUT", "乙商", {"OUT5", "OUT4", "OUT3", "OUT2"}},
        {"OUT", "初始化", "", {}},
        {"IN", "", "", {"IN2", "IN1"}},
        {"IN", "", "华东", {"IN1"}},
        // Approved orders of type "订货" or none, whatever their dates and quantities.
        {"SOMEET", "", "", {"SO001", "SO002", "SO005"}},
        {"SUPPLY", "", "", {"SP1"}},
        {"SORED", "", "", {}},
    };
    for (const Case& c : cases) {
        const QList<QStringList> rows =
            LoadBillViewRows(QString::fromLatin1(c.kind), BillViewFilter{c.billId, c.partner, March1, March31});
        EXPECT_EQ(firstColumn(rows), c.expected) << c.kind << " " << qPrintable(c.billId) << " "
                                                 << qPrintable(c.partner);
    }
    EXPECT_EQ(LoadBillViewRows("SO", {QString(), QString(), March1, March31}).first(),
              (QStringList{"SO001", "甲公司", "2026-03-05", "订货"}));
    // The list runs newest first, so IN1 of March 2 comes after IN2 of March 3.
    EXPECT_EQ(LoadBillViewRows("IN", {QString(), QString(), March1, March31}).last(),
              (QStringList{"IN1", "华东供应", "2026-03-02", "到货", "张三"}));
    // The warehouse name is looked up because the fixtures insert no Locate row; the test then
    // holds whatever name the database gives 101.
    EXPECT_EQ(LoadBillViewRows("SUPPLY", {}).first(),
              (QStringList{"SP1", LookupFieldValue("Locate", "LocateID", "101", "Name"), "2024-01-01"}));
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(BillViewData, PurchaseOrdersAndStockInBillsStopAtOneHundred)
{
    for (int i = 0; i < 105; ++i) {
        // With the fixtures this makes 111 approved purchase orders and 107 eligible stock-in
        // bills, both above the limit of 100.
        purchaseOrder(QStringLiteral("PB%1").arg(i, 3, 10, QLatin1Char('0')), "P1", March1, "已审核", {{"G1", 1, 0}});
        inBill(QStringLiteral("IB%1").arg(i, 3, 10, QLatin1Char('0')), "P1", March1, "101");
    }
    EXPECT_EQ(LoadBillViewRows("PO", {}).size(), 100);
    const QList<QStringList> in = LoadBillViewRows("IN", {QString(), QString(), March1, March31});
    ASSERT_EQ(in.size(), 100);
    // The 105 added bills are dated March 1 and IN2 March 3. Finding IN2 in front shows that the
    // rows are ordered before the list is cut; a cut made first could lose the newest bill.
    EXPECT_EQ(in.first().first(), "IN2");
}

TEST_F(BillViewData, StockInBillsFollowTheWarehouseGrantWhenTheOptionIsOn)
{
    add("LocateGrant", {{"UsrID", "007"}, {"LocateIDView", "101"}});
    gLogin.IsSuperUser = false;
    gLogin.CurrentUserId = QStringLiteral("007");
    // The condition carries its own parameter, so the loader has to bind the user number along
    // with the dates of the filter.
    gLogin.VisibleLocatesSql = SqlCondition(QStringLiteral("(SELECT LocateGrant.LocateIDView FROM LocateGrant"
                                                           " WHERE LocateGrant.UsrID = ?)"),
                                            {QStringLiteral("007")});
    const BillViewFilter f{QString(), QString(), March1, March31};
    // The grant covers only warehouse 101, yet IN2 at 102 is still listed while the option is off.
    EXPECT_EQ(firstColumn(LoadBillViewRows("IN", f)), (QStringList{"IN2", "IN1"}));
    gSettings.OptDocViewGrant = true;
    EXPECT_EQ(firstColumn(LoadBillViewRows("IN", f)), (QStringList{"IN1"}));
    // A super user sees both warehouses even with the option on.
    gLogin.IsSuperUser = true;
    EXPECT_EQ(firstColumn(LoadBillViewRows("IN", f)), (QStringList{"IN2", "IN1"}));
}

TEST_F(BillViewData, LineKindsListTheirLines)
{
    struct Case {
        const char* kind;
        QStringList expected;
    };
    // A line is open while DgQty is below Qty, and the red kinds want lines with something already
    // delivered. A partly handled line is in both lists: PO10/G1 with 2 of 5 received, SO002/G1
    // with 1 of 4 delivered. PO1/G2 with 4 of 4 is only in PORED. PO9 is missing because the line
    // picker does apply the dates to purchase orders.
    const QList<Case> cases = {
        {"PO", {"PO1/G1", "P%O1/G2", "P'O1/G2", "PO10/G1", "PXO1/G2"}},
        {"PORED", {"PO1/G2", "PO10/G1"}},
        {"SO", {"SO001/G1", "SO002/G1"}},
        {"SORED", {"SO001/G2", "SO003/G2", "SO002/G1"}},
        // Never red, cashier, unposted, opening-stock or invoice bills.
        {"OUT", {"OUT1/G1", "OUT1/G2", "OUT5/G1"}},
        {"IN", {}},
    };
    for (const Case& c : cases) {
        QStringList got = lines(QString::fromLatin1(c.kind), march());
        QStringList want = c.expected;
        // Within one partner the lines of a bill come in no set order.
        if (QString::fromLatin1(c.kind) != QLatin1String("PO")) {
            // PO is left unsorted so that its default order is tested too: supplier first, then
            // bill number.
            got.sort();
            want.sort();
        }
        EXPECT_EQ(got, want) << c.kind;
    }
    EXPECT_EQ(BillViewExCaptions("PORED"), (QStringList{"选择", "采购订单", "供应商", "开单日期", "货号", "品名", "规格",
                                                        "销售订单"}));
    const BillSql::TextRows so = LoadBillViewExLines("SO", march("SO001"));
    // SO001 has two lines, but G2 is delivered 5 of 5, which leaves only G1.
    ASSERT_EQ(so.rows.size(), 1);
    EXPECT_EQ(so.rows.first().mid(0, 8),
              (QStringList{"SO001", "甲公司", "2026-03-05", "订货", "G100", "运动鞋", "", "K-77"}));
}

TEST_F(BillViewData, BillNumberListsAndTypedFilters)
{
    struct Case {
        const char* kind;
        QString billIds;
        QStringList expected;
    };
    // "PO1;" finds PO1 alone, while "PO1" also finds PO10. The characters % and ' must be taken
    // literally: as a wildcard, "P%" would bring in PO1 and PXO1 as well, and "S%" would find the
    // sales orders.
    const QList<Case> cases = {
        // A number before ";" is the whole number; the last piece a beginning.
        {"PO", "PO1;", {"PO1/G1"}},
        {"PO", "PO1", {"PO1/G1", "PO10/G1"}},
        {"PORED", "PO10;", {"PO10/G1"}},
        {"PO", "P%O1;PO10", {"P%O1/G2", "PO10/G1"}},
        {"PO", "P%", {"P%O1/G2"}},
        {"PO", "P'", {"P'O1/G2"}},
        {"PO", "P'O1;", {"P'O1/G2"}},
        {"PO", ";", {}},
        {"OUT", "OUT1;", {"OUT1/G1", "OUT1/G2"}},
        {"OUT", "OUT", {"OUT1/G1", "OUT1/G2", "OUT5/G1"}},
        {"OUT", "OUT5;OUT1;", {"OUT1/G1", "OUT1/G2", "OUT5/G1"}},
        // Sales orders: every piece is a beginning of the number or of the customer's number.
        {"SO", "SO00;", {"SO001/G1", "SO002/G1"}},
        {"SO", "K-7", {"SO001/G1"}},
        {"SO", "SO002;K-77", {"SO001/G1", "SO002/G1"}},
        {"SORED", "SO003;", {"SO003/G2"}},
        {"SO", "S%", {}},
    };
    for (const Case& c : cases) {
        QStringList got = lines(QString::fromLatin1(c.kind), march(c.billIds));
        // Both sides are sorted because only membership matters here; the order has its own test.
        got.sort();
        QStringList want = c.expected;
        want.sort();
        EXPECT_EQ(got, want) << c.kind << " " << qPrintable(c.billIds);
    }

    BillViewExFilter f = march();
    f.Partner = QStringLiteral("南方");
    EXPECT_EQ(lines("PO", f), (QStringList{"P%O1/G2", "P'O1/G2", "PO10/G1", "PXO1/G2"}));
    // Starting again from march() drops the previous filter, so each check tests one field alone.
    f = march();
    // "O00" sits inside SO001, so the sales order number is matched anywhere and not only from its
    // start.
    f.SOID = QStringLiteral("O00");
    EXPECT_EQ(lines("PO", f), (QStringList{"PO1/G1"}));
    f = march();
    // The lower-case "g2" has to find code G200, which is on the delivered lines of SO001 and
    // SO003.
    f.Code = QStringLiteral("g2");
    EXPECT_EQ(lines("SORED", f).size(), 2);
    f = march();
    // With both ends on March 31 the range is a single day, and SO002 at 15:30 still falls in it.
    f.BeginDate = March31;
    EXPECT_EQ(lines("SO", f), (QStringList{"SO002/G1"}));
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(BillViewData, OrderFollowsTheSortColumn)
{
    // The pair is column and direction, with 0 for descending and 1 for ascending. Columns count
    // from the tick column, so 1 is the bill number and 3 the bill date.
    EXPECT_EQ(lines("PO", march(), {1, 0}), (QStringList{"PXO1/G2", "PO10/G1", "PO1/G1", "P'O1/G2", "P%O1/G2"}));
    EXPECT_EQ(lines("PO", march(), {3, 1}), (QStringList{"PO1/G1", "PO10/G1", "P'O1/G2", "P%O1/G2", "PXO1/G2"}));
    // The tick column keeps the default order; descending turns its last key.
    EXPECT_EQ(lines("PO", march(), {0, 0}), (QStringList{"PO1/G1", "PXO1/G2", "PO10/G1", "P'O1/G2", "P%O1/G2"}));
    EXPECT_EQ(lines("OUT", march(), {1, 0}).first(), "OUT5/G1");
}

TEST_F(BillViewData, ConfirmedLinesNameEachBillAgainAfterAnother)
{
    // BillIds skips a bill only when it repeats the one just before it, so the fourth pair adds A
    // again after B. Bills keeps each number once, and " A " is trimmed before it is compared.
    const BillLinePick pick = CollectBillLinePick({{"A", "1"}, {"A", "2"}, {"B", "3"}, {" A ", "4"}});
    EXPECT_EQ(pick.BillIds, "A;B;A;");
    EXPECT_EQ(pick.Lines, "1;2;3;4;");
    EXPECT_EQ(pick.Value, "A");
    EXPECT_EQ(pick.Bills, (QStringList{"A", "B"}));
    const BillLinePick none = CollectBillLinePick({});
    EXPECT_TRUE(none.BillIds.isEmpty() && none.Lines.isEmpty() && none.Value.isEmpty() && none.Bills.isEmpty());
    // Several numbers each get a closing ";", while a single number stays bare.
    EXPECT_EQ(BillViewPickedIds({"A", "B", "C"}), "A;B;C;");
    EXPECT_EQ(BillViewPickedIds({"A"}), "A");
}

TEST_F(BillViewData, MarksBelongToTheirWorkstationAndTheImporterReadsItsOwn)
{
    // The repeated SO001 and the blank entry must leave no marks of their own. Both desks have the
    // same user, so only the workstation name keeps their marks apart.
    ASSERT_TRUE(BillPickMarks::Replace("SO", {"SO001", "SO002", "SO001", " "}, Desk1));
    ASSERT_TRUE(BillPickMarks::Replace("SO", {"SO003"}, Desk2));
    ASSERT_TRUE(BillPickMarks::Replace("PO", {"PO1"}, Desk1));
    EXPECT_EQ(BillPickMarks::Marked("SO", Desk1), (QStringList{"SO001", "SO002"}));
    EXPECT_EQ(BillPickMarks::Marked("SO", Desk2), (QStringList{"SO003"}));

    // A new pick at one workstation leaves the other's and the other table's marks.
    ASSERT_TRUE(BillPickMarks::Replace("SO", {"SO002"}, Desk1));
    EXPECT_EQ(BillPickMarks::Marked("SO", Desk1), (QStringList{"SO002"}));
    EXPECT_EQ(BillPickMarks::Marked("SO", Desk2), (QStringList{"SO003"}));
    EXPECT_EQ(BillPickMarks::Marked("PO", Desk1), (QStringList{"PO1"}));
    // Replacing with an empty list is how the marks of one table are cleared.
    ASSERT_TRUE(BillPickMarks::Replace("PO", {}, Desk1));
    EXPECT_TRUE(BillPickMarks::Marked("PO", Desk1).isEmpty());

    for (const auto& [owner, bill] : {std::pair{Desk1, "SO002"}, {Desk2, "SO003"}}) {
        // The condition is built into a larger statement as an importer would do, with its
        // parameters passed on beside the text.
        const SqlCondition c = BillPickMarks::MarkedCondition("SO", "SO.SOID", owner);
        QStringList ids;
        FillComboFromSQL("SELECT SO.SOID FROM SO WHERE " + c.sql + " ORDER BY SO.SOID", c.params, ids);
        EXPECT_EQ(ids, QStringList{bill});
    }
    // A column name cannot be bound as a parameter and becomes part of the SQL text, so anything
    // but a plain field name has to throw.
    EXPECT_THROW(BillPickMarks::MarkedCondition("SO", "SOID) OR (1=1", Desk1), std::invalid_argument);
}

TEST_F(BillViewData, LineModelTicksOnlyInMemory)
{
    BillViewExModel model;
    // The tester follows the model's signals through the changes below and aborts the run on the
    // first breach of the model rules.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setLines(LoadBillViewExLines("OUT", march()));
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.fields().first(), "IsChecked");
    EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    model.toggle(1);
    // Rows 1 and 2 are ticked in two ways, by toggle() and through the check role a view uses;
    // both must count.
    model.setData(model.index(2, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_FALSE(model.setData(model.index(0, 1), "X", Qt::EditRole));
    EXPECT_EQ(model.tickedLines("MatIOID", "ID").size(), 2);
    // -1 inverts: row 0 becomes ticked and rows 1 and 2 are cleared. 1 ticks all rows and 0 clears
    // them.
    model.SetAllChecked(-1);
    EXPECT_TRUE(model.isChecked(0));
    EXPECT_FALSE(model.isChecked(1) || model.isChecked(2));
    model.SetAllChecked(1);
    // The field names are given in lower case here, since the lookup must not depend on case.
    EXPECT_EQ(model.tickedLines("matioid", "id").size(), 3);
    model.SetAllChecked(0);
    EXPECT_TRUE(model.tickedLines("MatIOID", "ID").isEmpty());
    EXPECT_EQ(model.text(0, "isChecked"), "0");
}
