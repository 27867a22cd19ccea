/*
 * Runs the data side of the supply bill against a real database: numbering, the checks before a
 * save, the save with its transaction, prices, layout rows and the reading of replenishment
 * requests. setLines fills a cached line model, and save hands it with a header to
 * SupplyBillData::Save, which returns the bill number, or an empty text when it refuses. The
 * reason for a refusal is read from the recorded messages, the stored outcome by SQL. A bill has
 * to be saved as new before a test can resave it. Some tests also change gSettings or gLogin,
 * which the called functions read.
 */
#include "SupplyBillFixture.h"

#include "DbSession.h"
#include "DbTrans.h"
#include "FormStyle.h"
#include "SupplyStates.h"

#include <QSqlQuery>

#include <cmath>

using StockBook::m;

namespace {

// Quantities are kept as text so that they reach the decimal type as written, without passing
// through a double.
struct SupplyLine {
    const char* code;
    const char* matId;
    const char* model;
    const char* qty;
};

} // namespace

class SupplyBillDataDbTest : public SupplyBillFixture {
protected:
    // The base class prepares the database, so it has to run before a statement can be opened.
    void SetUp() override
    {
        SupplyBillFixture::SetUp();
        // A skip inside the base SetUp returns from that function alone; without this check the
        // code below would go on without a usable session.
        if (IsSkipped())
            return;
        lines = std::make_unique<CachedTableModel>(QString(), QString(), QStringList{});
        // Opening the statement for EmptyBillKey gives the model the columns of a bill line; the
        // rows come from setLines.
        ASSERT_TRUE(lines->openStatement(SupplyBillData::LineStatement(EmptyBillKey)));
    }
    // Replaces the rows of the model. Each line has a price of 10, a cost of 4 and its whole
    // quantity in Size1, so a quantity of 2 gives a Total of 20.
    void setLines(const QList<SupplyLine>& rows)
    {
        lines->removeAllRows();
        for (const SupplyLine& l : rows)
            lines->appendRow({{"Code", QString::fromLatin1(l.code)},
                              {"MatID", QString::fromLatin1(l.matId)},
                              {"Model", QString::fromUtf8(l.model)},
                              {"LocateID", "101"},
                              {"Qty", QString::fromLatin1(l.qty)},
                              {"Size1", QString::fromLatin1(l.qty)},
                              {"Price", "10"},
                              {"CostPrice", "4"},
                              {"DisCount", "100"},
                              {"Total", (m(l.qty) * m("10")).toPlainString()}});
    }
    // The goods leave from 101 in each header and the state is that of a bill not yet audited; the
    // number and the receiving warehouse can vary.
    static DataRow header(const QString& number, const char* in = "102")
    {
        return DataRow{{"POID", number},        {"FillDate", QDate(2026, 12, 14)}, {"TabNM", "李四"},
                       {"State", "未审核"},     {"Des", "补货"},                     {"LocateIDOut", "101"},
                       {"LocateIDIN", QString::fromLatin1(in)}};
    }
    // Returns what Save returns, so a refused bill shows as an empty text. A request number is
    // passed on when one is given, so that no blank one is put up for marking.
    QString save(const QString& number, bool isNew = true, const QString& requestNo = QString())
    {
        SupplyBillData::SaveRequest r;
        r.header = header(number);
        r.isNew = isNew;
        r.caption = QStringLiteral("配货单");
        if (!requestNo.isEmpty())
            r.requestNos << requestNo;
        return SupplyBillData::Save(r, *lines);
    }
    // The defaults describe a bill that the checks accept as long as its lines do. A case
    // therefore changes the one value it is about.
    SupplyBillData::CheckField validate(const char* number = "<新配货单>", const char* in = "102", const char* out = "101",
                                        bool barcode = false)
    {
        SupplyBillData::BillCheck c;
        c.number = QString::fromUtf8(number);
        c.inLocate = QString::fromLatin1(in);
        c.outLocate = QString::fromLatin1(out);
        c.caption = QStringLiteral("配货单");
        c.barcodeMode = barcode;
        return SupplyBillData::ValidateBill(c, *lines);
    }
    // Created in SetUp once the database is there, and still null in a test that was skipped.
    std::unique_ptr<CachedTableModel> lines;
};

TEST_F(SupplyBillDataDbTest, NumbersANewBillForItsOutWarehouseAndKeepsATypedFreeNumber)
{
    setLines({{"A01", "M1", "红", "2"}});
    setOption("CodeRule", "年月");
    setOption("Model3Name", "Sup");
    setOption("ISUsedBarCode", 1);
    ExecuteSQL("UPDATE Locate SET CodePre = '' WHERE LocateID = '101'");
    // The operator works in 102 while the bill leaves from 101. The number must follow the bill's
    // warehouse, and the login's own warehouse must be back in place after the save.
    gLogin.CurrentLocateId = "102";
    const QString drawn = save(SupplyState::NewBillPlaceholder);
    // 101 is the out warehouse of the bill, Sup the Model3Name option set above.
    EXPECT_TRUE(drawn.startsWith("101Sup")) << drawn.toStdString();
    EXPECT_EQ(gLogin.CurrentLocateId, "102");
    EXPECT_EQ(value("SELECT LocateIDOut FROM Supply WHERE POID = ?", {drawn}), "101");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sysEventslog WHERE MatIOID = '配货单' AND EventName = '保存'"), 1);

    // The two cases depend on their order: the first takes the number S-01, the second meets it as
    // already used.
    struct Case {
        const char* typed;
        QString result, message;
    } const cases[] = {
        {"S-01", "S-01", ""},
        {"S-01", "", "单号S-01已经存在，请重输！"},
    };
    for (const Case& c : cases) {
        msgs.clear();
        EXPECT_EQ(save(QString::fromLatin1(c.typed)), c.result) << c.typed;
        EXPECT_EQ(msgs.last(), c.message) << c.typed;
    }
    // The refused second save must not have added its line to the bill that holds the number.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SupplyList WHERE POID = 'S-01'"), 1);

    // Without automatic numbering the placeholder passes the checks and the numbering refuses it.
    gSettings.OptAllowBillAuto = false;
    // The checks let the placeholder through even now, so the refusal has to come from the save
    // itself, when it asks for a number.
    EXPECT_EQ(validate(), SupplyBillData::CheckField::None);
    msgs.clear();
    EXPECT_EQ(save(SupplyState::NewBillPlaceholder), "");
    EXPECT_EQ(msgs.last(), "单据编号为空");
    // The drawn bill and S-01; the refused one left no header behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Supply"), 2);
    // The refusal must not leave a transaction open, or the statements that follow would run
    // inside it.
    EXPECT_FALSE(InDbTrans());
}

TEST_F(SupplyBillDataDbTest, ChecksBeforeASaveInTheirOrder)
{
    // Two batches of 3 make 6 in total, yet neither covers a line of 5 by itself. The check wants
    // one stock row that is large enough, so 5 is refused and 3 passes.
    stock("M1", "101", "3");
    stock("M1", "101", "3");
    using F = SupplyBillData::CheckField;
    // noSave is written to the option that forbids saving without stock; true counts in either
    // letter case. With two short lines the message names the first. A freight line and a bill in
    // barcode mode pass without stock.
    struct Case {
        const char* name;
        QList<SupplyLine> rows;
        const char *number, *in, *out, *noSave;
        bool barcode;
        F field;
        QString message;
    } const cases[] = {
        {"empty in", {{"A01", "M1", "红", "5"}}, "X", "", "101", "", false, F::InLocate, "调入仓库不能为空！"},
        {"out all", {{"A01", "M1", "红", "5"}}, "X", "102", "1", "", false, F::OutLocate, "调出仓库不能为空或为1！"},
        {"out empty", {{"A01", "M1", "红", "5"}}, "X", "102", " ", "", false, F::OutLocate, "调出仓库不能为空或为1！"},
        {"unknown in", {{"A01", "M1", "红", "5"}}, "X", "999", "101", "", false, F::InLocate, "目标仓库编号不存在,请重输！"},
        {"unknown out", {{"A01", "M1", "红", "5"}}, "X", "102", "998", "", false, F::OutLocate, "源仓库编号不存在,请重输！"},
        {"no code", {{"", "", "", "1"}}, "X", "102", "101", "", false, F::Lines, "配货单内容为空，不能保存!"},
        {"short stock", {{"B02", "M2", "蓝", "1"}, {"A01", "M1", "红", "5"}}, "X", "102", "101", "true", false, F::Lines,
         "第1行货号：B02、颜色：蓝货品库存不足,不允许保存!"},
        {"rows together do not cover", {{"A01", "M1", "红", "5"}}, "X", "102", "101", "TRUE", false, F::Lines,
         "第1行货号：A01、颜色：红货品库存不足,不允许保存!"},
        {"one row covers", {{"A01", "M1", "红", "3"}}, "X", "102", "101", "TRUE", false, F::None, ""},
        {"freight", {{"yf", "MYF", "", "5"}}, "X", "102", "101", "TRUE", false, F::None, ""},
        {"scanned", {{"A01", "M1", "红", "5"}}, "X", "102", "101", "TRUE", true, F::None, ""},
        {"option off", {{"A01", "M1", "红", "5"}}, "X", "102", "101", "FALSE", false, F::None, ""},
    };
    for (const Case& c : cases) {
        // The check takes the option from the database, so it is stored anew before each case.
        ExecuteSQL("UPDATE SoftUserMsg SET IsSupplyNoSave = ? WHERE SoftUserID = '000'", {QString::fromLatin1(c.noSave)});
        setLines(c.rows);
        msgs.clear();
        EXPECT_EQ(validate(c.number, c.in, c.out, c.barcode), c.field) << c.name;
        EXPECT_EQ(msgs.last(), c.message) << c.name;
    }
    gSettings.OptAllowBillAuto = false;
    msgs.clear();
    // The lines and the option of the last case, which passed, are still in place, so the empty
    // number alone decides here.
    EXPECT_EQ(validate(""), F::Number);
    EXPECT_EQ(msgs.last(), "单据编号为空");
}

TEST_F(SupplyBillDataDbTest, AResaveUpdatesTheHeaderInPlaceAndReplacesTheLines)
{
    ExecuteSQL("INSERT INTO BH (POID, LocateID) VALUES ('BH1', '102')");
    // The middle row has no goods and must be left out of the save, which is why two stored lines
    // are expected from three rows.
    setLines({{"A01", "M1", "红", "2"}, {"", "", "", ""}, {"B02", "M2", "蓝", "3"}});
    const QString no = save("S-02", true, "BH1");
    ASSERT_EQ(no, "S-02");
    EXPECT_EQ(count("SELECT COUNT(*) FROM SupplyList WHERE POID = ?", {no}), 2);
    // Saving a bill made from a request writes the bill's number into that request.
    EXPECT_EQ(value("SELECT SupplyID FROM BH WHERE POID = 'BH1'"), "S-02");
    QStringList line(6);
    SQLFirstValues("SELECT LocateID, LocateIDOut, LocateIDIn, CostTotal, Qty, Size1 FROM SupplyList WHERE POID = ? "
                   "AND MatID = 'M2'",
                   {no}, line);
    // The engines may write the same decimal with or without trailing zeros. Going through Money
    // gives one spelling; a text that reads as zero is left as it came.
    for (QString& v : line)
        v = Money::fromString(v).isZero() ? v : Money::fromString(v).toPlainString();
    // The cost total is 3 x 4 = 12, and both warehouses of the header are repeated on the line.
    EXPECT_EQ(line, (QStringList{"101", "101", "102", "12", "3", "3"}));

    // Marks of the later steps stay through a resave.
    ExecuteSQL("UPDATE Supply SET TranSportTag = '√', CheckNM = '王五', ConfirmNM = '赵六' WHERE POID = ?", {no});
    setLines({{"B02", "M2", "蓝", "4"}});
    msgs.clear();
    // The marks just set are not part of the header that is passed in. They survive because the
    // row is updated; deleting and inserting it again would lose them.
    EXPECT_EQ(save(no, false), no);
    EXPECT_EQ(msgs.count(), 0);
    QStringList marks(4);
    SQLFirstValues("SELECT TranSportTag, CheckNM, ConfirmNM, Des FROM Supply WHERE POID = ?", {no}, marks);
    EXPECT_EQ(marks, (QStringList{"√", "王五", "赵六", "补货"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM SupplyList WHERE POID = ?", {no}), 1);

    // Audited over another connection after it was shown: nothing is written.
    {
        auto other = TestDb::OpenSecondSession();
        ASSERT_TRUE(other);
        // Sends the statement below over the second connection. The scope ends with the block, so
        // the save after it runs on the first connection again.
        DbScope scope(other.get());
        ExecuteSQL("UPDATE Supply SET State = '已审核' WHERE POID = ?", {no});
    }
    setLines({{"A01", "M1", "红", "9"}});
    msgs.clear();
    // The header handed over still says that the bill is not audited, so the refusal can only come
    // from the state now stored in the database.
    EXPECT_EQ(save(no, false), "");
    EXPECT_EQ(msgs.last(), "此配货单已经审核,不能保存!");
    // The old line is still there, which shows that the refusal came before the lines were
    // replaced.
    EXPECT_EQ(value("SELECT MatID FROM SupplyList WHERE POID = ?", {no}), "M2");
    EXPECT_FALSE(InDbTrans());
}

TEST_F(SupplyBillDataDbTest, AFailingLineInsertLeavesEveryTableAsItWas)
{
    ExecuteSQL("INSERT INTO BH (POID, LocateID) VALUES ('BH1', '102')");
    setLines({{"A01", "M1", "红", "2"}, {"B02", "M2", "蓝", "3"}});
    // The bill to be preserved has two lines with 2 + 3 = 5 pieces.
    ASSERT_EQ(save("S-03"), "S-03");
    // The third line of a save is refused.
    if (RequireSession().dialect().type() == DbType::SQLite) {
        // The trigger counts the lines the bill already has and lets it hold two. A resave with
        // three lines thus breaks off partway, which is the moment the rollback has to cover.
        ExecuteSQL("CREATE TRIGGER RefuseThird BEFORE INSERT ON SupplyList WHEN (SELECT COUNT(*) FROM SupplyList "
                   "WHERE POID = NEW.POID) >= 2 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    } else {
        // PostgreSQL keeps the body of a trigger in a function, and that function must exist
        // before the trigger can name it.
        ExecuteSQL("CREATE FUNCTION refuse_third() RETURNS trigger AS $$ BEGIN IF (SELECT COUNT(*) FROM SupplyList "
                   "WHERE POID = NEW.POID) >= 2 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ "
                   "LANGUAGE plpgsql");
        ExecuteSQL("CREATE TRIGGER RefuseThird BEFORE INSERT ON SupplyList FOR EACH ROW EXECUTE FUNCTION refuse_third()");
    }
    // Kept for comparison, because a header update that was not rolled back could show in this
    // field.
    const QString before = value("SELECT EditDate FROM Supply WHERE POID = 'S-03'");
    setLines({{"B02", "M2", "蓝", "1"}, {"A01", "M1", "红", "1"}, {"A01", "M1", "红", "7"}});
    // A database error leaves Save as an exception, unlike a refusal, which gives an empty number
    // and a message.
    EXPECT_THROW(save("S-03", false, "BH1"), SqlError);
    EXPECT_FALSE(InDbTrans());
    // The request must not be marked as taken over by a save that failed.
    EXPECT_EQ(value("SELECT SupplyID FROM BH WHERE POID = 'BH1'"), "");
    EXPECT_EQ(value("SELECT EditDate FROM Supply WHERE POID = 'S-03'"), before);
    EXPECT_EQ(value("SELECT Des FROM Supply WHERE POID = 'S-03'"), "补货");
    QStringList qty(2);
    // The failed save would have brought 1 + 1 + 7 = 9 pieces; 5 in two lines means the old ones
    // are back.
    SQLFirstValues("SELECT SUM(Qty), COUNT(*) FROM SupplyList WHERE POID = 'S-03'", {}, qty);
    EXPECT_EQ(Money::fromString(qty[0]).toPlainString(), "5");
    EXPECT_EQ(qty[1], "2");
}

TEST_F(SupplyBillDataDbTest, PricesRoundHalfToEvenAndDiscountsFollowTheMode)
{
    // The ties go to the even neighbour, so 12.5 falls to 12 while 13.5 rises to 14, and likewise
    // below zero. 12.4999 and 12.5001 are no ties and go to the nearer number.
    struct Round {
        const char *in, *out;
    } const rounds[] = {{"12.5", "12"}, {"13.5", "14"}, {"12.4999", "12"}, {"12.5001", "13"}, {"-2.5", "-2"},
                        {"-3.5", "-4"}, {"0", "0"}};
    for (const Round& r : rounds)
        EXPECT_EQ(SupplyBillData::RoundHalfEven(m(r.in)).toPlainString(), QString::fromLatin1(r.out)) << r.in;

    // The oldest batch's cost, whole with the option; the goods' cost without stock.
    stock("M1", "101", "1", {{"CostPrice", StockBook::mv("12.5")}, {"InDate", QDate(2026, 1, 1)}});
    // A later and dearer batch of the same goods; the price must come from the January batch at
    // 12.5 and not from this one.
    stock("M1", "101", "1", {{"CostPrice", StockBook::mv("30")}, {"InDate", QDate(2026, 6, 1)}});
    stock("M2", "101", "1", {{"CostPrice", StockBook::mv("13.5")}});
    // M1 has no stock in 102, so its price there falls back to the cost of 8 kept with the goods.
    // With rounding on, 12.5 becomes 12 and 13.5 becomes 14.
    struct Price {
        const char *matId, *locate;
        bool round;
        const char* price;
    } const prices[] = {{"M1", "101", false, "12.5"}, {"M1", "101", true, "12"}, {"M2", "101", true, "14"},
                        {"M1", "102", false, "8"}};
    for (const Price& p : prices) {
        gSettings.OptOutPriceRond = p.round;
        EXPECT_EQ(SupplyBillData::OutPrice(p.matId, p.locate).toPlainString(), QString::fromLatin1(p.price))
            << p.matId << p.round;
    }
    // A price of 15 against 20 is a discount of 75 percent. A base price of 0 gives 0 instead of a
    // division error.
    EXPECT_EQ(SupplyBillData::DiscountOf(m("15"), m("20")).toPlainString(), "75");
    EXPECT_EQ(SupplyBillData::DiscountOf(m("10"), m("3")).toString(4), "333.3333");
    EXPECT_TRUE(SupplyBillData::DiscountOf(m("10"), m("0")).isZero());
    // The same rate worked out from a line total: 27 against 3 x 10 = 30 is 90 percent.
    EXPECT_EQ(SupplyBillData::DiscountOfTotal(m("27"), m("3"), m("10")).toPlainString(), "90");
    EXPECT_TRUE(SupplyBillData::DiscountOfTotal(m("27"), m("3"), m("0")).isZero());
}

TEST_F(SupplyBillDataDbTest, TheLayoutIsDeliveredAndTheFormatRowsAddedOnce)
{
    EXPECT_TRUE(FormStyle::Exists(SupplyBillData::LineLayout));
    for (const char* f : {"Code", "Name", "Model", "Size1", "Qty", "Price", "Total"})
        EXPECT_TRUE(FormStyle::GetVisibleFieldNames(SupplyBillData::LineLayout).contains(QString::fromLatin1(f))) << f;
    // Takes away three of the delivered rows so that the calls below have something to add.
    ExecuteSQL("DELETE FROM FormStyle WHERE FrmID = 'SupplyList' AND FieldNM IN ('RetailPrice', 'RetailTotal', 'ColorID')");
    // The second round finds the rows in place and must add none; otherwise the query below would
    // list them twice.
    for (int round = 0; round < 2; ++round)
        SupplyBillData::AddMissingLayoutRows();
    QStringList rows;
    ReadPrepared("SELECT FieldNM, FieldDes, Visible, ShowOrder FROM FormStyle WHERE FrmID = 'SupplyList' AND FieldNM IN "
                 "('RetailPrice', 'RetailTotal', 'ColorID') ORDER BY ShowOrder",
                 {}, [&](QSqlQuery& q) {
                     // Each row is folded into one text of field, caption, visibility and order,
                     // so a single comparison covers the four values. The added rows come in
                     // hidden.
                     while (q.next())
                         rows << QStringList{FieldText(q, 0), FieldText(q, 1), FieldText(q, 2), FieldText(q, 3)}.join(':');
                 });
    EXPECT_EQ(rows, (QStringList{"RetailPrice:现价:0:12", "RetailTotal:现价金额:0:13", "ColorID:颜色编号:0:15"}));
}

// The replenishment import takes only rows it can read: a row without goods or
// quantity, or with a number that is none, is named by its row and left out.
TEST_F(SupplyBillDataDbTest, RequestRowsThatAreNoNumbersAreLeftOutByRow)
{
    // The goods code is the same in each row, so a refusal can name A01 even where the MatID is
    // missing.
    auto row = [](const char* poid, const char* matId, const char* qty, const char* price) {
        return QVariantMap{{"poid", poid},  {"locateid", "2001"}, {"matid", matId}, {"Code", "A01"},
                           {"model", "红"}, {"qty", qty},         {"price", price}, {"total", ""}};
    };
    // The second quantity is text with an exponent, which is not accepted as a number. The last
    // row has an empty price and is still taken, unlike a row with an empty quantity.
    const QList<QVariantMap> rows{row("R1", "M1", "2", "10"),   row("R1", "M1", "1e15", "10"),
                                  row("R1", "M1", "3", "abc"),  row("R2", "", "", ""),
                                  row("R2", "M1", "", "10"),    row("R2", "M1", "1.5", "")};
    const SupplyBillData::RequestImport taken = SupplyBillData::ImportRequests(rows, "101");
    ASSERT_EQ(taken.lines.size(), 2);
    EXPECT_EQ(m(taken.lines[0].value("Qty").toString().toLatin1()), m("2"));
    EXPECT_EQ(m(taken.lines[1].value("Qty").toString().toLatin1()), m("1.5"));
    // A request counts as taken as soon as one of its lines is: R2 is listed for its last row,
    // although two others were refused.
    EXPECT_EQ(taken.requestNos, (QStringList{"R1", "R2"}));
    // The numbers count the rows handed in, starting at 1, with the refused ones included.
    EXPECT_EQ(taken.refused, (QStringList{QStringLiteral("第2行(补货单R1 A01): \"1e15\"不是数字"),
                                          QStringLiteral("第3行(补货单R1 A01): \"abc\"不是数字"),
                                          QStringLiteral("第4行(补货单R2 A01): 没有货品"),
                                          QStringLiteral("第5行(补货单R2 A01): 没有数量")}));
}

// Whatever type a value comes in (text from a sheet, an integer, or the double
// SQLite hands over for a NUMERIC column), the import reads it once: text as
// written, a value out of range or rounding to a quantity of 0 is a refusal
// by row, never an exception and never a line.
TEST_F(SupplyBillDataDbTest, RequestValuesOfEveryTypeAreReadOrRefusedByRow)
{
    const QString huge = QStringLiteral("1000000"); // priced so that 1000000 x 1e9 is past every amount
    struct Case {
        const char* what;
        QVariant qty;
        QVariant costPrice;
        const char* line;    // the line's quantity, or empty when refused
        const char* refusal; // after "第1行(补货单R1 A01): "
    };
    // Values are rounded to four decimals before the test for 0: 0.00001 becomes 0 and is refused,
    // while 0.00005 rises to 0.0001 and stays. A quantity can be in range and its amount not, as
    // with 1000000000 x 1000000; the same cost with 2.5 pieces passes.
    const Case cases[] = {
        {"double 1e15", QVariant(1e15), QVariant(), "", "\"1e+15\"超出数值范围"},
        {"double -1e15", QVariant(-1e15), QVariant(), "", "\"-1e+15\"超出数值范围"},
        {"double NaN", QVariant(std::nan("")), QVariant(), "", "\"nan\"不是数字"},
        {"integer past the range", QVariant(qlonglong(1000000000000000)), QVariant(), "",
         "\"1000000000000000\"超出数值范围"},
        {"text past the range", QVariant(QStringLiteral("1000000000000000")), QVariant(), "",
         "\"1000000000000000\"超出数值范围"},
        {"text 3,9", QVariant(QStringLiteral("3,9")), QVariant(), "", "\"3,9\"不是数字"},
        {"text 1,5", QVariant(QStringLiteral("1,5")), QVariant(), "", "\"1,5\"不是数字"},
        {"text 0", QVariant(QStringLiteral("0")), QVariant(), "", "数量为0"},
        {"text 0.00001", QVariant(QStringLiteral("0.00001")), QVariant(), "", "数量为0"},
        {"double 0.00001", QVariant(0.00001), QVariant(), "", "数量为0"},
        {"integer 0", QVariant(0), QVariant(), "", "数量为0"},
        {"a cost past the range", QVariant(QStringLiteral("1")), QVariant(1e15), "", "\"1e+15\"超出数值范围"},
        {"an amount past the range", QVariant(1e9), QVariant(huge), "", "金额超出数值范围"},
        {"double 2.5", QVariant(2.5), QVariant(huge), "2.5", ""},
        {"integer 3", QVariant(3), QVariant(), "3", ""},
        {"text 0.00005", QVariant(QStringLiteral("0.00005")), QVariant(), "0.0001", ""},
        {"text 1234.5", QVariant(QStringLiteral(" 1234.5 ")), QVariant(), "1234.5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QVariantMap row{{"poid", "R1"}, {"locateid", "2001"}, {"matid", "M1"}, {"Code", "A01"},
                              {"qty", c.qty}, {"CostPrice", c.costPrice}, {"price", "10"}};
        SupplyBillData::RequestImport taken;
        ASSERT_NO_THROW(taken = SupplyBillData::ImportRequests({row}, "101"));
        // An empty line field marks a case that must be refused. The row has to end up in exactly
        // one of the two lists.
        if (*c.line) {
            ASSERT_EQ(taken.lines.size(), 1);
            EXPECT_TRUE(taken.refused.isEmpty());
            // Compared as text, so a stray digit from a double would show.
            EXPECT_EQ(taken.lines[0].value("Qty").toString(), QString::fromLatin1(c.line));
        } else {
            EXPECT_TRUE(taken.lines.isEmpty());
            EXPECT_EQ(taken.refused, QStringList{QStringLiteral("第1行(补货单R1 A01): ") + QString::fromUtf8(c.refusal)});
        }
    }
}
