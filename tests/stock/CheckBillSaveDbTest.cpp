// Saving a stocktaking bill: the checks before the save, the replacing
// transaction, the repeated-goods report and the kept scan, on both engines.
#include "CheckBillFixture.h"

#include "DbSession.h"
#include "UCheckBill.h"

namespace {

// A line as the window holds it: goods code and id, colour, warehouse, book
// and counted first size.
DataRow checkSaveLine(const char* code, const char* matId, const char* model, const char* locate, int book,
                      int counted)
{
    // The whole quantity lies in size 1, so totals and sizes agree. The blank ChkCostTotal makes
    // the save cope with an amount that was not calculated.
    return DataRow{{"Code", code},         {"MatID", matId},       {"Model", QString::fromUtf8(model)},
                   {"LocateID", locate},   {"OldQty", book},       {"OldSize1", book},
                   {"ChkQty", counted},    {"ChkSize1", counted},  {"CostPrice", "7.5"},
                   {"ChkCostTotal", ""},   {"Name", "x"}};
}

// Makes inserts into table fail for rows where the condition on NEW holds.
void checkSaveRefuseInsert(const char* table, const char* when)
{
    const QString t = QString::fromLatin1(table);
    // SQLite lets the trigger carry the condition and raise the error itself; PostgreSQL needs a
    // trigger function.
    if (RequireSession().dialect().type() == DbType::SQLite) {
        // ABORT undoes just the failing statement and leaves the transaction open, so on SQLite
        // the earlier lines go away only if the save rolls back.
        ExecuteSQL(QStringLiteral("CREATE TRIGGER Refuse%1 BEFORE INSERT ON %1 WHEN %2 "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                       .arg(t, QString::fromLatin1(when)));
    } else {
        // RETURN NEW lets the other rows through; a null result from a BEFORE trigger would
        // silently drop them.
        ExecuteSQL(QStringLiteral("CREATE FUNCTION refuse_%1() RETURNS trigger AS $$ BEGIN "
                                  "IF %2 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                       .arg(t.toLower(), QString::fromLatin1(when)));
        ExecuteSQL(QStringLiteral("CREATE TRIGGER Refuse%1 BEFORE INSERT ON %1 FOR EACH ROW "
                                  "EXECUTE FUNCTION refuse_%2()")
                       .arg(t, t.toLower()));
    }
}

} // namespace

class CheckBillSaveDbTest : public CheckBillFixture {
protected:
    // A request with a header but no lines; the test adds those. The state and check type are
    // empty, and the default date lies in another month than that of the fixture's bill, so a
    // header overwritten by mistake shows up in MonthID.
    CheckBillData::SaveRequest request(const QString& number, bool isNew, const QString& fillDate = "2004-08-05")
    {
        CheckBillData::SaveRequest r;
        r.header = DataRow{{"CheckID", number}, {"FillDate", fillDate}, {"State", ""},       {"Des", "月末"},
                           {"TabNM", "李四"},    {"LocateID", "101"},    {"SeriesID", "1"}, {"CheckType", ""}};
        r.isNew = isNew;
        r.caption = QStringLiteral("盘点单");
        r.computerName = QStringLiteral("PC1");
        // Supplies a number for a bill whose CheckID is empty.
        r.drawNumber = [] { return TUCheckBill().NextBillNo(QStringLiteral("101")); };
        return r;
    }
    // Lines in the order of their insertion. The counted quantity stands before the book quantity:
    // "M1/黑/A1/7/10" means 7 counted and 10 on the book. Trimming and Money give the same text on
    // both engines.
    static QStringList storedLines(const QString& checkId)
    {
        QStringList out;
        ReadPrepared(QStringLiteral("SELECT MatID, Model, LocateID, ChkQty, OldQty FROM CheckBillList "
                                    "WHERE CheckID = ? ORDER BY ID"),
                     {checkId}, [&](QSqlQuery& q) {
                         while (q.next())
                             out << QStringLiteral("%1/%2/%3/%4/%5")
                                        .arg(FieldText(q, 0).trimmed(), FieldText(q, 1).trimmed(),
                                             FieldText(q, 2).trimmed(), m(q.value(3)).toPlainString(),
                                             m(q.value(4)).toPlainString());
                     });
        return out;
    }
};

TEST_F(CheckBillSaveDbTest, ChecksBeforeTheSave)
{
    // 10101 is placed beneath 101 by its tree value 101003, and 102 outside it by 103.
    BillLineFixture::Locate(QStringLiteral("10101"), QStringLiteral("101003"), QStringLiteral("三区"));
    BillLineFixture::Locate(QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("南仓"));
    const QList<DataRow> lines{checkSaveLine("A100", "M1", "黑", "101", 1, 1)};

    // Content: lines without a code do not count.
    EXPECT_FALSE(CheckBillData::ValidateCheckBill({DataRow{{"Code", " "}}, DataRow{}}, "101", "101", "盘点单"));
    EXPECT_EQ(msgs.last(), QStringLiteral("盘点单内容为空，不能保存!"));

    // A home warehouse admits itself and what lies beneath it in the tree, not what lies above:
    // 101 admits A1, but A1 does not admit 101. 1019 is refused to 101 although its code begins
    // alike. Home 1 admits both warehouses tried with it.
    const struct {
        const char* home;
        const char* locate;
        bool admitted;
    } homes[] = {{"10101", "102", false}, {"1", "102", true},    {"1", "1019", true},  {"101", "A1", true},
                 {"101", "101", true},    {"101", "1019", false}, {"A1", "101", false}, {"10101", "10101", true}};
    for (const auto& c : homes) {
        // Cleared for each pair, so the count below belongs to one call: a refusal gives exactly
        // one message and an admission none.
        msgs.messages.clear();
        EXPECT_EQ(CheckBillData::ValidateCheckBill(lines, c.locate, c.home, "盘点单"), c.admitted)
            << c.home << " " << c.locate;
        EXPECT_EQ(msgs.count(), c.admitted ? 0 : 1) << c.home << " " << c.locate;
    }
    msgs.messages.clear();
    // The last pair of the loop is admitted and leaves no message, so a refused pair is called
    // again to read the text. It names the home warehouse first, then the one entered.
    CheckBillData::ValidateCheckBill(lines, "102", "10101", "盘点单");
    EXPECT_EQ(msgs.last(), QStringLiteral("你可操作的仓库权限为:10101(三区)\r\r现输入的仓库为:102(南仓)\r\r"
                                          "无此仓库权限,请检查！"));

    // The user's operable warehouses.
    InsertRow(QStringLiteral("LocateSet"), {{"UserID", "007"}, {"Locateid", "101"}});
    // This right is matched exactly: a row for 101 does not extend to A1 beneath it, unlike the
    // home check above. A user without rows may use none.
    EXPECT_TRUE(CheckBillData::UserMayUseLocate("007", "101"));
    EXPECT_FALSE(CheckBillData::UserMayUseLocate("007", "A1"));
    EXPECT_FALSE(CheckBillData::UserMayUseLocate("008", "101"));

    // The month warning counts every stored bill of the month.
    EXPECT_FALSE(CheckBillData::MonthHasBill("200408"));
    // The fill date puts this bill in month 200408, and its empty state does not keep it from
    // counting.
    bill("C9", "", "2004-08-20");
    EXPECT_TRUE(CheckBillData::MonthHasBill("200408"));
    EXPECT_FALSE(CheckBillData::MonthHasBill("200409"));
    EXPECT_EQ(CheckBillData::MonthQuestion(QDate(2004, 8, 5)), QStringLiteral("2004年08月已有盘点单！\r\r确认保存吗?"));
}

TEST_F(CheckBillSaveDbTest, SaveDrawsTheNumberAndReportsRepeatedGoods)
{
    gSettings.OptAllowBillAuto = true;
    CheckBillData::SaveRequest r = request(QString(), true);
    // The second line has no code and is dropped. The third has no warehouse, to show that the
    // header's 101 is filled in.
    r.lines = {checkSaveLine("A100", "M1", "黑", "A1", 10, 7), checkSaveLine("", "", "", "", 0, 0),
               checkSaveLine("B200", "M2", "蓝", "", 0, 3), checkSaveLine("A100", "M1", "白", "A2", 2, 2)};
    // The second scan row has a goods id but no code, so only one row is stored.
    r.scanRows = {DataRow{{"Code", "A100"}, {"MatID", "M1"}, {"Model", "黑"}, {"LocateID", "101"}, {"ChkQty", 2},
                          {"ChkSize1", 2}},
                  DataRow{{"Code", ""}, {"MatID", "M2"}}};
    const QString number = CheckBillData::Save(r);
    ASSERT_FALSE(number.isEmpty());
    // The lines with a code, in order; the line without a warehouse takes the header's.
    EXPECT_EQ(storedLines(number), (QStringList{"M1/黑/A1/7/10", "M2/蓝/101/3/0", "M1/白/A2/2/2"}));
    EXPECT_EQ(SQLFirstValue("SELECT MonthID FROM CheckBill WHERE CheckID = ?", {number}), "200408");
    // The request left the check type empty; the save puts in this default.
    EXPECT_EQ(SQLFirstValue("SELECT CheckType FROM CheckBill WHERE CheckID = ?", {number}), "抽盘");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillListBarcode WHERE CheckID = ? AND ComputerName = 'PC1'", {number}),
              1);
    // Two colours of one goods are one goods repeated; the save goes on.
    ASSERT_EQ(msgs.count(), 1);
    // Repeats are counted by goods, so the black and the white line make one entry with 2. The
    // name is that of the goods record, not the "x" the lines carry.
    EXPECT_EQ(msgs.last(), QStringLiteral("以下1条记录重复:\r编码:\"A100\"    名称:\"皮鞋\"    规格:\"黑\"    重复数:\"2次\""));

    // A re-save replaces the lines and keeps what the header does not hold.
    ExecuteSQL("UPDATE CheckBill SET ConfirmDate = 'x' WHERE CheckID = ?", {number});
    // The request still has the empty number it was made with; the drawn one must be put in for
    // the save to find the stored bill.
    r.header.insert("CheckID", number);
    r.isNew = false;
    r.lines = {checkSaveLine("B200", "M2", "蓝", "", 0, 4)};
    r.scanRows.clear();
    msgs.messages.clear();
    EXPECT_EQ(CheckBillData::Save(r), number);
    EXPECT_EQ(storedLines(number), QStringList{"M2/蓝/101/4/0"});
    // Saving without scan rows also removes those stored by the first save.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillListBarcode WHERE CheckID = ?", {number}), 0);
    EXPECT_EQ(SQLFirstValue("SELECT ConfirmDate FROM CheckBill WHERE CheckID = ?", {number}), "x");
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBill"), 1);
}

TEST_F(CheckBillSaveDbTest, RefusalsLeaveTheStoredBill)
{
    bill("C1");
    billLine("C1", "M1", {1}, {1}, 7.5);
    const QStringList before = storedLines("C1");

    // A typed number that exists.
    CheckBillData::SaveRequest typed = request("C1", true);
    typed.lines = {checkSaveLine("B200", "M2", "蓝", "", 0, 3)};
    // A refusal by a rule returns an empty number and leaves a message, whereas a database error
    // is thrown, as further down.
    EXPECT_TRUE(CheckBillData::Save(typed).isEmpty());
    EXPECT_EQ(msgs.last(), QStringLiteral("单号C1已经存在，请重输！"));
    EXPECT_EQ(storedLines("C1"), before);

    // An insert failing on the third line takes everything back.
    checkSaveRefuseInsert("CheckBillList", "NEW.Model = 'FAIL'");
    // The trigger stays for the rest of the test but stops only lines with this model.
    CheckBillData::SaveRequest failing = request("C1", false);
    // Two good lines come first, so by the time the third fails there are inserted rows to take
    // back as well as the replaced line.
    failing.lines = {checkSaveLine("B200", "M2", "蓝", "", 0, 3), checkSaveLine("B200", "M2", "蓝", "", 0, 4),
                     checkSaveLine("A100", "M1", "FAIL", "", 0, 5)};
    EXPECT_THROW(CheckBillData::Save(failing), SqlError);
    EXPECT_EQ(storedLines("C1"), before);
    // The request is dated August 2004, so 200408 here would mean that the header change had
    // outlived the failed save.
    EXPECT_EQ(SQLFirstValue("SELECT MonthID FROM CheckBill WHERE CheckID = 'C1'"), "202603");

    // Posted by another workstation after this one showed it.
    auto other = TestDb::OpenSecondSession();
    ASSERT_TRUE(other);
    {
        // The other session is in use only inside this block; the save after it runs on the test's
        // own session again.
        DbScope scope(other.get());
        ExecuteSQL("UPDATE CheckBill SET State = ? WHERE CheckID = 'C1'", {CheckBillData::Posted});
    }
    // The header carries an empty state, as if the bill were still open. The refusal therefore has
    // to come from the state stored in the database.
    CheckBillData::SaveRequest late = request("C1", false);
    late.lines = {checkSaveLine("B200", "M2", "蓝", "", 0, 3)};
    EXPECT_TRUE(CheckBillData::Save(late).isEmpty());
    EXPECT_EQ(msgs.last(), QStringLiteral("此盘点单已经入帐!"));
    EXPECT_EQ(storedLines("C1"), before);
    EXPECT_EQ(SQLFirstValue("SELECT State FROM CheckBill WHERE CheckID = 'C1'"), CheckBillData::Posted);

    // Voided meanwhile: refused as void, and it stays void.
    {
        DbScope scope(other.get());
        ExecuteSQL("UPDATE CheckBill SET State = ? WHERE CheckID = 'C1'", {CheckBillData::Void});
    }
    // The same request again: only the stored state has changed, and the message follows it.
    EXPECT_TRUE(CheckBillData::Save(late).isEmpty());
    EXPECT_EQ(msgs.last(), QStringLiteral("此盘点单已经作废!"));
    EXPECT_EQ(storedLines("C1"), before);
    EXPECT_EQ(SQLFirstValue("SELECT State FROM CheckBill WHERE CheckID = 'C1'"), CheckBillData::Void);
}

TEST_F(CheckBillSaveDbTest, KeptScanIsReplacedForThisWorkstationOnly)
{
    // Three rows that differ in workstation or key. Only the first matches both PC1 and the kept
    // scan, so it alone may be replaced.
    scan("PC1", CheckBillData::KeptScan, "M1", 1);
    scan("PC2", CheckBillData::KeptScan, "M1", 5);
    scan("PC1", "C1", "M1", 9);
    CheckBillData::SaveScannedDetail({DataRow{{"Code", "B200"}, {"MatID", "M2"}, {"LocateID", "101"}, {"ChkQty", 3},
                                              {"ChkSize1", 3}},
                                      DataRow{{"Code", ""}, {"MatID", "M1"}}},
                                     "PC1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillListBarcode WHERE ComputerName = 'PC1' AND CheckID = 'NEW'"), 1);
    // A count of 1 would also hold if the old row had stayed; the goods id M2 shows that it was
    // replaced.
    EXPECT_EQ(SQLFirstValue("SELECT MatID FROM CheckBillListBarcode WHERE ComputerName = 'PC1' AND CheckID = 'NEW'")
                  ,
              "M2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillListBarcode WHERE ComputerName = 'PC2'"), 1);
    // PC1's own scan stored under a bill number is left alone, since the key differs.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillListBarcode WHERE CheckID = 'C1'"), 1);
}
