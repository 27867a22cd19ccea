// The four imports of the stock-out bill window, with the pickers answered
// by the test as the real ones answer (channels and this workstation's marks).

#include "../OutBillFixture.h"

#include "BillPickMarks.h"
#include "CachedTableModel.h"
#include "DataGrid.h"
#include "Globals.h"
#include "ZEdit.h"
#include "fBillView.h"
#include "fBillViewEx.h"
#include "fOutBill.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QTest>

// Fixture for imports that start in a bill picker. The picker hooks are replaced by functions that
// put the test's pick into gDialog and log the kind asked for; the window then imports as it would
// after a real choice. The former hooks are kept and put back, since the replacements capture this
// fixture and must not outlive it.
class TfrmOutBillImportsDbTest : public OutBillFixture {
protected:
    void SetUp() override
    {
        OutBillFixture::SetUp();
        // Leaves w and the saved hooks empty, so TearDown has to test each of them.
        if (IsSkipped())
            return;
        // Saved before the replacement below; afterwards the former hooks could not be recovered.
        m_single = BillViewHook();
        m_multi = BillViewExHook();
        // A pick as the pickers hand it on: bills marked for this user and workstation.
        BillViewExHook() = [this](QWidget*, const QString& kind, BillViewExFilters*) {
            kinds << kind;
            // Only OUT reads MatOut. Any other kind is taken from SO, so SORED would use SOList
            // and SOID just as SO does.
            const QString table = kind == "OUT" ? "MatOut" : "SO";
            const QString key = kind == "OUT" ? "MatIOID" : "SOID";
            // These lists are global and are appended to below, so an earlier pick would otherwise
            // be carried along.
            gDialog.PickedBillIds.clear();
            gDialog.PickedBillLines.clear();
            for (const QString& b : pick) {
                // Every number ends in a semicolon: SO2 and SO1 give "SO2;SO1;".
                gDialog.PickedBillIds += b + ';';
                // Table and column names cannot be bound as parameters, so they are put into the
                // text; the bill number is bound.
                ReadPrepared(QStringLiteral("SELECT ID FROM %1List WHERE %2 = ? ORDER BY ID").arg(table, key), {b},
                             [](QSqlQuery& q) {
                                 while (q.next())
                                     gDialog.PickedBillLines += FieldText(q, 0) + ';';
                             });
            }
            // The last pick counts as the current bill and supplies the header, so a test's order
            // of numbers matters. An empty pick gives an empty value.
            gDialog.PickedValue = pick.isEmpty() ? QString() : pick.last();
            // The marks are written besides gDialog because the import goes by them: lines marked
            // for another owner are not taken.
            BillPickMarks::Replace(table, pick);
        };
        // The single picker hands on one number, the first of the pick, and writes neither line
        // lists nor marks.
        BillViewHook() = [this](QWidget*, const QString& kind) {
            kinds << kind;
            gDialog.PickedValue = pick.isEmpty() ? QString() : pick.first();
        };
        w = std::make_unique<TfrmOutBill>();
        w->RightsText = QStringLiteral("新单");
        w->show();
        // Imports need a customer; the stock-in import refuses to open its picker without one.
        w->edtCustomerID->setText("C01");
    }
    // The window goes first, while the replaced hooks are still in place. Empty saved hooks mean
    // that set-up was skipped and there is nothing to restore.
    void TearDown() override
    {
        if (w) {
            MsgRecorder quiet;
            w->Modified = false;
            w.reset();
        }
        if (m_single)
            BillViewHook() = m_single;
        if (m_multi)
            BillViewExHook() = m_multi;
        OutBillFixture::TearDown();
    }
    QString at(int row, const char* field) const { return w->qryList->value(row, QString::fromLatin1(field)).toString(); }
    Money money(int row, const char* field) const { return Money::fromString(at(row, field)); }
    // The MatID of every line in row order, so comparisons check order and count as well.
    QStringList goods() const
    {
        QStringList out;
        for (int r = 0; r < w->qryList->rowCount(); ++r)
            out << at(r, "MatID");
        return out;
    }
    void enter(QWidget* edit)
    {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Counts the messages whose text matches exactly. Nothing is cleared in between, so a second
    // import raises the count to 2.
    int questions(const QString& text) const
    {
        int n = 0;
        for (const MsgBoxRequest& r : msgs.messages)
            n += r.text == text;
        return n;
    }
    // Two orders of C01. Only SO1 carries warehouse, salesman and address, which shows whose
    // header is taken.
    void twoOrders()
    {
        InsertRow("SO", {{"SOID", "SO1"}, {"CustomerID", "C01"}, {"State", "已审核"}, {"LocateID", "102"},
                         {"Saler", "王五"}, {"ShipAddress", "南街2号"}, {"Des", "急"}, {"FillDate", QDate::currentDate()}});
        InsertRow("SO", {{"SOID", "SO2"}, {"CustomerID", "C01"}, {"State", "已审核"}, {"FillDate", QDate::currentDate()}});
        // Ordered 10 and delivered 10, so nothing is open on this line.
        orderLine("SO1", "M1", {{"Qty", 10}, {"DgQty", 10}, {"Size1", 10}, {"DgSize1", 10}, {"Price", 10}});
        orderLine("SO1", "M2", {{"Qty", 3}, {"Size1", 3}, {"Price", 20}});
        orderLine("SO2", "M2", {{"Qty", 2}, {"Size2", 2}, {"Price", 20}});
    }

    std::unique_ptr<TfrmOutBill> w;
    // The numbers the next picker returns. The multiple picker takes its current bill from the
    // end, the single one from the start.
    QStringList pick;
    // The kind of each picker call, in call order.
    QStringList kinds;
    BillViewOpener m_single;
    BillViewExOpener m_multi;
};

TEST_F(TfrmOutBillImportsDbTest, OrderImportFillsHeaderAndOpenLinesOncePerSource)
{
    twoOrders();
    // A line already on the bill; the import replaces it, so M9 must not appear below.
    w->qryList->appendRow({{"MatID", "M9"}});
    // SO1 stands last to become PickedValue, and the header has to come from it.
    pick = {"SO2", "SO1"};
    w->edtSoPaper->setText("SO");
    enter(w->edtSoPaper);
    EXPECT_EQ(kinds, QStringList{"SO"});
    EXPECT_EQ(questions("确认导入销售订单的数据吗"), 1);
    // The header is the order's in PickedValue; its own number stands for the order fair.
    EXPECT_EQ(w->edtSoPaper->text(), "SO2;SO1;");
    EXPECT_EQ(w->edtLocateID->text(), "102");
    EXPECT_EQ(w->edtLocateNM->text(), "二仓");
    EXPECT_EQ(w->edtSaler->text(), "王五");
    EXPECT_EQ(w->edtShipAddress->text(), "南街2号");
    EXPECT_EQ(w->edtSOMeetID->text(), "SO1");
    EXPECT_EQ(w->edtCustomerNM->text(), "甲客户");
    // The delivered line brings nothing; the two lines of M2 are one.
    EXPECT_EQ(goods(), QStringList{"M2"});
    // 3 from SO1 and 2 from SO2 make 5, while the sizes stay apart: 3 in Size1, 2 in Size2.
    EXPECT_EQ(money(0, "Qty"), Money::fromInt(5));
    EXPECT_EQ(money(0, "Size1"), Money::fromInt(3));
    EXPECT_EQ(money(0, "Size2"), Money::fromInt(2));
    EXPECT_EQ(w->GetFooterValue("Qty"), "5");
    EXPECT_TRUE(w->ImportDone);

    // Again on the same field: nothing is asked until the field is edited.
    enter(w->edtSoPaper);
    EXPECT_EQ(questions("确认导入销售订单的数据吗"), 1);
    w->edtSoPaper->setText("SO1");
    // Any edit of the source field opens the way for another import.
    EXPECT_FALSE(w->ImportDone);

    // A red bill takes the delivered line with nothing open, through "SORED".
    w->SetRedBill(true);
    // SO1 alone now: its delivered M1 comes along with M2.
    pick = {"SO1"};
    w->edtSoPaper->setFocus();
    QTest::mouseDClick(w->edtSoPaper, Qt::LeftButton);
    EXPECT_EQ(kinds.last(), "SORED");
    EXPECT_EQ(goods(), (QStringList{"M1", "M2"}));
    // M1 arrives with its open quantity, 10 - 10 = 0, for the user to fill in.
    EXPECT_EQ(money(0, "Qty"), Money());
}

TEST_F(TfrmOutBillImportsDbTest, AFailingSourceOrAnotherDesksMarksLeaveTheLines)
{
    twoOrders();
    w->qryList->appendRow({{"MatID", "M9"}, {"Code", "X9"}});
    // Another workstation's picker ticked the orders: nothing of them comes.
    BillViewExHook() = [](QWidget*, const QString&, BillViewExFilters*) {
        // gDialog is filled just as for a valid pick. Only the owner of the marks differs, so an
        // empty result can come from nothing else.
        gDialog.PickedBillIds = "SO1;";
        gDialog.PickedBillLines.clear();
        ReadPrepared("SELECT ID FROM SOList WHERE SOID = ?", {"SO1"}, [](QSqlQuery& q) {
            while (q.next())
                gDialog.PickedBillLines += FieldText(q, 0) + ';';
        });
        gDialog.PickedValue = "SO1";
        BillPickMarks::Replace("SO", {"SO1"}, ScopeOwner{"007", "OTHERDESK"});
    };
    w->edtSoPaper->setText("SO1");
    enter(w->edtSoPaper);
    // M9 is gone too: the source could be read and merely gave no lines, unlike the failing
    // statement below.
    EXPECT_TRUE(goods().isEmpty());

    // A source statement that fails keeps the bill's lines.
    w->qryList->appendRow({{"MatID", "M9"}, {"Code", "X9"}});
    ExecuteSQL("DROP TABLE SOList");
    w->edtSoPaper->setText("SO1");
    // Called directly, because the picker hook itself reads SOList, which no longer exists.
    w->ImportFromSalesOrders();
    EXPECT_EQ(goods(), QStringList{"M9"});
}

TEST_F(TfrmOutBillImportsDbTest, OutBillImportCollectsItsOrdersIntoTheSourceField)
{
    // The receipt of 35 is the sum of the two lines, 20 + 15.
    bill("O1", {{"State", "已入帐"}, {"ReceiveTotal", 35}, {"trantypeID", "T1"}});
    line("O1", "M1", {{"Qty", 2}, {"Size1", 2}, {"Price", 10}, {"Total", 20}, {"SOID", "SOA"}});
    line("O1", "M2", {{"Qty", 1}, {"Size1", 1}, {"Price", 15}, {"Total", 15}, {"SOID", "SOB"}});
    // The out-bill field is shown on red bills only, so the colour is set before it takes the
    // focus.
    w->SetRedBill(true);
    w->edtSoPaper->setText("S0;");
    pick = {"O1"};
    w->EdtOutID->setFocus();
    QTest::keyClick(w->EdtOutID, Qt::Key_F2);
    EXPECT_EQ(kinds, QStringList{"OUT"});
    EXPECT_EQ(w->EdtOutID->text(), "O1");
    EXPECT_EQ(goods(), (QStringList{"M1", "M2"}));
    // The orders of the imported lines are added at the end, each with its semicolon; what becomes
    // of the text before them is not checked.
    EXPECT_TRUE(w->edtSoPaper->text().endsWith("SOA;SOB;"));
    EXPECT_EQ(Money::fromString(w->edtPayTotal->text()), Money::fromInt(35));
    EXPECT_TRUE(w->ImportDone);

    // A bill that is not there clears the header, the receipt and the transport.
    w->edttrantypeID->setText("T1");
    pick = {"NONE"};
    // The changed text permits a second import, this time of a number without a bill.
    w->EdtOutID->setText("NONE");
    enter(w->EdtOutID);
    EXPECT_EQ(w->edtCustomerID->text(), "");
    EXPECT_EQ(w->edtPayTotal->text(), "0");
    EXPECT_EQ(w->edttrantypeID->text(), "");
    EXPECT_TRUE(goods().isEmpty());
}

TEST_F(TfrmOutBillImportsDbTest, StockInImportAppendsToTheLines)
{
    InsertRow("MatINList", {{"MatIOID", "I1"}, {"MatID", "M1"}, {"Qty", 2}, {"Size1", 2}, {"LocateID", "101"},
                            {"PackModel", 6}});
    InsertRow("MatINList", {{"MatIOID", "I1"}, {"MatID", "M2"}, {"Qty", 1}, {"Size2", 1}, {"LocateID", "101"}});
    w->qryList->appendRow({{"MatID", "M9"}, {"Code", "X9"}});
    pick = {"I1"};
    // Both passes append to the same bill, which grows from 1 line to 3 and then to 5.
    for (bool packUnit : {false, true}) {
        SCOPED_TRACE(packUnit);
        gSettings.OptPackUnit = packUnit;
        // Index of the first line this pass adds, since the row count equals the next free row.
        const int before = w->qryList->rowCount();
        w->popIn->trigger();
        ASSERT_EQ(w->qryList->rowCount(), before + 2);
        EXPECT_EQ(at(0, "MatID"), "M9");
        EXPECT_EQ(at(before, "MatID"), "M1");
        EXPECT_EQ(at(before + 1, "MatID"), "M2");
        EXPECT_EQ(money(before, "Qty"), Money::fromInt(2));
        EXPECT_EQ(at(before, "PackQty"), "1");
        // The stored pack size 6 is taken over only while the pack unit option is on; otherwise it
        // stays zero.
        EXPECT_EQ(money(before, "PackModel"), packUnit ? Money::fromInt(6) : Money());
    }
    EXPECT_EQ(kinds, (QStringList{"IN", "IN"}));

    // Without a customer nothing is picked and no line is lost.
    w->edtCustomerID->clear();
    const int before = w->qryList->rowCount();
    w->popIn->trigger();
    EXPECT_EQ(msgs.last(), "请先选择客户，再输入货品明细!");
    EXPECT_EQ(w->qryList->rowCount(), before);
    // Still the two calls from the loop, so the refusal came before the picker opened.
    EXPECT_EQ(kinds.size(), 2);
}

TEST_F(TfrmOutBillImportsDbTest, OrderFairImportFillsHeaderLinesAndStock)
{
    InsertRow("SOMeet", {{"SOID", "F1"}, {"CustomerID", "C01"}, {"LocateID", "102"}, {"ReceiveTotal", 12},
                         {"Saler", "赵六"}});
    InsertRow("SOMeetList", {{"SOID", "F1"}, {"MatID", "M2"}, {"Qty", 1}, {"Size1", 1}, {"LocateID", "101"}});
    InsertRow("SOMeetList", {{"SOID", "F1"}, {"MatID", "M1"}, {"Qty", 3}, {"Size3", 3}, {"LocateID", "102"}});
    // M1 is stocked in two warehouses. Its fair line names 102, so 4 is right, and 9 or 13 would
    // mean the warehouse was ignored.
    InsertRow("Stock", {{"MatID", "M1"}, {"LocateID", "102"}, {"Qty", 4}, {"Model", "红"}});
    InsertRow("Stock", {{"MatID", "M1"}, {"LocateID", "101"}, {"Qty", 9}, {"Model", "红"}});
    pick = {"F1"};
    w->edtSOMeetID->setFocus();
    QTest::mouseDClick(w->edtSOMeetID, Qt::LeftButton);
    EXPECT_EQ(kinds, QStringList{"SOMEET"});
    EXPECT_EQ(questions("确认导入订货会单的数据吗"), 1);
    EXPECT_EQ(w->edtLocateID->text(), "102");
    EXPECT_EQ(w->edtSaler->text(), "赵六");
    EXPECT_EQ(Money::fromString(w->edtPayTotal->text()), Money::fromInt(12));
    EXPECT_EQ(goods(), (QStringList{"M2", "M1"}));
    // Every line's stock as the stock book holds it for the line's warehouse.
    EXPECT_EQ(money(1, "LocateQty"), Money::fromInt(4));
    // M2 has no stock row at all and shows zero.
    EXPECT_EQ(money(0, "LocateQty"), Money());

    // A number without an order fair clears the header and brings no line.
    w->edtSOMeetID->setText("F404");
    // Leaving the field starts the import as well. The event is sent directly, so no other widget
    // has to take the focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w->edtSOMeetID, &out);
    // The earlier question is still counted, so 2 means one new question.
    EXPECT_EQ(questions("确认导入订货会单的数据吗"), 2);
    EXPECT_EQ(w->edtCustomerID->text(), "");
    EXPECT_EQ(w->edtPayTotal->text(), "0");
    EXPECT_TRUE(goods().isEmpty());
}
