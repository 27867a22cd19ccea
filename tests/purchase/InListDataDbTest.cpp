// The stock-in list's statements: the query dialog's condition, the list's
// filters, delete, void and undo void on the stored state, the batch post,
// the voucher marks of one workstation and the batch print rows.

#include "BillPickMarks.h"
#include "InBillFixture.h"
#include "InListData.h"
#include "LocateScope.h"
#include "UInBill.h"
#include "UInBillFee.h"

using StockBook::mv;

namespace {

// The stock-in bills a condition over MatIN, MatINList and MMF finds.
QStringList inListFound(const SqlCondition& c)
{
    // The inner joins leave out a bill without lines or with goods missing from MMF. DISTINCT
    // returns a bill once even when several of its lines match.
    QString sql = QStringLiteral("SELECT DISTINCT MatIN.MatIOID FROM MatIN JOIN MatINList ON MatINList.MatIOID = MatIN.MatIOID"
                                 " JOIN MMF ON MMF.MatID = MatINList.MatID");
    // An empty condition must not leave a bare WHERE behind, which would be a syntax error.
    if (!c.isEmpty())
        sql += QStringLiteral(" WHERE ") + c.sql;
    QStringList out;
    QSqlQuery q = OpenPassedOn(sql + QStringLiteral(" ORDER BY 1"), c.params);
    while (q.next())
        out << FieldText(q, 0);
    return out;
}

} // namespace

// Bills are written straight into the tables here, so a test can put one into any state without
// going through save, posting or voiding. Tests that need a really posted bill use save and the
// posters instead.
class InListDataDbTest : public InBillFixture {
protected:
    // A bill of one line stored as it is: the header's columns over the
    // defaults, the line in the header's warehouse unless lineLocate says.
    static void listBill(const QString& id, const QVariantMap& more = {}, const QString& matId = "M1",
                         const QString& lineLocate = {})
    {
        QVariantMap h{{"MatIOID", id},      {"ProviderID", "P01"}, {"LocateID", "101"}, {"InTypeID", "01"},
                      {"FillDate", QDate::currentDate()}, {"TabNM", "李四"}, {"State", "未入帐"}};
        // QMap's insert replaces the value of an existing key, so {"State", "已作废"} in more wins
        // over the default 未入帐. The overrides must therefore come after the defaults.
        for (auto it = more.begin(); it != more.end(); ++it)
            h.insert(it.key(), it.value());
        InsertRow("MatIN", h);
        // The warehouse is read from the merged header: a bill with LocateID 200 in more gets its
        // line in 200 too. Tests rely on the fixed quantity 2 and total 20.
        InsertRow("MatINList", {{"MatIOID", id}, {"MatID", matId},
                                {"LocateID", lineLocate.isEmpty() ? h.value("LocateID") : QVariant(lineLocate)},
                                {"Qty", mv("2")}, {"Total", mv("20")}, {"Size1", mv("2")}});
    }
    // Takes the filter by value, so the dates and maker filled in here do not leak into the
    // caller's filter, which tests copy and reuse.
    static QStringList listed(InListData::ListFilter f)
    {
        // Without a begin date both ends become today, and an end date set alone is overwritten.
        if (!f.BeginDate.isValid())
            f.BeginDate = f.EndDate = QDate::currentDate();
        // The maker is set for every call; it narrows the list only while AllMakers is off.
        f.MakerName = "李四";
        return InListData::ListedBills(InListData::ListParts(f).Assemble());
    }
    // "(none)" tells a deleted bill from one whose stored state is empty, which is what undoing a
    // void leaves.
    static QString stateOf(const QString& id) { return InListData::StoredState(id).value_or("(none)"); }
};

TEST_F(InListDataDbTest, FindConditionsAsOneTable)
{
    // Each of these goods holds A1 in another column: M3 inside the mnemonic, M4 at the end of the
    // code, M5 at the start of the barcode. Searching A1 finds M3 and M5 but not M4, so the code
    // does not match in the middle.
    InsertRow("MMF", {{"MatID", "M3"}, {"Code", "C3"}, {"PYDM", "XA1Y"}, {"Model2", "2026"}});
    InsertRow("MMF", {{"MatID", "M4"}, {"Code", "XA1"}, {"BarCode", "Z"}});
    InsertRow("MMF", {{"MatID", "M5"}, {"Code", "D5"}, {"BarCode", "A19"}});
    listBill("IN-0012", {}, "M1");
    listBill("IN-1200", {{"VoucherState", "已生成"}}, "M3");
    listBill("IN-0034", {{"Des", "O'Brien"}}, "M4");
    listBill("IN-0056", {}, "M5");
    // The mark is kept apart from the bill's own VoucherState, so IN-0034 answers to both "√" and
    // "未生成" below.
    ASSERT_TRUE(BillPickMarks::Replace(InListData::VoucherMarks, {"IN-0034"}));

    struct Case {
        const char* name;
        std::function<void(InListData::FindInput&)> fill;
        QStringList found;
    };
    // "12" matches anywhere in the number, hence both IN-0012 and IN-1200. "%" finds nothing;
    // taken as a wildcard it would find all four bills. The year is looked for in the goods'
    // Model2, not in the bill's date, so only the bill of M3 is found.
    const QList<Case> cases{
        {"number", [](auto& in) { in.MatIOID = "12"; }, {"IN-0012", "IN-1200"}},
        {"goods code", [](auto& in) { in.GoodsCode = "A1"; }, {"IN-0012", "IN-0056", "IN-1200"}},
        {"not written", [](auto& in) { in.VoucherState = "未生成"; }, {"IN-0012", "IN-0034", "IN-0056"}},
        {"written", [](auto& in) { in.VoucherState = "已生成"; }, {"IN-1200"}},
        {"marked here", [](auto& in) { in.VoucherState = "√"; }, {"IN-0034"}},
        {"quote", [](auto& in) { in.Des = "O'Brien"; }, {"IN-0034"}},
        {"wildcard literal", [](auto& in) { in.MatIOID = "%"; }, {}},
        {"year", [](auto& in) { in.Year = "2026"; }, {"IN-1200"}},
        {"nothing", [](auto&) {}, {"IN-0012", "IN-0034", "IN-0056", "IN-1200"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InListData::FindInput in;
        in.UserId = "007";
        c.fill(in);
        EXPECT_EQ(inListFound(InListData::FindCondition(in)), c.found);
    }
    // Only the year filled: one clause, nothing trailing.
    InListData::FindInput year;
    year.Year = "2026";
    // No user is set, so no warehouse restriction can add a second clause or parameter.
    const SqlCondition only = InListData::FindCondition(year);
    EXPECT_TRUE(only.sql.startsWith("MMF.Model2 LIKE ?")) << qPrintable(only.sql);
    EXPECT_FALSE(only.sql.trimmed().endsWith("and", Qt::CaseInsensitive));
    EXPECT_EQ(only.params, QVariantList{"%2026%"});

    // A warehouse choice of the user restricts every later query until it is emptied.
    listBill("IN-0078", {{"LocateID", "102"}});
    ASSERT_EQ(LocateScope::Save("007", {"102"}), LocateScope::SaveResult::Saved);
    InListData::FindInput scoped;
    scoped.UserId = "007";
    // The input names nothing but the user; the restriction comes from the saved choice. IN-0078
    // is the only bill in warehouse 102.
    EXPECT_EQ(inListFound(InListData::FindCondition(scoped)), QStringList{"IN-0078"});
    ASSERT_EQ(LocateScope::Save("007", {}), LocateScope::SaveResult::Saved);
    // Saving an empty choice lifts the restriction: the four earlier bills and IN-0078 are found
    // again.
    EXPECT_EQ(inListFound(InListData::FindCondition(scoped)).size(), 5);
}

TEST_F(InListDataDbTest, ListFilters)
{
    // The subtree follows the second value, not the warehouse number: 10301 and 10302 begin with
    // 103, while number 109 does not begin with 200.
    BillLineFixture::Locate("200", "103", "华东仓");
    BillLineFixture::Locate("201", "10301", "分仓一");
    BillLineFixture::Locate("109", "10302", "分仓二"); // a child renumbered out of its parent's prefix
    listBill("IN-0012");
    listBill("IN-0013", {{"TabNM", "王五"}});
    listBill("IN-0020", {{"LocateID", "200"}});
    listBill("IN-0021", {{"LocateID", "201"}});
    listBill("IN-0022", {{"LocateID", "109"}});
    // The three flagged bills are dated today and made by 李四, so only their flags can keep them
    // out of the lists below.
    listBill("IN-0030", {{"IsNotSale", "√"}});
    listBill("IN-0031", {{"IsSupply", "√"}});
    listBill("IN-0032", {{"ISMat", "√"}});
    listBill("IN-0040", {{"FillDate", QDate::currentDate().addDays(-1)}});

    InListData::ListFilter own;
    EXPECT_EQ(listed(own), (QStringList{"IN-0012", "IN-0020", "IN-0021", "IN-0022"}));
    InListData::ListFilter all;
    all.AllMakers = true;
    EXPECT_EQ(listed(all), (QStringList{"IN-0012", "IN-0013", "IN-0020", "IN-0021", "IN-0022"}));
    InListData::ListFilter parent = all;
    parent.LocateName = "华东仓";
    EXPECT_EQ(listed(parent), (QStringList{"IN-0020", "IN-0021", "IN-0022"}));
    // A warehouse name that is not found drops the filter instead of emptying the list.
    InListData::ListFilter unknown = all;
    unknown.LocateName = "无此仓";
    EXPECT_EQ(listed(unknown), listed(all));
    InListData::ListFilter number = all;
    number.BillId = "0012";
    EXPECT_EQ(listed(number), QStringList{"IN-0012"});
    InListData::ListFilter days = all;
    days.BeginDate = QDate::currentDate().addDays(-1);
    days.EndDate = QDate::currentDate();
    // Both ends of the range count: the five bills of today plus IN-0040 of yesterday.
    EXPECT_EQ(listed(days).size(), 6);

    // Lines outside the warehouses the user may see count for nothing.
    InsertRow("MatINList", {{"MatIOID", "IN-0020"}, {"MatID", "M2"}, {"LocateID", "201"}, {"Qty", mv("5")},
                            {"Total", mv("7.005")}});
    for (const char* view : {"200", "101"})
        InsertRow("LocateGrant", {{"UsrID", "007"}, {"LocateIDView", view}});
    // The parameter travels with the SQL text, so the statement built from it has to place 007 at
    // the matching question mark.
    gLogin.VisibleLocatesSql =
        SqlCondition("(SELECT LocateGrant.LocateIDView FROM LocateGrant WHERE LocateGrant.UsrID = ?)", {"007"});
    // IN-0021 and IN-0022 drop out because their only lines are in 201 and 109, which are not
    // granted.
    EXPECT_EQ(listed(all), (QStringList{"IN-0012", "IN-0013", "IN-0020"}));
    const SqlCondition s = InListData::ListParts(all).Assemble();
    // The bill number is a literal in the outer query, so the inner statement's parameters can be
    // passed on unchanged.
    QSqlQuery q = OpenPassedOn("SELECT Qty, Total FROM (" + s.sql + ") l WHERE l.MatIOID = 'IN-0020'", s.params);
    ASSERT_TRUE(q.next());
    // 2 and 20 come from the visible line alone; with the hidden line they would be 7 and 27.005.
    EXPECT_EQ(Money::fromVariant(q.value(0)), StockBook::m("2"));
    EXPECT_EQ(Money::fromVariant(q.value(1)), StockBook::m("20"));
}

TEST_F(InListDataDbTest, DeleteVoidAndUndoTestTheStoredState)
{
    listBill("IN-1", {{"State", "已入帐"}});
    listBill("IN-2", {{"State", "已作废"}});
    listBill("IN-3");
    listBill("IN-4", {{"State", "财务审核"}});
    // Size rows sit in their own table, so the delete at the end has something to remove there.
    InsertRow("MatINListSize", {{"Matioid", "IN-3"}, {"Matid", "M1"}, {"SizeCol", "Size1"}, {"SizeQty", mv("2")}});

    struct Case {
        const char* id;
        bool (*action)(const QString&);
        bool done;
        QString message;
        QString state;
    };
    // DeleteBill takes a second argument, so it is wrapped to fit the action pointer. The unary
    // plus in the table turns the captureless lambda into a plain function pointer.
    auto remove = [](const QString& id) { return InListData::DeleteBill(id, "入库单查询"); };
    // The order matters, since the cases share bills. IN-2 is refused as void before its void is
    // undone, and IN-3 is voided last so that the posting below meets a void bill. Undoing leaves
    // an empty state, not 未入帐.
    const QList<Case> cases{
        {"IN-1", +remove, false, "此单已入帐,请先撤消入帐再删除!", "已入帐"},
        {"IN-2", +remove, false, "此单已作废,请先撤消作废再删除!", "已作废"},
        {"IN-4", InListData::VoidBill, false, "已经审核和入帐的单据不能作废!", "财务审核"},
        {"IN-1", InListData::VoidBill, false, "已经审核和入帐的单据不能作废!", "已入帐"},
        {"IN-2", InListData::VoidBill, false, "此单已经作废!", "已作废"},
        {"IN-3", InListData::UndoVoid, false, "此单没有作废,不能撤消作废!", "未入帐"},
        {"IN-2", InListData::UndoVoid, true, "", ""},
        {"IN-3", InListData::VoidBill, true, "", "已作废"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Cleared for each case, so a refusal of the case before cannot pass for this one's
        // message; success expects an empty last message.
        msgs.clear();
        EXPECT_EQ(c.action(c.id), c.done);
        EXPECT_EQ(msgs.last(), c.message);
        EXPECT_EQ(stateOf(c.id), c.state);
    }
    // A void bill is refused by the posting; undone, it is deleted with its lines and size rows.
    TUInBill poster;
    msgs.clear();
    EXPECT_FALSE(poster.PostBill("IN-3", true));
    EXPECT_EQ(msgs.last(), "此单已作废,不能入帐!");
    ASSERT_TRUE(InListData::UndoVoid("IN-3"));
    EXPECT_TRUE(InListData::DeleteBill("IN-3", "入库单查询"));
    EXPECT_EQ(stateOf("IN-3"), "(none)");
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatINList WHERE MatIOID = 'IN-3'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatINListSize WHERE Matioid = 'IN-3'"), 0);
    // One entry only: the two refused deletes of IN-1 and IN-2 write nothing to the log.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sysEventslog WHERE EventName = '删除'"), 1);
}

TEST_F(InListDataDbTest, BatchPostPostsOnlyUnpostedBills)
{
    const QString posted1 = save(header(""), {line("M1", "1", "10")});
    const QString posted2 = save(header(""), {line("M1", "1", "10")});
    const QString voided = save(header(""), {line("M1", "1", "10")});
    // Dated in the month that is closed further down, after the bill has been saved, so it is the
    // posting that meets the closed month 202603.
    const QString closed = save(header("", {{"FillDate", QDate(2026, 3, 15)}}), {line("M1", "1", "10")});
    const QString open = save(header(""), {line("M2", "3", "5")});
    TUInBill poster;
    ASSERT_TRUE(poster.PostBill(posted1, true));
    ASSERT_TRUE(poster.PostBill(posted2, true));
    ASSERT_TRUE(InListData::VoidBill(voided));
    InsertRow("StockMonth", {{"YearMonth", "202603"}});
    // An undone void is skipped too: its state is empty.
    const QString undone = save(header(""), {line("M1", "1", "10")});
    ASSERT_TRUE(InListData::VoidBill(undone));
    ASSERT_TRUE(InListData::UndoVoid(undone));

    QList<InListData::ListedBill> rows;
    // Each row carries the state as stored now. closed stands before open, so the batch has to go
    // on after a refusal to reach open.
    for (const QString& id : {posted1, posted2, voided, closed, open, undone})
        rows << InListData::ListedBill{id, stateOf(id)};
    msgs.clear();
    // The result names the bills really posted, not those tried.
    EXPECT_EQ(InListData::PostUnposted(rows), QStringList{open});
    EXPECT_TRUE(msgs.anyStartsWith("本月已作月结"));
    EXPECT_EQ(stateOf(closed), "未入帐");
    EXPECT_EQ(stateOf(open), "已入帐");
    EXPECT_EQ(stateOf(undone), "");
}

TEST_F(InListDataDbTest, FeeBillsAreNeverPostedAsStockIns)
{
    // A fee bill whose line names goods, as the return list shows it among all bills.
    listBill("FEE-1", {{"IsNotSale", "√"}});
    listBill("FEE-2", {{"IsNotSale", "√"}});
    // Posted through the fee bill's own class, so FEE-2 is in state 已入帐 when the stock-in
    // unposting is tried on it.
    ASSERT_TRUE(TUInBillFee().PostBill("FEE-2", true));
    const QString open = save(header(""), {line("M2", "3", "5")});
    // COALESCE gives 0 when M1 has no stock rows, so the comparison at the end works either way.
    const QString stockBefore = SQLFirstValue("SELECT COALESCE(SUM(Qty), 0) FROM Stock WHERE MatID = 'M1'");

    // The batch passes over the fee bill without a word and posts the other.
    msgs.clear();
    // FEE-1 is handed over as 未入帐, so its state alone would let it through; it has to be
    // recognised as a fee bill.
    EXPECT_EQ(InListData::PostUnposted({{"FEE-1", "未入帐"}, {open, "未入帐"}}), QStringList{open});
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());

    // The stock-in posting refuses a fee bill whoever calls it, either way.
    struct Case {
        QString id;
        bool posting;
        QString state;
    };
    // Each bill is in the state its action normally needs, unposted for posting and posted for
    // unposting, so the refusal cannot come from the state.
    for (const Case& c : {Case{"FEE-1", true, "未入帐"}, Case{"FEE-2", false, "已入帐"}}) {
        SCOPED_TRACE(c.id.toStdString());
        msgs.clear();
        TUInBill poster;
        EXPECT_FALSE(c.posting ? poster.PostBill(c.id, true) : poster.UnpostBill(c.id, true));
        EXPECT_EQ(msgs.last(), "费用单请在费用单中入帐或撤消入帐!");
        EXPECT_EQ(stateOf(c.id), c.state);
    }
    EXPECT_EQ(SQLFirstValue("SELECT COALESCE(SUM(Qty), 0) FROM Stock WHERE MatID = 'M1'"), stockBefore);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pay WHERE PayID = ?", {TUInBillFee::PaymentId("FEE-1")}), 0);
}

TEST_F(InListDataDbTest, VoucherMarksOfOneWorkstation)
{
    listBill("IN-1");
    listBill("IN-2", {{"VoucherState", "已生成"}});
    listBill("IN-3", {{"State", "已作废"}});
    // Same user on two workstations, so the marks have to be kept apart by workstation and not by
    // user alone.
    const ScopeOwner a{"007", "PC-A"};
    const ScopeOwner b{"007", "PC-B"};
    InListData::ListFilter f;
    f.BeginDate = f.EndDate = QDate::currentDate();
    f.AllMakers = true;
    // Built for owner a, so its voucher column reads a's marks; the same statement then tells
    // MarkListed which bills to mark.
    const SqlCondition list = InListData::ListParts(f, a).Assemble();

    // NotWritten passes over IN-2, whose voucher is written. All takes it in, but the void IN-3
    // stays unmarked in both.
    ASSERT_TRUE(InListData::MarkListed(list, InListData::MarkAll::NotWritten, a));
    EXPECT_EQ(BillPickMarks::Marked(InListData::VoucherMarks, a), QStringList{"IN-1"});
    ASSERT_TRUE(InListData::MarkListed(list, InListData::MarkAll::All, a));
    EXPECT_EQ(BillPickMarks::Marked(InListData::VoucherMarks, a), (QStringList{"IN-1", "IN-2"}));
    // The list shows the marks of its own workstation.
    QSqlQuery q = OpenPassedOn("SELECT MatIOID, VoucherState FROM (" + list.sql + ") l ORDER BY 1", list.params);
    QStringList shown;
    while (q.next())
        shown << FieldText(q, 0) + ":" + FieldText(q, 1);
    // While marked, IN-2 shows √ in place of its stored 已生成.
    EXPECT_EQ(shown, (QStringList{"IN-1:√", "IN-2:√", "IN-3:"}));

    // B reloads: A's marks stay.
    ASSERT_TRUE(InListData::ClearVoucherMarks(b));
    EXPECT_EQ(BillPickMarks::Marked(InListData::VoucherMarks, a).size(), 2);
    EXPECT_TRUE(InListData::HasVoucherMarks(a));
    EXPECT_FALSE(InListData::HasVoucherMarks(b));
    // A void bill is never marked.
    EXPECT_EQ(InListData::ToggleVoucherMark("IN-3", b), std::nullopt);
    EXPECT_EQ(msgs.last(), "已作废的单据不能生成凭证!");
    // A has marked IN-2 already, yet B's first toggle sets B's own mark. The second removes it,
    // and the stored 已生成 shows again.
    EXPECT_EQ(InListData::ToggleVoucherMark("IN-2", b), std::optional<QString>("√"));
    EXPECT_EQ(InListData::ToggleVoucherMark("IN-2", b), std::optional<QString>("已生成"));
    ASSERT_TRUE(InListData::MarkListed(list, InListData::MarkAll::None, a));
    EXPECT_TRUE(BillPickMarks::Marked(InListData::VoucherMarks, a).isEmpty());
}

TEST_F(InListDataDbTest, BatchPrintRowsBillByBill)
{
    const QString first = save(header(""), {line("M1", "1", "10"), line("M2", "2", "5")});
    const QString second = save(header(""), {line("M2", "3", "5")});
    InsertRow("MatIN", {{"MatIOID", "IN-X"}, {"ProviderID", "P99"}});
    InsertRow("MatINList", {{"MatIOID", "IN-X"}, {"MatID", "M1"}, {"Qty", mv("1")}});
    // The numbers are passed with the later bill first, to show that the rows follow the caller's
    // order and not the bill number. IN-X adds no row, so three lines remain.
    const RptDatasetPtr rows = InListData::BatchPrintRows({second, "IN-X", first});
    ASSERT_EQ(rows->rowCount(), 3);
    QStringList got;
    for (int r = 0; r < rows->rowCount(); ++r)
        got << rows->value(r, "单号").toString() + "/" + rows->value(r, "款号").toString() + "/" +
                   rows->value(r, "供应商名称").toString();
    EXPECT_EQ(got, (QStringList{second + "/B2/甲供应商", first + "/A1/甲供应商", first + "/B2/甲供应商"}));
    // The columns go as far as the sizes in use: Size5 is there, and a negative index means Size6
    // is not.
    EXPECT_GE(rows->fieldIndex("Size5"), 0);
    EXPECT_LT(rows->fieldIndex("Size6"), 0);
    // An empty selection still gives a dataset, with no rows, and not a null pointer.
    EXPECT_EQ(InListData::BatchPrintRows({})->rowCount(), 0);
}
