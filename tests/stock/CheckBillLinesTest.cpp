// The stocktaking line arithmetic on lines held in memory.
#include "CachedTableModel.h"
#include "CheckBillLines.h"
#include "Globals.h"
#include "MsgRecorder.h"

#include <gtest/gtest.h>

namespace {

// The columns of the lines in memory: 21 single fields and three for each of 20 sizes, 81 in all.
// The tests use five sizes at most, so a value can be placed beyond the width in use.
QStringList checkLineFields()
{
    QStringList f{"Code",   "Name",     "MatID",   "Model3",   "LocateID",      "LocateNM",  "CostPrice",
                  "RetailPrice", "QuotePrice", "OldQty", "ChkQty",  "ChkPackQty", "ChkPackModel", "LossQty",
                  "LossTotal", "LossQuoteTotal", "ChkCostTotal", "ChkRetailTotal", "ChkQuoteTotal", "OldCostTotal",
                  "SOID"};
    for (int i = 1; i <= 20; ++i)
        f << QStringLiteral("OldSize%1").arg(i) << QStringLiteral("ChkSize%1").arg(i)
          << QStringLiteral("LossSize%1").arg(i);
    return f;
}

} // namespace

// Runs without a database: the model gets empty strings and a field list, and the tests fill it by
// hand. The line arithmetic reads gSettings, so SetUp keeps a copy that TearDown puts back after
// tests that switch packs on.
class CheckBillLinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = gSettings;
        gSettings.OptSizeWidth = 5;
        gSettings.OptPackUnit = false;
    }
    void TearDown() override { gSettings = saved; }
    // Appends a line with exactly the given values and returns its row. Nothing is calculated
    // here, so derived columns stay unset until the test calls a method of lines.
    int line(const QVariantMap& values)
    {
        CachedTableModel::Suspend quiet(model);
        return model.appendRow(values);
    }
    // Compares as text, so the number of decimals matters ("-6.00" is not "-6") and an unset cell
    // reads as "" where a calculated zero reads as "0".
    QString at(int row, const char* field) const { return model.value(row, QString::fromLatin1(field)).toString(); }

    GlobalSettings saved;
    CachedTableModel model{QString(), QString(), checkLineFields()};
    // Built from model, so it has to be declared after it: members are initialised in the order of
    // declaration.
    CheckBillLines lines{model};
    MsgRecorder msgs;
};

TEST_F(CheckBillLinesTest, PackSizeIsTheDigitSumWithinTheSizesInUse)
{
    // "1221" gives 1+2+2+1 = 6, with blanks around it ignored. A character that is no digit makes
    // the whole result 0, but only within the width: "12a" at width 2 stops before the letter and
    // gives 3. "123456" at width 3 gives 1+2+3 = 6.
    const struct {
        const char* model3;
        int width;
        int pieces;
    } cases[] = {{"1221", 5, 6}, {" 1221 ", 5, 6}, {"12a1", 5, 0}, {"", 5, 0}, {"123456", 3, 6}, {"12a", 2, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(CheckBillLines::PackSize(QString::fromLatin1(c.model3), c.width), c.pieces) << c.model3;
}

TEST_F(CheckBillLinesTest, RecalcCountsTheLinesOwnSizesAndPricesWhateverIsShown)
{
    const int row = line({{"OldQty", "10"}, {"OldSize1", "4"}, {"OldSize2", "6"}, {"ChkSize1", "3"},
                          {"ChkSize2", "5"}, {"ChkSize5", "1.5"}, {"ChkSize6", "100"}, {"CostPrice", "2.345"},
                          {"RetailPrice", "9.9"}, {"QuotePrice", "7"}, {"Model3", "1221"}, {"ChkPackModel", "4"}});
    // Counted is 3 + 5 + 1.5 = 9.5; the 100 in size 6 is left out.
    lines.RecalcCheckLine(row);
    // Size 6 is beyond the five in use and never counts.
    EXPECT_EQ(at(row, "ChkQty"), "9.5");
    // A loss is counted minus book, so a shortage is negative: 3 - 4 = -1. Size 5 has no book
    // value, which counts as 0, and gives 1.5.
    EXPECT_EQ(at(row, "LossSize1"), "-1");
    EXPECT_EQ(at(row, "LossSize2"), "-1");
    EXPECT_EQ(at(row, "LossSize3"), "0");
    EXPECT_EQ(at(row, "LossSize5"), "1.5");
    EXPECT_EQ(at(row, "LossQty"), "-0.5");
    // Amounts are rounded to two decimals: -0.5 x 2.345 = -1.1725 gives -1.17, and 9.5 x 2.345 =
    // 22.2775 gives 22.28.
    EXPECT_EQ(at(row, "LossTotal"), "-1.17");
    EXPECT_EQ(at(row, "LossQuoteTotal"), "-3.50");
    EXPECT_EQ(at(row, "ChkCostTotal"), "22.28");
    EXPECT_EQ(at(row, "ChkRetailTotal"), "94.05");
    EXPECT_EQ(at(row, "ChkQuoteTotal"), "66.50");
    // Without packs in use the pack model is 0.
    EXPECT_EQ(at(row, "ChkPackModel"), "0");
    // The pack model is derived again from Model3 at each recalculation: the 4 put in at first
    // became 0, and now turns into 6, the digit sum of 1221.
    gSettings.OptPackUnit = true;
    lines.RecalcCheckLine(row);
    EXPECT_EQ(at(row, "ChkPackModel"), "6");

    // An empty line: nothing counted, nothing on the book.
    const int blank = line({});
    // The calculation writes zeros into an empty line instead of leaving the cells blank.
    lines.RecalcCheckLine(blank);
    EXPECT_EQ(at(blank, "ChkQty"), "0");
    EXPECT_EQ(at(blank, "LossQty"), "0");
    lines.RecalcCheckLine(7); // no such line: nothing happens
}

TEST_F(CheckBillLinesTest, SpreadPackToSizesFillsTheCountedSizesFromTheAssortment)
{
    gSettings.OptPackUnit = true;
    const int row = line({{"Model3", "1221"}, {"ChkPackQty", "3"}, {"ChkSize5", "9"}, {"OldQty", "20"}});
    // Three packs of 1221 give 3, 6, 6 and 3 pieces, 18 in all. The code has no fifth digit, so
    // the 9 typed in size 5 is cleared and does not count.
    EXPECT_TRUE(lines.SpreadPackToSizes(row));
    EXPECT_EQ(at(row, "ChkPackModel"), "6");
    EXPECT_EQ(at(row, "ChkSize1"), "3");
    EXPECT_EQ(at(row, "ChkSize2"), "6");
    EXPECT_EQ(at(row, "ChkSize3"), "6");
    EXPECT_EQ(at(row, "ChkSize4"), "3");
    EXPECT_EQ(at(row, "ChkSize5"), "");
    EXPECT_EQ(at(row, "ChkQty"), "18");
    // 18 - 20 = -2, although the line has no book sizes: the book side is taken from OldQty.
    EXPECT_EQ(at(row, "LossQty"), "-2");
    EXPECT_EQ(msgs.count(), 0);

    // A wrong digit stops there: the sizes written so far stay and count.
    model.setValue(row, "Model3", "12a1");
    // Still true, because the sizes were changed. The old counts are cleared first: sizes 3 and 4
    // lose their 6 and 3, and the total is 3 + 6 = 9.
    EXPECT_TRUE(lines.SpreadPackToSizes(row));
    EXPECT_EQ(msgs.last(), "配码输入错误");
    EXPECT_EQ(at(row, "ChkSize1"), "3");
    EXPECT_EQ(at(row, "ChkSize2"), "6");
    EXPECT_EQ(at(row, "ChkSize3"), "");
    EXPECT_EQ(at(row, "ChkSize4"), "");
    EXPECT_EQ(at(row, "ChkQty"), "9");

    // Nothing to spread: no pack code, no pack count, or packs not in use.
    const struct {
        const char* model3;
        const char* packs;
        bool packUnit;
    } idle[] = {{"", "3", true}, {"1221", "", true}, {"1221", "0", true}, {"1221", "3", false}};
    // With nothing to spread the result is false and the sizes typed by hand stay, here the 7.
    for (const auto& c : idle) {
        gSettings.OptPackUnit = c.packUnit;
        const int other = line({{"Model3", c.model3}, {"ChkPackQty", c.packs}, {"ChkSize1", "7"}});
        EXPECT_FALSE(lines.SpreadPackToSizes(other)) << c.model3 << " " << c.packs;
        EXPECT_EQ(at(other, "ChkSize1"), "7");
    }
}

TEST_F(CheckBillLinesTest, BlankLineFilterFindAndLocate)
{
    EXPECT_EQ(lines.AppendBlankLine(), 0);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(lines.AppendBlankLine(), 0); // the line without a code is reused
    model.setValue(0, "Code", "A1");
    EXPECT_EQ(lines.AppendBlankLine(), 1);
    model.setValue(1, "Code", "B1A");
    model.setValue(0, "LossQty", "2");
    model.setValue(1, "LossQty", "-1");
    line({{"Code", "C2"}, {"LossQty", "0"}});

    // The three lines have losses of 2, -1 and 0, so each filter is tried on a surplus, a shortage
    // and a line that agrees with the book.
    const struct {
        int filter;
        bool shown[3];
    } filters[] = {{CheckBillLines::All, {true, true, true}},
                   {CheckBillLines::Differing, {true, true, false}},
                   {CheckBillLines::Surplus, {true, false, false}},
                   {CheckBillLines::Shortage, {false, true, false}}};
    for (const auto& f : filters)
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(lines.Shows(row, f.filter), f.shown[row]) << f.filter << " " << row;
    EXPECT_FALSE(lines.IsShortage(0));
    EXPECT_TRUE(lines.IsShortage(1));
    // A row past the last line is answered with false.
    EXPECT_FALSE(lines.IsShortage(5));

    // The codes are A1, B1A and C2. With true the text must begin the code, in either case of
    // letters; with false it may stand anywhere in it. The search includes the starting row and
    // does not wrap round, so "1" from row 2 finds nothing. A blank text matches no line.
    EXPECT_EQ(lines.FindCode(0, "b1", true), 1);
    EXPECT_EQ(lines.FindCode(0, "1", true), -1);
    EXPECT_EQ(lines.FindCode(0, "1", false), 0);
    EXPECT_EQ(lines.FindCode(1, "1", false), 1);
    EXPECT_EQ(lines.FindCode(2, "1", false), -1);
    EXPECT_EQ(lines.FindCode(0, " ", false), -1);

    CheckBillLines::SetLocate(model, "102", "二仓");
    for (int row = 0; row < model.rowCount(); ++row) {
        EXPECT_EQ(at(row, "LocateID"), "102");
        EXPECT_EQ(at(row, "LocateNM"), "二仓");
    }
}

TEST_F(CheckBillLinesTest, RowsLaidOutAsTheLinesPlaceAsRowsByName)
{
    const RowTable byName =
        RowTable::fromMaps({{{"Code", "A1"}, {"Name", "甲"}, {"OldQty", "5"}, {"ChkQty", "4"}, {"OldSize1", "5"},
                             {"ChkSize1", "4"}, {"CostPrice", "2"}, {"Model3", "221"}, {"ChkPackQty", "2"}},
                            {{"Code", "A2"}, {"Name", "乙"}, {"OldQty", "3"}, {"ChkQty", "0"}, {"OldSize2", "3"},
                             {"ChkSize2", "0"}, {"CostPrice", "2"}, {"Model3", "111"}, {"ChkPackQty", "1"}}});
    // The same rows in the lines' layout, as StockRows gives them with one.
    RowTable laidOut;
    // Here the rows have every column of the lines, in the lines' order. Columns the source rows
    // lack stay as null values.
    laidOut.fields = model.fieldNames();
    for (const QVector<QVariant>& r : byName.rows) {
        QVector<QVariant> line(laidOut.fields.size());
        for (int c = 0; c < byName.fields.size(); ++c)
            line[laidOut.column(byName.fields[c])] = r[c];
        laidOut.rows << line;
    }
    // One round keeps nothing, the other names two columns that both the typed line and the rows
    // fill. Both forms of input have to agree in each round.
    for (const QStringList& kept : {QStringList{}, QStringList{"Model3", "ChkPackQty"}}) {
        CachedTableModel other{QString(), QString(), checkLineFields()};
        CheckBillLines otherLines{other};
        // The first row goes into a typed line: what the rows do not bring stays.
        for (CachedTableModel* m : {&model, &other}) {
            // Ends with the loop body, so the model is no longer suspended when the rows are
            // placed.
            CachedTableModel::Suspend quiet(*m);
            m->removeAllRows();
            m->appendRow({{"Code", "A1"}, {"LocateNM", "总仓"}, {"Model3", "9"}, {"ChkPackQty", "7"}});
        }
        EXPECT_EQ(lines.PlaceStockRows(byName, 0, true, kept), 1);
        // The last argument names the columns the rows really bring. The others are null fillers,
        // such as LocateNM, which must not wipe what the typed line holds.
        EXPECT_EQ(otherLines.PlaceStockRows(laidOut, 0, true, kept, byName.fields), 1);
        ASSERT_EQ(other.rowCount(), model.rowCount());
        for (int row = 0; row < model.rowCount(); ++row)
            for (const QString& f : model.fieldNames())
                EXPECT_EQ(other.value(row, f).toString(), model.value(row, f).toString())
                    << row << " " << qPrintable(f) << " kept " << kept.size();
        EXPECT_EQ(other.value(0, "LocateNM").toString(), "总仓");
    }
}

TEST_F(CheckBillLinesTest, StockRowsAndGoodsFillTheLines)
{
    // One goods in two warehouses gives two lines. The column Unknown has no field in the model
    // and does not hinder the placing.
    const RowTable rows = RowTable::fromMaps({{{"Code", "A1"}, {"Name", "甲"}, {"OldQty", "5"}, {"ChkQty", "5"}, {"OldSize1", "5"},
                               {"ChkSize1", "5"}, {"CostPrice", "2"}, {"LocateID", "10101"}, {"Unknown", "x"}},
                              {{"Code", "A1"}, {"Name", "甲"}, {"OldQty", "3"}, {"ChkQty", "0"}, {"OldSize2", "3"},
                               {"ChkSize2", "0"}, {"CostPrice", "2"}, {"LocateID", "10102"}}});
    const int typed = line({{"Code", "A1"}});
    // The first row fills the typed line and the second is appended. The result is the last row
    // filled, or -1 when there are no rows.
    EXPECT_EQ(lines.PlaceStockRows(rows, typed, true), 1);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(at(0, "LocateID"), "10101");
    EXPECT_EQ(at(0, "LossQty"), "0");
    EXPECT_EQ(at(1, "LocateID"), "10102");
    EXPECT_EQ(at(1, "LossSize2"), "-3");
    EXPECT_EQ(at(1, "LossQty"), "-3");
    // (0 - 3) x 2 = -6.00: placing the rows also recalculates the lines.
    EXPECT_EQ(at(1, "LossTotal"), "-6.00");
    EXPECT_EQ(lines.PlaceStockRows(RowTable{}, 0, true), -1);

    // Not into the current line: after the last line, or into it while it has no name.
    EXPECT_EQ(lines.PlaceStockRows(RowTable{rows.fields, rows.rows.mid(0, 1)}, 0, false), 2);
    line({{"Code", "Z"}});
    // The line with code Z has no name yet, so it takes the row and the count stays at 4. In the
    // call before, the last line had a name and a new one was added.
    EXPECT_EQ(lines.PlaceStockRows(RowTable{rows.fields, rows.rows.mid(0, 1)}, 0, false), 3);
    EXPECT_EQ(model.rowCount(), 4);

    // A goods without stock: its columns, nothing on the book or counted; a
    // pack code already on the line stays.
    const int goods = line({{"Code", "G"}, {"Model3", "111"}, {"OldQty", "4"}, {"ChkSize1", "2"}});
    lines.FillFromGoods(goods, {{"Name", "乙"}, {"Model3", "222"}, {"CostPrice", "3"}, {"LocateID", "101"}});
    EXPECT_EQ(at(goods, "Name"), "乙");
    EXPECT_EQ(at(goods, "Model3"), "111");
    EXPECT_EQ(at(goods, "CostPrice"), "3");
    // The quantities are blanked, not set to 0 as a recalculation would do.
    EXPECT_EQ(at(goods, "OldQty"), "");
    EXPECT_EQ(at(goods, "ChkSize1"), "");
    EXPECT_EQ(at(goods, "ChkQty"), "");
}
