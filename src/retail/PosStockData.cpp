/*
 * Reads what the cashier typed or scanned into a goods code with a look-up mode, and builds the
 * bound query for the stock rows of that pair. ParseLookup first asks whether the whole text is a
 * known style or goods code, and only then cuts a size off it by the switches, so a known code
 * ending in digits is not split. StockStatement treats a mode other than the two exact ones as a
 * prefix, a positive size number included.
 */
#include "PosStockData.h"

#include "MsgBox.h"
#include "PostingBill.h"
#include "SqlPrefix.h"
#include "SqlServices.h"

namespace PosStockData {

namespace {

// A size number is digits only: a sign would turn it into another mode.
bool sizeNumber(const QString& part, int& number)
{
    bool ok = !part.isEmpty();
    // isDigit also takes digits of other scripts, full-width ones for instance, so the ASCII limit
    // is needed beside it.
    for (const QChar c : part)
        ok = ok && c.isDigit() && c.unicode() < 128;
    if (ok)
        number = part.toInt(&ok);
    return ok;
}

// A position typed into the cashier settings; whenEmpty when blank.
bool position(const QString& typed, int whenEmpty, int& number)
{
    const QString t = typed.trimmed();
    if (t.isEmpty()) {
        number = whenEmpty;
        return true;
    }
    return sizeNumber(t, number);
}

Lookup badNumber(const QString& part)
{
    ShowMsgBox(QStringLiteral("\"%1\" 不是有效的数字!").arg(part), MB_OK | MB_ICONWARNING);
    return {Lookup::BadSize, {}, kPrefix};
}

Lookup found(const QString& code, int mode)
{
    return {code.isEmpty() ? Lookup::Nothing : Lookup::Found, code, mode};
}

} // namespace

Lookup ParseLookup(const QString& typed, const Switches& s)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    if (KeyValueExists(QStringLiteral("MMF"), QStringLiteral("KCode"), text))
        return found(text, kStyleCode);
    if (KeyValueExists(QStringLiteral("MMF"), QStringLiteral("Code"), text))
        return found(text, kExactCode);
    int size = 0;
    // "A12338" gives code "A123" and size 38; a text of two characters would leave no code and
    // goes on below.
    if (s.LastTwoAreSize && text.size() > 2) {
        const QString part = text.right(2);
        if (!sizeNumber(part, size))
            return badNumber(part);
        return found(text.chopped(2), size);
    }
    int start = 0;
    if (!position(s.SizeStart, 10, start))
        return badNumber(s.SizeStart.trimmed());
    if (s.BarcodeHasSize && start >= 1 && text.size() >= start) {
        int end = 0;
        if (!position(s.SizeEnd, int(text.size()), end))
            return badNumber(s.SizeEnd.trimmed());
        // Positions count from 1 and include both ends: with start 10 and end 11, "ABC12345638"
        // gives size 38 and code "ABC123456". An end before the start gives an empty part, told as
        // a bad number.
        const QString part = text.mid(start - 1, std::max(0, end - start + 1));
        if (!sizeNumber(part, size))
            return badNumber(part);
        return found(text.left(start - 1), size);
    }
    // "A12/38" looks up "A12"; "/38" leaves an empty code, which found turns into Nothing.
    return found(text.section(QLatin1Char('/'), 0, 0), kPrefix);
}

SqlCondition StockStatement(const QString& code, int mode)
{
    QString sql = QStringLiteral("SELECT MMF.Code, MMF.Name, Stock.Model, Stock.Qty, Stock.CostPrice, MMF.QuotePrice") +
                  TPostingBill::SizeColumns(QStringLiteral("Stock.Size%1")) +
                  QStringLiteral(", Stock.LocateID, (SELECT Name FROM Locate WHERE Locate.LocateID = Stock.LocateID) "
                                 "AS LocateNM FROM MMF, Stock WHERE MMF.MatID = Stock.MatID");
    SqlParams params;
    if (mode == kExactCode || mode == kStyleCode) {
        sql += mode == kExactCode ? QStringLiteral(" AND MMF.Code = ?") : QStringLiteral(" AND MMF.KCode = ?");
        params << code;
    } else {
        // Each prefix through its own index, the stock rows by goods.
        sql += QStringLiteral(" AND MMF.MatID IN (SELECT MatID FROM MMF WHERE %1 UNION SELECT MatID FROM MMF WHERE %2)")
                   .arg(PrefixRangeCondition(QStringLiteral("Code")), PrefixRangeCondition(QStringLiteral("BarCode")));
        params << PrefixRangeParams(code) << PrefixRangeParams(code);
    }
    sql += QStringLiteral(" ORDER BY MMF.Code, Stock.LocateID");
    return {sql, params};
}

} // namespace PosStockData
