// Bill lines imported from a sheet into the stocktaking bill, from the same
// rows saved as .xlsx, .xls and .csv: a row the window refuses is counted and
// marked with the window's reason, no line without goods stays or is saved,
// and an empty cell is an empty text or a zero, never NULL.

#include "../CheckBillFixture.h"

#include "CachedTableModel.h"
#include "ImportMMFExcelData.h"
#include "Spreadsheet.h"
#include "ZEdit.h"
#include "fCheckBill.h"

#include <QFile>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <functional>

namespace {

// check-count's rows as a .csv: the header, A100 with its pack code and pack
// count, a row without a code, B200 with empty colour, pack and second size.
const char* kCsv = "货号,品名,颜色,仓库,仓库名称,配码,实盘箱数,实盘数|尺码1,实盘数|尺码2\n"
                   "A100,皮鞋,,,,22,3,3,5\n"
                   ",空行,,,,,,1,\n"
                   "B200,布鞋,,,,,,2,\n";

} // namespace

class CheckBillImport : public CheckBillFixture {
protected:
    void SetUp() override
    {
        CheckBillFixture::SetUp();
        if (IsSkipped())
            return;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\CheckBillImportTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\CheckBillImportTest\\FormFormat\\");
        gSettings.OptAllowBillAuto = true;
        InsertRow(QStringLiteral("LocateSet"), {{"UserID", "007"}, {"Locateid", "101"}});
        ASSERT_TRUE(dir.isValid());
        BillImportUi::ExcelPathAsker = [this](QWidget*) { return path; };
    }
    void TearDown() override
    {
        if (w) {
            MsgRecorder quiet;
            w->Modified = false;
            w.reset();
        }
        BillImportUi::ExcelPathAsker = nullptr;
        CheckBillFixture::TearDown();
    }

    // The sheet file in a folder of its own: a copy of the test data, or the .csv.
    void place(const QString& file)
    {
        path = dir.filePath(file);
        QFile::remove(path);
        QFile::remove(ImportMMFExcelData::ResultPath(path));
        if (file.endsWith(QLatin1String(".csv"))) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(kCsv);
            return;
        }
        ASSERT_TRUE(QFile::copy(TestDb::DataDir() + QLatin1Char('/') + file, path));
    }
    // Rows 2 to 4 of the sheet into a new bill: 货号, 颜色, 配码, 实盘箱数 and the two sizes.
    void import(MsgRecorder& msgs)
    {
        {
            MsgRecorder quiet;
            w.reset();
            w = std::make_unique<TfrmCheckBill>();
            w->ComputerName = QStringLiteral("PC-A");
            w->RightsText = QStringLiteral("-1;保存,新单,格式,确认入帐,删除,入帐");
            w->CheckRights = true;
            w->show();
            w->edtLocateID->setText(QStringLiteral("101"));
        }
        w->popImportFromExcel->trigger();
        w->edtExcelQty->setText(QStringLiteral("6"));
        w->edtExcelCol->setText(QStringLiteral("1,3,6,7,8,9"));
        w->edtExcelBegin->setText(QStringLiteral("2"));
        w->edtExcelEnd->setText(QStringLiteral("4"));
        msgs.clear();
        w->edtExcelOK->click();
    }
    // The marks the import wrote beside the sheet (column 10), rows 2 to 4.
    QStringList marks() const
    {
        SheetTable marked;
        EXPECT_TRUE(ReadSheetFile(ImportMMFExcelData::ResultPath(path), marked));
        QStringList out;
        for (int r = 1; r <= 3; ++r)
            out << marked.text(r, 9);
        return out;
    }
    int lineOf(const char* code) const
    {
        for (int row = 0; row < w->qryList->rowCount(); ++row)
            if (w->qryList->value(row, "Code").toString() == QLatin1String(code))
                return row;
        return -1;
    }
    QVariant line(int row, const char* field) const { return w->qryList->value(row, QString::fromLatin1(field)); }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TfrmCheckBill> w;
};

TEST_F(CheckBillImport, ARefusedRowIsCountedAndMarkedAndNoLineWithoutGoodsStays)
{
    // B200 becomes an accessory: the window refuses its row.
    ExecuteSQL("UPDATE MMF SET IsMatAdd = ? WHERE Code = ?", {QStringLiteral("√"), "B200"});
    const QString refusal = QStringLiteral("不能导入辅料档案!如有需要,请将\"导入辅料\"打钩");
    for (const char* file : {"check-count.xlsx", "check-count.xls", "check-count.csv"}) {
        SCOPED_TRACE(file);
        place(QString::fromLatin1(file));
        MsgRecorder msgs;
        import(msgs);
        EXPECT_TRUE(msgs.anyStartsWith(refusal));
        EXPECT_EQ(msgs.last(), "导入数据完成: 成功1行, 失败2行,请查看Excel文件中最后一列的标记!");
        EXPECT_EQ(marks(), (QStringList{"成功", "编号为空", refusal}));
        EXPECT_EQ(lineOf("B200"), -1);
        for (int row = 0; row < w->qryList->rowCount(); ++row)
            EXPECT_FALSE(line(row, "MatID").toString().isEmpty()) << row;
        w->btnSave->click();
        EXPECT_EQ(msgs.last(), "保存成功!");
        EXPECT_FALSE(SQLHasRows("SELECT 1 FROM CheckBillList WHERE CheckID = ? AND COALESCE(MatID, '') = ''",
                                {w->edtMatIoID->text()}));
    }
}

TEST_F(CheckBillImport, AnEmptyCellIsAnEmptyTextOrAZeroWhateverTheFileType)
{
    for (const char* file : {"check-count.xlsx", "check-count.xls", "check-count.csv"}) {
        SCOPED_TRACE(file);
        place(QString::fromLatin1(file));
        MsgRecorder msgs;
        import(msgs);
        EXPECT_EQ(msgs.last(), "导入数据完成: 成功2行, 失败1行,请查看Excel文件中最后一列的标记!");
        const int b = lineOf("B200");
        ASSERT_GE(b, 0);
        // The empty pack code is a text, the empty pack count and size zeros;
        // the empty colour leaves the colour the goods gave the line.
        EXPECT_FALSE(line(b, "Model3").isNull());
        EXPECT_EQ(line(b, "Model3").toString(), "");
        EXPECT_EQ(line(b, "ChkPackQty").toString(), "0");
        EXPECT_EQ(line(b, "ChkSize2").toString(), "0");
        EXPECT_EQ(line(b, "ChkSize1").toString(), "2");
        EXPECT_EQ(line(b, "Model").toString(), "蓝");
        w->btnSave->click();
        ASSERT_EQ(msgs.last(), "保存成功!");
        const QString number = w->edtMatIoID->text();
        EXPECT_TRUE(SQLHasRows("SELECT 1 FROM CheckBillList WHERE CheckID = ? AND MatID = 'M2' AND ChkPackQty = 0", {number}));
        EXPECT_TRUE(SQLHasRows("SELECT 1 FROM CheckBillList WHERE CheckID = ? AND MatID = 'M2' AND Model3 = ''", {number}));
        EXPECT_TRUE(SQLHasRows("SELECT 1 FROM CheckBillList WHERE CheckID = ? AND MatID = 'M2' AND Model = ?", {number, "蓝"}));
    }
}
