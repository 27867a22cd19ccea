/*
 * Checks how fee bills are stored, shown and paged, how the general manager's mark is set, and
 * which rows are delivered for them. Bills go in through the fixture's saveFee() and come back
 * either as single MatIN columns or as lines read with LineStatement for the Fee kind. Fee bills
 * share MatIN with stock-in bills and are told apart by IsNotSale, so the first test stores one of
 * each.
 */
#include "FeeBillFixture.h"

#include "FormStyle.h"
#include "Rights.h"

namespace {

class InBillFeeDataDbTest : public FeeBillFixture {
protected:
    // The texts of a line as the window would show them; the total is a Money, so it compares by
    // amount and not by its decimals.
    struct ShownLine {
        QString matId, code, name, seriesId, des;
        Money total;
    };
    // Runs the fee line statement with its own bound parameters and keeps the order in which it
    // returns the rows, which the tests rely on by index.
    static QList<ShownLine> shownLines(const QString& no)
    {
        const SqlCondition s = InBillData::LineStatement(no, InBillData::LineKind::Fee);
        QList<ShownLine> lines;
        QSqlQuery q = OpenPassedOn(s.sql, s.params);
        while (q.next())
            lines << ShownLine{FieldText(q, "MatID"), FieldText(q, "Code"),    FieldText(q, "Name"),
                               FieldText(q, "SeriesID"), FieldText(q, "Des"),
                               Money::fromString(FieldText(q, "Total"))};
        return lines;
    }
};

} // namespace

TEST_F(InBillFeeDataDbTest, SavesWithoutWarehouseOrTypeAsANonSaleBill)
{
    const QString no = saveFee({{"PayTotal", QVariant::fromValue(StockBook::m("150"))}}, {feeLine("MYF", "100")});
    ASSERT_FALSE(no.isEmpty());
    EXPECT_TRUE(no.startsWith("F"));
    EXPECT_EQ(LookupFieldValue("MatIN", "MatIOID", no, "IsNotSale"), "√");
    EXPECT_EQ(LookupFieldValue("MatIN", "MatIOID", no, "RedBill"), "");
    EXPECT_EQ(LookupFieldValue("MatIN", "MatIOID", no, "State"), "未入帐");
    EXPECT_EQ(LookupFieldValue("MatIN", "MatIOID", no, "LocateID"), "");
    EXPECT_EQ(Money::fromString(LookupFieldValue("MatIN", "MatIOID", no, "PayTotal")), Money::fromInt(150));
    // Stock-in lists and pages leave fee bills out; the fee window pages over them only.
    ASSERT_FALSE(save(header(""), {line("M1", "1", "10")}).isEmpty());
    // Just two bills exist at this point, so the one that is not the fee bill is the stock-in
    // bill.
    const QString stockIn = SQLFirstValue("SELECT MatIOID FROM MatIN WHERE MatIOID <> ?", {no});
    // With a single bill of each kind, First and Last must both land on it. Leaving out the kind
    // asks for stock-in bills.
    for (BillStep step : {BillStep::First, BillStep::Last}) {
        EXPECT_EQ(InBillData::Neighbour(step, QString(), InBillData::LineKind::Fee), no);
        EXPECT_EQ(InBillData::Neighbour(step, QString()), stockIn);
    }
}

// MYF is found as goods and shows its code YF and name. The other line's MatID is free text: it
// comes back as its own code, with the category name in place of a goods name.
TEST_F(InBillFeeDataDbTest, FreeLinesComeBackWithTheirCodeAndSurviveASecondSave)
{
    const QString no = saveFee({}, {feeLine("MYF", "100"), feeLine("快递", "12.5", "顺丰")});
    ASSERT_FALSE(no.isEmpty());
    const QString category = InBillFeeData::FreeLineCategoryName();
    // The ASSERT leaves only this lambda when it fails, and the text passed in tells which of the
    // two reads it was.
    auto check = [&](const char* when) {
        const QList<ShownLine> lines = shownLines(no);
        ASSERT_EQ(lines.size(), 2) << when;
        EXPECT_EQ(lines.at(0).code, "YF") << when;
        EXPECT_EQ(lines.at(0).name, "运费") << when;
        EXPECT_EQ(lines.at(1).matId, "快递") << when;
        EXPECT_EQ(lines.at(1).code, "快递") << when;
        EXPECT_EQ(lines.at(1).seriesId, "1") << when;
        EXPECT_EQ(lines.at(1).name, category) << when;
        EXPECT_EQ(lines.at(1).des, "顺丰") << when;
        EXPECT_EQ(lines.at(1).total, StockBook::m("12.5")) << when;
    };
    check("after the save");
    // A second save writes the lines as they came back.
    QList<DataRow> again;
    // Only goods, remark and total are handed back. Code, name and series must be worked out again
    // from the stored line, so a free line has to keep its text in MatID.
    for (const ShownLine& l : shownLines(no))
        again << DataRow{{"MatID", l.matId}, {"Des", l.des}, {"Total", QVariant::fromValue(l.total)}};
    ASSERT_EQ(saveFee({{"MatIOID", no}}, again, false), no);
    check("after a second save");
}

TEST_F(InBillFeeDataDbTest, GeneralManagerMarkNeedsAStoredBill)
{
    const QString no = saveFee({}, {feeLine("MYF", "100")});
    EXPECT_TRUE(InBillFeeData::SetGMCheck(no, "王总"));
    EXPECT_EQ(LookupFieldValue("MatIN", "MatIOID", no, "GMCheck"), "王总");
    EXPECT_FALSE(InBillFeeData::SetGMCheck("F-none", "王总"));
    // A number is bound, never part of the statement.
    EXPECT_FALSE(InBillFeeData::SetGMCheck("x' OR '1'='1", "王总"));
    // One marked bill proves that neither failed call touched another row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatIN WHERE GMCheck = '王总'"), 1);
}

TEST_F(InBillFeeDataDbTest, DeliversLayoutRightsAndTheFeeTypeTable)
{
    EXPECT_TRUE(IsKnownColumn("FeeType", "FeeTypeID"));
    EXPECT_TRUE(IsKnownColumn("FeeType", "Name"));
    // The order of the list is compared too, since it is the order of the columns.
    EXPECT_EQ(FormStyle::GetVisibleFieldNames(InBillFeeData::LineLayout),
              (QStringList{"Code", "Name", "Des", "Qty", "Price", "Total"}));
    // Collects what lies below a function in the rights tree by the prefix of its TreeID, leaving
    // out the function's own node.
    auto buttonsOf = [](const QString& function) {
        const QString tree = LookupFieldValue("FunctionEx", "FunctionID", function, "TreeID");
        QStringList names;
        QSqlQuery q = OpenPassedOn("SELECT Name FROM FunctionEx WHERE TreeID LIKE ? AND TreeID <> ? ORDER BY TreeID",
                                   {tree + "%", tree});
        while (q.next())
            names << FieldText(q, 0);
        return names;
    };
    const QString base = LookupFieldValue("FunctionEx", "FunctionID", "mnuBase", "TreeID");
    const QString feeTypes = LookupFieldValue("FunctionEx", "FunctionID", "FeeType", "TreeID");
    // Every string starts with an empty one, so a missing base node would let the next check pass.
    ASSERT_FALSE(base.isEmpty());
    EXPECT_TRUE(feeTypes.startsWith(base) && feeTypes != base) << feeTypes.toStdString();
    EXPECT_EQ(buttonsOf("FeeType"), (QStringList{"新增", "修改", "删除"}));
    const QStringList fee = buttonsOf("InBillFee");
    for (const char* b : {"保存", "确认入帐", "总经理审核"})
        EXPECT_TRUE(fee.contains(QString::fromUtf8(b))) << b;
}
