// The stocktaking and stock-initialisation lists' statements: the list
// filters, delete, void, posting with the repeated-goods check, merge,
// refreshing the book and the batch rows, on both engines.
#include "CheckBillFixture.h"
#include "CheckListData.h"

#include "DbSession.h"
#include "ReportDataset.h"

#include <QSqlRecord>

namespace {

// Runs the actions of the count bill lists against the database: filtering, deleting, voiding,
// posting, merging, refreshing the book and collecting rows for batch printing. SetUp creates a
// fixed set of bills, a test then changes their State, CheckType or LocateID directly, calls
// CheckListData and compares the message and the stored rows. State decides most refusals: 已入帐 is
// posted, 已作废 is void, and blank or 未入帐 is open. Messages collect in msgs over a whole test, so it
// is cleared wherever an earlier message could be taken for the one expected.
QStringList checkListIds(const CheckListData::ListFilter& filter)
{
    const SqlCondition sql = CheckListData::ListParts(filter).Assemble();
    QStringList ids;
    QSqlQuery q = OpenPassedOn(sql.sql, sql.params);
    while (q.next())
        ids << FieldText(q, 0).trimmed();
    return ids;
}

// A State of NULL and an empty one both read as an empty string, so the tests need not tell them
// apart.
QString checkListState(const QString& checkId)
{
    return SQLFirstValue(QStringLiteral("SELECT COALESCE(State, '') FROM CheckBill WHERE CheckID = ?"), {checkId}).trimmed();
}

// Writes past the checks of CheckListData, so a test can put a bill into any state. The column
// name becomes part of the SQL and has to be a literal.
void checkListSet(const QString& checkId, const QString& column, const QString& value)
{
    ExecuteSQL(QStringLiteral("UPDATE CheckBill SET %1 = ? WHERE CheckID = ?").arg(column), {value, checkId});
}

// Makes deletes of table fail until the trigger is dropped.
void checkListRefuseDeletes(const QString& table)
{
    // SQLite takes the refusal inside the trigger itself, while PostgreSQL needs a function, which
    // has to exist before the trigger that names it.
    if (RequireSession().dialect().type() == DbType::SQLite) {
        ExecuteSQL(QStringLiteral("CREATE TRIGGER RefuseDel%1 BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                       .arg(table));
    } else {
        ExecuteSQL(QStringLiteral("CREATE FUNCTION refuse_del_%1() RETURNS trigger AS $$ BEGIN "
                                  "RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql")
                       .arg(table.toLower()));
        ExecuteSQL(QStringLiteral("CREATE TRIGGER RefuseDel%1 BEFORE DELETE ON %1 FOR EACH ROW "
                                  "EXECUTE FUNCTION refuse_del_%2()")
                       .arg(table, table.toLower()));
    }
}

} // namespace

class CheckListDataDbTest : public CheckBillFixture {
protected:
    void SetUp() override
    {
        CheckBillFixture::SetUp();
        // Without a database there is nothing to insert the bills into, and a skip in the base
        // does not end this function.
        if (IsSkipped())
            return;
        // A merge draws its number.
        gSettings.OptAllowBillAuto = true;
        // Counts of 101 in March, one by another maker, one of sub-warehouse
        // A1, one of the other branch 1019, and an initialisation bill of 2025.
        bill("C1");
        bill("C2");
        checkListSet("C2", "TabNM", "王五");
        bill("C3");
        checkListSet("C3", "LocateID", "A1");
        bill("C4");
        checkListSet("C4", "LocateID", "1019");
        // These two numbers differ only at the second character, so a % or _ that still worked as
        // a wildcard would find PX01 as well.
        bill("P%01");
        bill("PX01");
        bill("I1", QString(), "2025-12-31");
        // The remark is what makes I1 an initialisation bill. Its date lies outside the range of
        // filter(), which shows that such bills are listed whatever the date.
        checkListSet("I1", "Des", CheckBillData::IniRemark);
        // Dated before March, so it must not appear among the counts of the range.
        bill("C9", QString(), "2026-01-15");
    }
    // The starting point of the list cases: March 2026, all makers. MakerName has an effect only
    // once AllMakers is false.
    static CheckListData::ListFilter filter()
    {
        CheckListData::ListFilter f;
        f.BeginDate = QDate(2026, 3, 1);
        f.EndDate = QDate(2026, 3, 31);
        f.AllMakers = true;
        f.MakerName = QStringLiteral("李四");
        return f;
    }
};

TEST_F(CheckListDataDbTest, ListFiltersByKindDateMakerNumberAndWarehouseTree)
{
    const QString mainName =
        LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("LocateID"), QStringLiteral("101"), QStringLiteral("Name"));
    struct Case {
        const char* what;
        std::function<void(CheckListData::ListFilter&)> set;
        QStringList ids;
    };
    // The number is searched for inside the bill number, so % finds P%01. The warehouse case drops
    // C4, as 1019 begins with 101 but is not below it, and keeps C3 in the sub-warehouse A1.
    const QList<Case> cases{
        {"counts of the range", [](auto&) {}, {"C1", "C2", "C3", "C4", "P%01", "PX01"}},
        {"own bills only", [](auto& f) { f.AllMakers = false; }, {"C1", "C3", "C4", "P%01", "PX01"}},
        {"a typed % matches itself", [](auto& f) { f.BillId = QStringLiteral("%"); }, {"P%01"}},
        {"a typed _ matches itself", [](auto& f) { f.BillId = QStringLiteral("P_0"); }, {}},
        {"warehouse and its subtree, not its code prefix", [&](auto& f) { f.LocateName = mainName; },
         {"C1", "C2", "C3", "P%01", "PX01"}},
        {"an unknown warehouse narrows nothing", [](auto& f) { f.LocateName = QStringLiteral("无此仓"); },
         {"C1", "C2", "C3", "C4", "P%01", "PX01"}},
        {"initialisation bills whatever the date", [](auto& f) { f.Ini = true; }, {"I1"}},
        {"initialisation bills of the maker", [](auto& f) { f.Ini = true; f.MakerName = QStringLiteral("王五"); f.AllMakers = false; },
         {}},
    };
    // With a blank name the warehouse case would not test the filter.
    ASSERT_FALSE(mainName.trimmed().isEmpty());
    for (const Case& c : cases) {
        CheckListData::ListFilter f = filter();
        c.set(f);
        EXPECT_EQ(checkListIds(f), c.ids) << c.what;
    }
    // The row's sums: counted quantity and its cost.
    billLine("C1", "M1", {1}, {2, 1}, 7.5);
    billLine("C1", "M2", {0}, {1}, 5.25);
    const SqlCondition sql = CheckListData::ListParts(filter()).Assemble();
    QSqlQuery q = OpenPassedOn(sql.sql, sql.params);
    ASSERT_TRUE(q.next());
    // The first row is C1: 2 + 1 of M1 and 1 of M2 make 4, and the cost is 3 × 7.5 + 1 × 5.25 =
    // 27.75.
    EXPECT_EQ(m(q.record().value(QStringLiteral("Qty"))), m("4"));
    EXPECT_EQ(m(q.record().value(QStringLiteral("Total"))), m("27.75"));
}

TEST_F(CheckListDataDbTest, DeleteRefusesPostedAndVoidBillsAndIsOneUnit)
{
    // One row in each of the three tables per bill, so an untouched bill counts 3 and a deleted
    // one 0.
    for (const char* id : {"C1", "C2", "C3"}) {
        billLine(id, "M1", {1}, {1}, 7.5);
        InsertRow(QStringLiteral("ChkStock"), {{"MatIOID", id}, {"matid", "M1"}});
    }
    checkListSet("C2", "State", "已入帐");
    checkListSet("C3", "State", "已作废");
    const QString tables = QStringLiteral("SELECT (SELECT COUNT(*) FROM CheckBill WHERE CheckID = ?)"
                                          " + (SELECT COUNT(*) FROM CheckBillList WHERE CheckID = ?)"
                                          " + (SELECT COUNT(*) FROM ChkStock WHERE MatIOID = ?)");
    auto rows = [&](const char* id) { return count(tables, {id, id, id}); };

    EXPECT_FALSE(CheckListData::DeleteBill("C2", "盘点单查询"));
    EXPECT_EQ(msgs.last(), "盘点单已经入帐,不能删除,如确需删除，请先撤消入帐!");
    EXPECT_FALSE(CheckListData::DeleteBill("C3", "盘点单查询"));
    EXPECT_EQ(msgs.last(), "盘点单已经作废,不能删除,如确需删除，请先撤消作废!");
    EXPECT_EQ(rows("C2"), 3);
    EXPECT_EQ(rows("C3"), 3);

    // Taken after the two refusals, so the comparison at the end covers just the failed and the
    // successful attempt.
    const int logged = count("SELECT COUNT(*) FROM sysEventslog");
    // A failure in the second statement: the recorded differences stay too.
    checkListRefuseDeletes(QStringLiteral("CheckBill"));
    // Here a database error comes back as false instead of an exception.
    EXPECT_FALSE(CheckListData::DeleteBill("C1", "盘点单查询"));
    EXPECT_EQ(rows("C1"), 3);
    // PostgreSQL requires the table name when a trigger is dropped, and SQLite does not accept it.
    ExecuteSQL(QStringLiteral("DROP TRIGGER RefuseDelCheckBill") +
               (RequireSession().dialect().type() == DbType::SQLite ? QString() : QStringLiteral(" ON CheckBill")));

    EXPECT_TRUE(CheckListData::DeleteBill("C1", "盘点单查询"));
    EXPECT_EQ(rows("C1"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sysEventslog"), logged + 1) << "the failed attempt's log row went with it";
}

TEST_F(CheckListDataDbTest, VoidAndUndoVoidTestTheStoredState)
{
    checkListSet("C2", "State", "已入帐");
    struct Case {
        const char* id;
        bool undo;
        bool done;
        const char* message; // empty: none
        const char* after;
    };
    // The order matters, because each case for C1 starts from the state the one before left: open,
    // void, void, open again.
    const QList<Case> cases{
        {"C1", true, false, "出货单未作废,不能撤消作废!", ""},
        {"C1", false, true, "", "已作废"},
        {"C1", false, false, "出货单已作废,不能再次作废!", "已作废"},
        {"C1", true, true, "", ""},
        {"C2", false, false, "已入帐的单据不能作废!", "已入帐"},
    };
    for (const Case& c : cases) {
        // A successful call gives no message, so an older one would spoil the comparison with the
        // empty text.
        msgs.clear();
        const QString id = QString::fromLatin1(c.id);
        EXPECT_EQ(c.undo ? CheckListData::UndoVoid(id) : CheckListData::VoidBill(id), c.done) << c.id << c.undo;
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message)) << c.id << c.undo;
        EXPECT_EQ(checkListState(id), QString::fromUtf8(c.after)) << c.id << c.undo;
    }
}

TEST_F(CheckListDataDbTest, PostingRefusesRepeatedGoodsAndFullCountsStayPostedInTheCountList)
{
    // The same goods, colour and warehouse twice: refused, with the goods named.
    billLine("C1", "M1", {1}, {2}, 7.5);
    billLine("C1", "M1", {0}, {1}, 7.5);
    EXPECT_FALSE(CheckListData::PostBill("C1"));
    // First the list of repeated goods, then the advice on what to do; the bill stays unposted.
    ASSERT_EQ(msgs.count(), 2);
    EXPECT_TRUE(msgs.messages[0].text.startsWith("以下1条记录重复:")) << qPrintable(msgs.messages[0].text);
    EXPECT_TRUE(msgs.messages[0].text.contains("\"A100\"")) << qPrintable(msgs.messages[0].text);
    // One repeated record that occurs twice: the two lines form a single entry in the list.
    EXPECT_TRUE(msgs.messages[0].text.contains("重复数:\"2次\"")) << qPrintable(msgs.messages[0].text);
    EXPECT_EQ(msgs.last(), "请进行数量合并或者删除多余的款号再进行入帐操作");
    EXPECT_EQ(checkListState("C1"), "");

    // The same goods in two warehouses is no repeat.
    billLine("C2", "M1", {1}, {2}, 7.5, "A1");
    billLine("C2", "M1", {1}, {2}, 7.5, "A2");
    // Marks C2 as a full count, which the unposting checks below depend on.
    checkListSet("C2", "CheckType", "全盘");
    msgs.clear();
    ASSERT_TRUE(CheckListData::PostBill("C2")) << qPrintable(msgs.last());
    EXPECT_EQ(checkListState("C2"), "已入帐");

    // A full count is unposted only from the initialisation list.
    EXPECT_FALSE(CheckListData::UnpostBill("C2", false));
    EXPECT_EQ(msgs.last(), "全盘的单据不能撤消入帐!");
    EXPECT_EQ(checkListState("C2"), "已入帐");
    // The second argument stands for the initialisation list, where the rule against unposting
    // full counts does not apply.
    EXPECT_TRUE(CheckListData::UnpostBill("C2", true));
    // Unposting writes 未入帐 and does not return to the blank state of a new bill.
    EXPECT_EQ(checkListState("C2"), "未入帐");
}

TEST_F(CheckListDataDbTest, MergeAddsTheCountsOfAgreeingBillsIntoANewBill)
{
    billLine("C1", "M1", {3, 1}, {2, 1}, 7.5);
    billLine("C1", "M2", {1}, {1}, 5);
    billLine("C3", "M1", {3, 1}, {1}, 7.5);
    billLine("C3", "M1", {2}, {1}, 7.5, "A1");
    billLine("C4", "M1", {9}, {8}, 8);
    billLine("PX01", "M1", {9}, {8}, 8);
    // C4 and PX01 become full counts, to be refused together with C1 and merged with each other.
    checkListSet("C4", "CheckType", "全盘");
    checkListSet("PX01", "CheckType", "全盘");
    checkListSet("C2", "State", "已入帐");
    checkListSet("C9", "State", "已作废");
    struct Case {
        QStringList ids;
        bool anyType;
        const char* refusal; // empty: merged
    };
    const QList<Case> cases{
        {{}, false, "请用鼠标左键和Ctr功能键选种多个盘点单"},
        {{"C1"}, false, "一张盘点单不需要进行合并操作"},
        {{"C1", "C4"}, false, "抽盘和全盘的单据不能合并操作"},
        {{"C1", "C2"}, false, "已入帐的盘点单不能进行合并操作"},
        {{"C1", "C9"}, false, "已作废的盘点单不能进行合并操作"},
    };
    // Counted before the refusals, so a header left behind by a refused merge would show.
    const int bills = count("SELECT COUNT(*) FROM CheckBill");
    for (const Case& c : cases) {
        msgs.clear();
        // An empty number is the sign of a refusal; a merge returns the number of the new bill.
        EXPECT_TRUE(CheckListData::MergeBills(c.ids, c.anyType).isEmpty()) << c.refusal;
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.refusal));
        EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBill"), bills) << c.refusal;
    }

    // Two partial counts sharing goods: the counts add, the book is taken once.
    msgs.clear();
    const QString merged = CheckListData::MergeBills({"C1", "C3"}, false);
    ASSERT_FALSE(merged.isEmpty()) << qPrintable(msgs.count() ? msgs.messages.first().text : QString());
    EXPECT_EQ(msgs.last(), "合并成功,合并后单号为:" + merged);
    // Four source lines become three, because the lines of M1 in 101 from both bills fall
    // together, while the one in A1 stays separate.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillList WHERE CheckID = ?", {merged}), 3)
        << "M1 of 101, M2 of 101, M1 of A1";
    EXPECT_EQ(checkListState(merged), "");
    // Two full counts stay a full count; the initialisation list merges any types.
    const QString full = CheckListData::MergeBills({"C4", "PX01"}, false);
    ASSERT_FALSE(full.isEmpty());
    EXPECT_EQ(SQLFirstValue("SELECT CheckType FROM CheckBill WHERE CheckID = ?", {full}), "全盘");
    QStringList v(4);
    SQLFirstValues("SELECT ChkQty, OldQty, ChkSize1, OldSize1 FROM CheckBillList WHERE CheckID = ?", {full}, v);
    // The counts add up, 8 + 8 = 16, but the book stays at 9, not 18, as both bills describe the
    // same stock.
    EXPECT_EQ(m(v[0]), m("16"));
    EXPECT_EQ(m(v[1]), m("9"));
    EXPECT_EQ(m(v[2]), m("16"));
    EXPECT_EQ(m(v[3]), m("9"));
    // C1 was already merged above and is accepted again, so a merge leaves its source bills open.
    EXPECT_FALSE(CheckListData::MergeBills({"C1", "C4"}, true).isEmpty());
}

TEST_F(CheckListDataDbTest, MergingSameWarehouseLinesSumsCountsAndKeepsOneBook)
{
    // Moves C3 from A1 to 101, so that both bills belong to the same warehouse.
    checkListSet("C3", "LocateID", "101");
    billLine("C1", "M1", {3, 1}, {2, 1}, 7.5);
    billLine("C3", "M1", {3, 1}, {1, 2}, 7.5);
    const QString merged = CheckListData::MergeBills({"C1", "C3"}, false);
    ASSERT_FALSE(merged.isEmpty()) << qPrintable(msgs.count() ? msgs.messages.first().text : QString());
    QStringList v(5);
    SQLFirstValues("SELECT ChkQty, OldQty, ChkSize1, ChkSize2, OldSize1 FROM CheckBillList WHERE CheckID = ?", {merged}, v);
    // 2 + 1 from C1 and 1 + 2 from C3 make 6, with 3 in each size. The book is 3 + 1 = 4, taken
    // from one bill only.
    EXPECT_EQ(m(v[0]), m("6"));
    EXPECT_EQ(m(v[1]), m("4"));
    EXPECT_EQ(m(v[2]), m("3"));
    EXPECT_EQ(m(v[3]), m("3"));
    EXPECT_EQ(m(v[4]), m("3"));
}

TEST_F(CheckListDataDbTest, RefreshingTheBookTakesTheStockOrZero)
{
    billLine("C1", "M1", {1}, {1}, 7.5, "A1");
    // M3 starts with a book of 5, so the zeros expected below can only come from the refresh.
    billLine("C1", "M3", {5}, {1}, 1);
    ExecuteSQL("UPDATE CheckBillList SET Model = '黑' WHERE MatID = 'M1'");
    ASSERT_TRUE(CheckListData::RefreshBook("C1"));
    EXPECT_EQ(msgs.last(), "更新成功");
    QStringList v(3);
    SQLFirstValues("SELECT OldQty, OldSize1, OldSize2 FROM CheckBillList WHERE MatID = 'M1'", {}, v);
    // The stock of M1 in A1 replaces the old book of 1: 4 + 6 = 10.
    EXPECT_EQ(m(v[0]), m("10"));
    EXPECT_EQ(m(v[1]), m("4"));
    EXPECT_EQ(m(v[2]), m("6"));
    SQLFirstValues("SELECT OldQty, OldSize1, OldPackQty FROM CheckBillList WHERE MatID = 'M3'", {}, v);
    EXPECT_EQ(m(v[0]), m("0"));
    EXPECT_EQ(m(v[1]), m("0"));
    EXPECT_EQ(m(v[2]), m("0"));

    checkListSet("C1", "State", "已入帐");
    EXPECT_FALSE(CheckListData::RefreshBook("C1"));
    EXPECT_EQ(msgs.last(), "此盘点单已经入帐,不能再进行更新帐存数!");
}

TEST_F(CheckListDataDbTest, BatchRowsFollowTheListOrderWithEachBillsTotals)
{
    billLine("C1", "M1", {1}, {2, 1}, 7.5);
    billLine("C1", "M2", {4}, {1}, 5);
    billLine("C3", "M1", {1}, {1}, 7.5, "A1");
    // M9 has no goods record in this fixture, so this line tests the left join of lines to goods.
    InsertRow("CheckBillList", {{"CheckID", "C1"}, {"MatID", "M9"}, {"ChkQty", 1}});
    // C3 is asked for first, so its single line is row 0 and the two lines of C1 follow.
    const RptDatasetPtr rows = CheckListData::BatchPrintRows({"C3", "C1"});
    const auto& t = static_cast<const RptTableDataset&>(*rows);
    ASSERT_EQ(t.rowCount(), 3) << "a line without goods record is left out";
    EXPECT_EQ(t.value(0, "LocateNM").toString(), "一区");
    EXPECT_EQ(m(t.value(0, "SumQty")), m("1"));
    // 3 of M1 and 1 of M2; the 1 of M9 is left out of the total as well as of the rows.
    EXPECT_EQ(m(t.value(1, "SumQty")), m("4")) << "the bill's lines with goods";
    // The difference is count minus book: 3 - 1 = 2 for M1 and 1 - 4 = -3 for M2.
    EXPECT_EQ(m(t.value(1, "LossQty")), m("2"));
    EXPECT_EQ(m(t.value(2, "LossQty")), m("-3"));
    // The size total belongs to the whole bill, 2 + 1 = 3, although this row is the line of M2.
    EXPECT_EQ(m(t.value(2, "SumSize1")), m("3"));
    // An empty selection still gives a dataset and not a null pointer.
    EXPECT_TRUE(CheckListData::BatchPrintRows({}) != nullptr);
}
