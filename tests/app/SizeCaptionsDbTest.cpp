// The size columns of the delivered layouts carry the size layout's captions
// from the first start, as saving the size layout ("frmMatSize") in its
// format window would leave them, so a bill titles its sizes as the goods
// windows do; an account set made before gets them once, where a size column
// still has the title it was delivered with.

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "FormStyle.h"
#include "InBillEntryFixture.h"
#include "Schema.h"
#include "SqlServices.h"
#include "WindowOpener.h"
#include "fINBill.h"

#include <QMap>
#include <QSqlQuery>

namespace {

// Every row of every layout but the size layout's: title, shown, Size.
QMap<QString, QString> layoutRows()
{
    QMap<QString, QString> rows;
    QSqlQuery q = NewQuery();
    EXPECT_TRUE(OpenQuerySQL(q, "SELECT FrmID, FieldNM, FieldDes, Visible, Size FROM FormStyle"));
    while (q.next()) {
        if (FieldText(q, 0).compare("frmMatSize", Qt::CaseInsensitive) == 0)
            continue;
        rows.insert(FieldText(q, 0) + "." + FieldText(q, 1),
                    QString("%1 / %2 / %3").arg(FieldText(q, 2), FieldText(q, 3), FieldText(q, 4)));
    }
    return rows;
}

// The size layout's lines as its format window shows them.
QList<FormatLine> sizeLayoutLines()
{
    QList<FormatLine> lines;
    for (const LayoutField& f : FormStyle::Load("frmMatSize"))
        lines << FormatLine{f.FieldNM, f.FieldDes, f.Visible ? "√" : "", f.taRight ? "√" : "",
                            f.RequereCount ? "√" : "", f.KeyID, QString::number(f.Size)};
    return lines;
}

class SizeCaptions : public InBillEntryFixture {};

} // namespace

TEST_F(SizeCaptions, DeliveredLayoutsAreAsSavingTheSizeLayoutLeavesThem)
{
    const QMap<QString, QString> delivered = layoutRows();
    const QString captions = FormStyle::GetFieldCaption("frmMatSize", "Size3");
    ASSERT_EQ(captions, "S|36|100");
    // The stock-in lines and the stocktaking counts show them.
    EXPECT_EQ(FormStyle::GetFieldCaption("INList", "Size3"), captions);
    EXPECT_EQ(FormStyle::GetFieldCaption("CheckBill", "ChkSize3"), "实盘数|" + captions);

    FormStyle::Save("frmMatSize", sizeLayoutLines());
    const QMap<QString, QString> saved = layoutRows();
    for (auto it = saved.cbegin(); it != saved.cend(); ++it)
        EXPECT_EQ(delivered.value(it.key()), it.value()) << qPrintable(it.key());
    EXPECT_EQ(saved.size(), delivered.size());
}

TEST_F(SizeCaptions, ABillTitlesItsSizesAsTheGoodsWindowsDo)
{
    grant("InBill", "保存");
    MsgRecorder msgs;
    makeForm()->show();
    auto* bill = OpenChildWindow<TfrmInBill>("InBill");
    ASSERT_NE(bill, nullptr);
    const int size3 = bill->dbgrdData->columnOfField("Size3");
    ASSERT_GE(size3, 0);
    EXPECT_FALSE(bill->dbgrdData->view()->isColumnHidden(size3));
    // The goods' size group picks its item from the size layout's captions.
    const QStringList levels{"S", "36", "100"};
    for (int level = 0; level < levels.size(); ++level)
        EXPECT_EQ(bill->dbgrdData->header()->levelText(size3, level), levels[level]) << level;
    // Wide enough to be typed into.
    EXPECT_GE(bill->dbgrdData->columnWidth(size3), 20);
    bill->AppendEmptyRow();
    bill->dbgrdData->view()->scrollTo(bill->qryList->index(0, size3));
    Shot(bill, QStringLiteral("bill_size_captions.png"));
    bill->Modified = false;
}

TEST_F(SizeCaptions, AnOlderAccountSetGetsTheCaptionsWhereItsTitlesAreDelivered)
{
    // As delivered before: the stock-in lines titled 尺码N, the counts
    // 实盘数|尺码N; one title given by the user since.
    for (int i = 1; i <= 15; ++i) {
        ExecuteSQL("UPDATE FormStyle SET FieldDes = ? WHERE FrmID = 'INList' AND FieldNM = ?",
                   {QString("尺码%1").arg(i), QString("Size%1").arg(i)});
        ExecuteSQL("UPDATE FormStyle SET FieldDes = ? WHERE FrmID = 'frmCheckList' AND FieldNM = ?",
                   {QString("实盘数|尺码%1").arg(i), QString("ChkSize%1").arg(i)});
    }
    ExecuteSQL("UPDATE FormStyle SET FieldDes = '小码' WHERE FrmID = 'INList' AND FieldNM = 'Size1'");
    ExecuteSQL("UPDATE SchemaVersion SET StepVersion = 0 WHERE Module = 'framework_layouts'");

    QString error;
    ASSERT_TRUE(EnsureSchema(&error)) << qPrintable(error);
    EXPECT_EQ(FormStyle::GetFieldCaption("INList", "Size1"), "小码");
    EXPECT_EQ(FormStyle::GetFieldCaption("INList", "Size3"), "S|36|100");
    EXPECT_EQ(FormStyle::GetFieldCaption("INList", "Size11"), FormStyle::GetFieldCaption("frmMatSize", "Size11"));
    EXPECT_EQ(FormStyle::GetFieldCaption("CheckBill", "ChkSize3"), "实盘数|S|36|100");

    // Once: a title given afterwards stays.
    ExecuteSQL("UPDATE FormStyle SET FieldDes = '尺码3' WHERE FrmID = 'INList' AND FieldNM = 'Size3'");
    ASSERT_TRUE(EnsureSchema(&error)) << qPrintable(error);
    EXPECT_EQ(FormStyle::GetFieldCaption("INList", "Size3"), "尺码3");
}
