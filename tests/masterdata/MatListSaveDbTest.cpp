// The goods list's writes: the save of the buffer with its checks, defaults,
// key rows, pack units and ticks in one unit; delete and save-as; the pack
// rate from the brand text; the field update, the category move and the cost
// recalculation.

#include "CachedTableModel.h"
#include "FixtureTables.h"
#include "Globals.h"
#include "GoodsPickFixtures.h"
#include "GoodsRules.h"
#include "MatListData.h"
#include "MatListSave.h"
#include "Money.h"
#include "MsgRecorder.h"
#include "TestUser.h"

#include <QDate>
#include <QDateTime>
#include <memory>

namespace {

// Two goods in category 101, A100 and B200, are loaded into a buffered model. Tests change the
// buffer, call save() and compare it with the table through stored(), so that buffer and database
// can be told apart.
class MatListSaveTest : public LoggedInDbTest {
protected:
    void SetUp() override
    {
        LoggedInDbTest::SetUp();
        if (IsSkipped())
            return;
        EnsureGoodsPickTables();
        EnsureFixtureTables({FixtureTable("POList", {"POID", "MatID"})});
        AddSeriesNode("101", "101", "男装");
        AddGoods({"000001", "A100", "男衬衫", "", "6900001", "101"});
        AddGoods({"000002", "B200", "格子衫", "", "", "101"});
        // The save refuses a row whose warehouse is not found. With warehouse 1 in place, an
        // edited row can fail only for what the test changed.
        ExecuteSQL("UPDATE MMF SET LocateID = '1'");
        model.reset(MatListData::NewListModel(nullptr));
        reload();
    }
    void TearDown() override
    {
        model.reset();
        LoggedInDbTest::TearDown();
    }
    // Opening again drops the edits still pending in the buffer. The ASSERT ends this helper
    // alone, not the test that called it.
    void reload(const QString& series = "1")
    {
        ASSERT_TRUE(model->open(MatListData::FixedWhere(series, ""), MatListData::DefaultOrder()));
    }
    // Searches the buffer, so a row whose code was edited is found by its new code and no longer
    // by the stored one. The match is exact in case; -1 means no such row.
    int rowOf(const QString& code) const
    {
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->value(r, "Code").toString() == code)
                return r;
        return -1;
    }
    // Reads the table past the buffer. A column name cannot be bound as a parameter and is put
    // into the text, so pass plain column names here.
    QString stored(const QString& matId, const QString& field) const
    {
        return SQLFirstValue(QStringLiteral("SELECT %1 FROM MMF WHERE MatID = ?").arg(field), {matId});
    }
    // Leaves MatID out on purpose: the save draws it and writes it back into the buffer row.
    // Returns the row number.
    int newRow(const QString& code, const QString& name = "新货")
    {
        return model->appendRow({{"Code", code}, {"Name", name}, {"SeriesID", "101"}, {"LocateID", "1"}});
    }
    MatListSave::SaveResult save(const MatListSave::SaveRequest& r = {}) { return MatListSave::Save(*model, r); }
    std::unique_ptr<CachedTableModel> model;
};

int count(const QString& sql, const SqlParams& params = {})
{
    return SQLFirstValue(sql, params).toInt();
}

} // namespace

TEST_F(MatListSaveTest, SaveRefusesABadRowAndWritesNothing)
{
    // One refusal: what is set on B200, how the barcode question is answered, and what message,
    // position and buffer value must follow.
    struct Case {
        const char* name;
        const char* field;
        const char* value;
        int answer;              // to the barcode question
        const char* message;
        const char* failedField;
        const char* after;       // the field's value in the buffer after the refusal
    };
    // c300 differs from the stored C300 in case only and is still a duplicate. An unknown category
    // or warehouse is replaced by 1 in the buffer, while a refused code or barcode stays as typed.
    // The barcode refusal reports Code as the failed field.
    const Case cases[] = {
        {"empty code", "Code", "  ", IDYES, "货品编号不能为空,请重输!", "Code", "  "},
        {"another goods' code", "Code", "c300", IDYES, "此货品编号已经存在,不能保存!", "Code", "c300"},
        {"shared barcode, No", "BarCode", "6900001", IDNO, "此货品条码已经存在,是否保存?", "Code", "6900001"},
        {"unknown category", "SeriesID", "999", IDYES, "分类码不存在,不能保存!", "SeriesID", "1"},
        {"unknown warehouse", "LocateID", "999", IDYES, "仓库不存在,不能保存!", "LocateID", "1"},
    };
    // A goods outside the listed category holds the code C300.
    AddGoods({"000003", "C300", "长裤", "", "", "1"});
    ExecuteSQL("UPDATE MMF SET LocateID = '1'");
    for (const Case& c : cases) {
        // Category 101 leaves C300 out of the model, so its code can be found taken only by asking
        // the table. The reload also clears the previous case; after the empty code, rowOf("B200")
        // would otherwise return -1.
        reload("101");
        MsgRecorder msgs;
        msgs.answers = {c.answer};
        const int edited = rowOf("B200");
        // A second, valid edit. Its stored name must stay 男衬衫, which shows that one bad row holds
        // back the good ones too.
        model->setValue(rowOf("A100"), "Name", "也改了");
        model->setValue(edited, c.field, c.value);
        const MatListSave::SaveResult r = save();
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(msgs.last(), c.message) << c.name;
        EXPECT_EQ(r.failedRow, edited) << c.name;
        EXPECT_EQ(r.failedField, c.failedField) << c.name;
        EXPECT_EQ(model->value(edited, c.field).toString(), c.after) << c.name;
        EXPECT_TRUE(model->hasPendingChanges()) << c.name;
        EXPECT_EQ(stored("000001", "Name"), "男衬衫") << c.name;
    }
    // The category set to "1" by the refusal saves on the second try.
    MsgRecorder msgs;
    // The last case left LocateID at 1 in the buffer, so the same edits now pass without further
    // input.
    ASSERT_TRUE(save().ok);
    EXPECT_EQ(stored("000002", "LocateID"), "1");
    EXPECT_FALSE(model->hasPendingChanges());
}

// The first save asks about the barcode, goes on, and stops at the category, which it sets to 1 in
// the buffer. Nothing was stored, so the second save asks about the barcode again before it
// writes.
TEST_F(MatListSaveTest, SharedBarcodeSavesOnYesAndCategoryOneOnTheSecondSave)
{
    MsgRecorder msgs;
    const int row = rowOf("B200");
    model->setValue(row, "BarCode", "6900001");
    model->setValue(row, "SeriesID", "999");
    EXPECT_FALSE(save().ok);
    EXPECT_EQ(msgs.last(), "分类码不存在,不能保存!");
    EXPECT_TRUE(save().ok);
    EXPECT_EQ(stored("000002", "BarCode"), "6900001");
    EXPECT_EQ(stored("000002", "SeriesID"), "1");
    EXPECT_EQ(msgs.count(), 3); // the barcode question twice and one refusal
}

TEST_F(MatListSaveTest, NewGoodsCodeFollowsTheCodeRule)
{
    // gSettings is shared by the whole process, so both options are put back at the end. The
    // checks between are EXPECTs, which let the test run on to that point even when one fails.
    const QString rule = gSettings.OptMatCodeRule;
    const int len = gSettings.OptMatLen;
    gSettings.OptMatCodeRule = MatListSave::kManualCodes;
    EXPECT_EQ(MatListSave::NewGoodsCode(), "");
    gSettings.OptMatCodeRule = "电脑流水号";
    gSettings.OptMatLen = 2;
    // The serial follows the highest numeric code: 000041 gives 000042, and A100 and B200 do not
    // count. The configured length of 2 is raised to the 6 digits found.
    AddGoods({"000003", "000041", "旧货", "", "", "101"});
    EXPECT_EQ(MatListSave::NewGoodsCode(), "000042");
    EXPECT_EQ(gSettings.OptMatLen, 6);
    gSettings.OptMatCodeRule = rule;
    gSettings.OptMatLen = len;
}

TEST_F(MatListSaveTest, ASaveWritesEveryPendingRowOrNone)
{
    MsgRecorder msgs;
    model->setValue(rowOf("A100"), "Name", "改名一");
    // The mnemonic is left empty here; the save fills it from the first pinyin letters of the
    // name, 新款衬衫 giving XKCS.
    const int a = newRow("N1", "新款衬衫");
    const int b = newRow("N2");
    ASSERT_TRUE(save().ok);
    EXPECT_EQ(stored("000001", "Name"), "改名一");
    // The MatIDs are drawn during the save, in row order after the highest stored one: 000002 is
    // followed by 000003 and 000004.
    const QString idA = model->value(a, "MatID").toString();
    const QString idB = model->value(b, "MatID").toString();
    EXPECT_EQ(idA, "000003");
    EXPECT_EQ(idB, "000004");
    // Defaults and the key row of a new goods.
    EXPECT_EQ(stored(idA, "PYDM"), "XKCS");
    EXPECT_EQ(stored(idA, "EditDate"), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(stored(idA, "KCode"), "N1");
    EXPECT_EQ(stored(idA, "IsKey"), GoodsRules::kYes);
    // A new goods is its own key row: KeyMatID repeats its MatID, and KCode its code.
    EXPECT_EQ(stored(idA, "KeyMatID"), idA);

    // A duplicate code in one of three rows: nothing is written, that row fails.
    model->setValue(rowOf("A100"), "Name", "改名二");
    // N3 and n3 clash with each other and with no stored goods, so the check must also compare the
    // pending rows among themselves, whatever their case. The first of the pair is the one
    // reported.
    const int c = newRow("N3");
    const int d = newRow("n3");
    const MatListSave::SaveResult r = save();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failedRow, c);
    EXPECT_EQ(stored("000001", "Name"), "改名一");
    // Still the two goods of the fixture plus N1 and N2.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMF"), 4);
    EXPECT_TRUE(model->isRowPending(c));
    EXPECT_TRUE(model->isRowPending(d));

    // A failing pack-unit write leaves no row of the save, and no drawn MatID.
    model->setValue(d, "Code", "N4");
    // Without the table the pack-unit write must fail, although every goods row of the save is
    // valid by now.
    ExecuteSQL("DROP TABLE MMFUnit");
    MatListSave::SaveRequest req;
    req.packUnitsMatId = "000001";
    req.packUnits = {{"箱", "12"}};
    EXPECT_FALSE(save(req).ok);
    EXPECT_EQ(msgs.last(), "保存失败!请检查输入的数据后再尝试保存操作!\r\r为了加快速度,图片将限制在32K以下");
    EXPECT_EQ(stored("000001", "Name"), "改名一");
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMF"), 4);
    // The number drawn for the failed save is taken back from the buffer as well, so the row
    // counts as new on the next try.
    EXPECT_EQ(model->value(c, "MatID").toString(), "");
    EXPECT_TRUE(model->hasPendingChanges());
    // This request names no pack units, so the missing table is not touched and the same edits go
    // through: 4 goods plus N3 and N4 make 6.
    ASSERT_TRUE(save().ok);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMF"), 6);
    EXPECT_EQ(stored("000001", "Name"), "改名二");
}

TEST_F(MatListSaveTest, TicksAndThePictureGoWithTheSave)
{
    // The length of 10 takes in the closing zero byte: four bytes, a blank, four letters and the
    // zero. The round trip thus covers a zero and bytes above 127.
    const QByteArray jpeg("\xFF\xD8\xFF\xE0 jpeg", 10);
    MatListSave::SaveRequest req;
    // No row of the buffer is edited here; ticks and picture must be written all the same.
    req.ticksOn = true;
    req.tickedIds = {"000001", "000002"};
    // The picture is addressed by its row in the model and not by a MatID.
    req.picture = MatListSave::PictureChange{rowOf("B200"), jpeg, "/tmp/b.jpg"};
    ASSERT_TRUE(save(req).ok);
    EXPECT_EQ(GoodsRules::Marked(), QStringList({"000001", "000002"}));
    EXPECT_EQ(MatListSave::ReadPicture("000002"), jpeg);
    EXPECT_EQ(stored("000002", "PictureFile"), "/tmp/b.jpg");
    EXPECT_TRUE(MatListSave::ReadPicture("000001").isEmpty());
    // tickedIds still holds both goods, but with the ticks off the stored marks are cleared.
    req.ticksOn = false;
    // Empty bytes and an empty path remove the stored picture.
    req.picture = MatListSave::PictureChange{rowOf("B200"), {}, {}};
    ASSERT_TRUE(save(req).ok);
    EXPECT_TRUE(GoodsRules::Marked().isEmpty());
    EXPECT_TRUE(MatListSave::ReadPicture("000002").isEmpty());
}

TEST_F(MatListSaveTest, DeleteRefusesGoodsInUseAndTakesThePackUnits)
{
    MsgRecorder msgs;
    MatListSave::WritePackUnits("000002", {{"箱", "12"}});
    // One order line for A100 is enough to count as use and block its deletion.
    ExecuteSQL("INSERT INTO POList (POID, MatID) VALUES ('PO1', '000001')");
    EXPECT_FALSE(MatListSave::DeleteGoods(*model, rowOf("A100")));
    EXPECT_EQ(msgs.last(), "此货品已经被使用,不能删除!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMF WHERE MatID = '000001'"), 1);

    // An edit left pending on another row. The deletion of B200 reaches the table at once and must
    // neither write this edit nor lose it.
    model->setValue(rowOf("A100"), "Name", "待存");
    ASSERT_TRUE(MatListSave::DeleteGoods(*model, rowOf("B200")));
    EXPECT_EQ(rowOf("B200"), -1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMF WHERE MatID = '000002'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMFUnit WHERE MatID = '000002'"), 0);
    // Other edits stay pending; the deletion is not repeated by the next save.
    EXPECT_TRUE(model->hasPendingChanges());
    ASSERT_TRUE(save().ok);
    EXPECT_EQ(stored("000001", "Name"), "待存");

    // A row never saved just leaves the list.
    const int fresh = newRow("N9");
    // N9 has no row in the table, so removing it from the buffer is the whole deletion.
    ASSERT_TRUE(MatListSave::DeleteGoods(*model, fresh));
    EXPECT_EQ(rowOf("N9"), -1);
}

// The steps of a save-as in their order: check the new code, append a copy to the buffer, load the
// source's pack units, then save goods and units together.
TEST_F(MatListSaveTest, SaveAsCopiesTheRowAndItsPackUnits)
{
    MsgRecorder msgs;
    // Two units, the second with a rate of 0, so that the copy also shows how such a rate is
    // stored.
    MatListSave::WritePackUnits("000001", {{"箱", "12"}, {"盒", "0"}});
    const struct {
        const char* code;
        const char* message;
    } refusals[] = {{" ", "新编号不能为空,请重输!"}, {"b200", "此货品编号已经存在,不能保存!"}};
    for (const auto& c : refusals) {
        EXPECT_FALSE(MatListSave::CheckSaveAsCode(c.code)) << c.code;
        EXPECT_EQ(msgs.last(), c.message) << c.code;
    }
    ASSERT_TRUE(MatListSave::CheckSaveAsCode("A101"));
    const int source = rowOf("A100");
    // An edit that was not saved moves to the copy: AppendCopy takes the buffer's values for the
    // new row and sets the source back to what is stored.
    model->setValue(source, "Name", "不存的改动");
    const int copy = MatListSave::AppendCopy(*model, source, "A101", "101");
    EXPECT_EQ(model->value(source, "Name").toString(), "男衬衫");
    MatListSave::SaveRequest req;
    // The copy carries the source's barcode 6900001, so the usual checks would ask about a shared
    // barcode. Its code has already been checked above.
    req.skipChecksRow = copy;
    // The units are tied to the row, because the copy has no MatID until the save draws one.
    req.packUnitsCopyRow = copy;
    req.packUnits = MatListSave::LoadPackUnits("000001");
    ASSERT_TRUE(save(req).ok);
    const QString id = model->value(copy, "MatID").toString();
    EXPECT_EQ(id, "000003");
    EXPECT_EQ(stored(id, "Name"), "不存的改动");
    EXPECT_EQ(stored(id, "BarCode"), "6900001");
    EXPECT_EQ(stored(id, "KCode"), "A101");
    // The copy becomes its own key row and does not keep pointing at the source.
    EXPECT_EQ(stored(id, "KeyMatID"), id);
    EXPECT_EQ(stored("000001", "Name"), "男衬衫");
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMFUnit WHERE MatID = ?", {id}), 2);
    // A rate of 0 is stored as 1.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMFUnit WHERE MatID = ? AND PackUnit = ? AND UnitRate = 1", {id, "盒"}), 1);
}

TEST_F(MatListSaveTest, PackRateFromTheBrandText)
{
    // After a separator (*, ×, x or X) the number is the rate and may have decimals, so 3X4.5
    // gives 4.5. A text without a separator must be a whole number: 6 counts, 6.5 does not. A word
    // or a negative number gives no rate.
    const struct {
        const char* text;
        const char* rate; // nullptr: left alone
    } cases[] = {
        {"1*12", "12"}, {"6", "6"}, {"×24", "24"}, {"2x10", "10"}, {"3X4.5", "4.5"},
        {"纸箱", nullptr}, {"1*大", nullptr}, {"", nullptr}, {"6.5", nullptr}, {"1*-3", nullptr},
    };
    for (const auto& c : cases) {
        const auto rate = MatListSave::UnitRateFromModel1(QString::fromUtf8(c.text));
        // value_or turns a missing rate into a readable failure, where value() would throw.
        if (c.rate)
            EXPECT_EQ(rate.value_or("none"), c.rate) << c.text;
        else
            EXPECT_FALSE(rate.has_value()) << c.text;
    }
    // Six characters four times over make 24 letters, cut to 20; the blanks at both ends add none.
    EXPECT_EQ(MatListSave::MnemonicOf(" 男式长袖衬衫男式长袖衬衫男式长袖衬衫男式长袖衬衫 ").size(), 20);
}

TEST_F(MatListSaveTest, FieldUpdateConvertsAndBinds)
{
    MsgRecorder msgs;
    const QStringList both{"A100", "B200"};
    // The value is bound and not put into the statement, so quotes and semicolons arrive in the
    // column as plain text.
    ASSERT_TRUE(MatListSave::UpdateField("Model", "1'; DROP TABLE MMF; --", both));
    EXPECT_EQ(stored("000002", "Model"), "1'; DROP TABLE MMF; --");
    // The field name is found in any case, and the blanks around a number are dropped before it is
    // converted.
    ASSERT_TRUE(MatListSave::UpdateField("maxstock", " 12.5 ", both));
    EXPECT_EQ(Money::fromString(stored("000001", "MaxStock")), Money::fromString("12.5"));

    // MatID and Code exist but are closed to bulk changes. StockQty is computed and is no field of
    // the table, and a name that is not found is refused before it can become part of a statement.
    // A money field takes neither letters nor an empty value.
    const struct {
        const char* field;
        const char* value;
        const char* message;
    } refusals[] = {
        {"MatID", "9", "字段MatID不能批量修改!"},     {"Code", "X", "字段Code不能批量修改!"},
        {"StockQty", "1", "字段StockQty不存在!"},     {"Name=1 --", "1", "字段Name=1 --不存在!"},
        {"RetailPrice", "abc", "修改为的值必须是数字!"}, {"RetailPrice", "", "修改为的值必须是数字!"},
    };
    for (const auto& c : refusals) {
        EXPECT_FALSE(MatListSave::UpdateField(c.field, c.value, both)) << c.field;
        EXPECT_EQ(msgs.last(), c.message) << c.field;
    }
}

TEST_F(MatListSaveTest, CategoryMoveRefusesAMissingCategory)
{
    MsgRecorder msgs;
    // An unknown code and a blank one get the same refusal, and the count below shows that neither
    // goods has moved.
    for (const char* code : {"999", "", "  "}) {
        EXPECT_FALSE(MatListSave::MoveCategory(code, {"A100", "B200"})) << code;
        EXPECT_EQ(msgs.last(), "分类不存在!");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMF WHERE SeriesID = '101'"), 2);
    // Goods are named by code, and one that is not in the list stays in its category.
    ASSERT_TRUE(MatListSave::MoveCategory("1", {"A100"}));
    EXPECT_EQ(stored("000001", "SeriesID"), "1");
    EXPECT_EQ(stored("000002", "SeriesID"), "101");
}

namespace {

// With withCostTotal false the issue lines lack the CostTotal column, which makes the
// recalculation fail when it comes to write them.
void costTables(bool withCostTotal = true)
{
    TableDef in{"MatIN"};
    in.add(Col::text("MatIOID", 30)).add(Col::text("IsSupply", 10));
    TableDef inList{"MatINList"};
    inList.add(Col::text("MatIOID", 30)).add(Col::text("MatID", 30)).add(Col::money("Qty")).add(Col::money("Total"));
    TableDef stock{"Stock"};
    stock.add(Col::money("CostPrice"));
    TableDef out{"MatOut"};
    out.add(Col::dateTime("FillDate"));
    TableDef outList{"MatOutList"};
    outList.add(Col::money("Qty")).add(Col::money("CostPrice"));
    if (withCostTotal)
        outList.add(Col::money("CostTotal"));
    TableDef month{"StockMonth"};
    month.add(Col::text("YearMonth", 20)).add(Col::text("MatID", 30));
    EnsureFixtureTables({in, inList, stock, out, outList, month});
}

// Writes one receipt with a single line. Bill and goods together form the key, so the same bill
// text can serve for different goods.
void stockIn(const QString& bill, const QString& supply, const QString& matId, int qty, const QString& total)
{
    ExecuteSQL("INSERT INTO MatIN (MatIOID, IsSupply) VALUES (?, ?)", {bill + matId, supply});
    ExecuteSQL("INSERT INTO MatINList (MatIOID, MatID, Qty, Total) VALUES (?, ?, ?, ?)",
               {bill + matId, matId, qty, total});
}

// Cost price and total start at 1, so a line the recalculation left alone can be told by its
// 1.0000. The time of 15:30 makes the month check cope with more than a bare date.
void stockOut(const QString& bill, const QDate& day, const QString& matId, const QString& qty)
{
    ExecuteSQL("INSERT INTO MatOut (MatIOID, FillDate) VALUES (?, ?)", {bill, QDateTime(day, QTime(15, 30))});
    ExecuteSQL("INSERT INTO MatOutList (MatIOID, MatID, Qty, CostPrice, CostTotal) VALUES (?, ?, ?, 1, 1)",
               {bill, matId, qty});
}

// Expects one line per bill, as stockOut writes it. Going through Money with four decimals makes
// the comparison independent of how the database prints the number.
QString lineCost(const QString& bill, const char* field)
{
    return Money::fromString(SQLFirstValue(QStringLiteral("SELECT %1 FROM MatOutList WHERE MatIOID = ?").arg(field),
                                           {bill}))
        .toString(4);
}

} // namespace

TEST_F(MatListSaveTest, CostRecalculationWeighsStockInAndSparesClosedMonths)
{
    costTables();
    // A starting price that no receipt below leads to; a goods still at 3 was not recalculated.
    ExecuteSQL("UPDATE MMF SET CostPrice = 3");
    // The average is weighted by quantity: (50 + 210) / (10 + 30) = 6.5. The IN3 line marked √ is
    // left out; with it the result would be 260 / 140, about 1.86.
    stockIn("IN1", "", "000001", 10, "50");
    stockIn("IN2", "", "000001", 30, "210");
    stockIn("IN3", "√", "000001", 100, "0");
    // The only receipt of 000002 is marked √, so there is nothing to average and its price stays
    // at 3 instead of becoming 99.
    stockIn("IN4", "√", "000002", 10, "990");
    AddStock("000001", "101", 4);
    const QDate closed(2026, 3, 10);
    // Closes March 2026 for 000001, which keeps OUT3 at its old cost while the two April issues
    // are priced anew.
    ExecuteSQL("INSERT INTO StockMonth (YearMonth, MatID) VALUES ('202603', '000001')");
    // 3 × 6.5 gives the 19.5 expected below.
    stockOut("OUT1", QDate(2026, 4, 2), "000001", "3");
    stockOut("OUT2", QDate(2026, 4, 3), "000001", "1.333");
    stockOut("OUT3", closed, "000001", "3");

    ASSERT_TRUE(MatListSave::RecalculateCost());
    EXPECT_EQ(Money::fromString(stored("000001", "CostPrice")).toString(4), "6.5000");
    EXPECT_EQ(Money::fromString(stored("000002", "CostPrice")).toString(4), "3.0000");
    EXPECT_EQ(Money::fromString(SQLFirstValue("SELECT CostPrice FROM Stock WHERE MatID = '000001'")).toString(4),
              "6.5000");
    EXPECT_EQ(lineCost("OUT1", "CostTotal"), "19.5000");
    EXPECT_EQ(lineCost("OUT2", "CostPrice"), "6.5000");
    EXPECT_EQ(lineCost("OUT2", "CostTotal"), "8.6600"); // 8.6645 to the cent
    EXPECT_EQ(lineCost("OUT3", "CostPrice"), "1.0000");
    EXPECT_EQ(lineCost("OUT3", "CostTotal"), "1.0000");
}

TEST_F(MatListSaveTest, CostRecalculationFailingLateChangesNothing)
{
    MsgRecorder msgs;
    // Leaves CostTotal out, so the update of the issue lines cannot succeed. Goods and stock
    // prices must then read as before, 3 and empty, and not the average of 50 / 10 = 5.
    costTables(false);
    ExecuteSQL("UPDATE MMF SET CostPrice = 3");
    stockIn("IN1", "", "000001", 10, "50");
    AddStock("000001", "101", 4);
    ExecuteSQL("INSERT INTO MatOut (MatIOID, FillDate) VALUES ('OUT1', ?)", {QDateTime(QDate(2026, 4, 2), QTime())});
    // Written out here because stockOut fills CostTotal, which this table does not have.
    ExecuteSQL("INSERT INTO MatOutList (MatIOID, MatID, Qty) VALUES ('OUT1', '000001', 2)");
    EXPECT_FALSE(MatListSave::RecalculateCost());
    EXPECT_EQ(Money::fromString(stored("000001", "CostPrice")).toString(4), "3.0000");
    EXPECT_TRUE(SQLFirstValue("SELECT CostPrice FROM Stock WHERE MatID = '000001'").isEmpty());
}
