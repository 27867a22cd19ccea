#pragma once
// The member find dialog without a window: the condition of its inputs on the
// Customer row, every typed value bound, and the sales-points period that
// goes with it to the member list.

#include "SqlCondition.h"
#include "StockLookups.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace CustFindData {

// The dialog's inputs as typed; texts are trimmed here.
struct FindInput {
    QString code, name, tel, bandType, priceType, linkNM, linkNMTel, custType, saler;
    // Opening dates as "yyyy-MM-dd" text; blank boxes give 2000-01-01 and today.
    QString beginDate, endDate;
    bool withEmptyDates = true;
    QString cityId;
    bool withSubRegions = true;
    bool byTag = false;
    bool tagged = true;  // "打勾√"; false: "不打勾"
    QString grade, otherDes, memo2, address, payType;
    bool withoutOrders = false;  // customers without orders in the order dates
    QDate orderFrom, orderTo;
    bool byPointsDates = false;  // points from the sales of these days only
    QDate pointsFrom, pointsTo;
};

// What a confirmed dialog hands to the member list: the condition for its
// rows and the period its points are counted over (unset: every day).
struct MemberFind {
    SqlCondition where;
    PointsPeriod points;
};

// The condition of the filled inputs, joined by "and"; the opening-date range
// is always part of it. A named price type, customer type or pay type that
// does not exist finds nothing. A failing look-up passes on.
MemberFind FindCondition(const FindInput& in, const QDate& today = QDate::currentDate());

// The drop-downs: member numbers in order (at most limit), the price types
// and the pay types by name in code order.
QStringList MemberCodes(int limit);
QStringList PriceTypeNames();
QStringList PayTypeNames();

} // namespace CustFindData
