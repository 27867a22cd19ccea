#pragma once
// The sale on the cashier screen, held in memory until it is saved: its
// lines, the member, the totals and the line arithmetic. No database and no
// widgets; the look-ups that fill it are in PosBillDOSData.

#include "Money.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// One line of the sale. A line with an empty Code is a blank row.
struct PosLine {
    QString Code, Name, Model, Unit, MatID;
    Money Qty;             // negative: goods taken back
    QString SizeField;     // the size column holding the quantity ("Size1".."SizeN")
    QString Size;          // size caption, upper case
    Money QuotePrice;      // tag price; discounts are percentages of it
    Money RetailPrice;
    Money Price;           // selling price of one unit
    Money DisCount;        // Price / QuotePrice x 100; 100 without a tag price
    Money Total;           // line amount
    QString Des;           // "促销价" on a special-price line; promotion notes
    Money LocateQty;       // stock of the size at the shop
    Money SaleQtyRate;

    bool isBlank() const { return Code.trimmed().isEmpty(); }
    // The quantity of size column n (from 1): Qty in the chosen column, else 0.
    Money sizeQty(int n) const;
};

// The goods a scanned code names, as the line takes them.
struct PosGoods {
    QString MatID, Code, Name, Model, Unit;
    Money QuotePrice, RetailPrice, SaleQtyRate;
};

struct PosTotals {
    int count = 0;
    Money qty;
    Money total;
};

class PosSale {
public:
    static inline const QString kSpecialPrice = QStringLiteral("促销价");
    static inline const QString kDepositCode = QStringLiteral("Dj");

    QList<PosLine> Lines;

    // The member: code, name and discount as shown (text, "" without one),
    // and the member's stored points.
    QString CustomerID, CustomerNM, VipDiscount;
    // The member's discount as the discount panels offer it: empty when the
    // member has none (an unset 0 included).
    QString MemberDiscountText() const;
    Money MemberPoints;

    // Last discount percentage entered; 100 for a new window.
    Money DiscountFactor = Money::fromInt(100);
    // The window's copies of the promotion channel.
    QString PromoKind, PromoNote, PromoAmount, PromoAddMoney;

    bool IsNewBill = true;

    // Look-ups that stay for the sale, read as it begins (the cashier window's
    // BeginSale) or on their first use (size captions by column, the shop's
    // place in the warehouse tree, the longest mnemonic). NewBill forgets
    // them: a layout, tree or goods saved meanwhile counts from the next sale.
    QHash<QString, QString> ReadOnce;

    // True when the text (upper-cased) starts a deposit: "DJ" or "-DJ".
    static bool IsDepositText(const QString& text);
    // "DJ/50" or "-DJ/50": appends a deposit line of 1 (or -1) x the amount
    // for the deposit goods matId. False, with nothing added, when there is
    // no "/" after the prefix or the amount is empty or no number.
    bool AddDeposit(const QString& text, const QString& matId);

    // Appends a goods line of qty in sizeField (the caption upper-cased) at
    // the goods' retail price, then the member price (custDiscount on, a
    // member discount other than 0, a tag price) and the discount and total.
    // Returns the line's row.
    int AddGoods(const PosGoods& goods, Money qty, const QString& sizeField, const QString& sizeCaption,
                 Money locateQty, bool custDiscount);

    // Grid edits: a new quantity sets the total; a new price sets the
    // discount and the total.
    void SetQty(int row, Money qty);
    void SetPrice(int row, Money price);
    void RemoveLine(int row);

    PosTotals Totals() const;
    // Sums over the lines without a remark (promotion base), as shown.
    QString UnmarkedLinesTotal(bool round) const;
    QString UnmarkedLinesQty(bool round) const;

    // Points a bill total earns: total / unit, cut to whole points when
    // wholePoints; none when the unit is 0.
    static Money BillPoints(Money total, Money unit, bool wholePoints);
    // An amount as the cashier sees it: "0" format when round, else "0.00".
    static QString AmountText(Money value, bool round);
    // The quantity field's text as a quantity: a number of at most four
    // characters; nullopt for anything else.
    static std::optional<Money> ParseQty(const QString& text);

    // Clears lines, member, promotion copies; the sale is new again.
    void NewBill();

    // ---- counter discounts and fixed totals. Rates are percentages of the
    // tag price; userMax is the cashier's lowest percentage. Line totals are
    // whole units when round, else cents; prices cents. A refused command
    // leaves every line as it was.
    enum class Outcome { Applied, Empty, NotNumber, Limit };
    static inline const QString kRateNotNumber = QStringLiteral("打折系数请输入数字！");
    static inline const QString kNotNumber = QStringLiteral("请输入数字！");
    static QString LimitMessage(Money userMax);
    static inline const QString kWholeDiscount = QStringLiteral("整单打折");
    static inline const QString kLineDiscount = QStringLiteral("单项打折");
    static inline const QString kGiftGoods = QStringLiteral("赠送商品");
    static inline const QString kGiftItems = QStringLiteral("赠送礼品");
    static inline const QString kValueGift = QStringLiteral("赠送价值商品");
    static inline const QString kCashOff = QStringLiteral("抵扣现金");

    // "打折": every line at the rate of its tag price (a line without one at
    // the rate of its price). Refused when the rate is below both the
    // member's discount (100 when empty or 0) and userMax.
    Outcome WholeDiscount(const QString& rateText, Money userMax, bool skipSpecial, bool round);
    // "折上折": the rate on top of each line's price. Refused when the rate is
    // below userMax, whatever price it stacks on; the member's discount
    // widens nothing here.
    Outcome DiscountOnDiscount(const QString& rateText, Money userMax, bool skipSpecial, bool round);
    // The current line at the rate of its tag price; bounded by userMax alone,
    // as are the fixed totals.
    Outcome LineDiscount(int row, const QString& rateText, Money userMax, bool round);
    // The bill's total becomes the answer; the last line takes the rounding.
    Outcome WholeFixedTotal(const QString& answerText, Money userMax, bool round);
    // The line's total becomes the answer as typed.
    Outcome LineFixedTotal(int row, const QString& answerText, Money userMax);
    // A discount plan ("整单打折" every line, "单项打折" the line row) at the
    // rate on top of the prices. A rate other than the plan's own is the
    // cashier's and is bounded as "折上折".
    Outcome PlanDiscount(const QString& kind, int row, const QString& rateText, Money planRate, Money userMax,
                         bool skipSpecial, bool round);
    // The chosen promotion on a line just entered: value gift or gift line.
    void PromotionAdjustLine(int row);
    // The value or cash a plan gives: Int(amount / step) x perStep; none
    // when the step is 0.
    static std::optional<Money> StepAmount(Money amount, Money step, Money perStep);

private:
    static void priceLine(PosLine& line);
    Money memberDiscount() const;
    static void applyOnPrice(PosLine& line, Money rate, bool round);
    static void priceFromTotal(PosLine& line);
    static void applyOnTag(PosLine& line, Money rate, bool round);
    // The typed rate (DiscountFactor takes it); nullopt with why not.
    std::optional<Money> enteredRate(const QString& rateText, Outcome& refused);
};
