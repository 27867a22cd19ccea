#pragma once
// The card-paid POS bill of the delete's kill check, as the cashier leaves
// it: one line, paid 120 by the member's card (its ledger row and the lower
// balance) and 100 by two cash vouchers marked spent on it, in one unit.
// Shared by PosDeleteCrashLoop and PosDeleteCrashDbTest.

#include "DbTrans.h"
#include "Money.h"
#include "SqlServices.h"

#include <QDate>

namespace PosDeleteCrashBill {

inline const QString Member = QStringLiteral("V01");

inline bool Write(const QString& no)
{
    DbTransaction tx;
    ExecuteSQL(QStringLiteral("INSERT INTO MatOut (MatIOID, LocateID, CustomerID, State, FillDate, IsPos, CashPaperID)"
                              " VALUES (?, '101', ?, '未审核', ?, '√', ?)"),
               {no, Member, QDate::currentDate(), QStringLiteral("Q1\r\nQ2")});
    ExecuteSQL(QStringLiteral("INSERT INTO MatOutList (MatIOID, MatID, LocateID, Qty, Size1, Price, Total)"
                              " VALUES (?, 'M2', '101', 2, 2, 110, 220)"),
               {no});
    ExecuteSQL(QStringLiteral("INSERT INTO MatoutListSize (Matioid, Matid, SizeCol, SizeQty) VALUES (?, 'M2', 'Size1', 2)"),
               {no});
    for (const auto& [type, total] : {std::pair{"储值卡", 120}, std::pair{"现金券", 100}})
        ExecuteSQL(QStringLiteral("INSERT INTO MatOutPayType (MatIOID, PayTypeID, Total) VALUES (?, ?, ?)"),
                   {no, QString::fromUtf8(type), total});
    ExecuteSQL(QStringLiteral("UPDATE CashPaper SET IsUsed = 1, UsedDate = ?, MatIoID = ? WHERE CashPaperID IN ('Q1', 'Q2')"),
               {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), no});
    ExecuteSQL(QStringLiteral("INSERT INTO VipFull (CustomerID, VipNumber, Total, TabNM, FillDate, EndDate, Des,"
                              " IDCardNumber, TotalOld, TotalNow) SELECT CustomerID, VipNumber, 120, '李四', ?, '',"
                              " '消费', IDCardNumber, VipTotal, VipTotal - 120 FROM Customer WHERE CustomerID = ?"),
               {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), Member});
    ExecuteSQL(QStringLiteral("UPDATE Customer SET VipTotal = VipTotal - 120 WHERE CustomerID = ?"), {Member});
    return tx.commit();
}

} // namespace PosDeleteCrashBill
