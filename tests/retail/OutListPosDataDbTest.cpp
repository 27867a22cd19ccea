// The POS sales bill list's statements: the query dialog's condition, the
// list's filters and sums, the delete that gives back cash vouchers and card
// payments, post and unpost with the shop's stock-in, the batch post and the
// voucher marks of one workstation.

#include "BillPickMarks.h"
#include "LocateScope.h"
#include "OutBillPosFixture.h"
#include "OutListPosData.h"
#include "UOutBill.h"

namespace {

int countOf(const QString& sql, const SqlParams& params = {})
{
    return SQLFirstValue(sql, params).toInt();
}

// The POS bills a condition over MatOut, MatOutList and MMF finds.
QStringList posFound(const SqlCondition& c)
{
    // The join repeats a bill for each of its lines, and DISTINCT brings it back to one row. Being
    // inner joins, they also drop a bill without lines or with goods that have no MMF row.
    QString sql = QStringLiteral("SELECT DISTINCT MatOut.MatIOID FROM MatOut JOIN MatOutList ON MatOutList.MatIOID ="
                                 " MatOut.MatIOID JOIN MMF ON MMF.MatID = MatOutList.MatID");
    // An empty condition must not leave a bare WHERE in the statement.
    if (!c.isEmpty())
        sql += QStringLiteral(" WHERE ") + c.sql;
    QStringList out;
    QSqlQuery q = OpenPassedOn(sql + QStringLiteral(" ORDER BY 1"), c.params);
    while (q.next())
        out << FieldText(q, 0);
    return out;
}

} // namespace

class OutListPosDataDbTest : public OutBillPosFixture {
protected:
    void SetUp() override
    {
        OutBillPosFixture::SetUp();
        if (IsSkipped())
            return;
        // The bills posted below take 2 pieces of M2 each, so 100 in stock rules out a shortage as
        // the reason when a post is refused.
        InsertRow("Stock", {{"MatID", "M2"}, {"LocateID", "101"}, {"Qty", 100}, {"Size1", 100}});
    }
    // A POS bill of one line of M2 in its warehouse.
    static void bill(const QString& id, const QVariantMap& more = {}, const QString& matId = "M2")
    {
        posBill(id, more);
        // The line follows the warehouse given for the bill and otherwise takes 101. Two pieces at
        // 50 against a retail price of 60 give Total 100 and QuoteTotal 120, which the sums test
        // reads as a DiscountTotal of 20 and a DPrice of 10.
        posLine(id, matId,
                {{"LocateID", more.value("LocateID", "101")}, {"Qty", 2}, {"Size1", 2}, {"Price", 50},
                 {"RetailPrice", 60}, {"Total", 100}, {"QuoteTotal", 120}});
    }
    // The substitute text keeps a bill that yields no state apart from one whose state is stored
    // empty.
    static QString stateOf(const QString& id) { return OutListPosData::StoredState(id).value_or("(none)"); }
    static QStringList listed(OutListPosData::ListFilter f = {})
    {
        // A test that sets just a name or a number gets today at both ends of the period. An
        // EndDate given without a BeginDate is overwritten.
        if (!f.BeginDate.isValid())
            f.BeginDate = f.EndDate = QDate::currentDate();
        return OutListPosData::ListedBills(OutListPosData::ListParts(f).Assemble());
    }
};

TEST_F(OutListPosDataDbTest, FindConditionsAsOneTable)
{
    // The text A1 sits in a different place in each goods: inside the mnemonic of M3, inside but
    // not at the start of the code of M4, and as the whole barcode of M5. With M1, whose code is
    // A1, the goods box therefore finds P-01, P-02 and P-04, but not P-03.
    BillLineFixture::Goods("M3", "C3", {{"PYDM", "XA1Y"}});
    BillLineFixture::Goods("M4", "XA1", {{"BarCode", "Z"}});
    BillLineFixture::Goods("M5", "D5", {{"BarCode", "A1"}});
    InsertRow("Customer", {{"CustomerID", "AG7"}, {"Name", "代理七"}});
    // This row ties AG7 to warehouse 102. The agent condition asks for the customer and for a
    // NextLocateID among the agent's warehouses, so P-01 meets one half and P-02 the other until
    // its customer is changed below.
    InsertRow("locateCust", {{"CustomerID", "AG7"}, {"locateID", "102"}});
    ExecuteSQL("UPDATE Locate SET LocateType = '加盟店' WHERE LocateID = '102'");
    bill("P-01", {{"CustomerID", "AG7"}}, "M1");
    bill("P-02", {{"VoucherState", "已生成"}, {"NextLocateID", "102"}}, "M3");
    bill("P-03", {{"CustomerID", "C02"}, {"NextLocateID", "10101"}}, "M4");
    bill("P-04", {{"LocateID", "102"}}, "M5");
    // A mark is kept apart from the stored VoucherState: P-03 is marked although its row has no
    // voucher, so the condition for marked bills and the one for bills not written both find it.
    ASSERT_TRUE(BillPickMarks::Replace(OutListPosData::VoucherMarks, {"P-03"}));

    struct Case {
        const char* name;
        std::function<void(OutListPosData::FindInput&)> fill;
        QStringList found;
    };
    const QList<Case> cases{
        {"nothing", [](auto&) {}, {"P-01", "P-02", "P-03", "P-04"}},
        {"not written keeps marked", [](auto& in) { in.VoucherState = "未生成"; }, {"P-01", "P-03", "P-04"}},
        {"marked here", [](auto& in) { in.VoucherState = "√"; }, {"P-03"}},
        // Code from its start, pinyin anywhere, barcode whole.
        {"goods box", [](auto& in) { in.GoodsCode = "A1"; }, {"P-01", "P-02", "P-04"}},
        {"customer", [](auto& in) { in.CustomerID = "C0"; }, {"P-03"}},
        {"customer warehouse", [](auto& in) { in.CustomerLocateID = "101"; }, {"P-03"}},
        // The agent replaces both customer conditions.
        {"agent",
         [](auto& in) {
             // P-03 meets both customer fields, so the empty result shows that they no longer find
             // it once Agent is on.
             in.CustomerID = "C02";
             in.CustomerLocateID = "101";
             in.Agent = true;
             in.AgentID = "AG7";
         },
         {}},
        {"own shops", [](auto& in) { in.LocateType = "自营店"; }, {"P-01", "P-02", "P-03"}},
        {"franchised with a name", [](auto& in) {
             // The chosen text differs from the type stored for 102, 加盟店, and still has to find
             // the bill of that warehouse.
             in.LocateType = "加盟代理店";
             in.GoodsName = "货品";
         },
         {"P-04"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutListPosData::FindInput in;
        in.UserId = "007";
        c.fill(in);
        const SqlCondition cond = OutListPosData::FindCondition(in);
        // A joining word left at the end would break the statement that posFound builds around the
        // condition.
        EXPECT_FALSE(cond.sql.trimmed().endsWith("and", Qt::CaseInsensitive)) << qPrintable(cond.sql);
        EXPECT_EQ(posFound(cond), c.found);
    }
    // Without a user or a field set there is nothing to restrict, and callers rely on isEmpty to
    // leave out the WHERE.
    EXPECT_TRUE(OutListPosData::FindCondition({}).isEmpty());
    // The agent's own bills into its warehouses: P-01 is the agent's, but
    // only bills into its warehouse 102 count.
    ExecuteSQL("UPDATE MatOut SET CustomerID = 'AG7' WHERE MatIOID = 'P-02'");
    OutListPosData::FindInput agent;
    agent.Agent = true;
    agent.AgentID = "AG7";
    EXPECT_EQ(posFound(OutListPosData::FindCondition(agent)), QStringList{"P-02"});

    // A warehouse choice restricts that user's later queries, not another's.
    ASSERT_EQ(LocateScope::Save("007", {"102"}), LocateScope::SaveResult::Saved);
    OutListPosData::FindInput mine;
    mine.UserId = "007";
    EXPECT_EQ(posFound(OutListPosData::FindCondition(mine)), QStringList{"P-04"});
    OutListPosData::FindInput other;
    other.UserId = "008";
    EXPECT_EQ(posFound(OutListPosData::FindCondition(other)).size(), 4);
}

TEST_F(OutListPosDataDbTest, ListFiltersAndSums)
{
    // The second argument is the place in the tree: 109 at 10301 lies below 200 at 103. The filter
    // by name has to go by the tree to list A-03 along with A-02.
    BillLineFixture::Locate("200", "103", "华东店");
    BillLineFixture::Locate("109", "10301", "分店"); // a child whose code is outside its parent's prefix
    // Three of the six stay out of the plain list: A-04 has no POS mark, A-05 carries IsSupply and
    // A-06 is dated yesterday.
    bill("A-01");
    bill("A-02", {{"LocateID", "200"}});
    bill("A-03", {{"LocateID", "109"}});
    bill("A-04", {{"IsPos", ""}});
    bill("A-05", {{"IsSupply", "√"}});
    bill("A-06", {{"FillDate", QDate::currentDate().addDays(-1)}});
    // Two pay rows on one bill: 现金券 alone counts into CashPaperTotal, giving 30, and the second
    // row must not double the bill's Total of 100.
    InsertRow("MatOutPayType", {{"MatIOID", "A-01"}, {"PayTypeID", "现金券"}, {"Total", 30}});
    InsertRow("MatOutPayType", {{"MatIOID", "A-01"}, {"PayTypeID", "现金"}, {"Total", 70}});

    EXPECT_EQ(listed(), (QStringList{"A-01", "A-02", "A-03"}));
    OutListPosData::ListFilter parent;
    parent.LocateName = "华东店";
    EXPECT_EQ(listed(parent), (QStringList{"A-02", "A-03"}));
    OutListPosData::ListFilter unknown;
    // A name that matches no warehouse leaves the list unrestricted instead of emptying it.
    unknown.LocateName = "无此店";
    EXPECT_EQ(listed(unknown), listed());
    OutListPosData::ListFilter number;
    // The number is matched from its start: A-0 finds the three listed bills, while -01, which
    // occurs inside A-01, finds none.
    number.BillId = "A-0";
    EXPECT_EQ(listed(number).size(), 3);
    number.BillId = "-01";
    EXPECT_TRUE(listed(number).isEmpty());

    const SqlCondition s = OutListPosData::ListParts({QDate::currentDate(), QDate::currentDate()}).Assemble();
    // The list statement becomes a subquery, so its computed columns can be read by name and
    // narrowed to one bill without touching its own conditions.
    QSqlQuery q = OpenPassedOn("SELECT CashPaperTotal, Total, DiscountTotal, DPrice, CustomerNM FROM (" + s.sql +
                                   ") l WHERE l.MatIOID = 'A-01'",
                               s.params);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Money::fromVariant(q.value(0)), Money::fromInt(30));
    EXPECT_EQ(Money::fromVariant(q.value(1)), Money::fromInt(100));
    EXPECT_EQ(Money::fromVariant(q.value(2)), Money::fromInt(20));
    EXPECT_EQ(Money::fromVariant(q.value(3)), Money::fromInt(10));
    EXPECT_EQ(FieldText(q, 4), "会员甲");

    // Lines outside the warehouses the user may see count for nothing.
    InsertRow("LocateGrant", {{"UsrID", "007"}, {"LocateIDView", "101"}});
    // The restriction brings its own parameter, which has to be bound at its place among the
    // list's parameters. A-02 and A-03 drop out because their lines lie in 200 and 109.
    gLogin.VisibleLocatesSql =
        SqlCondition("(SELECT LocateGrant.LocateIDView FROM LocateGrant WHERE LocateGrant.UsrID = ?)", {"007"});
    EXPECT_EQ(listed(), QStringList{"A-01"});
}

TEST_F(OutListPosDataDbTest, DeleteGivesBackVouchersAndTheCard)
{
    ExecuteSQL("UPDATE Customer SET VipTotal = 30, VipNumber = 'V-0001' WHERE CustomerID = 'V01'");
    // Both voucher numbers share one field with a line break between them, and deleting the bill
    // has to free the two of them.
    bill("D-1", {{"CashPaperID", "Q1\r\nQ2"}});
    InsertRow("MatOutPayType", {{"MatIOID", "D-1"}, {"PayTypeID", "现金券"}, {"Total", 100}});
    InsertRow("MatOutPayType", {{"MatIOID", "D-1"}, {"PayTypeID", "储值卡"}, {"Total", 120}});
    InsertRow("MatoutListSize", {{"Matioid", "D-1"}, {"Matid", "M2"}, {"SizeCol", "Size1"}, {"SizeQty", 2}});
    for (const char* q : {"Q1", "Q2", "Q3"})
        InsertRow("CashPaper", {{"CashPaperID", q}, {"TOtal", 50}, {"IsUsed", 1}, {"UsedDate", "2026-12-01"},
                                {"MatIoID", QString(q) == "Q3" ? "OTHER" : "D-1"}});
    bill("D-2", {{"State", "已入帐"}});
    bill("D-3", {{"State", "财务审核"}});

    struct Refusal {
        const char* id;
        QString message;
    };
    // A posted bill, one past the finance check and one that does not exist are each refused with
    // a message of their own. D-9 is deliberately not created above.
    for (const Refusal& r : {Refusal{"D-2", "出货单已经审核,不能删除,如确需删除，请先撤消入帐!"},
                             Refusal{"D-3", "出货单已经财务审核,不能删除!"}, Refusal{"D-9", "单据不存在或已被删除!"}}) {
        SCOPED_TRACE(r.id);
        EXPECT_FALSE(OutListPosData::DeleteBill(r.id, "POS销售单"));
        EXPECT_EQ(msgs.last(), r.message);
    }
    EXPECT_EQ(stateOf("D-2"), "已入帐");

    ASSERT_TRUE(OutListPosData::DeleteBill("D-1", "POS销售单"));
    for (const char* t : {"MatOut", "MatOutList", "MatOutPayType"})
        EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE MatIOID = 'D-1'").arg(t)), 0) << t;
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM MatoutListSize WHERE Matioid = 'D-1'"), 0);
    // Both vouchers of the bill are free again; another bill's stays spent.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM CashPaper WHERE IsUsed = 0 AND UsedDate IS NULL"), 2);
    EXPECT_EQ(LookupFieldValue("CashPaper", "CashPaperID", "Q3", "IsUsed"), "1");
    // The card gets its 120 back with a reversing ledger row.
    EXPECT_EQ(Money::fromString(LookupFieldValue("Customer", "CustomerID", "V01", "VipTotal")), Money::fromInt(150));
    // The reversal is stored as a negative amount, and TotalNow is TotalOld minus Total: 30 -
    // (-120) = 150. The second next() further down makes sure that one row was written, not one
    // per pay row.
    QSqlQuery v = OpenPassedOn("SELECT Total, TotalOld, TotalNow, Des, VipNumber FROM VipFull WHERE CustomerID = 'V01'");
    ASSERT_TRUE(v.next());
    EXPECT_EQ(Money::fromVariant(v.value(0)), Money::fromInt(-120));
    EXPECT_EQ(Money::fromVariant(v.value(1)), Money::fromInt(30));
    EXPECT_EQ(Money::fromVariant(v.value(2)), Money::fromInt(150));
    EXPECT_EQ(FieldText(v, 3), "撤消消费");
    EXPECT_EQ(FieldText(v, 4), "V-0001");
    EXPECT_FALSE(v.next());
    // The three refused calls must not be logged, so the single successful delete gives a count of
    // 1.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM sysEventslog WHERE EventName = '删除'"), 1);
}

TEST_F(OutListPosDataDbTest, PostAndUnpostWithTheShopsStockIn)
{
    // A customer with ISAutoInBill makes the post write a stock-in as well, numbered IN plus the
    // bill number. It goes to the customer's warehouse 102 and not to the bill's NextLocateID
    // 10101. S-2 has a different customer and gets none.
    InsertRow("Customer", {{"CustomerID", "AG1"}, {"Name", "加盟商"}, {"ISAutoInBill", "√"}, {"LocateID", "102"}});
    bill("S-1", {{"CustomerID", "AG1"}, {"NextLocateID", "10101"}});
    bill("S-2");

    ASSERT_TRUE(OutListPosData::PostBill("S-1"));
    EXPECT_EQ(stateOf("S-1"), "已入帐");
    EXPECT_EQ(LookupFieldValue("MatIN", "MatIOID", "INS-1", "LocateID"), "102");
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM MatINList WHERE MatIOID = 'INS-1' AND LocateID = '102'"), 1);
    ASSERT_TRUE(OutListPosData::PostBill("S-2"));
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM MatIN WHERE MatIOID = 'INS-2'"), 0);

    // A posted shop stock-in is not deleted behind the stock book's back.
    ExecuteSQL("UPDATE MatIN SET State = '已入帐' WHERE MatIOID = 'INS-1'");
    EXPECT_FALSE(OutListPosData::UnpostBill("S-1"));
    EXPECT_EQ(msgs.last(), "门店入库单INS-1已入帐,请先撤消其入帐!");
    // The refusal has to come before the bill's own posting is touched, or the two documents would
    // disagree.
    EXPECT_EQ(stateOf("S-1"), "已入帐");
    // An unpost the posting refuses (a closed month) leaves the stock-in in place.
    ExecuteSQL("UPDATE MatIN SET State = '' WHERE MatIOID = 'INS-1'");
    InsertRow("StockMonth", {{"YearMonth", QDate::currentDate().toString("yyyyMM")}});
    EXPECT_FALSE(OutListPosData::UnpostBill("S-1"));
    EXPECT_TRUE(msgs.anyStartsWith("本月已作月结"));
    // Taking back the posting and removing the stock-in succeed or fail together. A stock-in
    // deleted while the bill stays posted would leave the shop without goods that the bill counts
    // as sent.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM MatINList WHERE MatIOID = 'INS-1'"), 1);
    ExecuteSQL("DELETE FROM StockMonth");

    ASSERT_TRUE(OutListPosData::UnpostBill("S-1"));
    EXPECT_EQ(stateOf("S-1"), "未审核");
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM MatIN WHERE MatIOID = 'INS-1'"), 0);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM MatINList WHERE MatIOID = 'INS-1'"), 0);
}

TEST_F(OutListPosDataDbTest, BatchPostPostsTheOthers)
{
    InsertRow("Customer", {{"CustomerID", "AG1"}, {"Name", "加盟商"}, {"ISAutoInBill", "√"}, {"LocateID", "102"}});
    bill("B-1");
    bill("B-2");
    bill("B-3", {{"FillDate", QDate(2026, 3, 15)}});
    bill("B-4", {{"CustomerID", "AG1"}});
    bill("B-5");
    // B-1 and B-2 are posted beforehand, so the batch has to pass over them. B-3 is the one it
    // tries and fails on, because its date falls in the month closed below.
    ASSERT_TRUE(OutListPosData::PostBill("B-1"));
    ASSERT_TRUE(OutListPosData::PostBill("B-2"));
    InsertRow("StockMonth", {{"YearMonth", "202603"}});

    QList<OutListPosData::ListedBill> rows;
    // The state is read at this moment, so the rows handed over mix posted and unposted bills.
    for (const char* id : {"B-1", "B-2", "B-3", "B-4", "B-5"})
        rows << OutListPosData::ListedBill{id, stateOf(id)};
    OutListPosData::BatchPostPrompt prompt;
    msgs.clear();
    // The result names the bills this call posted, so B-1 and B-2 are not in it. The failure of
    // B-3 does not stop B-4 and B-5 behind it.
    EXPECT_EQ(OutListPosData::PostUnposted(rows, &prompt), (QStringList{"B-4", "B-5"}));
    // Nothing was asked or shown on the way; the refusal is kept.
    EXPECT_EQ(msgs.count(), 0);
    ASSERT_EQ(prompt.Messages.size(), 1);
    EXPECT_TRUE(prompt.Messages.first().startsWith("本月已作月结"));
    EXPECT_EQ(stateOf("B-3"), "未审核");
    // The agent's shop gets its stock-in as with a single post.
    EXPECT_EQ(LookupFieldValue("MatIN", "MatIOID", "INB-4", "LocateID"), "102");
}

TEST_F(OutListPosDataDbTest, VoucherMarksOfOneWorkstation)
{
    bill("M-1");
    bill("M-2", {{"VoucherState", "已生成"}});
    bill("M-3", {{"State", "已作废"}});
    // The same user on two workstations, so the marks have to be told apart by the second part of
    // the owner.
    const ScopeOwner a{"007", "PC-A"};
    const ScopeOwner b{"007", "PC-B"};
    // The list is built for owner a, so its VoucherState column shows the marks of that
    // workstation.
    const SqlCondition list = OutListPosData::ListParts({QDate::currentDate(), QDate::currentDate()}, a).Assemble();

    // NotWritten passes over M-2, whose voucher exists, and over M-3, which is void. All takes M-2
    // as well, but M-3 still stays unmarked and is shown with an empty state.
    ASSERT_TRUE(OutListPosData::MarkListed(list, OutListPosData::MarkAll::NotWritten, a));
    EXPECT_EQ(BillPickMarks::Marked(OutListPosData::VoucherMarks, a), QStringList{"M-1"});
    ASSERT_TRUE(OutListPosData::MarkListed(list, OutListPosData::MarkAll::All, a));
    QSqlQuery q = OpenPassedOn("SELECT MatIOID, VoucherState FROM (" + list.sql + ") l ORDER BY 1", list.params);
    QStringList shown;
    while (q.next())
        shown << FieldText(q, 0) + ":" + FieldText(q, 1);
    EXPECT_EQ(shown, (QStringList{"M-1:√", "M-2:√", "M-3:"}));
    EXPECT_TRUE(OutListPosData::HasVoucherMarks(a));
    EXPECT_FALSE(OutListPosData::HasVoucherMarks(b));

    // No value means the toggle was refused. Otherwise the result is the text to show for the
    // bill.
    EXPECT_EQ(OutListPosData::ToggleVoucherMark("M-3", b), std::nullopt);
    EXPECT_EQ(msgs.last(), "已作废的单据不能生成凭证!");
    EXPECT_EQ(OutListPosData::ToggleVoucherMark("M-2", b), std::optional<QString>("√"));
    // The mark merely covers the stored state, so taking it off brings back 已生成 and not an empty
    // text.
    EXPECT_EQ(OutListPosData::ToggleVoucherMark("M-2", b), std::optional<QString>("已生成"));
    ASSERT_TRUE(OutListPosData::MarkListed(list, OutListPosData::MarkAll::None, a));
    EXPECT_TRUE(BillPickMarks::Marked(OutListPosData::VoucherMarks, a).isEmpty());
}
