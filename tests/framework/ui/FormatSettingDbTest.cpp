/*
 * Edits a form's field layout in the settings grid and checks what FormStyle stores. Rows are
 * saved first, then SetFrmID must name the form before FormShow loads it, because FormShow returns
 * false without an ID. Cells take the column first; row 0 holds the titles and column 0 the line
 * number.
 */
#include "FormStyle.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "ZStringGrid.h"
#include "fFormatSetting.h"

class FormatSetting : public DbTest {};

TEST_F(FormatSetting, LoadEditMoveAndSave)
{
    FormStyle::Save("frmIN", {{"MatID", "货号", "√", "", "", "", ""},
                              {"Qty", "数量", "√", "√", "√", "", ""},
                              {"Note", "备注", "", "", "", "", ""}});
    TfrmFormatSetting w;
    w.SetFrmID("frmIN");
    ASSERT_TRUE(w.FormShow());
    ZGrid* g = w.grdData;
    EXPECT_EQ(g->RowCount(), 5); // titles + 3 + spare
    EXPECT_EQ(g->Cells(1, 2), "Qty");
    EXPECT_EQ(g->Cells(3, 2), "√");
    EXPECT_EQ(g->Cells(4, 1), "");
    EXPECT_EQ(g->Cells(0, 3), "3");

    // Move-up on the first data line and move-down on the last do nothing.
    g->SetCurrentCell(1, 1);
    w.btnUPClick();
    EXPECT_EQ(g->Cells(1, 1), "MatID");
    g->SetCurrentCell(1, 3);
    w.btnDownClick();
    EXPECT_EQ(g->Cells(1, 3), "Note");
    w.btnUPClick();
    EXPECT_EQ(g->Cells(1, 2), "Note");
    EXPECT_EQ(g->Row(), 2);

    g->SetCells(2, 1, "款号 'A'");
    // The grid already ends in an empty spare line at row 4, so the new line is row 5 and keeps 5
    // as its order.
    w.btnAddClick();
    g->SetCells(1, g->RowCount() - 1, "Price");
    w.btnSaveClick();
    EXPECT_EQ(gDialog.DialogConfirmed, 1);
    QList<LayoutField> rows = FormStyle::Load("frmIN");
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].FieldDes, "款号 'A'");
    EXPECT_EQ(rows[1].FieldNM, "Note");
    EXPECT_EQ(rows[2].FieldNM, "Qty");
    EXPECT_EQ(rows[3].FieldNM, "Price");
    EXPECT_EQ(rows[3].ShowOrder, 5); // the spare line before it was empty and dropped
}

TEST_F(FormatSetting, MissingLayoutIdAndSizeLayout)
{
    MsgRecorder msgs;
    TfrmFormatSetting w;
    EXPECT_FALSE(w.FormShow());
    EXPECT_EQ(msgs.last(), "没有传入表单的编号，请与软件供应商联系!");

    // The ID frmMatSize edits size titles instead: the title given for Size3 replaces the part
    // after the bar in ChkSize3, turning "实盘数|x" into "实盘数|T".
    FormStyle::Save("frmCheck", {{"ChkSize3", "实盘数|x", "", "", "", "", ""}});
    TfrmFormatSetting sizes;
    sizes.SetFrmID("frmMatSize");
    ASSERT_TRUE(sizes.FormShow());
    sizes.grdData->SetRowCount(3);
    sizes.grdData->SetCells(1, 1, "Size3");
    sizes.grdData->SetCells(2, 1, "T");
    sizes.grdData->SetCells(3, 1, "√");
    sizes.btnSaveClick();
    EXPECT_EQ(msgs.last(), "尺码设置成功!");
    EXPECT_EQ(FormStyle::Load("frmCheck")[0].FieldDes, "实盘数|T");
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM sysEventslog WHERE EventName = ?", {"尺码设置"}), "1");
}
