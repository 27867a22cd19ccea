// Saving, auditing and posting a POS sales bill without its window: the
// refusals before a save, numbers by shop and day (also from two
// workstations at once), goods made for unknown codes, a re-save keeping the
// cashier's columns, the state steps, and posting with the shop's stock-in
// copy as one unit; and what the till-side editor saves differently.

#include "OutBillPosFixture.h"

#include "BillNumbering.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "OutBillPosData.h"
#include "RecordingPrompt.h"
#include "UOutBill.h"

#include <QThread>
#include <functional>
#include <thread>

using OutBillPosData::SaveRequest;

namespace {

// Builds SaveRequests with small helpers, puts them through CheckBeforeSave and Save, and reads
// the stored rows back by SQL. The check may alter the request, so the same object has to go on to
// the save. An empty optional from the check means it passed; an empty number from Save means it
// refused, with the reason in msgs. Audit, FinanceAudit and Post then work on the number of a
// stored bill. Many outcomes hang on gSettings, which the base fixture puts back to defaults
// around each test.
const QString kPosCaption = QStringLiteral("POS销售单");

DataRow posSaveHeader(const QString& locate, const QString& customer, const QDate& day = QDate(2024, 3, 5))
{
    // The blank MatIoID asks Save to draw a number. The 10 received is what later turns a bill of
    // 60 into an unpaid 50.
    return {{"MatIoID", QString()}, {"LocateID", locate}, {"CustomerID", customer}, {"OutTypeID", "9"},
            {"FillDate", day}, {"TabNM", "李四"}, {"ReceiveTotal", "10"}};
}

DataRow posSaveLine(const QString& code, const QString& matId, const QString& qty, const QString& price,
                    const QVariantMap& more = {})
{
    // The whole quantity goes into Size1, so sizes and Qty agree, and Total is worked out from the
    // texts: 2 at 88 gives 176.
    DataRow l{{"Code", code}, {"Matid", matId}, {"Qty", qty}, {"Size1", qty}, {"Price", price},
              {"Total", (Money::fromString(qty) * Money::fromString(price)).toPlainString()}, {"CostPrice", "20"}};
    // Applied last, so these values replace the ones above. Total is not worked out again: a
    // caller who changes Qty or Price here has to pass a matching Total.
    for (auto it = more.begin(); it != more.end(); ++it)
        l.insert(it.key(), it.value());
    return l;
}

SaveRequest posSaveRequest(const QString& locate, const QString& customer, const QList<DataRow>& lines)
{
    // The flags isNew, red and tillSide keep their defaults, which stand for a new, ordinary bill
    // of the office editor; tests set a flag where they need something else.
    SaveRequest r;
    r.header = posSaveHeader(locate, customer);
    r.lines = lines;
    r.caption = kPosCaption;
    return r;
}

int posCount(const QString& sql, const SqlParams& params = {})
{
    return SQLFirstValue(sql, params).toInt();
}

} // namespace

class OutBillPosSaveDbTest : public OutBillPosFixture {
protected:
    void SetUp() override
    {
        OutBillPosFixture::SetUp();
        if (IsSkipped())
            return;
        // Has to follow the base SetUp, which resets the settings.
        gSettings.OptAllowBillAuto = true;
        // The type that posSaveHeader names; without this row the check would refuse the requests
        // for an unknown out type.
        InsertRow("OutType", {{"OutTypeID", "9"}, {"TreeID", "109"}, {"Name", "零售"}});
        // S01 a shop of the chain the user works in; S02 one he may not; 102 a franchise.
        for (const char* shop : {"S01", "S02"})
            InsertRow("Locate", {{"LocateID", shop}, {"TreeID", shop}, {"Name", shop}, {"LocateType", "自营店"}});
        // The base fixture has already stored 102, so it is changed here and not inserted.
        ExecuteSQL("UPDATE Locate SET LocateType = ? WHERE LocateID = ?", {QStringLiteral("加盟店"), QStringLiteral("102")});
        InsertRow("LocateSet", {{"UserID", "007"}, {"Locateid", "S01"}});
        // The user may work in 102, so when the office editor refuses it the reason is its type
        // and not the user's rights.
        InsertRow("LocateSet", {{"UserID", "007"}, {"Locateid", "102"}});
        // Three pieces of M1 make an order of 5 short, while the 50 of M2 leave room for the tests
        // that just need a bill to go through.
        InsertRow("Stock", {{"MatID", "M1"}, {"LocateID", "S01"}, {"Qty", 3}, {"Size1", 3}});
        InsertRow("Stock", {{"MatID", "M2"}, {"LocateID", "S01"}, {"Qty", 50}, {"Size1", 50}});
    }

    QString save(SaveRequest r)
    {
        // The request came by value, so what the check fills in reaches Save but not the caller's
        // copy. A refusal is recorded as a failure and the save still runs, because ASSERT cannot
        // be used in a function that returns a value.
        EXPECT_FALSE(OutBillPosData::CheckBeforeSave(r)) << qPrintable(msgs.last());
        return OutBillPosData::Save(r);
    }
};

TEST_F(OutBillPosSaveDbTest, RefusalsBeforeASaveAsOneTable)
{
    struct Case {
        const char* name;
        std::function<void(SaveRequest&)> prepare;
        QString message, focus;
    };
    const QList<Case> cases{
        {"a franchise warehouse", [](SaveRequest& r) { r.header.insert("LocateID", "102"); },
         "在此窗口只能录入自营店的销售单,请重新选择销售仓库!", "LocateID"},
        {"a shop outside the user's", [](SaveRequest& r) { r.header.insert("LocateID", "S02"); },
         "此仓库不在操作员可操作仓库权限范围内,不能保存!", "LocateID"},
        {"short stock on line 1", [](SaveRequest&) { gSettings.OptSaleNotSave = true; },
         "第1行货品库存不足,不允许保存!", ""},
        {"blank customer and no coded line",
         [](SaveRequest& r) {
             r.header.insert("CustomerID", "");
             // The blank customer is no reason to refuse, as it gets a default; the refusal is
             // about the line, which has a quantity but no code and so counts as no content.
             r.lines = {posSaveLine("", "", "1", "10")};
         },
         "POS销售单内容为空，不能保存!", ""},
        {"an unknown customer", [](SaveRequest& r) { r.header.insert("CustomerID", "NOBODY"); },
         "客户编号不存在,请重输！", "CustomerID"},
        {"an unknown out type", [](SaveRequest& r) { r.header.insert("OutTypeID", "77"); },
         "出货类型不存在,请重输！", "OutTypeID"},
        // The till-side editor takes any warehouse but the root, and no line without goods.
        {"till-side: the root of all warehouses",
         [](SaveRequest& r) {
             r.tillSide = true;
             r.header.insert("LocateID", "1");
         },
         "仓库不能为空或为1！", "LocateID"},
        {"till-side: no warehouse",
         [](SaveRequest& r) {
             r.tillSide = true;
             // A lone space has to count as no warehouse, just like an empty text.
             r.header.insert("LocateID", " ");
         },
         "仓库不能为空或为1！", "LocateID"},
        {"till-side: a shop outside the user's",
         [](SaveRequest& r) {
             r.tillSide = true;
             // The till side drops the test of the shop's type but keeps the one of the user's
             // warehouses.
             r.header.insert("LocateID", "S02");
         },
         "此仓库不在操作员可操作仓库权限范围内,不能保存!", "LocateID"},
        {"till-side: an unknown code on line 2",
         [](SaveRequest& r) {
             r.tillSide = true;
             r.lines << posSaveLine("NOPE", "", "1", "10");
         },
         "第2行货品不存在,不允许保存!", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset in each round, before prepare runs, because the short stock case turns it on and
        // the setting would leak into the cases after it.
        gSettings.OptSaleNotSave = false;
        // The 5 pieces exceed the stock of 3, so this request is good just as long as
        // OptSaleNotSave is off. Each prepare then adds a single reason to refuse.
        SaveRequest r = posSaveRequest("S01", "V01", {posSaveLine("A1", "M1", "5", "60")});
        c.prepare(r);
        msgs.clear();
        const std::optional<QString> focus = OutBillPosData::CheckBeforeSave(r);
        // A refusal is an optional that holds a value, even when that value is the empty name used
        // where no field is to get the focus.
        ASSERT_TRUE(focus);
        EXPECT_EQ(*focus, c.focus);
        EXPECT_EQ(msgs.last(), c.message);
        // One message shows that the checks stop at the first refusal.
        EXPECT_EQ(msgs.count(), 1);
    }
    // Blank customer: stored as the walk-in customer, the later checks ran.
    gSettings.OptSaleNotSave = true;
    SaveRequest blank = posSaveRequest("S01", "", {posSaveLine("A1", "M1", "5", "60")});
    EXPECT_TRUE(OutBillPosData::CheckBeforeSave(blank));
    EXPECT_EQ(msgs.last(), "第1行货品库存不足,不允许保存!");
    // The check writes the default into the request itself, which is why it takes it by reference.
    EXPECT_EQ(RowValue(blank.header, "CustomerID").toString(), "000");
    // Within stock, and a red bill or the code "YF" takes no stock test.
    blank.lines = {posSaveLine("A1", "M1", "3", "60"), posSaveLine("YF", "", "1", "5")};
    // Three pieces against three in stock: selling the last one is no shortage.
    EXPECT_FALSE(OutBillPosData::CheckBeforeSave(blank));
    // Nine against three would be refused as above if the bill were not red.
    blank.lines = {posSaveLine("A1", "M1", "9", "60")};
    blank.red = true;
    EXPECT_FALSE(OutBillPosData::CheckBeforeSave(blank));
    // A franchise passes on the till side; a line bound to goods or with a known code too.
    gSettings.OptSaleNotSave = false;
    SaveRequest franchise =
        posSaveRequest("102", "V01", {posSaveLine("A1", "", "1", "60"), posSaveLine("B2", "M2", "1", "60")});
    franchise.tillSide = true;
    EXPECT_FALSE(OutBillPosData::CheckBeforeSave(franchise)) << qPrintable(msgs.last());
    // None of the checks above, passed or refused, has written a bill.
    EXPECT_EQ(posCount("SELECT COUNT(*) FROM MatOut"), 0);
}

TEST_F(OutBillPosSaveDbTest, NumbersByShopAndDayAlsoFromTwoWorkstations)
{
    const QString first = save(posSaveRequest("S01", "V01", {posSaveLine("B2", "M2", "1", "60")}));
    // After the shop part comes the bill's own date, 2024-03-05 as 240305, and then a counter of
    // four digits. The day the test runs plays no part.
    EXPECT_EQ(first, "AS01-2403050001");
    EXPECT_EQ(save(posSaveRequest("S01", "V01", {posSaveLine("B2", "M2", "1", "60")})), "AS01-2403050002");
    // Header as saved: a POS bill, not audited, no red mark, balances of this bill.
    QStringList h{"", "", "", "", "", "", "", ""};
    SQLFirstValues("SELECT IsPos, State, RedBill, CustomerID, PriorNotPayTotal, ThisNotPayTotal, AllNotPayTotal, "
                   "LocateID FROM MatOut WHERE MatIOID = ?",
                   {first}, h);
    EXPECT_EQ(h.mid(0, 4), (QStringList{"√", "未审核", "", "V01"}));
    // Read after the second bill was saved, and still the first one shows no earlier debt and just
    // its own amount.
    EXPECT_EQ(Money::fromString(h.at(4)), Money());
    EXPECT_EQ(Money::fromString(h.at(5)), Money::fromInt(50)); // 60 less 10 received
    EXPECT_EQ(Money::fromString(h.at(6)), Money::fromInt(50));
    EXPECT_EQ(posCount("SELECT COUNT(*) FROM sysEventslog WHERE Database = ? AND EventName = '保存'", {first}), 1);
    // A typed number already in use is refused.
    SaveRequest typed = posSaveRequest("S01", "V01", {posSaveLine("B2", "M2", "1", "60")});
    // With a number in the header of a new bill, Save takes it as typed and does not draw one. The
    // refusal comes from Save itself, so it is called here without the check.
    typed.header.insert("MatIoID", first);
    msgs.clear();
    EXPECT_TRUE(OutBillPosData::Save(typed).isEmpty());
    EXPECT_EQ(msgs.last(), "单号AS01-2403050001已经存在，请重输！");

    // Two workstations at once: the second draw waits for the first save.
    QString mine, other;
    {
        // This outer transaction keeps the first save uncommitted, so whatever it has locked for
        // the number stays locked while the second thread tries to draw.
        DbTransaction tx;
        mine = OutBillPosData::Save(posSaveRequest("S01", "V01", {posSaveLine("B2", "M2", "1", "60")}));
        std::thread second([&] {
            QString why;
            // The thread needs a connection of its own, since a Qt SQL connection may be used just
            // in the thread that made it. If it cannot be opened, other stays empty and the last
            // expectation fails.
            auto session = DbSession::open(TestDb::CurrentProfile(), &why, "workstation2");
            if (!session)
                return;
            DbScope scope(session.get());
            // An exception leaving a std::thread ends the whole program; caught here, it shows up
            // as an empty number instead.
            try {
                other = OutBillPosData::Save(posSaveRequest("S01", "V01", {posSaveLine("B2", "M2", "1", "60")}));
            } catch (const SqlError&) {
            }
        });
        // Time for the second thread to connect and reach the draw while the first save is still
        // open.
        QThread::msleep(700);
        // The commit must come before the join: the second save waits for this transaction, and
        // joining first would make each wait for the other. EXPECT is used because an early return
        // past a joinable thread would end the program.
        EXPECT_TRUE(tx.commit());
        second.join();
    }
    EXPECT_EQ(mine, "AS01-2403050003");
    // Had the second draw not waited, it would have seen the counter as it was before the first
    // save and come to 0003 too.
    EXPECT_EQ(other, "AS01-2403050004");
}

TEST_F(OutBillPosSaveDbTest, UnknownCodesMakeGoodsOnceAndOnlyWithTheBill)
{
    const QString number = save(posSaveRequest(
        "S01", "V01", {posSaveLine("NEW1", "", "2", "88", {{"Name", "新款"}, {"Model", "紫"}}),
                       posSaveLine("", "", "1", "5")}));
    ASSERT_FALSE(number.isEmpty());
    QStringList g{"", "", "", "", "", "", "", "", ""};
    SQLFirstValues("SELECT MatID, KeyMatID, IsKey, KCode, BarCode, Name, Model, SeriesID, RetailPrice FROM MMF "
                   "WHERE Code = ?",
                   {QStringLiteral("NEW1")}, g);
    // The new goods are their own key goods, with KeyMatID equal to MatID, and the typed code also
    // serves as KCode and BarCode.
    EXPECT_EQ(g.mid(0, 8), (QStringList{"000001", "000001", "√", "NEW1", "NEW1", "新款", "紫", "1"}));
    // The price typed on the line, 88, becomes both the retail and the quote price of the goods.
    EXPECT_EQ(Money::fromString(g.at(8)), Money::fromInt(88));
    EXPECT_EQ(Money::fromString(LookupFieldValue("MMF", "MatID", "000001", "QuotePrice")), Money::fromInt(88));
    // The colour was unknown as well, so it gets a row in Model1 and is tied to the goods in
    // MMFColor.
    EXPECT_EQ(SQLFirstValue("SELECT ModelID FROM Model1 WHERE Name = ?", {QStringLiteral("紫")}), "01");
    EXPECT_EQ(posCount("SELECT COUNT(*) FROM MMFColor WHERE MatID = '000001' AND ColorID = '01' AND ColorNM = ?",
                       {QStringLiteral("紫")}),
              1);
    // The blank-code line is not saved; the coded one carries the new goods.
    EXPECT_EQ(SQLFirstValue("SELECT MatID FROM MatOutList WHERE MatIOID = ?", {number}), "000001");
    EXPECT_EQ(posCount("SELECT COUNT(*) FROM MatOutList WHERE MatIOID = ?", {number}), 1);

    // Taken after the first save, so the counts include NEW1 and its colour; every later
    // comparison is against them.
    const int goods = posCount("SELECT COUNT(*) FROM MMF");
    const int colours = posCount("SELECT COUNT(*) FROM Model1");
    // The same code and colour again, on a second bill: nothing new.
    save(posSaveRequest("S01", "V01", {posSaveLine("NEW1", "", "1", "88", {{"Name", "新款"}, {"Model", "紫"}})}));
    EXPECT_EQ(posCount("SELECT COUNT(*) FROM MMF"), goods);
    EXPECT_EQ(posCount("SELECT COUNT(*) FROM Model1"), colours);
    // A line bound to stored goods keeps them, whatever its code says now.
    const QString bound = save(posSaveRequest("S01", "V01", {posSaveLine("OLD9", "M2", "1", "60")}));
    EXPECT_EQ(SQLFirstValue("SELECT MatID FROM MatOutList WHERE MatIOID = ?", {bound}), "M2");
    EXPECT_EQ(posCount("SELECT COUNT(*) FROM MMF"), goods);

    // A line that cannot be stored takes the goods made before it with it.
    SaveRequest failing = posSaveRequest(
        "S01", "V01", {posSaveLine("NEW2", "", "1", "5", {{"Model", "橙"}}),
                       posSaveLine("B2", "M2", "900000000000", "1", {{"CostPrice", "9000000"}})});
    // NEW2 on the first line is ordinary and gets its goods and colour; the second line, with
    // 900000000000 pieces at a cost of 9000000, then makes the save throw.
    EXPECT_ANY_THROW(OutBillPosData::Save(failing));
    // The exception has to close the transaction on its way out, or the counts below would be read
    // inside it.
    EXPECT_FALSE(InDbTrans());
    EXPECT_EQ(posCount("SELECT COUNT(*) FROM MMF"), goods);
    EXPECT_EQ(posCount("SELECT COUNT(*) FROM Model1"), colours);
    // The two bills with NEW1 and the one with OLD9; the failed one left no header.
    EXPECT_EQ(posCount("SELECT COUNT(*) FROM MatOut"), 3);
}

TEST_F(OutBillPosSaveDbTest, AReSaveKeepsTheCashiersColumnsAndRebuildsSizeRows)
{
    // A till bill: voucher columns, pay rows, lines with the cashier's rate and size field.
    posBill("T1", {{"LocateID", "S01"}, {"CashPaperID", "Q9"}, {"CashPaperTotal", 20}, {"IsOrder", "√"},
                   {"OutTypeID", "9"}, {"RedBill", "√"}});
    posLine("T1", "M2", {{"LocateID", "S01"}, {"Qty", 2}, {"Size2", 2}, {"Price", 60}, {"Total", 120},
                         {"SaleQtyRate", 3}, {"SizeField", "Size2"}});
    posLine("T1", "M1", {{"LocateID", "S01"}, {"Qty", 1}, {"Size1", 1}, {"Price", 60}, {"Total", 60}});
    InsertRow("MatOutPayType", {{"MatIOID", "T1"}, {"PayTypeID", "现金"}, {"Total", 180}});
    QStringList ids;
    ReadPrepared("SELECT ID FROM MatOutList WHERE MatIOID = ? ORDER BY ID", {QStringLiteral("T1")}, [&](QSqlQuery& q) {
        while (q.next())
            ids << q.value(0).toString();
    });
    // Both IDs are used by index below. Sorted by ID, the first is the M2 line and the second the
    // M1 line.
    ASSERT_EQ(ids.size(), 2);

    // Shown again: the first line changed (3 pieces), the second dropped, one added.
    SaveRequest r = posSaveRequest("S01", "V01",
                                   {posSaveLine("B2", "M2", "3", "60", {{"ID", ids.at(0)}, {"Size2", "3"}, {"Size1", ""}}),
                                    posSaveLine("A1", "M1", "1", "60")});
    // The stored number together with isNew off makes this a re-save. Its first line carries a
    // stored ID and updates that row, the second has none and is inserted, and the stored M1 row
    // is missing from the request and goes. Size1 is blanked above because posSaveLine puts the
    // quantity there.
    r.header.insert("MatIoID", "T1");
    r.isNew = false;
    EXPECT_EQ(save(r), "T1");
    QStringList h{"", "", "", "", ""};
    SQLFirstValues("SELECT CashPaperID, CashPaperTotal, IsOrder, RedBill, State FROM MatOut WHERE MatIOID = 'T1'", {}, h);
    EXPECT_EQ(h.at(0), "Q9");
    EXPECT_EQ(Money::fromString(h.at(1)), Money::fromInt(20));
    // IsOrder stays because the request does not carry it. RedBill is written from the request,
    // whose red flag is off, so the stored mark is cleared.
    EXPECT_EQ(h.mid(2), (QStringList{"√", "", "未审核"}));
    QStringList kept{"", "", ""};
    SQLFirstValues("SELECT SaleQtyRate, SizeField, Qty FROM MatOutList WHERE ID = ?", {ids.at(0).toLongLong()}, kept);
    // The rate of 3 is the one stored by the till; the quantity of 3 is new and replaces 2.
    EXPECT_EQ(Money::fromString(kept.at(0)), Money::fromInt(3));
    EXPECT_EQ(kept.at(1), "Size2");
    EXPECT_EQ(Money::fromString(kept.at(2)), Money::fromInt(3));
    EXPECT_EQ(posCount("SELECT COUNT(*) FROM MatOutList WHERE MatIOID = 'T1'"), 2);
    // The old M1 row is gone although the new line is for the same goods: lines are matched by ID
    // and not by goods.
    EXPECT_EQ(posCount("SELECT COUNT(*) FROM MatOutList WHERE ID = ?", {ids.at(1).toLongLong()}), 0);
    EXPECT_EQ(posCount("SELECT COUNT(*) FROM MatOutPayType WHERE MatIOID = 'T1'"), 1);
    // One size row per non-zero size of the lines as saved.
    QStringList sizes;
    ReadPrepared("SELECT SizeCol, SizeQty FROM MatoutListSize WHERE Matioid = 'T1' ORDER BY SizeCol", {},
                 [&](QSqlQuery& q) {
                     while (q.next())
                         sizes << q.value(0).toString() + "=" + Money::fromVariant(q.value(1)).toPlainString();
                 });
    // The 3 pieces of M2 in size 2 and the single M1 in size 1; the blanked Size1 of the first
    // line gives no row and the old two pieces leave no trace.
    EXPECT_EQ(sizes, (QStringList{"Size1=1", "Size2=3"}));

    // A bill posted meanwhile is not saved again.
    ExecuteSQL("UPDATE MatOut SET State = ? WHERE MatIOID = 'T1'", {QStringLiteral("已入帐")});
    msgs.clear();
    // Still the request that went through before. Save looks at the state in the database, so a
    // window opened before the posting cannot overwrite the bill.
    EXPECT_TRUE(OutBillPosData::Save(r).isEmpty());
    EXPECT_EQ(msgs.last(), "已入帐的单据不能再保存");
}

TEST_F(OutBillPosSaveDbTest, StateStepsAsOneTable)
{
    posBill("P1", {{"LocateID", "S01"}, {"FillDate", QDate(2024, 3, 5)}});
    posLine("P1", "M2", {{"LocateID", "S01"}, {"Qty", 2}, {"Size1", 2}, {"Price", 60}, {"Total", 120}});
    struct Step {
        const char* name;
        std::function<bool()> run;
        bool done;
        QString message, state, column, user;
    };
    // The steps run in this order on one bill and each starts from the state the one before left.
    // A refused step names no column, since it stores no user.
    const QList<Step> steps{
        {"financial audit before audit", [] { return OutBillPosData::FinanceAudit("P1", "张三"); }, false,
         "出货单未审核,不能财务审核!", "未审核", "", ""},
        {"audit", [] { return OutBillPosData::Audit("P1", "李四"); }, true, "", "已审核", "Manager", "李四"},
        {"audit again", [] { return OutBillPosData::Audit("P1", "李四"); }, false, "出货单已经审核,不能重复审核!",
         "已审核", "", ""},
        {"financial audit", [] { return OutBillPosData::FinanceAudit("P1", "张三"); }, true, "", "财务审核",
         "OutManager", "张三"},
        {"financial audit again", [] { return OutBillPosData::FinanceAudit("P1", "张三"); }, false,
         "出货单已经审核和入帐,不能进行财务审核!", "财务审核", "", ""},
        {"audit of a number never saved", [] { return OutBillPosData::Audit("NONE", "李四"); }, false,
         "此单是新单，在审核之前，请先执行[保存]操作!", "财务审核", "", ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        msgs.clear();
        EXPECT_EQ(s.run(), s.done);
        // The recorder was cleared before the step, so a step that succeeds has to leave the last
        // message empty.
        EXPECT_EQ(msgs.last(), s.message);
        // This reads P1 in every step, also in the last one, where it shows that auditing an
        // unknown number leaves other bills alone.
        EXPECT_EQ(OutBillPosData::StoredState("P1").value_or("-"), s.state);
        if (!s.column.isEmpty())
            EXPECT_EQ(LookupFieldValue("MatOut", "MatIOID", "P1", s.column), s.user);
    }
    EXPECT_FALSE(OutBillPosData::StoredState("NONE"));

    // Posting from each of the three states lowers the shop's stock.
    for (const char* from : {"未审核", "已审核", "财务审核"}) {
        SCOPED_TRACE(from);
        ExecuteSQL("UPDATE MatOut SET State = ? WHERE MatIOID = 'P1'", {QString::fromUtf8(from)});
        // Back to 50 in each round, so that the bill's 2 pieces leave 48 whatever the round before
        // did.
        ExecuteSQL("UPDATE Stock SET Qty = 50, Size1 = 50 WHERE MatID = 'M2' AND LocateID = 'S01'");
        RecordingPrompt prompt;
        TUOutBill poster(&prompt);
        EXPECT_TRUE(OutBillPosData::Post(poster, "P1")) << qPrintable(prompt.last());
        EXPECT_EQ(OutBillPosData::StoredState("P1").value_or(""), "已入帐");
        EXPECT_EQ(Money::fromString(SQLFirstValue("SELECT Qty FROM Stock WHERE MatID = 'M2' AND LocateID = 'S01'")),
                  Money::fromInt(48));
        // The next round posts the same bill again, so it can go on just when this posting has
        // been taken back.
        ASSERT_TRUE(poster.UnpostBill("P1", true));
    }
}

TEST_F(OutBillPosSaveDbTest, PostingWithTheShopsStockInIsOneUnit)
{
    // The ISAutoInBill mark of the customer, with the NextLocateID of the bill, makes the posting
    // also write a stock-in for warehouse 102.
    InsertRow("Customer", {{"CustomerID", "AG1"}, {"Name", "加盟商"}, {"ISAutoInBill", "√"}});
    posBill("P2", {{"LocateID", "S01"}, {"CustomerID", "AG1"}, {"NextLocateID", "102"}, {"FillDate", QDate(2024, 3, 5)}});
    posLine("P2", "M2", {{"LocateID", "S01"}, {"Qty", 2}, {"Size1", 2}, {"Price", 60}, {"Total", 120}});
    // The copy is stored under the bill's number with IN in front: P2 gives INP2.
    auto inBills = [] { return posCount("SELECT COUNT(*) FROM MatIN WHERE MatIOID = 'INP2'"); };

    // A closed month: refused before the unit, no stock-in.
    InsertRow("StockMonth", {{"YearMonth", "202403"}});
    {
        RecordingPrompt prompt;
        TUOutBill poster(&prompt);
        EXPECT_FALSE(OutBillPosData::Post(poster, "P2"));
    }
    EXPECT_EQ(inBills(), 0);
    // The bill is dated in March 2024, so the closed month has to go before the postings below can
    // get further.
    ExecuteSQL("DELETE FROM StockMonth");

    // A shortage question answered No: asked outside any transaction, nothing kept.
    gSettings.OptAllowNegativeStock = true;
    // One piece left for a bill of two, which brings up the question.
    ExecuteSQL("UPDATE Stock SET Qty = 1, Size1 = 1 WHERE MatID = 'M2' AND LocateID = 'S01'");
    {
        RecordingPrompt prompt;
        prompt.answers = {IDNO};
        TUOutBill poster(&prompt);
        EXPECT_FALSE(OutBillPosData::Post(poster, "P2"));
        // Without a question asked, the loop below would have nothing to prove.
        ASSERT_FALSE(prompt.questions().isEmpty());
        // A question inside a transaction would hold its locks for as long as the user takes to
        // answer.
        for (const RecordingPrompt::Entry& e : prompt.entries)
            EXPECT_FALSE(e.inTransaction) << qPrintable(e.text);
    }
    EXPECT_FALSE(InDbTrans());
    EXPECT_EQ(inBills(), 0);
    EXPECT_EQ(OutBillPosData::StoredState("P2").value_or(""), "未审核");

    // Posted: the shop's stock-in into the customer's warehouse, then the stock-out.
    ExecuteSQL("UPDATE Stock SET Qty = 50, Size1 = 50 WHERE MatID = 'M2' AND LocateID = 'S01'");
    RecordingPrompt prompt;
    TUOutBill poster(&prompt);
    EXPECT_TRUE(OutBillPosData::Post(poster, "P2")) << qPrintable(prompt.last());
    EXPECT_EQ(inBills(), 1);
    // The goods arrive at the bill's NextLocateID, not at the shop S01 that sends them.
    EXPECT_EQ(LookupFieldValue("MatIN", "MatIOID", "INP2", "LocateID"), "102");
    EXPECT_EQ(Money::fromString(SQLFirstValue("SELECT SUM(Qty) FROM MatINList WHERE MatIOID = 'INP2'")),
              Money::fromInt(2));
    EXPECT_EQ(OutBillPosData::StoredState("P2").value_or(""), "已入帐");
}

// ---- the till-side editor's save

TEST_F(OutBillPosSaveDbTest, TillSideNumbersAreStockOutNumbersOfTheBillsWarehouse)
{
    gSettings.OptBeginDay = 1;
    // The period comes from today although the bill is dated 2024-03-05, unlike the office
    // numbers, which follow the bill's date.
    const QString period = BillNumbering::periodPart(QDate::currentDate());
    ExecuteSQL("UPDATE MatIOSysOption SET CodeRule = '年月', ISUsedBarCode = 0 WHERE ID = '001'");
    ExecuteSQL("UPDATE Locate SET CodePre = 'B' WHERE LocateID = '102'");
    SaveRequest franchise = posSaveRequest("102", "V01", {posSaveLine("B2", "M2", "2", "60")});
    franchise.tillSide = true;
    const QString first = save(franchise);
    EXPECT_EQ(first, "Out" + period + "-0001");
    // With warehouse codes in numbers the bill's warehouse leads, not the workstation's.
    ExecuteSQL("UPDATE MatIOSysOption SET ISUsedBarCode = 1 WHERE ID = '001'");
    // The counter starts at 0001 again, because the number now begins with the B of warehouse 102
    // and forms a series of its own.
    EXPECT_EQ(save(franchise), "BOut" + period + "-0001");
    // The number was drawn for 102, yet the workstation's own warehouse must be unchanged
    // afterwards, as later work relies on this global.
    EXPECT_EQ(gLogin.CurrentLocateId, "101");
    // A POS bill of 102 whose zero cost amount stays; the office editor fills it (2 × 20).
    EXPECT_EQ(LookupFieldValue("MatOut", "MatIOID", first, "IsPos"), "√");
    EXPECT_EQ(LookupFieldValue("MatOut", "MatIOID", first, "LocateID"), "102");
    auto costTotal = [](const QString& number) {
        return Money::fromString(SQLFirstValue("SELECT CostTotal FROM MatOutList WHERE MatIOID = ?", {number}));
    };
    EXPECT_TRUE(costTotal(first).isZero());
    EXPECT_EQ(costTotal(save(posSaveRequest("S01", "V01", {posSaveLine("B2", "M2", "2", "60")}))), Money::fromInt(40));
}

TEST_F(OutBillPosSaveDbTest, TillSideRefusesAnUnknownCodeWithTheWholeBill)
{
    const int goods = posCount("SELECT COUNT(*) FROM MMF");
    // Also when the save is called without its checks.
    SaveRequest r = posSaveRequest(
        "102", "V01", {posSaveLine("B2", "M2", "1", "60"), posSaveLine("NEW9", "", "1", "60", {{"Model", "紫"}})});
    r.tillSide = true;
    // Calls Save directly, so the refusal has to come from Save. The good first line does not get
    // stored either: the bill goes in whole or not at all.
    EXPECT_TRUE(OutBillPosData::Save(r).isEmpty());
    EXPECT_EQ(msgs.last(), "第2行货品不存在,不允许保存!");
    EXPECT_FALSE(InDbTrans());
    EXPECT_EQ(posCount("SELECT COUNT(*) FROM MatOut"), 0);
    EXPECT_EQ(posCount("SELECT COUNT(*) FROM MatOutList"), 0);
    EXPECT_EQ(posCount("SELECT COUNT(*) FROM MMF"), goods);
    // The office editor would have made both the goods and this colour from such a line.
    EXPECT_EQ(posCount("SELECT COUNT(*) FROM Model1 WHERE Name = ?", {QStringLiteral("紫")}), 0);
    EXPECT_EQ(gLogin.CurrentLocateId, "101");
}

TEST_F(OutBillPosSaveDbTest, TillSideCostIsTheWarehousesStockCost)
{
    ExecuteSQL("UPDATE Stock SET CostPrice = 25 WHERE MatID = 'M1' AND LocateID = 'S01'");
    gSettings.OptCostType = QStringLiteral("档案成本");
    const Money goodsCost = Money::fromInt(20);
    // The stock row of S01 says 25, and that wins over the goods' own 20 even with the cost type
    // set above.
    EXPECT_EQ(OutBillPosData::StockCostPrice("M1", "S01", goodsCost), Money::fromInt(25));
    // No stock of M1 was stored for 101 here, so the cost passed in comes back.
    EXPECT_EQ(OutBillPosData::StockCostPrice("M1", "101", goodsCost), goodsCost);
    // LineCostPrice does follow the cost type: for the same goods and shop it gives 20, where
    // StockCostPrice gave 25.
    EXPECT_EQ(OutBillPosData::LineCostPrice("M1", "S01", goodsCost), goodsCost);
}
