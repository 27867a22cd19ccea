/*
 * Inserts bills and boxes straight into the tables and reads the results back as short texts, so
 * that a test can compare a whole bill with a list of strings. Both bill builders go through one
 * line builder, and bills and boxes share the conversion of a size list into columns. The
 * comparison that Balance returns and the one stored in BoxDiffer pass through the same formatter,
 * which makes them directly comparable. The size width in use must be set before anything is read
 * back, as it decides which size columns are selected.
 */
#pragma once
// The fixture of the box check tests: the supply bill fixture (goods M1 A01
// 红 at cost 8 and tag 20, M2 B02 蓝, five sizes, 李四 logged in), stock-out
// and supply bills and boxes built from size lists, and the rows a check
// writes read back as short texts.

#include "SupplyBillFixture.h"

#include "BoxCheckData.h"
#include "PostingBill.h"
#include "SupplyStates.h"

#include <QSqlQuery>

// The helpers are static and keep no state of their own; what they share is the database of the
// running test and the global settings.
class BoxCheckFixture : public SupplyBillFixture {
protected:
    // Goods and its quantities by size, from size 1 (0 for none).
    struct Sizes {
        const char* matId;
        // The position gives the size: {0, 0, 2} means 2 pieces in size 3.
        QList<int> sizes;
    };

    // Returns the SizeN columns and puts their sum in qty, which must not be null. With sign -1
    // the list {3, 0, 1} becomes Size1 = -3 and Size3 = -1, and qty is -4.
    static QVariantMap sizeColumns(const QList<int>& sizes, int sign, Money* qty)
    {
        QVariantMap v;
        Money sum;
        for (int n = 0; n < sizes.size(); ++n) {
            // A zero size is left out of the insert, so the column keeps what the table gives it
            // by default.
            if (sizes[n] == 0)
                continue;
            const Money q = Money::fromInt(sign * sizes[n]);
            v.insert(QStringLiteral("Size%1").arg(n + 1), QVariant::fromValue(q));
            sum += q;
        }
        *qty = sum;
        return v;
    }

    // A bill line of warehouse 101 with its amounts at the prices given; a
    // fixed cost amount when costTotal is set, else cost price times quantity.
    static void billLine(const QString& table, const QString& key, const QString& no, const Sizes& l, int sign,
                         const char* price, const char* cost, const char* costTotal = nullptr)
    {
        // Every amount below is multiplied from this signed sum, so a red line gets negative
        // amounts while its prices stay positive: -5 at price 10 gives a Total of -50.
        Money qty;
        QVariantMap v = sizeColumns(l.sizes, sign, &qty);
        v.insert(key, no);
        v.insert(QStringLiteral("MatID"), QString::fromLatin1(l.matId));
        v.insert(QStringLiteral("LocateID"), QStringLiteral("101"));
        v.insert(QStringLiteral("Qty"), QVariant::fromValue(qty));
        v.insert(QStringLiteral("Price"), StockBook::mv(price));
        v.insert(QStringLiteral("Total"), QVariant::fromValue(qty * StockBook::m(price)));
        v.insert(QStringLiteral("CostPrice"), StockBook::mv(cost));
        // A fixed amount that does not match price times quantity lets a test tell a cost that was
        // kept from one that was worked out again.
        v.insert(QStringLiteral("CostTotal"),
                 costTotal ? StockBook::mv(costTotal) : QVariant::fromValue(qty * StockBook::m(cost)));
        v.insert(QStringLiteral("QuotePrice"), StockBook::mv("20"));
        v.insert(QStringLiteral("QuoteTotal"), QVariant::fromValue(qty * StockBook::m("20")));
        InsertRow(table, v);
    }

    // A stock-out bill of warehouse 101 at price 10, cost 8 (red: quantities negative).
    static void stockOut(const QString& no, const QList<Sizes>& lines, bool red = false,
                         const QString& state = QStringLiteral("未审核"))
    {
        InsertRow(QStringLiteral("MatOut"), {{"MatIOID", no},
                                             {"LocateID", "101"},
                                             {"CustomerID", "000"},
                                             {"State", state},
                                             {"RedBill", red ? QStringLiteral("√") : QString()}});
        // The lines go in one by one in list order, the order in which linesOf returns them by ID.
        for (const Sizes& l : lines)
            billLine(QStringLiteral("MatOutList"), QStringLiteral("MatIOID"), no, l, red ? -1 : 1, "10", "8");
    }

    // A supply bill from 101 to 102 at price 8, its lines' cost amounts 1.
    static void supplyBill(const QString& poid, const QString& state, const QList<Sizes>& lines)
    {
        InsertRow(QStringLiteral("Supply"), {{"POID", poid},
                                             {"State", state},
                                             {"FillDate", QDate::currentDate()},
                                             {"LocateIDOut", "101"},
                                             {"LocateIDIN", "102"},
                                             {"TabNM", QStringLiteral("李四")}});
        // Cost price 7 with a cost amount of 1 is a deliberate mismatch: for 5 pieces the product
        // would be 35.
        for (const Sizes& l : lines)
            billLine(QStringLiteral("SupplyList"), QStringLiteral("POID"), poid, l, 1, "8", "7", "1");
    }

    // A box of the bill holding the lines (red: quantities negative).
    static void box(const QString& boxId, const QString& billNo, const QList<Sizes>& lines, bool red = false)
    {
        // SupplyID takes the number of either kind of bill; nothing in the box row says which kind
        // it is.
        InsertRow(QStringLiteral("Box"), {{"BoxID", boxId},
                                          {"SupplyID", billNo},
                                          {"FillDate", QDate::currentDate()},
                                          {"TabNM", QStringLiteral("李四")},
                                          {"LocateIDOut", "101"},
                                          {"LocateIDIN", "102"}});
        for (const Sizes& l : lines) {
            Money qty;
            // Box lines carry the same size columns as bill lines, but no warehouse and no cost.
            QVariantMap v = sizeColumns(l.sizes, red ? -1 : 1, &qty);
            v.insert(QStringLiteral("BoxID"), boxId);
            v.insert(QStringLiteral("MatID"), QString::fromLatin1(l.matId));
            v.insert(QStringLiteral("Qty"), QVariant::fromValue(qty));
            v.insert(QStringLiteral("Price"), StockBook::mv("10"));
            v.insert(QStringLiteral("Total"), QVariant::fromValue(qty * StockBook::m("10")));
            InsertRow(QStringLiteral("BoxList"), v);
        }
    }

    static QString amount(const QVariant& v) { return Money::fromVariant(v).toPlainString(); }

    // "MatID Qty n:size ... T:Total Q:QuoteTotal C:CostTotal" of each line, in entry order.
    static QStringList linesOf(const QString& table, const QString& key, const QString& no)
    {
        QStringList out;
        // The size columns follow CostTotal without a comma in this text, so SizeColumns has to
        // bring its own. Table and key are put into the statement as text; only the bill number is
        // bound.
        QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT MatID, Qty, Total, QuoteTotal, CostTotal%1 FROM %2 WHERE %3 = ? "
                                                  "ORDER BY ID")
                                       .arg(TPostingBill::SizeColumns(QStringLiteral("Size%1")), table, key),
                                   {no});
        while (q.next()) {
            QString line = FieldText(q, 0).trimmed() + QLatin1Char(' ') + amount(q.value(1));
            // Five fixed columns come first, at 0 to 4, so size n stands at 4 + n and size 1 at 5.
            // Sizes of zero are left out of the text.
            for (int n = 1; n <= TPostingBill::SizeWidth(); ++n)
                if (!Money::fromVariant(q.value(4 + n)).isZero())
                    line += QStringLiteral(" %1:%2").arg(n).arg(amount(q.value(4 + n)));
            line += QStringLiteral(" T:%1 Q:%2 C:%3").arg(amount(q.value(2)), amount(q.value(3)), amount(q.value(4)));
            out << line;
        }
        return out;
    }
    static QStringList outLines(const QString& no) { return linesOf(QStringLiteral("MatOutList"), QStringLiteral("MatIOID"), no); }

    // "Code planned/packed/difference n:planned/packed/difference ..." (packed "-" when empty).
    static QString describe(const BoxCheckData::BalanceRow& b)
    {
        // The "-" follows the packed flag and not the quantity: goods in no box give 2/-/2, while
        // a size missing from goods that are boxed gives 1/0/1.
        auto three = [&](const Money& d, const Money& p, const Money& bal) {
            return QStringLiteral("%1/%2/%3")
                .arg(d.toPlainString(), b.packed ? p.toPlainString() : QStringLiteral("-"), bal.toPlainString());
        };
        QString s = b.code + QLatin1Char(' ') + three(b.distributeQty, b.deliverQty, b.balQty());
        for (int n = 1; n <= b.distributeSizes.size(); ++n) {
            // QList::value returns a default Money past the end, so a row whose packed sizes are
            // fewer than its planned ones can still be described.
            const Money d = b.distributeSizes.value(n - 1), p = b.deliverSizes.value(n - 1);
            // A size is skipped only when both sides are zero, so one that is packed without being
            // planned still shows.
            if (!d.isZero() || !p.isZero())
                s += QStringLiteral(" %1:").arg(n) + three(d, p, b.balSize(n));
        }
        return s;
    }
    static QStringList describe(const QList<BoxCheckData::BalanceRow>& rows)
    {
        QStringList out;
        for (const BoxCheckData::BalanceRow& b : rows)
            out << describe(b);
        return out;
    }

    // The BoxDiffer rows of a bill in the same form, by code.
    static QStringList differOf(const QString& no)
    {
        QStringList out;
        // After the five fixed columns come three blocks of one width each: planned, packed,
        // difference. At width 5 they start at 5, 10 and 15, and the reads below depend on this
        // order.
        QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT Code, MatID, DistributeQty, DeliverQty, BalQty%1%2%3 FROM BoxDiffer "
                                                  "WHERE MatIoID = ? ORDER BY Code")
                                       .arg(TPostingBill::SizeColumns(QStringLiteral("DistributeSize%1")),
                                            TPostingBill::SizeColumns(QStringLiteral("DeliverSize%1")),
                                            TPostingBill::SizeColumns(QStringLiteral("BalSize%1"))),
                                   {no});
        const int width = TPostingBill::SizeWidth();
        while (q.next()) {
            BoxCheckData::BalanceRow b;
            b.code = FieldText(q, 0);
            b.matId = FieldText(q, 1);
            b.distributeQty = Money::fromVariant(q.value(2));
            // A null quantity means that no box held the goods. It has to be told from a stored 0
            // here, before the conversion to Money.
            b.packed = !q.value(3).isNull();
            b.deliverQty = Money::fromVariant(q.value(3));
            // The row works out its own difference from planned and packed; the stored one is only
            // compared with it, for the total and then for each size.
            bool balanced = Money::fromVariant(q.value(4)) == b.balQty();
            for (int n = 0; n < width; ++n) {
                b.distributeSizes << Money::fromVariant(q.value(5 + n));
                b.deliverSizes << Money::fromVariant(q.value(5 + width + n));
                balanced = balanced && Money::fromVariant(q.value(5 + 2 * width + n)) == b.balSize(n + 1);
            }
            // A stored difference that is not planned minus packed shows.
            out << describe(b) + (balanced ? QString() : QStringLiteral(" BAL?"));
        }
        return out;
    }

    // The value is trimmed, and since Qt treats null and empty strings as equal, a column without
    // text compares equal to QString().
    static QString header(const QString& table, const QString& key, const QString& no, const char* column)
    {
        return LookupFieldValue(table, key, no, QString::fromLatin1(column)).trimmed();
    }
    // Counts the whole table, so tests compare the number before and after a call instead of
    // expecting a fixed one.
    static int eventRows() { return count(QStringLiteral("SELECT COUNT(*) FROM sysEventslog")); }
};
