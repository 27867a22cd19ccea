// The audits of a supply bill and the import of replenishment requests, as
// the window calls them.

#include "SupplyBillFixture.h"

#include "DbSession.h"
#include "SelectDataText.h"
#include "SupplyStates.h"

#include <QSqlQuery>
#include <QSqlRecord>

using StockBook::m;

// Puts bills in as bare header rows without going through Save, so that a test can start from
// whichever state it needs.
class SupplyBillDataWorkflowDbTest : public SupplyBillFixture {
protected:
    static void bill(const char* poid, const QString& state)
    {
        InsertRow(QStringLiteral("Supply"), {{"POID", QString::fromLatin1(poid)},
                                             {"State", state},
                                             {"LocateIDOut", "101"},
                                             {"LocateIDIN", "102"}});
    }
    static QString state(const char* poid) { return value("SELECT State FROM Supply WHERE POID = ?", {poid}); }
    // Counts over the whole log and not for one bill, so callers have to keep a running total.
    static int logRows(const char* event)
    {
        return count("SELECT COUNT(*) FROM sysEventslog WHERE EventName = ?", {QString::fromUtf8(event)});
    }
    // The open requests as the dialog lists them, every row ticked.
    static QList<QVariantMap> listed(const QString& inLocate, const QString& filter = QString())
    {
        // Takes the way of the selection dialog: the text is parsed, then the filter and the in
        // warehouse are bound to the parsed statement.
        const SelectDataText::Parsed p = SelectDataText::ParseSqlText(SupplyBillData::RequestSelectText());
        const SqlCondition s =
            SelectDataText::ListStatement(p, filter, SupplyBillData::RequestSelectParams(inLocate));
        QList<QVariantMap> rows;
        QSqlQuery q = OpenPassedOn(s.sql, s.params);
        while (q.next()) {
            QVariantMap row;
            // Columns go in under the names the query gives them, since ImportRequests looks its
            // values up by name.
            for (int i = 0; i < q.record().count(); ++i)
                row.insert(q.record().fieldName(i), q.value(i));
            rows << row;
        }
        return rows;
    }
};

// Audited and packed are the two states this step starts from. A bill that is already past it is
// refused with the same message as one not yet audited.
TEST_F(SupplyBillDataWorkflowDbTest, FinanceAuditTakesOnlyAnAuditedOrPackedBill)
{
    struct Case {
        const char* poid;
        QString state;
        bool allowed;
    };
    const Case cases[] = {{"S1", SupplyState::Audited, true},        {"S2", SupplyState::Boxed, true},
                          {"S3", SupplyState::Unaudited, false},     {"S4", SupplyState::FinanceAudited, false},
                          {"S5", SupplyState::Issued, false},        {"S6", SupplyState::Signed, false}};
    // Grows with the allowed cases, so a log row written by a refused audit would show at once as
    // one too many.
    int logged = 0;
    for (const Case& c : cases) {
        bill(c.poid, c.state);
        msgs.clear();
        // The check must leave the bill as it is, because the audit right after it has to find the
        // same state.
        EXPECT_EQ(SupplyBillData::CheckFinanceAuditable(c.poid), c.allowed) << c.poid;
        EXPECT_EQ(SupplyBillData::FinanceAudit(c.poid, QStringLiteral("配货单")), c.allowed) << c.poid;
        if (c.allowed) {
            ++logged;
            EXPECT_EQ(state(c.poid), SupplyState::FinanceAudited);
            EXPECT_EQ(value("SELECT ConfirmNM FROM Supply WHERE POID = ?", {c.poid}), "李四");
            EXPECT_TRUE(msgs.messages.isEmpty());
        } else {
            // A refusal keeps the former state and gives its reason as a message.
            EXPECT_EQ(state(c.poid), c.state) << c.poid;
            EXPECT_EQ(msgs.last(), "配货单尚未审核,不能进行财务审核!");
        }
        EXPECT_EQ(logRows("财务审核"), logged) << c.poid;
    }
    // The log row names the window and the bill.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sysEventslog WHERE EventName = ? AND MatIOID = ? AND Database = 'S1'",
                    {"财务审核", "配货单"}),
              1);
}

TEST_F(SupplyBillDataWorkflowDbTest, AuditTakesOnlyAnUnauditedBillAndWritesNoLogRow)
{
    bill("S1", SupplyState::Unaudited);
    EXPECT_TRUE(SupplyBillData::CheckAuditable("S1"));
    EXPECT_TRUE(SupplyBillData::AuditBill("S1"));
    EXPECT_EQ(state("S1"), SupplyState::Audited);
    EXPECT_EQ(value("SELECT Manager FROM Supply WHERE POID = 'S1'"), "李四");
    // Unlike the finance audit above, this one leaves the log empty.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sysEventslog"), 0);

    // Audited, packed, issued or signed meanwhile: refused, the state stays.
    for (const QString& later : {SupplyState::Audited, SupplyState::Boxed, SupplyState::Issued, SupplyState::Signed}) {
        // Changes the state behind the function's back, as another user would. AuditBill has to go
        // by what is stored at that moment, not by the earlier check.
        ExecuteSQL("UPDATE Supply SET State = ? WHERE POID = 'S1'", {later});
        msgs.clear();
        EXPECT_FALSE(SupplyBillData::AuditBill("S1"));
        EXPECT_EQ(msgs.last(), "此配货单已经审核,不能重复审核!");
        EXPECT_EQ(state("S1"), later);
    }
    msgs.clear();
    // A bill that does not exist gets another message than one that is already audited, so the two
    // failures can be told apart.
    EXPECT_FALSE(SupplyBillData::AuditBill("NONE"));
    EXPECT_EQ(msgs.last(), "审核失败,请稍后重试!");
}

TEST_F(SupplyBillDataWorkflowDbTest, ManagerAuditNamesTheOperatorWhateverTheState)
{
    // A signed bill is past the states the other audits accept. Here the operator's name goes into
    // GMCheck and the state stays as it is.
    bill("S1", SupplyState::Signed);
    EXPECT_TRUE(SupplyBillData::ManagerAudit("S1"));
    EXPECT_EQ(value("SELECT GMCheck FROM Supply WHERE POID = 'S1'"), "李四");
    EXPECT_EQ(state("S1"), SupplyState::Signed);
    // With no bill to write to, the call reports failure.
    EXPECT_FALSE(SupplyBillData::ManagerAudit("NONE"));
}

TEST_F(SupplyBillDataWorkflowDbTest, ImportTakesTheTickedRequestLinesAndTheSaveMarksEveryRequest)
{
    BillLineFixture::Locate(QStringLiteral("2001"), QStringLiteral("2001"), QStringLiteral("一店"));
    BillLineFixture::Locate(QStringLiteral("2002"), QStringLiteral("2002"), QStringLiteral("二店"));
    ExecuteSQL("INSERT INTO MMFColor (MatID, ColorID, ColorNM) VALUES ('M1', 'C7', '红')");
    // A request line gives goods, colour, quantity and price, and may add a pack quantity. This
    // one leaves it out and comes back with 1, while the first line of R2 keeps its 3.
    request("R1", "2001", {{"M1", "红", "2.5", "10"}});
    request("R2", "2002", {{"M1", "红", "1", "10", "3"}, {"M2", "蓝", "4", "6"}});
    request("Q9", "102", {{"M2", "蓝", "1", "6"}});

    // The in warehouse picks the shops by prefix; the filter the request numbers.
    EXPECT_EQ(listed("").size(), 4);
    // 200 is the beginning of both shop codes, which gives one line from 2001 and two from 2002.
    // The line of Q9 belongs to 102 and drops out.
    EXPECT_EQ(listed("200").size(), 3);
    EXPECT_EQ(listed("2002").size(), 2);
    EXPECT_EQ(listed("", "R").size(), 3);
    EXPECT_EQ(listed("", "R1").size(), 1);
    EXPECT_TRUE(listed("", "x' OR '1'='1").isEmpty());
    // If the underscore worked as a wildcard, R1 would be found here.
    EXPECT_TRUE(listed("", "_1").isEmpty());

    const QList<QVariantMap> rows = listed("200");
    const SupplyBillData::RequestImport taken = SupplyBillData::ImportRequests(rows, "101");
    // R2 has two lines but is named once, so the save marks it once.
    EXPECT_EQ(taken.requestNos, QStringList({"R1", "R2"}));
    // The rows come from two shops and a bill has one receiver; the shop of the last rows is the
    // one reported.
    EXPECT_EQ(taken.shop, "2002");
    EXPECT_EQ(taken.shopName, "二店");
    ASSERT_EQ(taken.lines.size(), 3);
    const QVariantMap& first = taken.lines[0];
    EXPECT_EQ(first.value("Code").toString(), "A01");
    // The request holds just the colour name; its ID comes from the colour row entered above.
    EXPECT_EQ(first.value("ColorID").toString(), "C7");
    // The line stands in the warehouse the goods leave from, which is the second argument of the
    // import, not in the shop that asked for them.
    EXPECT_EQ(first.value("LocateID").toString(), "101");
    // Before the save a line carries the number of its request in POID. Save stores the lines
    // under the bill's own number, as the count of 3 below shows.
    EXPECT_EQ(first.value("POID").toString(), "R1");
    // Fractional quantities keep their amounts: 8 x 2.5 and 18 x 2.5.
    EXPECT_EQ(m(first.value("CostTotal").toString().toLatin1()), m("20"));
    EXPECT_EQ(m(first.value("RetailTotal").toString().toLatin1()), m("45"));
    EXPECT_EQ(m(first.value("Total").toString().toLatin1()), m("25"));
    EXPECT_EQ(m(first.value("Size1").toString().toLatin1()), m("2.5"));
    EXPECT_EQ(m(first.value("PackQty").toString().toLatin1()), m("1"));
    EXPECT_EQ(m(taken.lines[1].value("PackQty").toString().toLatin1()), m("3"));

    // The imported lines go through the same kind of model as lines typed by hand, so Save needs
    // no second path for them.
    auto lines = std::make_unique<CachedTableModel>(QString(), QString(), QStringList{});
    ASSERT_TRUE(lines->openStatement(SupplyBillData::LineStatement(EmptyBillKey)));
    lines->appendRows(RowTable::fromMaps(taken.lines));
    SupplyBillData::SaveRequest r;
    r.header = DataRow{{"POID", SupplyState::NewBillPlaceholder}, {"FillDate", QDate(2026, 12, 14)}, {"TabNM", "李四"},
                       {"State", "未审核"}, {"LocateIDOut", "101"}, {"LocateIDIN", taken.shop}};
    r.caption = QStringLiteral("配货单");
    r.requestNos = taken.requestNos;
    const QString no = SupplyBillData::Save(r, *lines);
    ASSERT_FALSE(no.isEmpty());
    // Both requests now carry the bill's number, which takes them off the list of open ones.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BH WHERE SupplyID = ?", {no}), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SupplyList WHERE POID = ?", {no}), 3);
    EXPECT_EQ(m(value("SELECT CostTotal FROM SupplyList WHERE POID = ? AND Qty > 2", {no}).toLatin1()), m("20"));
    // Taken over: only the other shop's request is still open.
    const QList<QVariantMap> open = listed("");
    ASSERT_EQ(open.size(), 1);
}

// A request line's quantity as each engine's NUMERIC column hands it over: a
// quantity kept below the fourth decimal reads as 0 and is refused by its
// row, as is (where the engine keeps it at all) one past every amount.
TEST_F(SupplyBillDataWorkflowDbTest, RequestQuantitiesAsTheColumnHandsThemOverAreReadOrRefusedByRow)
{
    // The two engines keep out-of-range values differently, so the setup and the expected refusals
    // both depend on this.
    const bool postgres = RequireSession().isPostgres();
    // Three equal lines to start with: the first stays good, the second becomes too small and the
    // third too large.
    request("R1", "2001", {{"M1", "红", "2", "10"}, {"M1", "红", "1", "10"}, {"M1", "红", "1", "10"}});
    QStringList ids;
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT ID FROM bhlist WHERE POID = 'R1' ORDER BY ID"));
    while (q.next())
        ids << FieldText(q, 0);
    // The statements below pick lines by position in this list, so it has to be complete first.
    ASSERT_EQ(ids.size(), 3);
    // PostgreSQL rounds this to 0.0000 when storing it, while SQLite keeps it and leaves the
    // rounding to the import. Both must end in the same refusal.
    ExecuteSQL(QStringLiteral("UPDATE bhlist SET Qty = ? WHERE ID = ?"), {QStringLiteral("0.00001"), ids[1]});
    // SQLite keeps what no NUMERIC(19,4) holds (this one as its text); the
    // server refuses to store it.
    if (!postgres)
        ExecuteSQL(QStringLiteral("UPDATE bhlist SET Qty = ? WHERE ID = ?"), {QStringLiteral("1000000000000000.5"), ids[2]});
    else
        ExecuteSQL(QStringLiteral("DELETE FROM bhlist WHERE ID = ?"), {ids[2]});

    SupplyBillData::RequestImport taken;
    ASSERT_NO_THROW(taken = SupplyBillData::ImportRequests(listed(""), "101"));
    ASSERT_EQ(taken.lines.size(), 1);
    EXPECT_EQ(m(taken.lines[0].value("Qty").toString().toLatin1()), m("2"));
    QStringList refused{QStringLiteral("第2行(补货单R1 A01): 数量为0")};
    // The row past the range exists on SQLite alone, since the other branch deleted it.
    if (!postgres)
        refused << QStringLiteral("第3行(补货单R1 A01): \"1000000000000000.5\"超出数值范围");
    EXPECT_EQ(taken.refused, refused);
}
