// A posting killed at any point leaves every table it writes (stock rows,
// stock-card rows, order lines, receipts, invoices, vouchers, the bill's
// header and lines) exactly as before the posting or as after it, compared
// table by table by checksum, and the bill's state agrees. Two workstations
// posting against the same stock cannot both pass the shortage test, and two
// posting the same bill at once post it once.

#include "CrashHarness.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "MsgRecorder.h"
#include "StockBookFixture.h"
#include "TableChecksum.h"
#include "UCheckBill.h"
#include "UInBill.h"
#include "UInBillSupply.h"
#include "UMoveBill.h"
#include "UMoveBillBOM.h"
#include "UOutBill.h"
#include "UOutBillSupply.h"

#include <QDate>
#include <QProcess>
#include <QThread>
#include <functional>

using namespace StockBook;

namespace {

// The number of goods lines in each bill of the kill tests. Ids are padded to three digits, so up
// to 999 lines keep the ordering described at goodsId.
constexpr int kLines = 100;

// Pads to three digits, so 7 gives G007. Text order is then the same as number order, and the
// expected lists, built by counting up, line up with what ORDER BY MatID returns.
QString goodsId(int i) { return QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0')); }

// Qty and Size1 per goods and warehouse, in order.
QStringList stockBook()
{
    QStringList rows;
    // Rows of one goods in one warehouse are summed, so the listing does not depend on how many
    // Stock rows hold the quantity. The fixed order lets two listings be compared as plain lists.
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT MatID, LocateID, SUM(Qty), SUM(Size1) FROM Stock "
                                              "GROUP BY MatID, LocateID ORDER BY MatID, LocateID"));
    while (q.next()) {
        const Money qty = Money::fromVariant(q.value(2));
        const Money size = Money::fromVariant(q.value(3));
        if (qty.isZero() && size.isZero())
            continue; // a row the moves emptied is the same stock as no row
        // One entry reads goods@warehouse=Qty/Size1, for instance G001@01=995/995. The tests build
        // their expected stock in this form, so a change here has to be made there too.
        rows << FieldText(q, 0) + QLatin1Char('@') + FieldText(q, 1) + QLatin1Char('=') + qty.toPlainString() +
                    QLatin1Char('/') + size.toPlainString();
    }
    return rows;
}

// Received quantities of every purchase- and sales-order line, in order.
QStringList orderBook()
{
    QStringList rows;
    // Purchase lines come first and sales lines after them. The entries carry no table name, only
    // the line's ID, so this order is what tells the two apart when lists are compared.
    for (const char* sql : {"SELECT ID, DgQty, DgSize1 FROM POList ORDER BY ID", "SELECT ID, INQty, INSize1 FROM SOList ORDER BY ID"}) {
        QSqlQuery q = OpenPassedOn(QString::fromLatin1(sql));
        while (q.next())
            rows << FieldText(q, 0) + QLatin1Char('=') + Money::fromVariant(q.value(1)).toPlainString() +
                        QLatin1Char('/') + Money::fromVariant(q.value(2)).toPlainString();
    }
    return rows;
}

// Reads the State of a bill header, by which the tests decide what picture of the tables to
// expect. The key column is fixed to MatIOID, so CheckBill, which is keyed by CheckID, needs its
// own lookup. The value is trimmed so that padding does not upset the comparison.
QString state(const char* bill, const char* table = "MatMove")
{
    return LookupFieldValue(QString::fromLatin1(table), QStringLiteral("MatIOID"), QString::fromLatin1(bill),
                            QStringLiteral("State"))
        .trimmed();
}

QString helperPath()
{
    return CrashProgramPath(QStringLiteral("PostingCrashHelper"));
}

} // namespace

using PostingCrash = StockBookFixture;

// M1 moves 5 of each goods from 01 to 02 and M2 moves them back. The test first records the tables
// with no bill posted, with M1 posted and with both posted. After a kill it reads the two states
// and expects exactly the recorded picture that belongs to them.
TEST_F(PostingCrash, TransferKilledAtRandomPoints)
{
    for (const auto& [bill, from, to] : {std::tuple{"M1", "01", "02"}, {"M2", "02", "01"}})
        InsertRow(QStringLiteral("MatMove"), {{"MatIOID", bill}, {"LocateIDOut", from}, {"LocateIDIN", to},
                                              {"FillDate", QDate(2026, 3, 15)}, {"State", "未审核"}});
    for (int i = 1; i <= kLines; ++i) {
        InsertRow(QStringLiteral("MMF"), {{"MatID", goodsId(i)}, {"Code", goodsId(i)}});
        // Stock starts at 01 only. The rows at 02 come into being with the first posting of M1,
        // which is why a whole round runs before the first checksums are taken.
        InsertRow(QStringLiteral("Stock"), {{"MatID", goodsId(i)}, {"LocateID", "01"},
                                            {"Qty", QVariant::fromValue(Money::fromInt(1000))},
                                            {"Size1", QVariant::fromValue(Money::fromInt(1000))}});
        for (const char* bill : {"M1", "M2"})
            InsertRow(QStringLiteral("MatMoveList"),
                      {{"MatIOID", bill}, {"MatID", goodsId(i)}, {"Model", "红"},
                       {"Qty", QVariant::fromValue(Money::fromInt(5))},
                       {"Size1", QVariant::fromValue(Money::fromInt(5))},
                       {"CostPrice", QVariant::fromValue(Money::fromInt(10))}});
    }
    // Makes sure the bill is read as 100 separate groups, so that the posting has many steps for a
    // kill to fall between.
    ASSERT_EQ(TUMoveBill().ReadGroups(QStringLiteral("M1")).size(), kLines);
    const QStringList tables{"Stock", "MatMove", "MatMoveList"};
    // One round as the helper runs it makes the rows of 02; the next rounds
    // leave every table as one of three pictures: none, M1, both posted.
    const auto reset = [] { ExecuteSQL(QStringLiteral("UPDATE MatMove SET State = '未审核'")); };
    TUMoveBill move;
    ASSERT_TRUE(move.PostBill(QStringLiteral("M1")));
    ASSERT_TRUE(move.PostBill(QStringLiteral("M2")));
    // Only the states need resetting, because M2 has already carried the goods back to 01.
    reset();
    const QStringList before = TableChecksums(tables);
    const QStringList beforeStock = stockBook();
    ASSERT_TRUE(move.PostBill(QStringLiteral("M1")));
    const QStringList moved = TableChecksums(tables);
    // The stock expected after M1: 1000 - 5 = 995 left at 01 and 0 + 5 = 5 at 02. For each goods
    // 01 is added before 02, matching the sort order of stockBook.
    QStringList movedStock;
    for (int i = 1; i <= kLines; ++i) {
        movedStock << goodsId(i) + QStringLiteral("@01=995/995");
        movedStock << goodsId(i) + QStringLiteral("@02=5/5");
    }
    ASSERT_EQ(stockBook(), movedStock);
    ASSERT_TRUE(move.PostBill(QStringLiteral("M2")));
    // The stock is the same as before the round, but both headers now say posted, so this state
    // needs a picture of its own.
    const QStringList back = TableChecksums(tables);
    ASSERT_EQ(stockBook(), beforeStock);
    reset();
    // Proves that a round is a closed cycle. Without this the three pictures would hold for one
    // round only, and the kill loop runs an unknown number of them.
    ASSERT_EQ(TableChecksums(tables), before);

    // With no mode argument the helper runs its transfer loop. It skips a bill that is already
    // posted, so a new run can carry on from whatever state the last kill left.
    killAtRandomPoints(helperPath(), {}, [&](int kill) {
        const bool m1 = state("M1") == QStringLiteral("已入帐");
        const bool m2 = state("M2") == QStringLiteral("已入帐");
        // M2 is posted only after M1, and both states are reset by a single statement, so M2
        // posted without M1 is not an expected state. That is why an unposted M1 leads straight to
        // the first picture.
        EXPECT_EQ(TableChecksums(tables), m1 ? (m2 ? back : moved) : before) << "kill " << kill;
    });
}

// I1 receives 5 of each goods against purchase orders PO1 and PO2, with some lines also tied to
// sales order S1. Stock, both kinds of order line and the bill's state have to change together.
// The helper posts and unposts in turn, so kills can land in either direction.
TEST_F(PostingCrash, StockInKilledAtRandomPoints)
{
    for (const char* po : {"PO1", "PO2"})
        InsertRow(QStringLiteral("PO"), {{"POID", po}, {"ProviderID", "P1"}, {"State", "已审核"}});
    // SourID names both orders, separated by a semicolon; the single order line that a receipt
    // belongs to is given by ListID on the bill's own lines.
    InsertRow(QStringLiteral("MatIN"), {{"MatIOID", "I1"}, {"ProviderID", "P1"}, {"SourID", "PO1;PO2"},
                                        {"FillDate", QDate(2026, 3, 15)}, {"State", "未入帐"}});
    const QVariant five = QVariant::fromValue(Money::fromInt(5));
    for (int i = 1; i <= kLines; ++i) {
        goods(qPrintable(goodsId(i)));
        stock(qPrintable(goodsId(i)), "01", "1000", {{"Size1", mv("1000")}, {"CostPrice", mv("10")}});
        // Odd goods go to PO1 and even ones to PO2, so one posting has to update lines of two
        // different orders.
        InsertRow(QStringLiteral("POList"), {{"POID", i % 2 ? "PO1" : "PO2"}, {"MatID", goodsId(i)},
                                             {"LocateID", "01"}, {"Qty", mv("10")}, {"Size1", mv("10")}});
        // Fetches the ID of the purchase line just inserted, for use as ListID below. It has to be
        // read before the next POList insert, because it simply takes the highest ID.
        const QString listId = SQLFirstValue(QStringLiteral("SELECT MAX(ID) FROM POList"));
        InsertRow(QStringLiteral("SOList"), {{"SOID", "S1"}, {"MatID", goodsId(i)}, {"POQty", mv("10")},
                                             {"POSize1", mv("10")}});
        // Only goods whose number divides by 3 name the sales order, which makes 33 of the 100
        // lines (3, 6, up to 99). The others carry an empty SOID, so one bill holds lines with and
        // without a sales order.
        InsertRow(QStringLiteral("MatINList"),
                  {{"MatIOID", "I1"}, {"MatID", goodsId(i)}, {"LocateID", "01"}, {"Model", "红"}, {"Qty", five},
                   {"Size1", five}, {"Total", mv("50")}, {"Price", mv("10")}, {"ListID", listId},
                   {"SOID", i % 3 ? "" : "S1"}});
    }
    ASSERT_EQ(TUInBill().ReadGroups(QStringLiteral("I1")).size(), kLines);
    const QStringList stockBefore = stockBook();
    const QStringList ordersBefore = orderBook();
    QStringList stockAfter;
    for (int i = 1; i <= kLines; ++i)
        stockAfter << goodsId(i) + QStringLiteral("@01=1005/1005");
    // Posted once to learn the order lines' state after it, then back; the
    // second round gives the pictures every later round leaves.
    TUInBill in;
    ASSERT_TRUE(in.PostBill(QStringLiteral("I1"), true));
    const QStringList ordersAfter = orderBook();
    ASSERT_EQ(stockBook(), stockAfter);
    // Guards the test itself: if posting left the order lines untouched, the two lists would be
    // equal and the order comparison after a kill could not tell posted from unposted.
    ASSERT_NE(ordersAfter, ordersBefore);
    ASSERT_TRUE(in.UnpostBill(QStringLiteral("I1"), true));
    ASSERT_EQ(orderBook(), ordersBefore);
    const QStringList tables{"Stock", "POList", "SOList", "MatIN", "MatINList"};
    // Taken after one post and unpost rather than from the freshly inserted rows, since a first
    // round may leave columns different from how they were inserted even when the quantities
    // agree.
    const QStringList before = TableChecksums(tables);
    ASSERT_TRUE(in.PostBill(QStringLiteral("I1"), true));
    const QStringList after = TableChecksums(tables);
    ASSERT_TRUE(in.UnpostBill(QStringLiteral("I1"), true));
    ASSERT_EQ(TableChecksums(tables), before);

    killAtRandomPoints(helperPath(), {QStringLiteral("in")}, [&](int kill) {
        const bool posted = state("I1", "MatIN") == QStringLiteral("已入帐");
        // The stock and order lists are compared as well as the checksums, because a failing list
        // shows the goods or order line that differs, which a checksum cannot.
        EXPECT_EQ(stockBook(), posted ? stockAfter : stockBefore) << "kill " << kill;
        EXPECT_EQ(orderBook(), posted ? ordersAfter : ordersBefore) << "kill " << kill;
        EXPECT_EQ(TableChecksums(tables), posted ? after : before) << "kill " << kill;
    });
}

TEST_F(PostingCrash, SplitAndAssemblyKilledAtRandomPoints)
{
    // S1 splits each goods at 01 into its component at 02; S2 assembles them back.
    for (const auto& [bill, kind] : {std::pair{"S1", ""}, {"S2", "组装"}})
        InsertRow(QStringLiteral("POS_MatMove"), {{"MatIOID", bill}, {"LocateIDOut", "01"}, {"LocateIDIN", "02"},
                                                  {"FillDate", QDate(2026, 3, 15)}, {"AcceptNM", kind}});
    for (int i = 1; i <= kLines; ++i) {
        // The component of G001 is C001, and so on. All the C ids sort before the G ids, so the
        // expected list further down holds every component first and then the goods.
        const QString part = QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0'));
        goods(qPrintable(goodsId(i)));
        goods(qPrintable(part));
        // The goods itself is the root of its bill of materials; the next row hangs the component
        // under it through Parent, with 2 components used for each piece.
        InsertRow(QStringLiteral("Bom"), {{"KeyID", goodsId(i)}, {"MatID", goodsId(i)}});
        InsertRow(QStringLiteral("Bom"), {{"KeyID", part}, {"Parent", goodsId(i)}, {"MatID", part},
                                          {"UseQty", mv("2")}});
        // No Size1 is given here, so the expected entries of this test end in /0.
        stock(qPrintable(goodsId(i)), "01", "1000", {{"CostPrice", mv("10")}});
        for (const char* bill : {"S1", "S2"})
            InsertRow(QStringLiteral("POS_MatMoveList"),
                      {{"MatIOID", bill}, {"MatID", goodsId(i)}, {"Qty", mv("5")}, {"Price", mv("10")}});
    }
    ASSERT_EQ(TUMoveBillBOM().ReadLines(QStringLiteral("S1")).size(), kLines);
    const QStringList before = stockBook();
    // The stock expected after S1: 5 pieces split into 2 components each give 5 x 2 = 10 at 02,
    // and 1000 - 5 = 995 goods stay at 01.
    QStringList split;
    for (int i = 1; i <= kLines; ++i)
        split << QStringLiteral("C%1@02=10/0").arg(i, 3, 10, QLatin1Char('0'));
    for (int i = 1; i <= kLines; ++i)
        split << goodsId(i) + QStringLiteral("@01=995/0");
    // The pictures of every table after a round as the helper runs it: none,
    // S1, both posted; the reset takes the card rows away with the states.
    const QStringList tables{"Stock", "MatCard", "POS_MatMove", "POS_MatMoveList"};
    // Does the same reset as the helper, with both statements in one transaction so that card rows
    // and states go back together. A failed ASSERT inside a lambda leaves only the lambda, not the
    // test.
    const auto reset = [] {
        DbTransaction unit;
        ExecuteSQL(QStringLiteral("DELETE FROM MatCard"));
        ExecuteSQL(QStringLiteral("UPDATE POS_MatMove SET State = ''"));
        ASSERT_TRUE(unit.commit());
    };
    TUMoveBillBOM bom;
    // Indexed by the number of bills posted: 0 for none, 1 for S1, 2 for both.
    QStringList pictures[3];
    // The second pass overwrites the pictures of the first, which started without component rows
    // in Stock. The comparison after the loop then shows that the kept pictures repeat from round
    // to round.
    for (int round = 0; round < 2; ++round) {
        pictures[0] = TableChecksums(tables);
        ASSERT_TRUE(bom.PostBill(QStringLiteral("S1")));
        ASSERT_EQ(stockBook(), split);
        pictures[1] = TableChecksums(tables);
        ASSERT_TRUE(bom.PostBill(QStringLiteral("S2")));
        ASSERT_EQ(stockBook(), before);
        pictures[2] = TableChecksums(tables);
        reset();
    }
    ASSERT_EQ(TableChecksums(tables), pictures[0]);

    killAtRandomPoints(helperPath(), {QStringLiteral("bom")}, [&](int kill) {
        const bool s1 = state("S1", "POS_MatMove") == QStringLiteral("已入帐");
        const bool s2 = state("S2", "POS_MatMove") == QStringLiteral("已入帐");
        // With exactly one bill posted the goods are split; with none or both the stock is at its
        // start. Stock alone cannot tell none from both, so the checksums below do that.
        EXPECT_EQ(stockBook(), s1 != s2 ? split : before) << "kill " << kill;
        EXPECT_EQ(TableChecksums(tables), pictures[s1 ? (s2 ? 2 : 1) : 0]) << "kill " << kill;
    });
}

// O1 delivers 5 of each goods against the customer's order S1. Besides stock and order lines the
// posting writes receipt and invoice rows, so a half-finished posting could show in any of several
// tables.
TEST_F(PostingCrash, StockOutKilledAtRandomPoints)
{
    // Allocated to the customer's orders, with a receipt and an invoice.
    InsertRow(QStringLiteral("SO"), {{"SOID", "S1"}, {"CustomerID", "C1"}, {"State", "已审核"},
                                     {"FillDate", QDate(2026, 3, 1)}});
    // ReceiveTotal and TaxBillNo are filled so that the posting has receipt and invoice rows to
    // write.
    InsertRow(QStringLiteral("MatOut"), {{"MatIOID", "O1"}, {"CustomerID", "C1"}, {"LocateID", "01"},
                                         {"ReceiveTotal", mv("100")}, {"TaxBillNo", "F1"}, {"TaxRate", mv("17")},
                                         {"FillDate", QDate(2026, 3, 15)}, {"State", "已审核"}});
    for (int i = 1; i <= kLines; ++i) {
        goods(qPrintable(goodsId(i)));
        stock(qPrintable(goodsId(i)), "01", "1000", {{"Size1", mv("1000")}});
        InsertRow(QStringLiteral("SOList"), {{"SOID", "S1"}, {"MatID", goodsId(i)}, {"LocateID", "01"},
                                             {"Qty", mv("10")}, {"Size1", mv("10")}});
        InsertRow(QStringLiteral("MatOutList"), {{"MatIOID", "O1"}, {"MatID", goodsId(i)}, {"LocateID", "01"},
                                                 {"Model", "红"}, {"Qty", mv("5")}, {"Size1", mv("5")},
                                                 {"Total", mv("50")}, {"CostPrice", mv("10")}});
    }
    ASSERT_EQ(TUOutBill().ReadGroups(QStringLiteral("O1")).size(), kLines);
    // Stock, delivered order quantities, receipt and invoice rows.
    const auto book = [] {
        // The delivered quantity and then the row count are appended to the stock list, and the
        // check on the last entry relies on that order. The lambda returns by value, so the list
        // is copied out before the temporary is gone.
        return stockBook() << SQLFirstValue(QStringLiteral("SELECT COALESCE(SUM(DgQty), 0) FROM SOList"))
                           << QString::number(count(QStringLiteral("SELECT COUNT(*) FROM Receive")) +
                                              count(QStringLiteral("SELECT COUNT(*) FROM ReceiveList")) +
                                              count(QStringLiteral("SELECT COUNT(*) FROM TaxBill")));
    };
    const QStringList before = book();
    TUOutBill out;
    ASSERT_TRUE(out.PostBill(QStringLiteral("O1"), true));
    const QStringList after = book();
    ASSERT_NE(after, before);
    // The last entry adds up three counts; one row each in Receive, ReceiveList and TaxBill gives
    // 1 + 1 + 1 = 3.
    ASSERT_EQ(after.last(), QStringLiteral("3"));
    ASSERT_TRUE(out.UnpostBill(QStringLiteral("O1"), true));
    ASSERT_EQ(book(), before);
    // The voucher tables are covered only by these checksums, as the book above does not count
    // them.
    const QStringList tables{"Stock",  "SOList",  "Receive",     "ReceiveList", "TaxBill",
                             "MatOut", "MatOutList", "Voucher", "VoucherList"};
    const QStringList beforeSums = TableChecksums(tables);
    ASSERT_TRUE(out.PostBill(QStringLiteral("O1"), true));
    const QStringList afterSums = TableChecksums(tables);
    ASSERT_TRUE(out.UnpostBill(QStringLiteral("O1"), true));
    ASSERT_EQ(TableChecksums(tables), beforeSums);

    killAtRandomPoints(helperPath(), {QStringLiteral("out")}, [&](int kill) {
        const bool posted = state("O1", "MatOut") == QStringLiteral("已入帐");
        EXPECT_EQ(book(), posted ? after : before) << "kill " << kill;
        EXPECT_EQ(TableChecksums(tables), posted ? afterSums : beforeSums) << "kill " << kill;
    });
}

// Runs three kinds of bill through the same kill check over one shared stock: distribution
// stock-in I1, distribution stock-out O1 and stocktaking K1. The cases run one after another, and
// each has to hand the stock back as it found it, because they all compare against the same
// starting list.
TEST_F(PostingCrash, DistributionAndStocktakingKilledAtRandomPoints)
{
    InsertRow(QStringLiteral("MatIN"), {{"MatIOID", "I1"}, {"FillDate", QDate(2026, 3, 15)}, {"State", "未入帐"}});
    InsertRow(QStringLiteral("MatOut"), {{"MatIOID", "O1"}, {"FillDate", QDate(2026, 3, 15)}, {"State", "已审核"}});
    InsertRow(QStringLiteral("CheckBill"), {{"CheckID", "K1"}, {"MonthID", "202603"}, {"State", "未入帐"}});
    for (int i = 1; i <= kLines; ++i) {
        const QString id = goodsId(i);
        goods(qPrintable(id), {{"Model", "红"}});
        for (const char* locate : {"01", "02"})
            stock(qPrintable(id), locate, "1000", {{"Size1", mv("1000")}, {"CostPrice", mv("10")}});
        // I1 adds 5 at 02, the O1 line below takes 5 from 01, and K1 counts 1005 where 1000 were
        // booked at 01, a difference of 5. Each case therefore changes the stock in its own way.
        InsertRow(QStringLiteral("MatINList"), {{"MatIOID", "I1"}, {"MatID", id}, {"LocateID", "02"}, {"Qty", mv("5")},
                                                {"Size1", mv("5")}, {"Price", mv("10")}, {"Total", mv("50")}});
        InsertRow(QStringLiteral("MatOutList"), {{"MatIOID", "O1"}, {"MatID", id}, {"LocateID", "01"},
                                                 {"Qty", mv("5")}, {"Size1", mv("5")}, {"CostPrice", mv("10")}});
        InsertRow(QStringLiteral("CheckBillList"),
                  {{"CheckID", "K1"}, {"MatID", id}, {"LocateID", "01"}, {"OldQty", mv("1000")}, {"ChkQty", mv("1005")},
                   {"OldSize1", mv("1000")}, {"ChkSize1", mv("1005")}, {"CostPrice", mv("10")}});
    }
    // These three are captured by reference in the calls stored below, so they have to live as
    // long as the cases array.
    TUInBillSupply in;
    TUOutBillSupply out;
    TUCheckBill check;
    // One bill kind to test. The mode is the argument handed to the helper, table, key and bill
    // say where the state is read, call posts on true and unposts on false, and tables lists what
    // is checksummed.
    struct Case {
        const char* mode;
        const char* table;
        const char* key;
        const char* bill;
        std::function<bool(bool post)> call;
        QStringList tables;
    };
    const Case cases[] = {
        {"supin", "MatIN", "MatIOID", "I1",
         [&](bool post) {
             const QString bill = QStringLiteral("I1");
             return post ? in.PostBill(bill, true) : in.UnpostBill(bill, true);
         },
         {"Stock", "MatIN", "MatINList"}},
        {"supout", "MatOut", "MatIOID", "O1",
         [&](bool post) {
             const QString bill = QStringLiteral("O1");
             return post ? out.PostBill(bill, true) : out.UnpostBill(bill, true);
         },
         {"Stock", "MatOut", "MatOutList"}},
        {"check", "CheckBill", "CheckID", "K1",
         [&](bool post) {
             const QString bill = QStringLiteral("K1");
             return post ? check.PostBill(bill) : check.UnpostBill(bill);
         },
         {"Stock", "CheckBill", "CheckBillList"}},
    };
    // Taken once for all cases, which works only because each of them ends unposted.
    const QStringList before = stockBook();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Looks up the state with the key column of the case, since the stocktaking header is
        // keyed by CheckID and not by MatIOID.
        const auto posted = [&] {
            return LookupFieldValue(QString::fromLatin1(c.table), QString::fromLatin1(c.key),
                                    QString::fromLatin1(c.bill), QStringLiteral("State"))
                       .trimmed() == QStringLiteral("已入帐");
        };
        // Posted once to learn the stock after it, then back.
        ASSERT_TRUE(c.call(true));
        const QStringList after = stockBook();
        ASSERT_NE(after, before);
        ASSERT_TRUE(c.call(false));
        ASSERT_EQ(stockBook(), before);
        // The second round gives the pictures every later round leaves.
        const QStringList beforeSums = TableChecksums(c.tables);
        ASSERT_TRUE(c.call(true));
        const QStringList afterSums = TableChecksums(c.tables);
        ASSERT_TRUE(c.call(false));
        ASSERT_EQ(TableChecksums(c.tables), beforeSums);

        killAtRandomPoints(helperPath(), {QString::fromLatin1(c.mode)}, [&](int kill) {
            const bool isPosted = posted();
            EXPECT_EQ(stockBook(), isPosted ? after : before) << "kill " << kill;
            EXPECT_EQ(TableChecksums(c.tables), isPosted ? afterSums : beforeSums) << "kill " << kill;
        });
        // The helper posts and unposts in turn, so the last kill may have left the bill posted. It
        // is unposted here so that the next case starts from the shared stock.
        if (posted())
            ASSERT_TRUE(c.call(false));
    }
}

// Posts K1 by overwriting the stock instead of adding differences, and unposts it again. ChkStock
// is followed too, so after a kill its rows have to agree with the stock and the bill's state.
TEST_F(PostingCrash, OverwriteStocktakingKilledAtRandomPoints)
{
    InsertRow(QStringLiteral("CheckBill"), {{"CheckID", "K1"}, {"MonthID", "202603"}, {"State", "未入帐"},
                                            {"LocateID", "01"}, {"CheckType", "全盘"}});
    for (int i = 1; i <= kLines; ++i) {
        const QString id = goodsId(i);
        goods(qPrintable(id));
        for (const char* locate : {"01", "02"})
            stock(qPrintable(id), locate, "1000", {{"Size1", mv("1000")}, {"CostPrice", mv("10")}, {"Model", "红"}});
        InsertRow(QStringLiteral("CheckBillList"),
                  {{"CheckID", "K1"}, {"MatID", id}, {"LocateID", "01"}, {"Model", "红"}, {"OldQty", mv("1000")},
                   {"ChkQty", mv("1005")}, {"OldSize1", mv("1000")}, {"ChkSize1", mv("1005")}, {"CostPrice", mv("10")}});
    }
    // Stock the count does not list: it goes, and comes back on unposting.
    goods("Z1");
    stock("Z1", "01", "7", {{"Size1", mv("7")}, {"CostPrice", mv("3")}});
    // Adds two entries to the stock list: the number of ChkStock rows, then the sum of their
    // differences. The check on the second-last entry depends on this order.
    const auto book = [] {
        return stockBook() << SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM ChkStock"))
                           << SQLFirstValue(QStringLiteral("SELECT COALESCE(SUM(differ), 0) FROM ChkStock"));
    };
    const auto posted = [] {
        return LookupFieldValue(QStringLiteral("CheckBill"), QStringLiteral("CheckID"), QStringLiteral("K1"),
                                QStringLiteral("State"))
                   .trimmed() == QStringLiteral("已入帐");
    };
    TUCheckBill check;
    const QStringList before = book();
    ASSERT_TRUE(check.PostBillOverwrite(QStringLiteral("K1")));
    const QStringList after = book();
    ASSERT_NE(after, before);
    // The second-last entry is the ChkStock row count. It is 101 after posting: the 100 counted
    // goods and Z1, which the count does not list.
    ASSERT_EQ(after.at(after.size() - 2), QString::number(kLines + 1));
    ASSERT_TRUE(check.UnpostBill(QStringLiteral("K1")));
    ASSERT_EQ(book(), before);

    killAtRandomPoints(helperPath(), {QStringLiteral("checkover")}, [&](int kill) {
        EXPECT_EQ(book(), posted() ? after : before) << "kill " << kill;
    });
}

// M1 and M2 each want to move 3 pieces of A1 while only 3 are in stock. Both could pass a test
// made before either has committed, so the second has to test again once it holds the stock row.
TEST_F(PostingCrash, SecondWorkstationWaitsAndIsRefused)
{
    for (const char* bill : {"M1", "M2"}) {
        InsertRow(QStringLiteral("MatMove"), {{"MatIOID", bill}, {"LocateIDOut", "01"}, {"LocateIDIN", "02"},
                                              {"FillDate", QDate(2026, 3, 15)}, {"State", "未审核"}});
        InsertRow(QStringLiteral("MatMoveList"), {{"MatIOID", bill}, {"MatID", "A1"}, {"Model", "红"},
                                                  {"Qty", QVariant::fromValue(Money::fromInt(3))}});
    }
    InsertRow(QStringLiteral("MMF"), {{"MatID", "A1"}, {"Code", "A1"}});
    InsertRow(QStringLiteral("Stock"), {{"MatID", "A1"}, {"LocateID", "01"},
                                        {"Qty", QVariant::fromValue(Money::fromInt(3))}});
    MsgRecorder msgs;
    // With negative stock allowed a shortage would not be a plain refusal. The helper turns the
    // option off by itself when it is given a mode or bill argument, as it is here.
    gSettings.OptAllowNegativeStock = false;

    // This workstation has posted M1 and not yet committed; the other one
    // passes its check before the transaction, then waits for the stock row.
    ASSERT_TRUE(BeginDbTrans());
    // Runs inside the transaction opened above, so its changes stay uncommitted and its locks held
    // until CommitDbTrans.
    ASSERT_TRUE(TUMoveBill().PostBill(QStringLiteral("M1")));
    QProcess other;
    other.start(helperPath(), CrashHelperArgs() << QStringLiteral("M2"));
    ASSERT_TRUE(other.waitForStarted());
    // Gives the other process time to open the database and reach the locked stock row. A posting
    // that did not wait would be expected to have ended by then.
    QThread::msleep(1500);
    EXPECT_EQ(other.state(), QProcess::Running) << "the second posting waits for the first";
    // The commit has to come before waiting for the other process to finish; the other way round,
    // each side would wait for the other until the timeout.
    ASSERT_TRUE(CommitDbTrans());

    ASSERT_TRUE(other.waitForFinished(30000));
    // The helper exits with 5 when PostBill returns false and with 0 when the bill was posted.
    EXPECT_EQ(other.exitCode(), 5);
    // Refused by the test under the lock, after the first posting's commit.
    EXPECT_EQ(QString::fromLocal8Bit(other.readAllStandardError()).trimmed(),
              QStringLiteral("货号:A1,规格:红 调拨数为3,库存数为0,库存不足调拨单不能入帐!"));
    // M1 took 3 - 3 = 0. Had M2 gone through as well, the sum would be -3.
    EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT SUM(Qty) FROM Stock WHERE LocateID = '01'")).toInt(), 0);
    EXPECT_EQ(state("M2"), QStringLiteral("未审核"));
}

// K1 and K2 both count 12 of A1 where 10 were booked, so each stands for 2 more pieces at cost 5.
// Posted at the same time, the second has to build on the first one's result; working from the old
// row it would end at 12 and lose one difference.
TEST_F(PostingCrash, StocktakingsOfOneRowAtOnceAddUp)
{
    goods("A1");
    stock("A1", "01", "10", {{"CostPrice", mv("4.5")}, {"Size1", mv("10")}});
    for (const char* bill : {"K1", "K2"}) {
        InsertRow(QStringLiteral("CheckBill"), {{"CheckID", bill}, {"MonthID", "202603"}, {"State", "未入帐"}});
        InsertRow(QStringLiteral("CheckBillList"),
                  {{"CheckID", bill}, {"MatID", "A1"}, {"LocateID", "01"}, {"OldQty", mv("10")}, {"ChkQty", mv("12")},
                   {"OldSize1", mv("10")}, {"ChkSize1", mv("12")}, {"CostPrice", mv("5")}});
    }
    MsgRecorder msgs;

    // This workstation has posted K1 and not yet committed; the other one
    // waits for the stock row and then adds its difference to K1's.
    ASSERT_TRUE(BeginDbTrans());
    ASSERT_TRUE(TUCheckBill().PostBill(QStringLiteral("K1")));
    QProcess other;
    // The mode checkone makes the helper post the named stocktaking a single time and exit,
    // instead of looping.
    other.start(helperPath(), CrashHelperArgs() << QStringLiteral("checkone") << QStringLiteral("K2"));
    ASSERT_TRUE(other.waitForStarted());
    QThread::msleep(1500);
    EXPECT_EQ(other.state(), QProcess::Running) << "the second posting waits for the first";
    ASSERT_TRUE(CommitDbTrans());

    ASSERT_TRUE(other.waitForFinished(30000));
    // Unlike the second transfer this posting is not refused: it waits for the commit and then
    // succeeds.
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    // Needs its three places beforehand, one for each selected column and in the same order.
    QStringList row(3);
    SQLFirstValues(QStringLiteral("SELECT Qty, Size1, CostPrice FROM Stock WHERE MatID = 'A1'"), {}, row);
    // Quantity is 10 + 2 + 2 = 14. K1 makes the cost (10 x 4.5 + 2 x 5) / 12 = 4.5833, kept to
    // four decimals, and K2 then gives 64.9996 / 14 = 4.6428. Without the rounding in between it
    // would be 65 / 14 = 4.64286, so the last digit depends on the two postings following one
    // another.
    EXPECT_EQ(row, (QStringList{"14", "14", "4.6428"})) << "(4.5833 x 12 + 10) / 14";
}
