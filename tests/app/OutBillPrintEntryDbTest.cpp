// The prints of the stock-out bill as the program opens it: on a fresh
// database with no stored template, every print command of a saved bill
// prints through its built-in layout for a user granted "打印" and "单价"
// (without "单价" the totals print empty).

#include "GeneralRoutines.h"
#include "GoodsPrinter.h"
#include "MainWindowTest.h"
#include "ReportPdf.h"
#include "Schema.h"
#include "SqlServices.h"
#include "SystemParams.h"
#include "fOutBill.h"

#include <QAction>

namespace {

class OutBillPrintEntry : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (IsSkipped())
            return;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\OutBillPrintEntryTest");
        gLogin.HomeLocateId = QStringLiteral("101");
        InsertRow("Customer", {{"CustomerID", "C01"}, {"Name", "甲客户"}});
        InsertRow("MMF", {{"MatID", "M1"}, {"Code", "A1"}, {"KCode", "K1"}, {"KeyMatID", "M1"}, {"Name", "衬衫"}});
        InsertRow("MatOut", {{"MatIOID", "OUT-P"}, {"LocateID", "101"}, {"CustomerID", "C01"}, {"State", "未审核"},
                             {"FillDate", QDate::currentDate()}});
        InsertRow("MatOutList", {{"MatIOID", "OUT-P"}, {"MatID", "M1"}, {"LocateID", "101"}, {"Model", "红"},
                                 {"Qty", 2}, {"Size1", 2}, {"Price", 100}, {"Total", 200}});
        GoodsPrinter::Output = [this](const RptReport& r, bool) { printed << ReportPdfText(r); };
    }
    void TearDown() override
    {
        GoodsPrinter::Output = nullptr;
        GoodsPrinter::Designer = nullptr;
        MainWindowTest::TearDown();
    }
    QStringList printed;
};

} // namespace

TEST_F(OutBillPrintEntry, EveryPrintOfASavedBillUsesItsBuiltInLayout)
{
    MsgRecorder msgs;
    LoadSystemParams();
    TMainForm* f = makeForm();
    f->show();
    // The delivered function tree offers the design right under the bill.
    const QString tree = LookupFieldValue("FunctionEx", "FunctionID", "OutBill", "TreeID").trimmed();
    ASSERT_FALSE(tree.isEmpty());
    EXPECT_TRUE(SQLHasRows("SELECT FunctionID FROM FunctionEx WHERE TreeID LIKE ? AND Name = ?", {tree + "%", "设置"}));
    grant("OutBill", "打印,单价");
    f->findChild<QAction*>("actOutBill")->trigger();
    auto* bill = f->findChild<TfrmOutBill*>();
    ASSERT_NE(bill, nullptr);
    bill->LoadBill("OUT-P");
    for (const OutBillPrintData::PrintKind& k : OutBillPrintData::PrintKinds()) {
        SCOPED_TRACE(k.caption.toStdString());
        printed.clear();
        msgs.clear();
        bill->PrintAction(k.print)->trigger();
        EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
        ASSERT_EQ(printed.size(), 1);
        for (const QString& text : {QStringLiteral("出货单"), QStringLiteral("K1"), QStringLiteral("甲客户"),
                                    AmountToChinese("200.00")})
            EXPECT_TRUE(printed[0].contains(text)) << qPrintable(text) << qPrintable(printed[0]);
    }
    // Designing needs "设置".
    int designs = 0;
    GoodsPrinter::Designer = [&designs](RptReport&) {
        ++designs;
        return QString();
    };
    bill->DesignAction(OutBillPrintData::Print::Second)->trigger();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    EXPECT_EQ(designs, 0);
    bill->Modified = false;
}
