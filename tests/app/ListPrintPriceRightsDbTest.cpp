// The prints a list window makes of its own rows (the list as its grid lays
// it out, the lines of every listed bill, a report over its statement), as a
// clerk without price rights and as a super user print them from the window:
// a template a user could design naming every column of the print's
// datasets shows a super user each value, and a clerk no price, cost,
// margin or amount made from one, nor its total, whatever the column is
// called.

#include "GoodsPrinter.h"
#include "PricedColumnProbe.h"
#include "OutListReportData.h"
#include "SqlListModel.h"
#include "TestUser.h"
#include "fCheckList.h"
#include "fInList.h"
#include "fInListReport.h"
#include "fInSumReport.h"
#include "fOutListPos.h"
#include "fOutListPosFront.h"
#include "fOutListReportHistory.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>
#include <memory>

namespace {

// A list window of the test: made, told its function, then listed.
struct ListPrint {
    // Only labels the run in a failure message.
    const char* name;
    // Becomes the window's FunctionId before it is created.
    const char* function;
    // Called anew for each user, so no window carries over what it set up under the other one's
    // rights.
    std::function<std::unique_ptr<TfrmBaseListEx>()> make;
    // The user's print command.
    std::function<void(TfrmBaseListEx&)> print;
};

// Returns the base type so that windows of different classes fit into one table.
template <class W>
std::unique_ptr<TfrmBaseListEx> make()
{
    return std::make_unique<W>();
}

// The cast is unchecked: this command and batchPrint may only be paired with windows derived from
// TfrmBaseBillList. Triggering the menu action takes the same path as the user's choice.
void listPrint(TfrmBaseListEx& w)
{
    static_cast<TfrmBaseBillList&>(w).N13->trigger();
}

void batchPrint(TfrmBaseListEx& w)
{
    static_cast<TfrmBaseBillList&>(w).nBatch->trigger();
}

// The button belongs to the common base, so this command suits every window in the table.
void printButton(TfrmBaseListEx& w)
{
    w.btnPrint->click();
}

// Stores one receipt, one sale and one stock check, each with a single line carrying prices or
// costs, and collects the finished reports instead of letting them be output.
class ListPrintPriceRightsDb : public LoggedInDbTest {
protected:
    void SetUp() override
    {
        LoggedInDbTest::SetUp();
        // A skip in the base SetUp only leaves that function, so it has to be tested here before
        // anything is inserted.
        if (IsSkipped())
            return;
        // The settings are global; the value is kept so that TearDown can put it back.
        m_posOutType = gSettings.OptPosOutTypeID;
        gSettings.OptPosOutTypeID.clear();
        gSettings.RegBasePath = QStringLiteral("KVSoft\\ListPrintPriceRightsTest");
        // The hook captures this fixture, so TearDown has to clear it before the fixture is
        // destroyed.
        GoodsPrinter::Output = [this](const RptReport& r, bool) { printed << r; };
        const QDate today = QDate::currentDate();
        InsertRow("MMF", {{"MatID", "M1"}, {"Code", "A1"}, {"KeyMatID", "M1"}, {"Name", "衬衫"}, {"CostPrice", 8}});
        InsertRow("Provider", {{"ProviderID", "P01"}, {"Name", "甲供应商"}});
        InsertRow("Customer", {{"CustomerID", "C01"}, {"Name", "客户甲"}});
        InsertRow("MatIN", {{"MatIOID", "I1"}, {"LocateID", "101"}, {"ProviderID", "P01"}, {"FillDate", today},
                            {"TabNM", gLogin.CurrentUserName}, {"PayTotal", 5}});
        // The amounts agree with each other: 2 pieces at 10 with discount 90 make 18, and 2 at the
        // quote price of 30 make 60.
        InsertRow("MatINList", {{"MatIOID", "I1"}, {"MatID", "M1"}, {"LocateID", "101"}, {"Qty", 2}, {"Size1", 2},
                                {"Price", 10}, {"Discount", 90}, {"Total", 18}, {"QuotePrice", 30}, {"QuoteTotal", 60}});
        InsertRow("MatOut", {{"MatIOID", "S1"}, {"LocateID", "101"}, {"CustomerID", "C01"}, {"FillDate", today},
                             {"IsPos", "√"}, {"Operator", gLogin.CurrentUserName}, {"ReceiveTotal", 99}});
        // The retail price 110 at discount 90 gives the price 99, and one piece keeps each total
        // equal to its unit price.
        InsertRow("MatOutList", {{"MatIOID", "S1"}, {"MatID", "M1"}, {"LocateID", "101"}, {"Qty", 1}, {"Size1", 1},
                                 {"Price", 99}, {"Discount", 90}, {"Total", 99}, {"RetailPrice", 110},
                                 {"QuotePrice", 120}, {"QuoteTotal", 120}, {"CostPrice", 8}, {"CostTotal", 8}});
        InsertRow("CheckBill", {{"CheckID", "K1"}, {"LocateID", "101"}, {"FillDate", today},
                                {"TabNM", gLogin.CurrentUserName}});
        InsertRow("CheckBillList", {{"CheckID", "K1"}, {"MatID", "M1"}, {"ChkQty", 3}, {"CostPrice", 8}});
    }
    void TearDown() override
    {
        GoodsPrinter::Output = nullptr;
        gSettings.OptPosOutTypeID = m_posOutType;
        LoggedInDbTest::TearDown();
    }

    // Filled by the output hook. The test clears it before each print, so its size is the number
    // of reports that one command made.
    QList<RptReport> printed;

private:
    QString m_posOutType;
};

} // namespace

// Runs 8 prints for 2 users, 16 in all. Each run prints from the window, then takes the captured
// report's datasets one by one, prints a probe naming all their columns and reads the values back
// from the text.
TEST_F(ListPrintPriceRightsDb, NoColumnOfAListWindowsPrintShowsAPriceToAClerk)
{
    const QList<ListPrint> prints{
        {"入库单查询", "InBill", make<TfrmInList>, listPrint},
        {"入库单查询 批量打印", "InBill", make<TfrmInList>, batchPrint},
        {"POS销售单查询(只显示零售的POS销售单)", "PosOutBillReport", make<TfrmOutListPos>, printButton},
        {"POS销售单查询", "OutBillPos", make<TfrmOutListPosFront>, printButton},
        {"盘点单查询", "CheckBill", make<TfrmCheckList>, listPrint},
        {"入库明细报表", "InReportList", make<TfrmInListReport>, printButton},
        {"入库汇总报表", "InReportSum", make<TfrmInSumReport>, printButton},
        {"货品销售历史", "OutReportList",
         [] {
             // The history has to be told its goods code and customer; this happens here, before
             // the loop sets the rights and calls Create.
             auto w = std::make_unique<TfrmOutListReportHistory>();
             w->ShowHistory(QStringLiteral("A1"), QStringLiteral("客户甲"));
             return std::unique_ptr<TfrmBaseListEx>(std::move(w));
         },
         printButton},
    };
    QTemporaryDir dir;
    int file = 0;
    for (const ListPrint& p : prints) {
        // The super user's run is the counter-check: without it, a print that left its prices
        // blank for everybody would pass as well.
        for (const bool super : {false, true}) {
            SCOPED_TRACE(std::string(p.name) + (super ? ", super user" : ", clerk"));
            // Stands before the window is made and is destroyed after it, so the window spends its
            // whole life under this user.
            SuperUserScope user(super);
            std::unique_ptr<TfrmBaseListEx> w = p.make();
            // No price right: the print's right alone.
            w->RightsText = QStringLiteral("打印");
            // Rights and function are set before Create, and PrepareAfterOpen comes after it, the
            // same order in which the main window opens a child.
            w->FunctionId = QString::fromUtf8(p.function);
            w->CheckRights = true;
            w->Create();
            w->PrepareAfterOpen();
            w->show();
            QApplication::processEvents();
            // An empty list would have no prices to withhold, and the clerk's checks would pass
            // without proving anything.
            ASSERT_GE(w->qrydata->rowCount(), 1);
            printed.clear();
            p.print(*w);
            ASSERT_EQ(printed.size(), 1);
            const RptReport& made = printed.first();
            ASSERT_FALSE(made.datasets().isEmpty());
            for (const auto& [name, rows] : made.datasets()) {
                ASSERT_TRUE(rows) << name.toStdString();
                EXPECT_GE(rows->rowCount(), 1) << name.toStdString();
                // A template naming every column, under what the window withholds.
                RptReport probe = FieldProbeReport(name, *rows);
                // The probe is a new report, so the withheld fields must be copied to it;
                // otherwise it would not show what the window decided for this user.
                probe.setWithheldFields(made.withheldFields());
                // The counter gives each probe its own file: 1.pdf, 2.pdf and so on.
                const QString text = FieldProbePrinted(probe, dir.filePath(QStringLiteral("%1.pdf").arg(++file)));
                const QStringList fields = rows->fieldNames();
                for (int i = 0; i < fields.size(); ++i) {
                    // A withheld column must still have its line in the probe. A missing line is a
                    // failure of the probe, not proof that the price was hidden.
                    const std::optional<FieldProbeLine> line = FieldProbeOf(text, fields[i]);
                    ASSERT_TRUE(line) << fields[i].toStdString();
                    if (super) {
                        // The expected value is worked out from the column's index, so i has to
                        // follow the order of fieldNames().
                        EXPECT_EQ(line->value, FieldProbeValue(i)) << "a super user misses " << fields[i].toStdString();
                    } else if (pricedColumn(fields[i])) {
                        // Value and total are tested separately, since a blank column with a
                        // printed sum would still give the amount away.
                        EXPECT_EQ(line->value, QString()) << "printed to a clerk: " << fields[i].toStdString();
                        EXPECT_EQ(line->total, QString()) << "total printed to a clerk: " << fields[i].toStdString();
                    }
                }
            }
        }
    }
}
