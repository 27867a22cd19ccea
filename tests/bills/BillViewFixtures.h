#pragma once
// Source bills for the picker tests: partners, goods, sales and purchase
// orders, stock-out and stock-in bills and supply bills, all in March 2026
// unless a row says otherwise. Sales orders have no writer in the system, so
// their rows are written here.

#include "Globals.h"
#include "LocateScope.h"
#include "Money.h"
#include "MsgRecorder.h"
#include "Schema.h"
#include "TestDb.h"

#include <QDate>
#include <QDateTime>
#include <QVariantMap>

namespace BillViewFixtures {

// Two workstations of one user.
inline const ScopeOwner Desk1{QStringLiteral("007"), QStringLiteral("DESK-1")};
inline const ScopeOwner Desk2{QStringLiteral("007"), QStringLiteral("DESK-2")};

inline const QDate March1(2026, 3, 1);
inline const QDate March31(2026, 3, 31);

inline QVariant qty(int n)
{
    return QVariant::fromValue(Money::fromInt(n));
}

inline void add(const char* table, const QVariantMap& values)
{
    InsertRow(QString::fromLatin1(table), values);
}

struct Line {
    const char* matId;
    int qty;
    int dgQty;
};

inline void salesOrder(const QString& id, const char* customer, const QVariant& date, const char* state,
                       const char* soType, const char* custNo, std::initializer_list<Line> lines)
{
    add("SO", {{"SOID", id}, {"CustomerID", customer}, {"FillDate", date}, {"State", QString::fromUtf8(state)},
               {"SOType", QString::fromUtf8(soType)}, {"CustNO", QString::fromUtf8(custNo)}});
    for (const Line& l : lines)
        add("SOList", {{"SOID", id}, {"MatID", l.matId}, {"Qty", qty(l.qty)}, {"DgQty", qty(l.dgQty)}});
}

inline void purchaseOrder(const QString& id, const char* provider, const QVariant& date, const char* state,
                          std::initializer_list<Line> lines, const char* soid = "")
{
    add("PO", {{"POID", id}, {"ProviderID", provider}, {"FillDate", date}, {"State", QString::fromUtf8(state)}});
    for (const Line& l : lines)
        add("POList", {{"POID", id}, {"MatID", l.matId}, {"Qty", qty(l.qty)}, {"DgQty", qty(l.dgQty)},
                       {"SOID", soid}});
}

inline void outBill(const QString& id, const char* customer, const QDate& date, const char* state,
                    const char* red, const char* pos, std::initializer_list<const char*> goods)
{
    add("MatOut", {{"MatIOID", id}, {"CustomerID", customer}, {"FillDate", date}, {"State", QString::fromUtf8(state)},
                   {"RedBill", QString::fromUtf8(red)}, {"IsPos", QString::fromUtf8(pos)}});
    for (const char* g : goods)
        add("MatOutList", {{"MatIOID", id}, {"MatID", g}, {"Qty", qty(1)}});
}

inline void inBill(const QString& id, const char* provider, const QDate& date, const char* locate,
                   const char* isSupply = "")
{
    add("MatIN", {{"MatIOID", id}, {"ProviderID", provider}, {"FillDate", date}, {"LocateID", locate},
                  {"IsSupply", QString::fromUtf8(isSupply)}, {"Des", "到货"}, {"TabNM", "张三"}});
}

// The partners and goods every bill below refers to.
inline void partners()
{
    add("Customer", {{"CustomerID", "C1"}, {"Name", "甲公司"}});
    add("Customer", {{"CustomerID", "C2"}, {"Name", "乙商行"}});
    add("Provider", {{"ProviderID", "P1"}, {"Name", "华东供应"}});
    add("Provider", {{"ProviderID", "P2"}, {"Name", "南方鞋业"}});
    add("MMF", {{"MatID", "G1"}, {"Code", "G100"}, {"Name", "运动鞋"}});
    add("MMF", {{"MatID", "G2"}, {"Code", "G200"}, {"Name", "皮鞋"}});
}

// Sales orders: open lines on SO001 (G1) and SO002; SO003 fully delivered;
// SO004 not approved; SO005 in January.
inline void salesOrders()
{
    salesOrder("SO001", "C1", March1.addDays(4), "已审核", "订货", "K-77", {{"G1", 10, 0}, {"G2", 5, 5}});
    salesOrder("SO002", "C2", QDateTime(March31, QTime(15, 30)), "已审核", "", "", {{"G1", 4, 1}});
    salesOrder("SO003", "C1", March1.addDays(9), "已审核", "补货", "", {{"G2", 3, 3}});
    salesOrder("SO004", "C1", March1.addDays(11), "", "订货", "", {{"G1", 2, 0}});
    salesOrder("SO005", "C1", QDate(2026, 1, 15), "已审核", "订货", "", {{"G1", 2, 0}});
}

// Purchase orders: PO1 has an open line (G1) and a received one (G2); PO10 is
// partly received; PO2 is not approved; PO9 is from last year; P'O1, P%O1
// and PXO1 are for the typed-text cases.
inline void purchaseOrders()
{
    purchaseOrder("PO1", "P1", March1.addDays(1), "已审核", {{"G1", 10, 0}, {"G2", 4, 4}}, "SO001");
    purchaseOrder("PO10", "P2", March1.addDays(2), "已审核", {{"G1", 5, 2}});
    purchaseOrder("PO2", "P1", March1.addDays(3), "", {{"G1", 1, 0}});
    purchaseOrder("P'O1", "P2", March1.addDays(4), "已审核", {{"G2", 1, 0}});
    purchaseOrder("P%O1", "P2", March1.addDays(5), "已审核", {{"G2", 1, 0}});
    purchaseOrder("PXO1", "P2", March1.addDays(6), "已审核", {{"G2", 1, 0}});
    purchaseOrder("PO9", "P1", QDate(2025, 12, 1), "已审核", {{"G1", 3, 0}});
}

// Stock-out bills: OUT1 (two lines) and OUT5 are posted sources; OUT2 is red,
// OUT3 a cashier bill, OUT4 unposted; opening stock and invoice numbers.
inline void outBills()
{
    outBill("OUT1", "C1", March1.addDays(7), "已入帐", "", "", {"G1", "G2"});
    outBill("OUT2", "C2", March1.addDays(8), "已入帐", "√", "", {"G1"});
    outBill("OUT3", "C2", March1.addDays(8), "已入帐", "", "√", {"G1"});
    outBill("OUT4", "C2", March1.addDays(8), "未入帐", "", "", {"G1"});
    outBill("初始化01", "C1", March1.addDays(8), "已入帐", "", "", {"G1"});
    outBill("发票01", "C1", March1.addDays(8), "已入帐", "", "", {"G1"});
    outBill("OUT5", "C2", March1.addDays(10), "已入帐", "", "", {"G1"});
}

// Stock-in bills: IN1 at warehouse 101, IN2 at 102; a distribution stock-in
// and an opening-stock bill are never sources.
inline void inBills()
{
    inBill("IN1", "P1", March1.addDays(1), "101");
    inBill("IN2", "P2", March1.addDays(2), "102");
    inBill("IN3", "P1", March1.addDays(3), "101", "√");
    inBill("初始化IN", "P1", March1.addDays(3), "101");
}

inline void all()
{
    partners();
    salesOrders();
    purchaseOrders();
    outBills();
    inBills();
}

} // namespace BillViewFixtures

// A fresh database holding every bill above, a super user logged in, the
// dialog channels empty and every message recorded.
class BillViewDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        gLogin = LoginState();
        gLogin.IsSuperUser = true;
        gDialog = DialogChannels();
        BillViewFixtures::all();
    }
    void TearDown() override
    {
        gLogin = LoginState();
        gDialog = DialogChannels();
        SetDefaultGlobals();
        DbTest::TearDown();
    }
    MsgRecorder msgs;
};
