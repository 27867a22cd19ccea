#pragma once
// The stock-in windows as the program opens them, on the delivered rows of a
// fresh database: user "007" at warehouse 101 allowed to operate it, provider
// P01 and goods A1 and B2.

#include "InBillData.h"
#include "MainWindowTest.h"

class InBillEntryFixture : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (IsSkipped())
            return;
        gSettings.OptAllowBillAuto = true;
        gLogin.HomeLocateId = QStringLiteral("101");
        ExecuteSQL("INSERT INTO LocateSet (UserID, Locateid) VALUES ('007', '101')");
        InsertRow("Provider", {{"ProviderID", "P01"}, {"Name", "甲供应商"}});
        InsertRow("MMF", {{"MatID", "M1"}, {"Code", "A1"}, {"KeyMatID", "M1"}, {"Name", "衬衫"}, {"CostPrice", 8}});
        InsertRow("MMF", {{"MatID", "M2"}, {"Code", "B2"}, {"KeyMatID", "M2"}, {"Name", "长裤"}, {"CostPrice", 5}});
    }
    // A stored bill of one line of A1 at price 10.
    static QString storedBill(const QString& number)
    {
        InBillData::SaveRequest r;
        r.header = {{"MatIOID", number}, {"LocateID", "101"}, {"InTypeID", "1"}, {"ProviderID", "P01"},
                    {"FillDate", QDate::currentDate()}, {"SourID", "PO1"}};
        InBillData::SignHeader(r.header, false, false, true);
        r.lines = {{{"MatID", "M1"}, {"LocateID", "101"}, {"Size1", 1}, {"Qty", 1}, {"Price", 10}, {"Total", 10}}};
        r.caption = QStringLiteral("入库单");
        return InBillData::Save(r);
    }
};
