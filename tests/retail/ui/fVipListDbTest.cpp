// The member list driven offscreen on the delivered layout "frmVIP": the
// upgrade on opening, the points columns, the mark toggle and its right, the
// delete refusal of a member in use, the sort and the format rows.

#include "FormStyle.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "TestUser.h"
#include "RetailWindowOpener.h"
#include "ZStringGrid.h"
#include "fCustEnvPrint.h"
#include "fVipEditNav.h"
#include "fVipList.h"

#include <QComboBox>
#include <QDateTime>
#include <QToolButton>

namespace {

// Seeds three members with one sale and one redemption, opens the member list on them and compares
// its grid with the Customer table. Opening the list itself updates card types, so the seed has to
// be in place first, as do the rights or the super user mark. The grid is read by title and member
// code: row 0 holds the titles, the last row the totals, and the members lie between with their
// code in column 0. A title that is not found gives -1, which has to be checked before it is used
// as a column.
int vipGridCol(const ZGrid* grid, const QString& title)
{
    for (int c = 0; c < grid->ColCount(); ++c)
        if (grid->Cells(c, 0) == title)
            return c;
    return -1;
}

// Stops before the last row, so the totals can never be taken for a member. A missing code gives
// -1, and no valid result is below 1 because row 0 holds the titles.
int vipGridRow(const ZGrid* grid, const QString& code)
{
    for (int r = 1; r < grid->RowCount() - 1; ++r)
        if (grid->Cells(0, r) == code)
            return r;
    return -1;
}

} // namespace

class VipListWindow : public RetailWindowTest {
protected:
    void SetUp() override
    {
        RetailWindowTest::SetUp();
        if (IsSkipped())
            return;
        // One point for each 10 spent: the sale of 950 below earns 95.
        gSettings.OptConsumeUnit = Money::fromInt(10);
        gSettings.OptConsumePoint = false;
        gSettings.OptConsumeType = QStringLiteral("所有商品");
        // The seeded sale S1 carries this same type.
        gSettings.OptPosOutTypeID = QStringLiteral("01");
        InsertRow("MMF", {{"MatID", "A1"}});
        // A card type is reached from its ConsumeTotal upwards: 100 for 银卡 and 200 for 金卡, so 195
        // points give 银卡.
        InsertRow("VipType", {{"VipTypeID", "1"}, {"Name", "银卡"}, {"ConsumeTotal", "100"}});
        InsertRow("VipType", {{"VipTypeID", "2"}, {"Name", "金卡"}, {"ConsumeTotal", "200"}});
        InsertRow("City", {{"CityID", "N"}, {"TreeID", "101"}, {"Name", "北城"}});
        InsertRow("City", {{"CityID", "S"}, {"TreeID", "102"}, {"Name", "南城"}});
        // V1 earns 100 + 95 and redeemed 150; V2 reaches no type.
        InsertRow("Customer", {{"CustomerID", "V1"}, {"Name", "张三"}, {"ISVIP", "√"}, {"AutoUpdate", 1},
                               {"ConsumeTotal", "100"}, {"CityID", "S"}});
        // 50 points are below the lowest type, so opening the list takes away the 银卡 this member
        // starts with.
        InsertRow("Customer", {{"CustomerID", "V2"}, {"Name", "李四"}, {"ISVIP", "√"}, {"AutoUpdate", 1},
                               {"ConsumeTotal", "50"}, {"VipType", "银卡"}, {"CityID", "N"}});
        // No AutoUpdate, points or sales: this row shows how the list treats empty values.
        InsertRow("Customer", {{"CustomerID", "V3"}, {"Name", "王五"}, {"ISVIP", "√"}, {"CityID", "N"}});
        InsertRow("MatOut", {{"MatIOID", "S1"}, {"CustomerID", "V1"}, {"State", "已入帐"}, {"OutTypeID", "01"},
                             {"FillDate", QDateTime(QDate(2024, 3, 1), QTime(9, 0))}});
        InsertRow("MatOutList", {{"MatIOID", "S1"}, {"MatID", "A1"}, {"Total", "950"}});
        // Leaves V1 with 195 - 150 = 45 points.
        InsertRow("POS_GiftTake", {{"GiftID", "001"}, {"CustomerID", "V1"}, {"MinusTotal", "150"}});
    }
    MsgRecorder msgs;
};

// The type follows the points earned, not those left: V1 becomes 银卡 with 195 although only 45
// remain after the redemption. The new types are written to the table and not merely shown.
TEST_F(VipListWindow, OpeningUpgradesAndShowsThePoints)
{
    grant("VIP", "新增,修改,删除");
    auto* list = OpenChildWindow<TfrmVipList>("VIP");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(LookupFieldValue("Customer", "CustomerID", "V1", "VipType"), "银卡");
    EXPECT_EQ(LookupFieldValue("Customer", "CustomerID", "V2", "VipType"), "");
    const ZGrid* g = list->grdData;
    const int v1 = vipGridRow(g, "V1"), v3 = vipGridRow(g, "V3");
    // Both rows have to be found before they are used to read cells.
    ASSERT_GT(v1, 0);
    ASSERT_GT(v3, 0);
    struct Cell {
        const char* title; int row; const char* text;
    };
    // V3 never redeemed, so that cell stays empty, while the remainder is still worked out and
    // shows 0.
    const Cell cells[] = {
        {"会员名称", v1, "张三"}, {"会员类型", v1, "银卡"}, {"消费积分", v1, "195"}, {"销售积分", v1, "95"},
        {"已兑积分", v1, "150"}, {"剩余积分", v1, "45"}, {"已兑积分", v3, ""}, {"剩余积分", v3, "0"},
        {"地区", v1, "南城"}, {"状态", v1, "在用"},
    };
    for (const Cell& c : cells) {
        const int col = vipGridCol(g, QString::fromUtf8(c.title));
        ASSERT_GE(col, 0) << c.title;
        EXPECT_EQ(g->Cells(col, c.row), QString::fromUtf8(c.text)) << c.title << " row " << c.row;
    }
    const int last = g->RowCount() - 1;
    EXPECT_EQ(g->Cells(0, last), "合计:3条记录");
    // The remaining points of all three members: 45 + 50 + 0 = 95.
    EXPECT_EQ(g->Cells(vipGridCol(g, "剩余积分"), last), "95");
    EXPECT_TRUE(list->btnPinyin->isHidden());

    // 城市+编号: the members of one region together, by number within it.
    list->cbxOrder->setCurrentIndex(1);
    // Row 0 and the totals are left out, so only member codes are compared.
    QStringList order;
    for (int r = 1; r < g->RowCount() - 1; ++r)
        order << g->Cells(0, r);
    // 北城 (tree 101) comes before 南城 (102), so V1 moves to the end although its number is the
    // lowest.
    EXPECT_EQ(order, QStringList({"V2", "V3", "V1"}));
}

// Both users have the super user mark, so only the user id can account for the difference: the
// button follows SysAdmin, not the mark.
TEST_F(VipListWindow, OnlyTheAdministratorSeesThePinyinButton)
{
    struct Case {
        const char* user;
        bool shown;
    };
    for (const Case& c : {Case{"007", false}, Case{"SysAdmin", true}}) {
        gLogin.CurrentUserId = QString::fromLatin1(c.user);
        gLogin.IsSuperUser = true;
        auto* list = OpenChildWindow<TfrmVipList>("VIP");
        ASSERT_NE(list, nullptr) << c.user;
        EXPECT_EQ(!list->btnPinyin->isHidden(), c.shown) << c.user;
    }
}

// A double click in the mark column writes to the table at once and a second one takes the mark
// back. A member is deleted only when neither a sale nor a redemption refers to it.
TEST_F(VipListWindow, MarkToggleAndDelete)
{
    grant("VIP", "修改,删除");
    auto* list = OpenChildWindow<TfrmVipList>("VIP");
    ASSERT_NE(list, nullptr);
    ZGrid* g = list->grdData;
    // The column can be absent, and the clicks below need a real one.
    ASSERT_GE(list->TagCol, 0);
    const int v3 = vipGridRow(g, "V3");
    g->SetCurrentCell(list->TagCol, v3);
    list->GridDoubleClick();
    EXPECT_EQ(g->Cells(list->TagCol, v3), "√");
    EXPECT_EQ(LookupFieldValue("Customer", "CustomerID", "V3", "Tag"), "√");
    list->GridDoubleClick();
    EXPECT_EQ(LookupFieldValue("Customer", "CustomerID", "V3", "Tag"), "");

    // The totals row: nothing at all.
    const int told = msgs.count();
    g->SetCurrentCell(list->TagCol, g->RowCount() - 1);
    list->GridDoubleClick();
    EXPECT_EQ(msgs.count(), told);
    // One window opened in all, the list itself, so the totals row did not open a card either.
    EXPECT_EQ(opener.opened.size(), 1);

    // Members in use by sales or by redemptions stay.
    msgs.answers = {IDOK, IDOK, IDOK};
    g->SetCurrentCell(0, vipGridRow(g, "V1"));
    list->btnDel->click();
    EXPECT_EQ(msgs.last(), "此客户已经使用，不能删除!");
    EXPECT_TRUE(KeyValueExists("Customer", "CustomerID", "V1"));
    // The redemption is worth 0, yet its mere existence keeps the member.
    InsertRow("POS_GiftTake", {{"GiftID", "002"}, {"CustomerID", "V3"}, {"MinusTotal", "0"}});
    g->SetCurrentCell(0, vipGridRow(g, "V3"));
    list->btnDel->click();
    EXPECT_EQ(msgs.last(), "此客户已经使用，不能删除!");
    EXPECT_TRUE(KeyValueExists("Customer", "CustomerID", "V3"));
    // The row is looked up again before each delete, as its position need not survive the earlier
    // ones.
    g->SetCurrentCell(0, vipGridRow(g, "V2"));
    list->btnDel->click();
    EXPECT_FALSE(KeyValueExists("Customer", "CustomerID", "V2"));
}

// The right to add does not cover the mark: the click is refused with a message and the table
// stays unchanged. With the edit right, a double click outside the mark column opens that member's
// card for editing.
TEST_F(VipListWindow, MarkNeedsTheEditRightAndDoubleClickOpensTheCard)
{
    grant("VIP", "新增");
    auto* list = OpenChildWindow<TfrmVipList>("VIP");
    ASSERT_NE(list, nullptr);
    ZGrid* g = list->grdData;
    const int v3 = vipGridRow(g, "V3");
    g->SetCurrentCell(list->TagCol, v3);
    list->GridDoubleClick();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    EXPECT_EQ(LookupFieldValue("Customer", "CustomerID", "V3", "Tag"), "");

    grant("VIP", "新增,修改");
    // Opened anew after the grant, so this window works with the wider rights.
    auto* granted = OpenChildWindow<TfrmVipList>("VIP");
    ASSERT_NE(granted, nullptr);
    // Column 1 is used because a double click in the mark column would toggle the mark instead of
    // opening the card.
    granted->grdData->SetCurrentCell(1, vipGridRow(granted->grdData, "V3"));
    granted->GridDoubleClick();
    auto* card = opener.last<TfrmVipEditNav>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->edtID->text(), "V3");
    EXPECT_EQ(card->windowTitle(), "会员卡档案(修改)");
}

// Rows missing from the layout are put back with their captions. A second run must add nothing, so
// the row count taken after the first has to stay the same.
TEST_F(VipListWindow, FormatAddsMissingRows)
{
    ExecuteSQL("DELETE FROM FormStyle WHERE FrmID = 'frmVIP' AND FieldNM IN ('AllConsumeTotal', 'VipGrade')");
    ASSERT_TRUE(VipListData::AddFormatRows());
    EXPECT_EQ(FormStyle::GetFieldCaption("frmVIP", "AllConsumeTotal"), "消费积分");
    EXPECT_EQ(FormStyle::GetFieldCaption("frmVIP", "VIpGrade"), "级别");
    EXPECT_EQ(FormStyle::GetFieldCaption("frmVIP", "State"), "当前状态");
    const int rows = SQLFirstValue("SELECT COUNT(*) FROM FormStyle WHERE FrmID = 'frmVIP'").toInt();
    ASSERT_TRUE(VipListData::AddFormatRows());
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM FormStyle WHERE FrmID = 'frmVIP'").toInt(), rows);
}

TEST_F(VipListWindow, LabelsTwoAcrossAndEnvelopesOfTheListedMembers)
{
    // The contact name ends in the member number, so each label carries text of its own that can
    // be looked for.
    ExecuteSQL("UPDATE Customer SET Zip = '518000', Address = '深圳市福田区', LinkNM = '联系人' || CustomerID");
    grant("VIP", "打印");
    auto* list = OpenChildWindow<TfrmVipList>("VIP");
    ASSERT_NE(list, nullptr);
    TfrmCustEnvPrint labels(TfrmCustEnvPrint::Kind::Label);
    // The report runs the list's own query, so it prints the members that are listed.
    ASSERT_TRUE(labels.Open(list->FullSql));
    ASSERT_EQ(labels.Report.datasets().size(), 1);
    EXPECT_EQ(labels.Report.datasets().first().second->rowCount(), 2);  // three members, two a row
    const QStringList printed = labels.Report.prepare().texts();
    // 联系人V3 belongs to the third member, which shows that the half-filled second row is printed
    // too.
    for (const char* text : {"张三", "李四", "王五", "518000", "深圳市福田区", "联系人V3"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(text))) << text;

    // Set before the envelopes are opened, since the sender line is made from them.
    gSettings.CompanyTel = "0755-1234";
    gSettings.CompanyFax = "0755-5678";
    TfrmCustEnvPrint envelopes(TfrmCustEnvPrint::Kind::Envelope);
    ASSERT_TRUE(envelopes.Open(list->FullSql));
    const RptDocument doc = envelopes.Report.prepare();
    // One envelope a page, so three members give three pages.
    EXPECT_EQ(doc.pages.size(), 3);
    EXPECT_TRUE(doc.texts().contains("电话:0755-1234  传真:0755-5678"));
}
