// Styles of the goods report window: the save with its refusals, the key row,
// the colour rows it creates, deletes and recodes, the barcode rule and the
// size set; a failing save; two workstations preparing styles; the colour
// guards and deletes; the style delete.

#include "CachedTableModel.h"
#include "FixtureTables.h"
#include "Globals.h"
#include "GoodsPickFixtures.h"
#include "GoodsRules.h"
#include "MatListAllData.h"
#include "MsgRecorder.h"
#include "StyleSave.h"
#include "TestUser.h"

#include <memory>

namespace {

// The text SQLFirstValue returns is read with toInt, which gives 0 for anything that is not a
// number. Queries passed here must therefore select a single numeric value such as COUNT(*).
int count(const QString& sql, const SqlParams& params = {})
{
    return SQLFirstValue(sql, params).toInt();
}

// The column name is put into the SQL with arg() because a placeholder can bind a value but not a
// column, so field must be a literal column name. The value is trimmed so that padding does not
// upset the comparisons.
QString stored(const QString& matId, const QString& field)
{
    return SQLFirstValue(QStringLiteral("SELECT %1 FROM MMF WHERE MatID = ?").arg(field), {matId}).trimmed();
}

// One workstation's list and detail buffers, as the report window holds them.
struct Window {
    // The list and size models come from MatListAllData and belong to this Window. save() hands
    // out plain pointers to them, so the Window must outlive the call.
    std::unique_ptr<CachedTableModel> list{MatListAllData::NewListModel(nullptr)};
    std::unique_ptr<CachedTableModel> size{MatListAllData::NewSizeModel(nullptr)};
    // These four are built with just a table name. They get their rows from the openStatement
    // calls in prepareNew() or show(), so one of the two must run before a colour, price or rate
    // is touched.
    CachedTableModel colours{QStringLiteral("MMFColor"), QString(), {}};
    CachedTableModel prices{QStringLiteral("MMFPrice"), QString(), {}};
    CachedTableModel rates{QStringLiteral("MMFReturnRate"), QString(), {}};
    CachedTableModel ratesP{QStringLiteral("MMFReturnRate_P"), QString(), {}};
    // Index in list of the style being edited, -1 until prepareNew() or show() has picked one.
    // set(), get() and save() use it unchecked.
    int row = -1;
    // When false, save() passes a null size buffer, as if the window had no size set to write.
    bool withSize = true;

    // Opens the list alone. EXPECT_TRUE is used because an ASSERT returns from the function, which
    // a constructor does not allow.
    Window() { EXPECT_TRUE(list->open(MatListAllData::FixedWhere(QString(), QString()), MatListAllData::DefaultOrder())); }

    // 新增: a row "NEW" with every colour unticked and zero rates and prices.
    void prepareNew(bool noColours = false)
    {
        // The row exists in memory only, under the MatID "NEW", until a save gives it a real one.
        // Series 12 must already exist, as the fixture's SetUp adds it, since the style takes its
        // default name from that node.
        row = list->appendRow(StyleSave::NewStyleRow(QStringLiteral("12"), QStringLiteral("101")));
        // The size buffer is opened on no rows, so the row appended next is row 0 and counts as
        // new. An ASSERT that fails here leaves this helper but not the calling test, which runs
        // on with the later buffers unopened.
        ASSERT_TRUE(size->open(StyleSave::NoSizeRow()));
        size->appendRow({{"MatID", "NEW"}, {"SizeIndex", "2"}, {"Size1", "1"}, {"Size3", "1"}});
        ASSERT_TRUE(colours.openStatement(StyleSave::NewColourStatement(noColours)));
        ASSERT_TRUE(prices.openStatement(StyleSave::NewPriceTypeStatement()));
        ASSERT_TRUE(rates.openStatement(StyleSave::NewReturnRateStatement()));
        ASSERT_TRUE(ratesP.openStatement(StyleSave::NewProviderReturnRateStatement()));
    }
    // The row of goods matId with its own detail rows.
    void show(const QString& matId)
    {
        // The list is read again so that goods saved after this Window was built can be found too.
        ASSERT_TRUE(list->open(MatListAllData::FixedWhere(QString(), QString()), MatListAllData::DefaultOrder()));
        row = -1;
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->value(r, "MatID").toString() == matId)
                row = r;
        ASSERT_GE(row, 0) << qPrintable(matId);
        // This comes before the size buffer is opened, so that a size row added here is among the
        // rows the buffer reads.
        ASSERT_TRUE(MatListAllData::EnsureSizeRow(matId));
        ASSERT_TRUE(size->open(MatListAllData::SizeWhere(matId)));
        ASSERT_TRUE(colours.openStatement(MatListAllData::ColorStatement(matId)));
        ASSERT_TRUE(prices.openStatement(MatListAllData::PriceTypeStatement(matId)));
        ASSERT_TRUE(rates.openStatement(MatListAllData::ReturnRateStatement(matId)));
        ASSERT_TRUE(ratesP.openStatement(MatListAllData::ProviderReturnRateStatement(matId)));
    }
    void set(const char* field, const QString& value) { list->setValue(row, QString::fromLatin1(field), value); }
    QString get(const char* field) const { return list->value(row, QString::fromLatin1(field)).toString(); }
    // Finds the buffer row by colour id, because the position depends on the statement that filled
    // the buffer. Returns -1 when the id is not listed.
    int colour(const QString& id) const
    {
        for (int r = 0; r < colours.rowCount(); ++r)
            if (colours.value(r, "ColorID").toString() == id)
                return r;
        return -1;
    }
    // The id must be in the colour buffer, since the row from colour() goes straight to setValue.
    // After prepareNew() the ids are 01, 02 and 03, unless it was asked for no colours.
    void tick(const QString& id, bool on = true) { colours.setValue(colour(id), "IsCheck", on ? "1" : "0"); }
    // Builds the request from the state at this moment. The barcode rule and size width are read
    // from gSettings here and not when the Window was built, so a test can change the rule between
    // two saves.
    StyleSave::Result save()
    {
        StyleSave::Request r;
        r.row = row;
        // The buffers are matched by position: colours, size, prices, return rates, provider
        // return rates. Swapping two of them would still compile, as they are all pointers to the
        // same model type.
        r.buffers = {&colours, withSize ? size.get() : nullptr, &prices, &rates, &ratesP};
        r.selectedSeries = QStringLiteral("12");
        r.barcodeRule = gSettings.OptBarCodeRule;
        r.sizeWidth = gSettings.OptSizeWidth;
        return StyleSave::Save(*list, r);
    }
};

} // namespace

// Gives each test one series, three colours and one price type, with barcodes following the goods
// code. Tests create their styles through saveNewStyle(), thus through the real save, then check
// the tables with count() and stored().
class StyleSaveTest : public LoggedInDbTest {
protected:
    void SetUp() override
    {
        LoggedInDbTest::SetUp();
        // A skip in the base SetUp returns from that function only, so it has to be tested here
        // before any table is touched.
        if (IsSkipped())
            return;
        EnsureGoodsPickTables();
        // These tables need no more than a MatID: the tests insert one to make goods count as
        // carded or in use, which then blocks a delete or an untick.
        EnsureFixtureTables({FixtureTable("MatCard", {"MatID"}), FixtureTable("POList", {"MatID"}),
                             FixtureTable("SOMeetList", {"MatID"}), FixtureTable("MatINList", {"MatID"})});
        AddSeriesNode("12", "12", "上装");
        // Both parts matter to the tests: the id becomes the end of the goods code, and the name
        // is what the Model field holds, so Model "白" stands for colour 03.
        for (const auto& [id, name] : {std::pair{"01", "红"}, {"02", "蓝"}, {"03", "白"}})
            ExecuteSQL("INSERT INTO Model1 (ModelID, Name) VALUES (?, ?)", {id, name});
        ExecuteSQL("INSERT INTO MMFPriceType (MMFPriceTypeID, Name) VALUES ('01', '会员价')");
        // gSettings is global, so the old rule is kept for TearDown to put back before other tests
        // run.
        rule = gSettings.OptBarCodeRule;
        gSettings.OptBarCodeRule = GoodsRules::kBarcodeByCode;
    }
    void TearDown() override
    {
        gSettings.OptBarCodeRule = rule;
        LoggedInDbTest::TearDown();
    }
    // A saved style: code kCode, colours ticked as given.
    QString saveNewStyle(const QString& kCode, const QStringList& ticked)
    {
        // For code A9 with 01 and 02 ticked on empty tables this yields two goods: 000001, the key
        // row coded A901, and 000002 coded A902. With Model left alone, the first ticked colour
        // becomes the key row's. The MatID returned is the key row's.
        Window w;
        w.prepareNew();
        w.set("KCode", kCode);
        w.set("Name", "衬衫");
        for (const QString& c : ticked)
            w.tick(c);
        const StyleSave::Result r = w.save();
        // An ASSERT cannot be used in a function that returns a value, so after a failed save the
        // caller still gets whatever matId the result holds.
        EXPECT_TRUE(r.ok);
        return r.matId;
    }
    QString rule;
};

TEST_F(StyleSaveTest, RefusalsWriteNothing)
{
    // This style puts one row each in MMF, MMFColor and mmfsize, which is why the counts below
    // expect 1 and not 0. Its code also provides the clash for the last case.
    const QString a1 = saveNewStyle("A1", {"01"});
    struct Case {
        const char* message;
        std::function<void(Window&)> edit;
        bool noColours = false;
    };
    // Each case breaks one rule and leaves the rest valid, so the message shows which check fired.
    // A repeated colour is refused even when its second entry is unticked, a code of one space
    // counts as empty, and "a1" clashes with the saved "A1" because case is ignored.
    const Case cases[] = {
        {"颜色编号(01)重复",
         [](Window& w) {
             w.tick("01");
             w.colours.appendRow({{"ColorID", "01"}, {"ColorNM", "红二"}, {"IsCheck", "0"}});
         }},
        {"颜色组的颜色不能为空!", [](Window&) {}},
        {"颜色组不能为空!", [](Window& w) { w.colours.removeAllRows(); }, true},
        {"款号不能为空,请输入款号!", [](Window& w) { w.tick("01"); w.set("KCode", " "); }},
        {"款名不能为空,请输入款名!", [](Window& w) { w.tick("01"); w.set("Name", ""); }},
        {"此款号已经存在,不能保存!", [](Window& w) { w.tick("01"); w.set("KCode", "a1"); }},
    };
    for (const Case& c : cases) {
        // A new recorder for each case makes the count of one message below apply to that case
        // alone.
        MsgRecorder msgs;
        Window w;
        w.prepareNew(c.noColours);
        w.set("Name", "新款");
        c.edit(w);
        EXPECT_FALSE(w.save().ok) << c.message;
        // This must stop the test, because last() may not be called on an empty list.
        ASSERT_FALSE(msgs.messages.isEmpty()) << c.message;
        EXPECT_EQ(msgs.messages.last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(msgs.messages.size(), 1) << c.message;
        EXPECT_EQ(count("SELECT COUNT(*) FROM MMF"), 1) << c.message;
        EXPECT_EQ(count("SELECT COUNT(*) FROM MMFColor"), 1) << c.message;
        EXPECT_EQ(count("SELECT COUNT(*) FROM mmfsize"), 1) << c.message;
        // The row is still the style being prepared.
        EXPECT_EQ(w.get("MatID"), "NEW") << c.message;
        EXPECT_TRUE(w.list->isNewRow(w.row)) << c.message;
    }
    EXPECT_EQ(stored(a1, "Code"), "A101");
}

TEST_F(StyleSaveTest, ANewStyleGetsItsKeyRowAndOneRowPerTickedColour)
{
    // Inserted before prepareNew() so that the new style's return rates include this customer
    // type.
    ExecuteSQL("INSERT INTO CustType (CustTypeID, CustType) VALUES ('01', '批发客户')");
    Window w;
    w.prepareNew();
    EXPECT_EQ(w.get("KCode"), "新增款号");
    EXPECT_EQ(w.get("Name"), "上装");
    EXPECT_EQ(w.colours.rowCount(), 3);
    // There is one rate row more than there are customer types. With type 01 that makes two, and
    // row 1, edited below, is the one for type 01, as the query after the save confirms.
    EXPECT_EQ(w.rates.rowCount(), 2);
    w.set("Name", "衬衫");
    w.set("RetailPrice", "99.5");
    w.set("Model", "白"); // the key colour, though 02 comes first
    w.tick("02");
    w.tick("03");
    w.rates.setValue(1, "ReturnRate", "5");
    w.prices.setValue(0, "Price", "88");
    const StyleSave::Result r = w.save();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.matId, "000001");
    // The placeholder code becomes the MatID; the key row is coded with its colour.
    EXPECT_EQ(r.styleCode, "000001");
    // Goods code = style code + colour id: 000001 and 03 give 00000103. The barcode checked below
    // is the same text because the fixture's rule derives it from the code.
    EXPECT_EQ(stored("000001", "Code"), "00000103");
    EXPECT_EQ(stored("000001", "Model"), "白");
    EXPECT_EQ(stored("000001", "IsKey"), GoodsRules::kYes);
    EXPECT_EQ(stored("000001", "KeyMatID"), "000001");
    EXPECT_EQ(stored("000001", "BarCode"), "00000103");
    // The other colour: the next serial, the key row's attributes and size set.
    EXPECT_EQ(stored("000002", "Code"), "00000102");
    EXPECT_EQ(stored("000002", "Model"), "蓝");
    EXPECT_EQ(stored("000002", "KeyMatID"), "000001");
    // A colour row that is not the key holds a blank here; its link to the style is KeyMatID.
    EXPECT_EQ(stored("000002", "IsKey"), "");
    EXPECT_EQ(stored("000002", "Name"), "衬衫");
    // Compared as Money, since the database may return the same amount with a different number of
    // decimals, such as 99.50.
    EXPECT_EQ(Money::fromString(stored("000002", "RetailPrice")), Money::fromString("99.5"));
    // Both goods get their own copy of the size row. Size2 was never filled in by prepareNew() and
    // is stored as 0.
    for (const char* id : {"000001", "000002"}) {
        EXPECT_EQ(SQLFirstValue("SELECT SizeIndex FROM mmfsize WHERE MatID = ?", {id}), "2") << id;
        EXPECT_EQ(SQLFirstValue("SELECT Size3 FROM mmfsize WHERE MatID = ?", {id}), "1") << id;
        EXPECT_EQ(SQLFirstValue("SELECT Size2 FROM mmfsize WHERE MatID = ?", {id}), "0") << id;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMF"), 2);
    // The colour list, rates and prices hang under the key MatID; nothing under "NEW".
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMFColor WHERE MatID = '000001' AND IsCheck = 1"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMFReturnRate WHERE MatID = '000001'"), 2);
    EXPECT_EQ(Money::fromString(SQLFirstValue("SELECT ReturnRate FROM MMFReturnRate WHERE MatID = '000001' AND "
                                              "CustTypeID = '01'")),
              Money::fromInt(5));
    EXPECT_EQ(Money::fromString(SQLFirstValue("SELECT Price FROM MMFPrice WHERE MatID = '000001'")), Money::fromInt(88));
    for (const char* table : {"MMF", "MMFColor", "mmfsize", "MMFPrice", "MMFReturnRate", "MMFReturnRate_P"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE MatID = 'NEW'").arg(table)), 0) << table;
    EXPECT_FALSE(w.list->hasPendingChanges());
}

TEST_F(StyleSaveTest, RenamingAStyleRecodesItsColourRowsByTheBarcodeRule)
{
    struct Case {
        QString rule;
        const char* keyBarcode;    // typed on the key row before the save
        const char* colourBarcode; // the colour row's after it
    };
    // The key row has MatID 000001 and the colour row 000002. By code, the colour's barcode is its
    // new code B902; by serial, it is its MatID 000002; typed, it is the key's barcode plus one,
    // so 69001 leads to 69002.
    const Case cases[] = {
        {GoodsRules::kBarcodeByCode, "", "B902"},
        {GoodsRules::kBarcodeBySerial, "", "000002"},
        {GoodsRules::kBarcodeTyped, "69001", "69002"},
    };
    for (const Case& c : cases) {
        // Emptying both tables makes the serials start at 000001 again, which the expected key and
        // the fixed 000002 below rely on.
        ExecuteSQL("DELETE FROM MMF");
        ExecuteSQL("DELETE FROM mmfsize");
        // The style is always created under the code rule and the rule under test is set
        // afterwards, so the barcodes checked come from the rename and not from the first save.
        gSettings.OptBarCodeRule = GoodsRules::kBarcodeByCode;
        const QString key = saveNewStyle("A9", {"01", "02"});
        ASSERT_EQ(key, "000001");
        gSettings.OptBarCodeRule = c.rule;
        Window w;
        w.show(key);
        w.set("KCode", "B9");
        w.set("BarCode", c.keyBarcode);
        ASSERT_TRUE(w.save().ok) << qPrintable(c.rule);
        EXPECT_EQ(stored("000002", "Code"), "B902") << qPrintable(c.rule);
        EXPECT_EQ(stored("000002", "KCode"), "B9") << qPrintable(c.rule);
        EXPECT_EQ(stored("000002", "BarCode"), c.colourBarcode) << qPrintable(c.rule);
        EXPECT_EQ(stored(key, "Code"), "B901") << qPrintable(c.rule);
        // No colour row was made again under the new code.
        EXPECT_EQ(count("SELECT COUNT(*) FROM MMF"), 2) << qPrintable(c.rule);
    }
}

TEST_F(StyleSaveTest, UntickedColoursGoAtTheSaveUnlessTheGoodsHasStockCards)
{
    const QString key = saveNewStyle("C1", {"01", "02", "03"});
    // Both MatIDs are looked up before the save, because the goods for 03 will be gone after it.
    const QString blue = StyleSave::ColourGoods("C1", "02"), white = StyleSave::ColourGoods("C1", "03");
    ASSERT_FALSE(blue.isEmpty());
    ExecuteSQL("INSERT INTO MatCard (MatID) VALUES (?)", {blue});
    Window w;
    w.show(key);
    w.tick("02", false);
    w.tick("03", false);
    ASSERT_TRUE(w.save().ok);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMF WHERE MatID = ?", {blue}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMF WHERE MatID = ?", {white}), 0);
    // Just colour 01 stays in the list. The entry for 02 goes as well, although its stock card
    // keeps the goods row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMFColor WHERE MatID = ?", {key}), 1);
}

TEST_F(StyleSaveTest, ColourGuardsAndTheColourDelete)
{
    const QString key = saveNewStyle("D1", {"01", "02", "03"});
    // The lower case "d1" has to find style D1, so this lookup also shows that case is ignored.
    const QString blue = StyleSave::ColourGoods("d1", "02"), white = StyleSave::ColourGoods("D1", "03");
    ExecuteSQL("INSERT INTO POList (MatID) VALUES (?)", {blue});
    MsgRecorder msgs;
    struct Case {
        const char* colour;
        bool allowed;
        const char* message;
    };
    // Colour 02 is refused because its goods are in POList, 01 because it is the key row's colour.
    // 03 has goods that nothing uses, and 09 has no goods at all, so both are allowed without a
    // message.
    const Case cases[] = {
        {"02", false, "此款号此颜色已经被使用,不能取消!"},
        {"01", false, "此颜色不能取消,只能双击修改成别的颜色!"},
        {"03", true, ""},
        {"09", true, ""}, // no goods row
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that an empty list means this call said nothing.
        msgs.messages.clear();
        EXPECT_EQ(StyleSave::MayUntickColour("D1", c.colour, key), c.allowed) << c.colour;
        EXPECT_EQ(msgs.messages.isEmpty() ? QString() : msgs.messages.last().text, QString::fromUtf8(c.message))
            << c.colour;
    }

    // The delete repeats the two refusals of MayUntickColour with its own wording. Otherwise the
    // result tells whether goods were deleted or there was just a list entry to drop.
    EXPECT_EQ(StyleSave::DeleteColour("D1", "02", key), StyleSave::ColourDelete::Refused);
    EXPECT_EQ(msgs.messages.last().text, "此款号此颜色已经被使用,不能删除!");
    EXPECT_EQ(StyleSave::DeleteColour("D1", "01", key), StyleSave::ColourDelete::Refused);
    EXPECT_EQ(msgs.messages.last().text, "此颜色不能删除,只能双击修改成别的颜色!");
    EXPECT_EQ(StyleSave::DeleteColour("D1", "09", key), StyleSave::ColourDelete::EntryOnly);
    QString deleted;
    EXPECT_EQ(StyleSave::DeleteColour("D1", "03", key, &deleted), StyleSave::ColourDelete::GoodsDeleted);
    EXPECT_EQ(deleted, white);
    // The goods row and its size row are deleted by the call itself, without a save.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMF WHERE MatID = ?", {white}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM mmfsize WHERE MatID = ?", {white}), 0);
    // The list entry goes with the next save, not before.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMFColor WHERE MatID = ? AND ColorID = '03'", {key}), 1);
}

TEST_F(StyleSaveTest, StyleDeleteChecksUseAndTakesOnlyItsOwnRows)
{
    const QString a1 = saveNewStyle("A1", {"01", "02"});
    // A1201 also begins with A1, so a delete that matched goods codes by their beginning would
    // take this style along with A1.
    const QString a12 = saveNewStyle("A12", {"01"});
    const QString e1 = saveNewStyle("E1", {"01"});
    ExecuteSQL("INSERT INTO SOMeetList (MatID) VALUES (?)", {e1});
    MsgRecorder msgs;
    EXPECT_FALSE(StyleSave::MayDeleteStyle("E1"));
    EXPECT_EQ(msgs.messages.last().text, "此款号已经被使用,不能删除!");
    // An empty style code is refused with a message of its own before it can reach a delete.
    EXPECT_FALSE(StyleSave::MayDeleteStyle(""));
    EXPECT_EQ(msgs.messages.last().text, "没有选中的货品");
    ASSERT_TRUE(StyleSave::MayDeleteStyle("A1"));
    ASSERT_TRUE(StyleSave::DeleteStyle("A1"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMF WHERE KCode = 'A1'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMFColor WHERE MatID = ?", {a1}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM mmfsize WHERE MatID = ?", {a1}), 0);
    EXPECT_EQ(stored(a12, "Code"), "A1201");
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMFColor WHERE MatID = ?", {a12}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM mmfsize WHERE MatID = ?", {a12}), 1);
}

TEST_F(StyleSaveTest, ACopySavesTheSourcesDetailsUnderItsOwnMatID)
{
    const QString source = saveNewStyle("F1", {"01", "02"});
    // Price and size set are changed in the database so that they differ from what prepareNew()
    // supplies. Finding 70 and 3 on the copy then proves that they came from the source.
    ExecuteSQL("UPDATE MMFPrice SET Price = 70 WHERE MatID = ?", {source});
    ExecuteSQL("UPDATE mmfsize SET SizeIndex = 3, Size5 = 1 WHERE MatID = ?", {source});
    Window w;
    w.prepareNew();
    // The copy: the source's size set, colours, rates and prices in the buffers.
    w.size->setValue(0, "SizeIndex", "3");
    w.size->setValue(0, "Size5", "1");
    // These statements replace the rows of prepareNew() with the source's. The save has to write
    // them as rows of the new MatID and leave those of the source alone.
    ASSERT_TRUE(w.colours.openStatement(MatListAllData::ColorStatement(source)));
    ASSERT_TRUE(w.prices.openStatement(MatListAllData::PriceTypeStatement(source)));
    ASSERT_TRUE(w.rates.openStatement(MatListAllData::ReturnRateStatement(source)));
    w.set("KCode", "F1");
    w.set("Name", "复制");
    MsgRecorder msgs;
    // The same Window is saved twice on purpose: the refusal must leave its buffers complete
    // enough for the second save to succeed with nothing but a new code.
    EXPECT_FALSE(w.save().ok);
    EXPECT_EQ(msgs.messages.last().text, "此款号已经存在,不能保存!");
    w.set("KCode", "F2");
    const StyleSave::Result r = w.save();
    ASSERT_TRUE(r.ok);
    EXPECT_NE(r.matId, source);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMFColor WHERE MatID = ?", {r.matId}), 2);
    EXPECT_EQ(Money::fromString(SQLFirstValue("SELECT Price FROM MMFPrice WHERE MatID = ?", {r.matId})),
              Money::fromInt(70));
    // No customer type exists in this test, so the rate list has its one extra row and nothing
    // else.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMFReturnRate WHERE MatID = ?", {r.matId}), 1);
    EXPECT_EQ(SQLFirstValue("SELECT SizeIndex FROM mmfsize WHERE MatID = ?", {r.matId}), "3");
    EXPECT_EQ(stored(StyleSave::ColourGoods("F2", "02"), "KeyMatID"), r.matId);
    // The source's rows are as they were.
    EXPECT_EQ(stored(source, "Code"), "F101");
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMFColor WHERE MatID = ?", {source}), 2);
    EXPECT_EQ(Money::fromString(SQLFirstValue("SELECT Price FROM MMFPrice WHERE MatID = ?", {source})),
              Money::fromInt(70));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMF WHERE KCode = 'F1'"), 2);
}

TEST_F(StyleSaveTest, AFailingSaveLeavesNoRowAndEveryBufferPending)
{
    Window w;
    w.prepareNew();
    w.set("Name", "衬衫");
    w.tick("01");
    w.tick("02");
    // The size rows of the colour rows cannot be written.
    w.withSize = false;
    // The size buffer is left out of the request, so the missing table is met when the save writes
    // size rows for the colour goods, not through the buffer.
    ExecuteSQL("DROP TABLE mmfsize");
    MsgRecorder msgs;
    EXPECT_FALSE(w.save().ok);
    EXPECT_EQ(msgs.messages.last().text, StyleSave::kSaveFailed);
    // The counts need no MatID filter, because nothing else was saved in this test and one
    // leftover row would mean that the save was not undone as a whole.
    for (const char* table : {"MMF", "MMFColor", "MMFPrice", "MMFReturnRate", "MMFReturnRate_P"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0) << table;
    // The buffer must be back at the placeholders too. If it kept a MatID or code given during the
    // failed save, a second try would start from values that no stored row has.
    EXPECT_EQ(w.get("MatID"), "NEW");
    EXPECT_EQ(w.get("KCode"), "新增款号");
    EXPECT_TRUE(w.list->isNewRow(w.row));
    EXPECT_TRUE(w.size->isNewRow(0));
    EXPECT_EQ(w.size->value(0, "MatID").toString(), "NEW");
    EXPECT_EQ(w.colours.value(w.colour("02"), "IsCheck").toString(), "1");
}

TEST_F(StyleSaveTest, TwoWorkstationsPrepareTheirOwnStyles)
{
    Window a, b;
    a.prepareNew();
    b.prepareNew();
    a.set("KCode", "G1");
    a.set("Name", "甲");
    a.tick("01");
    b.set("KCode", "H1");
    b.set("Name", "乙");
    b.tick("02");
    b.tick("03");
    // Both windows hold a row with MatID "NEW" at this point. They do not collide, because that id
    // stays in each window's own buffers and the real one is given at the save.
    ASSERT_TRUE(a.save().ok);
    EXPECT_EQ(b.colours.rowCount(), 3);
    const StyleSave::Result rb = b.save();
    ASSERT_TRUE(rb.ok);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMF WHERE KCode = 'G1'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMF WHERE KCode = 'H1'"), 2);
    // The first ticked colour, 02, becomes the key row's, hence H102. The row is found by the
    // MatID from the result because b's serial depends on how many goods a saved before it.
    EXPECT_EQ(stored(rb.matId, "Code"), "H102");
}

TEST_F(StyleSaveTest, OtherEditedRowsFollowTheirStyle)
{
    const QString key = saveNewStyle("K1", {"01", "02"});
    const QString other = saveNewStyle("L1", {"01"});
    const QString blue = StyleSave::ColourGoods("K1", "02");
    Window w;
    // The row being saved is style L1, while the edits below are made to the goods of K1 in the
    // same list. The save has to handle those pending rows as well.
    w.show(other);
    // Edits of other rows in the grid: a colour row's name, a key row's name.
    int colourRow = -1, keyRow = -1;
    // Rows are found by MatID, so the test does not depend on the list's sort order.
    for (int r = 0; r < w.list->rowCount(); ++r) {
        if (w.list->value(r, "MatID").toString() == blue)
            colourRow = r;
        if (w.list->value(r, "MatID").toString() == key)
            keyRow = r;
    }
    ASSERT_GE(colourRow, 0);
    w.list->setValue(colourRow, "Name", "走样");
    w.list->setValue(colourRow, "FaceMat", "棉");
    w.list->setValue(keyRow, "Name", "新名");
    ASSERT_TRUE(w.save().ok);
    // The colour row takes its key row's name again and keeps its own fabric.
    EXPECT_EQ(stored(key, "Name"), "新名");
    // The colour row was edited to "走样", but the name belongs to the whole style, so the key row's
    // new name replaces it. FaceMat belongs to the single goods row, and the edit there stays.
    EXPECT_EQ(stored(blue, "Name"), "新名");
    EXPECT_EQ(stored(blue, "FaceMat"), "棉");
    EXPECT_EQ(stored(blue, "Code"), "K102");
}
