// Stock-in lines imported from a sheet, as the sheet's columns line up with
// the grid's: an unknown code is a failed row with the window's reason and
// leaves no line; an empty price takes the goods' price as typing the code
// does, an empty size is zero, an empty colour leaves the goods' colour; a
// number the cell cannot hold refuses its row.

#include "../InBillFixture.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "ImportMMFExcelData.h"
#include "Spreadsheet.h"
#include "ZEdit.h"
#include "fINBill.h"

#include <QFile>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>

class InBillImport : public InBillFixture {
protected:
    void TearDown() override
    {
        if (w) {
            MsgRecorder quiet;
            w->Modified = false;
            w.reset();
        }
        BillImportUi::ExcelPathAsker = nullptr;
        InBillFixture::TearDown();
    }
    QString at(int row, const char* field) const { return w->qryList->value(row, QString::fromLatin1(field)).toString(); }
    int lineOf(const char* code) const
    {
        for (int row = 0; row < w->qryList->rowCount(); ++row)
            if (at(row, "Code") == QLatin1String(code))
                return row;
        return -1;
    }

    std::unique_ptr<TfrmInBill> w;
};

TEST_F(InBillImport, AnUnknownCodeFailsItsRowAndEmptyCellsAreWhatTypingGives)
{
    MsgRecorder msgs;
    w = std::make_unique<TfrmInBill>();
    w->RightsText = QStringLiteral("保存,新单,格式,确认入帐");
    w->show();
    w->edtProviderID->setText("P01");
    // The sheet's columns as the grid shows them: code, colour, first size, price.
    QStringList shown;
    for (const DataGridColumn& c : w->dbgrdData->columns())
        if (c.visible && w->dbgrdData->columnOfField(c.fieldName) >= 0)
            shown << c.fieldName.toLower();
    const QStringList fields{"code", "model", "size1", "price"};
    QStringList numbers;
    int width = 0;
    for (const QString& f : fields) {
        const int n = int(shown.indexOf(f)) + 1;
        ASSERT_GT(n, 0) << qPrintable(f) << " among " << qPrintable(shown.join(","));
        numbers << QString::number(n);
        width = std::max(width, n);
    }
    auto row = [&](const QStringList& cells) {
        QStringList out(width);
        for (int i = 0; i < fields.size(); ++i)
            out[numbers[i].toInt() - 1] = cells[i];
        return out.join(QLatin1Char(',')) + QStringLiteral("\n");
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("lines.csv");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((row({"货号", "颜色", "尺码1", "单价"}) + row({"A1", "红", "2", "7.5"}) + row({"ZZ9", "", "1", "3"}) +
                 row({"B2", "", "", ""}) + row({"A1", "", "abc", ""}) + row({"A1", "", "6901234567892", ""}) +
                 row({"B2", "", "1", "1.2.3"}))
                    .toUtf8());
    }
    BillImportUi::ExcelPathAsker = [&path](QWidget*) { return path; };
    w->popImportFromExcel->trigger();
    w->edtExcelQty->setText(QString::number(fields.size()));
    w->edtExcelCol->setText(numbers.join(QLatin1Char(',')));
    w->edtExcelBegin->setText("2");
    w->edtExcelEnd->setText("7");
    msgs.clear();
    w->edtExcelOK->click();
    EXPECT_TRUE(msgs.anyStartsWith("无此货品，请重新输入!"));
    EXPECT_EQ(msgs.last(), "导入数据完成: 成功2行, 失败4行,请查看Excel文件中最后一列的标记!");
    SheetTable marked;
    ASSERT_TRUE(ReadSheetFile(ImportMMFExcelData::ResultPath(path), marked));
    const int markColumn = numbers.last().toInt();
    EXPECT_EQ(marked.text(1, markColumn), "成功");
    EXPECT_EQ(marked.text(2, markColumn), "无此货品，请重新输入!");
    EXPECT_EQ(marked.text(3, markColumn), "成功");
    // A number the cell cannot hold refuses its row, naming the column and the text.
    EXPECT_TRUE(marked.text(4, markColumn).endsWith("\"abc\"不是数字")) << qPrintable(marked.text(4, markColumn));
    EXPECT_TRUE(marked.text(5, markColumn).endsWith("\"6901234567892\"超出数值范围"))
        << qPrintable(marked.text(5, markColumn));
    EXPECT_TRUE(marked.text(6, markColumn).endsWith("\"1.2.3\"不是数字")) << qPrintable(marked.text(6, markColumn));

    EXPECT_EQ(lineOf("ZZ9"), -1);
    const int b = lineOf("B2");
    ASSERT_GE(b, 0);
    EXPECT_EQ(Money::fromString(at(b, "Price")), Money::fromInt(5));
    EXPECT_EQ(at(b, "Model"), "蓝");
    EXPECT_EQ(at(b, "Size1"), "0");
    const int a = lineOf("A1");
    ASSERT_GE(a, 0);
    EXPECT_EQ(Money::fromString(at(a, "Price")), Money::fromString("7.5"));
    EXPECT_EQ(Money::fromString(at(a, "Total")), Money::fromInt(15));

    msgs.clear();
    w->btnSave->click();
    ASSERT_EQ(msgs.last(), "保存成功!") << qPrintable(msgs.last());
    const QString number = w->edtMatIoID->text();
    EXPECT_FALSE(SQLHasRows("SELECT 1 FROM MatINList WHERE MatIOID = ? AND COALESCE(MatID, '') = ''", {number}));
    EXPECT_TRUE(SQLHasRows("SELECT 1 FROM MatINList WHERE MatIOID = ? AND MatID = 'M2' AND Price = 5", {number}));
}

TEST_F(InBillImport, ALineThatNamesNoGoodsIsRefusedAtSaveByItsLineNumber)
{
    MsgRecorder msgs;
    w = std::make_unique<TfrmInBill>();
    w->RightsText = QStringLiteral("保存,新单,格式,确认入帐");
    w->show();
    w->edtProviderID->setText("P01");
    w->AppendEmptyRow();
    w->qryList->setValue(0, "Code", "A1");
    ASSERT_EQ(at(0, "MatID"), "M1");
    w->AppendEmptyRow();
    const int lost = w->qryList->rowCount() - 1;
    {
        // Filled by any way at all but the goods' own: a code and a count, no goods.
        CachedTableModel::Suspend quiet(*w->qryList);
        w->qryList->setValue(lost, "Code", "ZZ9");
        w->qryList->setValue(lost, "Size1", "1");
    }
    msgs.clear();
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("第%1行货品不存在,不允许保存!").arg(lost + 1));
    EXPECT_TRUE(w->IsNewBill);
    EXPECT_FALSE(SQLHasRows("SELECT 1 FROM MatINList"));
}
