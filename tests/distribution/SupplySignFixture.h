#pragma once
// The fixture of the warehouse issue tests: the supply bill fixture with 10
// of A01 (M1, 红) and B02 (M2, 蓝) at warehouse 101, supply bills from 101 to
// the shop 102, and the rows an issue changes read back.

#include "SupplyBillFixture.h"
#include "SupplyStates.h"

#include <QDate>

namespace SupplySignRows {

// The stock of the goods at warehouse 101.
inline QString StockAt(const char* matId)
{
    return Money::fromString(SQLFirstValue(QStringLiteral("SELECT SUM(Qty) FROM Stock WHERE MatID = ? AND LocateID = '101'"),
                                           {QString::fromLatin1(matId)}))
        .toPlainString();
}

} // namespace SupplySignRows

class SupplySignFixture : public SupplyBillFixture {
protected:
    void SetUp() override
    {
        SupplyBillFixture::SetUp();
        if (IsSkipped())
            return;
        stock("M1", "101", "10", {{"Model", QStringLiteral("红")}});
        stock("M2", "101", "10", {{"Model", QStringLiteral("蓝")}});
    }

    struct Line {
        const char* matId;
        const char* qty;
    };
    // An audited bill from 101 to the shop 102, dated today unless told.
    static void supply(const char* poid, const QString& state, const QList<Line>& lines,
                       const QDate& date = QDate::currentDate())
    {
        InsertRow(QStringLiteral("Supply"), {{"POID", QString::fromLatin1(poid)},
                                             {"State", state},
                                             {"FillDate", date},
                                             {"LocateIDOut", "101"},
                                             {"LocateIDIN", "102"},
                                             {"TabNM", QStringLiteral("李四")}});
        for (const Line& l : lines) {
            const Money qty = StockBook::m(l.qty);
            InsertRow(QStringLiteral("SupplyList"),
                      {{"POID", QString::fromLatin1(poid)},
                       {"MatID", QString::fromLatin1(l.matId)},
                       {"Model", QString::fromLatin1(l.matId) == QLatin1String("M1") ? QStringLiteral("红")
                                                                                      : QStringLiteral("蓝")},
                       {"LocateID", "101"},
                       {"Qty", QVariant::fromValue(qty)},
                       {"Size1", QVariant::fromValue(qty)},
                       {"Price", StockBook::mv("8")},
                       {"Total", QVariant::fromValue(qty * StockBook::m("8"))},
                       {"QuotePrice", StockBook::mv("20")},
                       {"QuoteTotal", QVariant::fromValue(qty * StockBook::m("20"))}});
        }
    }
    static void audited(const char* poid) { supply(poid, SupplyState::Audited, {{"M1", "5"}, {"M2", "3"}}); }

    static QString stockAt(const char* matId) { return SupplySignRows::StockAt(matId); }
    static QString bill(const char* poid, const char* column)
    {
        return LookupFieldValue(QStringLiteral("Supply"), QStringLiteral("POID"), QString::fromLatin1(poid),
                                QString::fromLatin1(column))
            .trimmed();
    }
    static int stockOuts() { return count(QStringLiteral("SELECT COUNT(*) FROM MatOut")); }
    static int stockOutLines() { return count(QStringLiteral("SELECT COUNT(*) FROM MatOutList")); }

    // Stock, stock-out rows and the bill's state and flag, to compare before and after.
    static QString snapshot(const char* poid)
    {
        return QStringList{stockAt("M1"), stockAt("M2"), QString::number(stockOuts()), QString::number(stockOutLines()),
                           bill(poid, "State"), bill(poid, "DeliverState"), bill(poid, "MatOutID")}
            .join(QLatin1Char('|'));
    }
};
