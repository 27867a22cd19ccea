/*
 * Turns what is scanned or typed for a box into a goods text and a size column, sums what the bill
 * plans and what its boxes hold of it, and decides whether the entry is counted. It also keeps
 * price, discount and amount of a box line in step. Nothing is kept here between calls: Judge
 * works only on the ScanFacts it is handed, so the quantities must be gathered first, and the
 * pricing functions write straight into the given line model. Stock-out and supply bills follow
 * different rules at nearly every step.
 */
#include "BoxScanRules.h"

#include "BillLineModel.h"
#include "BillLookups.h"
#include "CachedTableModel.h"
#include "Globals.h"
#include "MsgBox.h"
#include "PostingBill.h"
#include "SizeRows.h"
#include "SqlServices.h"
#include "StockLookups.h"
#include "SupplyBillData.h"
#include "SystemParams.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

const QString kSize1 = QStringLiteral("Size1");

// In this mode the discount relates the line's amount to quantity times price, so the functions
// below leave Price alone when the discount or the amount is edited.
bool byAmount()
{
    return gSettings.OptDiscountType == SupplyBillData::DiscountChangesAmount;
}

// Four decimals, or "0" without a quote price.
QString discountText(const Money& discount)
{
    return discount.isZero() ? QStringLiteral("0") : discount.toString(4);
}

} // namespace

namespace BoxScanRules {

QString ResolveAlias(const QString& text, BoxOwner owner)
{
    if (owner == BoxOwner::StockOut)
        return TerminalData::FollowAliases(text);
    const QString alias = TerminalData::Alias(text);
    return alias.isEmpty() ? text.trimmed() : alias;
}

// Outside barcode mode, or when a supply bill's text does not split, the whole text stands for the
// goods and counts in Size1.
ScanTarget SplitScan(const QString& text, bool barcodeMode, const QString& field, BoxOwner owner)
{
    ScanTarget target{text, kSize1};
    if (!barcodeMode)
        return target;
    QString goods, size;
    if (SplitBarcode(text, goods, size)) {
        target.goodsText = goods;
        target.column = size;
        return target;
    }
    // The failed split may still have left something in size: empty or a size column name keeps
    // the caller's field, anything else counts in the total quantity.
    if (owner == BoxOwner::StockOut)
        target.column = size.isEmpty() || size.contains(QLatin1String("Size"), Qt::CaseInsensitive)
                            ? field
                            : QStringLiteral("Qty");
    return target;
}

ScanTarget SplitStyleCode(const QString& text, bool barcodeMode)
{
    ScanTarget target{text, kSize1};
    if (!barcodeMode || text.size() <= 4)
        return target;
    const BillLineModel::BarcodeSplit split = BillLineModel::SplitLineBarcode(text);
    if (split.ok) {
        target.goodsText = split.code;
        target.column = split.sizeColumn;
    }
    return target;
}

// Guards the SQL below, which takes the column as text. Size0, three digits or a number beyond
// SizeWidth() are refused.
bool IsScanColumn(const QString& column)
{
    if (column.compare(QLatin1String("Qty"), Qt::CaseInsensitive) == 0)
        return true;
    static const QRegularExpression size(QStringLiteral("^size(\\d{1,2})$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = size.match(column);
    return m.hasMatch() && m.captured(1).toInt() >= 1 && m.captured(1).toInt() <= TPostingBill::SizeWidth();
}

ScanQtys PlannedAndBoxedQty(BoxOwner owner, const QString& billNo, const QString& code, const QString& column,
                            const QString& exceptBoxId)
{
    // A refused column returns both sums as they start, without a query, because a column name
    // cannot be bound as a parameter.
    ScanQtys qtys;
    if (!IsScanColumn(column))
        return qtys;
    // P's rows (tagged 0) and B's (tagged 1) in one round trip.
    const bool supply = owner == BoxOwner::Supply;
    QString sql = QStringLiteral("SELECT 0, l.%1 FROM %2 l JOIN MMF m ON m.MatID = l.MatID WHERE m.Code = ? AND l.%3 = ? "
                                 "UNION ALL SELECT 1, bl.%1 FROM Box b JOIN BoxList bl ON bl.BoxID = b.BoxID "
                                 "JOIN MMF m ON m.MatID = bl.MatID WHERE b.SupplyID = ? AND m.Code = ?")
                      .arg(column, supply ? QStringLiteral("SupplyList") : QStringLiteral("MatOutList"),
                           supply ? QStringLiteral("POID") : QStringLiteral("MatIOID"));
    // The order must follow the question marks: code then bill in the first SELECT, bill then code
    // in the second.
    SqlParams params{code, billNo.trimmed(), billNo.trimmed(), code};
    // An empty text would bind as NULL and match no box at all.
    if (!exceptBoxId.trimmed().isEmpty()) {
        // Appended at the end, this narrows only the second SELECT, so the box is left out of the
        // boxed sum while the plan stays whole. Its parameter must stay last.
        sql += QStringLiteral(" AND b.BoxID <> ?");
        params << exceptBoxId.trimmed();
    }
    ReadPrepared(sql, params, [&](QSqlQuery& q) {
        while (q.next())
            (q.value(0).toInt() == 0 ? qtys.planned : qtys.boxed) += Money::fromVariant(q.value(1));
    });
    return qtys;
}

bool OverQtyTold()
{
    return OptionFlag(LookupFieldValue(QStringLiteral("SoftUserMsg"), QStringLiteral("SoftUserID"),
                                       QStringLiteral("000"), QStringLiteral("IsMoreQty")));
}

ScanVerdict Judge(const ScanFacts& f, const std::function<void()>& sound)
{
    const bool stockOut = f.owner == BoxOwner::StockOut;
    auto play = [&] {
        if (stockOut && sound)
            sound();
    };
    // An accepted entry is counted on the line already there, or fills a new one when the goods
    // have none.
    const ScanVerdict go = f.found ? ScanVerdict::Count : ScanVerdict::Fill;
    if (f.planned.isZero()) {
        if (!stockOut) {
            // Yes means scan again, so the entry is dropped. No and Cancel go on to the quantity
            // test below, which may ask a second time if the line exists.
            if (ShowMsgBox(QStringLiteral("配货单中无此条码,重扫条码吗!"), MB_YESNOCANCEL | MB_ICONQUESTION) == IDYES)
                return ScanVerdict::Drop;
        } else {
            play();
            const QString head = QStringLiteral("配货单中无此条码(尺码") + f.column;
            if (!f.allowOver) {
                ShowMsgBox(head + QStringLiteral("错误)，且不允许超数!"), MB_OK | MB_ICONWARNING);
                return ScanVerdict::Drop;
            }
            if (ShowMsgBox(head + QStringLiteral("错误)，确认扫入吗？"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
                return ScanVerdict::Drop;
            return go;
        }
    }
    // A supply bill's box takes a new line of any goods unasked. A scan adds
    // one to held; a typed quantity is over only beyond the plan.
    const Money reached = f.boxed + f.held;
    // With 10 planned, 6 boxed and 3 held, 9 is below the plan and one more scan passes. With 4
    // held the plan is reached: a further scan would make 11 and is over, but a typed 4 is already
    // in held and passes.
    if (f.allowOver || (!stockOut && !f.found) || reached < f.planned || (f.typed && reached == f.planned))
        return go;
    if (!stockOut)
        return ShowMsgBox(QStringLiteral("本条码检货数量超过配货数量,重扫条码吗!"), MB_YESNOCANCEL | MB_ICONQUESTION) == IDYES
                   ? ScanVerdict::Drop
                   : go;
    play();
    // The option decides only whether the user is told; the entry is dropped either way.
    if (f.overQtyTold)
        ShowMsgBox(QStringLiteral("本条码检货数量超过配货数量(已装箱完毕)，请重扫条码！"), MB_OK | MB_ICONWARNING);
    return ScanVerdict::Drop;
}

void ApplyPriceEdit(BillLineModel& lines, int row, const QString& field)
{
    CachedTableModel& m = lines.lines();
    CachedTableModel::Suspend quiet(m);
    const QString upper = field.toUpper();
    auto money = [&](const char* f) { return lines.money(row, QString::fromLatin1(f)); };
    auto set = [&](const char* f, const QString& v) { m.setValue(row, QString::fromLatin1(f), v); };
    const bool amountMode = byAmount();
    if (upper == QLatin1String("PRICE") && !amountMode)
        set("DisCount", discountText(SupplyBillData::DiscountOf(money("Price"), money("QuotePrice"))));
    // A quote price of 200 at discount 85 gives 170.00. Total is not touched here.
    if (upper == QLatin1String("DISCOUNT") && !amountMode)
        set("Price", (money("QuotePrice") * money("DisCount") / Money::fromInt(100)).toString(2));
    if (upper != QLatin1String("TOTAL"))
        return;
    if (amountMode) {
        set("DisCount", discountText(SupplyBillData::DiscountOfTotal(money("Total"), money("Qty"), money("Price"))));
    } else if (money("Qty").isZero()) {
        set("DisCount", QStringLiteral("0"));
    } else {
        // The discount is taken from the rounded price so that the two agree. A total of 100 for 3
        // pieces gives 33.33, and the total stays 100 though 3 times 33.33 is 99.99. Zero quantity
        // is caught above, before the division.
        const Money price = (money("Total") / money("Qty")).rounded(2);
        set("Price", price.toString(2));
        set("DisCount", discountText(SupplyBillData::DiscountOf(price, money("QuotePrice"))));
    }
}

// The line must already hold its goods, location, quantity, cost and quote price, since all are
// read from it.
void PriceNewLine(BillLineModel& lines, int row)
{
    CachedTableModel& m = lines.lines();
    CachedTableModel::Suspend quiet(m);
    // Without a batch in stock the goods' cost, which the line holds already.
    Money price = OldestBatchPrice(lines.text(row, QStringLiteral("MatID")),
                                   lines.text(row, QStringLiteral("LocateID")).trimmed(), QStringLiteral("CostPrice"))
                      .value_or(Money());
    // A batch whose cost is zero is treated like no batch.
    if (price.isZero())
        price = lines.money(row, QStringLiteral("CostPrice"));
    const Money qty = lines.money(row, QStringLiteral("Qty"));
    const Money quote = lines.money(row, QStringLiteral("QuotePrice"));
    m.setValue(row, QStringLiteral("Price"), price.toPlainString());
    // When discounts change the amount, a new line starts at 100, which fits the undiscounted
    // Total set next.
    m.setValue(row, QStringLiteral("DisCount"),
               byAmount() ? QStringLiteral("100") : discountText(SupplyBillData::DiscountOf(price, quote)));
    m.setValue(row, QStringLiteral("Total"), (price * qty).toPlainString());
    m.setValue(row, QStringLiteral("QuoteTotal"), (quote * qty).toPlainString());
}

} // namespace BoxScanRules
