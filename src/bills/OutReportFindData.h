#pragma once
// The condition of the two stock-out query dialogs ("出货单查询条件" and
// "更多查询条件") over MatOut, MatOutList and MMF: the dialogs' input values
// in, one condition out. Every typed value is bound; a "%" or "_" typed into
// a box matches itself. Nothing filled (and no warehouse choice stored) gives
// an empty condition, so the opener then lists all its rows.

#include "SqlCondition.h"

#include <QDate>
#include <QString>

namespace OutReportFindData {

struct FindInput {
    // The bill header.
    QString MatIOID, RedBill, State, VoucherState, SourID, OutID;
    QString CustomerID, CustomerLocateID, OutTypeID, LocateID, Locate1, DeptID, LocateType;
    QString Saler, TabNM, Manager, AcceptNM, Designer;
    // The goods and the lines.
    QString GoodsCode, GoodsName, SeriesID, GoodsKind, ValueAdd, Model, CityID, Year, Property1, Model1;
    QString ListDes, Des;
    // "超期未收款": no receipt on or after the bill's day and paid by PayDate.
    bool Overdue = false;
    QDate PayDate;
    bool PriceDiffers = false; // a line sold at another price than its retail price
    bool ReceiveRange = false; // received between DateFrom and DateTo
    QDate DateFrom, DateTo;
    QString Receipt; // "未验收" / "已验收"
    QString UserId;  // whose warehouse choice ("选择多仓库...") applies
};

// TfrmOutReportFind's condition: the full set of header, line and goods inputs.
SqlCondition OutReportCondition(const FindInput& in);
// TfrmSaleDayReportFind's condition: the smaller set, with the designer. Its
// goods code matches anywhere in MMF.Code only, its colour is the goods'
// colour and "蓝单" drops a bill with no red-bill mark stored.
SqlCondition SaleDayCondition(const FindInput& in);

} // namespace OutReportFindData
