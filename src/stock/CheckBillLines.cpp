#include "CheckBillLines.h"

#include "CachedTableModel.h"
#include "Globals.h"
#include "MsgBox.h"

#include <algorithm>
#include <functional>

namespace {

const QString kCode = QStringLiteral("Code");

QString sizeField(const char* family, int i)
{
    return QString::fromLatin1(family) + QString::number(i);
}

// The difference columns of a line from its book and counted values (get
// reads a field of the line).
void setDifferences(const std::function<Money(const QString&)>& get, const Money& counted,
                    const std::function<void(const QString&, const QVariant&)>& set)
{
    const int n = CheckBillLines::SizeWidth();
    for (int i = 1; i <= n; ++i)
        set(sizeField("LossSize", i), (get(sizeField("ChkSize", i)) - get(sizeField("OldSize", i))).toPlainString());
    const Money loss = counted - get(QStringLiteral("OldQty"));
    set(QStringLiteral("LossQty"), loss.toPlainString());
    set(QStringLiteral("LossTotal"), (loss * get(QStringLiteral("CostPrice"))).toString(2));
    set(QStringLiteral("LossQuoteTotal"), (loss * get(QStringLiteral("QuotePrice"))).toString(2));
}

void setDifferences(const CheckBillLines& l, int row, const Money& counted,
                    const std::function<void(const QString&, const QVariant&)>& set)
{
    setDifferences([&](const QString& f) { return l.money(row, f); }, counted, set);
}

// A field of a row by name, in any case.
QVariant fieldOf(const DataRow& row, const QString& field)
{
    if (const auto it = row.constFind(field); it != row.constEnd())
        return it.value();
    for (auto it = row.constBegin(); it != row.constEnd(); ++it)
        if (it.key().compare(field, Qt::CaseInsensitive) == 0)
            return it.value();
    return QVariant();
}

} // namespace

int CheckBillLines::SizeWidth()
{
    return std::clamp(gSettings.OptSizeWidth, 1, 20);
}

int CheckBillLines::PackSize(const QString& model3, int sizeWidth)
{
    const QString pack = model3.trimmed();
    int pieces = 0;
    for (int i = 0; i < pack.size() && i < sizeWidth; ++i) {
        if (!pack[i].isDigit())
            return 0;
        pieces += pack[i].digitValue();
    }
    return pieces;
}

Money CheckBillLines::money(int row, const QString& field) const
{
    return m_lines.hasField(field) ? Money::fromVariant(m_lines.value(row, field)) : Money();
}

QString CheckBillLines::text(int row, const QString& field) const
{
    return m_lines.hasField(field) ? m_lines.value(row, field).toString() : QString();
}

void CheckBillLines::set(int row, const QString& field, const QVariant& value) const
{
    if (m_lines.hasField(field))
        m_lines.setValue(row, field, value);
}

void CheckBillLines::RecalcCheckLine(int row) const
{
    if (row < 0 || row >= m_lines.rowCount())
        return;
    CachedTableModel::Suspend quiet(m_lines);
    const int n = SizeWidth();
    // The line's own sizes, not the columns a layout happens to show: a hidden
    // column never changes what is counted.
    Money counted;
    for (int i = 1; i <= n; ++i)
        counted += money(row, sizeField("ChkSize", i));
    const auto put = [&](const QString& f, const QVariant& v) { set(row, f, v); };
    setDifferences(*this, row, counted, put);
    put(QStringLiteral("ChkPackModel"),
        QString::number(gSettings.OptPackUnit ? PackSize(text(row, QStringLiteral("Model3")), n) : 0));
    put(QStringLiteral("ChkQty"), counted.toPlainString());
    put(QStringLiteral("ChkCostTotal"), (counted * money(row, QStringLiteral("CostPrice"))).toString(2));
    put(QStringLiteral("ChkRetailTotal"), (counted * money(row, QStringLiteral("RetailPrice"))).toString(2));
    put(QStringLiteral("ChkQuoteTotal"), (counted * money(row, QStringLiteral("QuotePrice"))).toString(2));
}

bool CheckBillLines::SpreadPackToSizes(int row) const
{
    if (row < 0 || row >= m_lines.rowCount() || !gSettings.OptPackUnit)
        return false;
    const QString pack = text(row, QStringLiteral("Model3")).trimmed();
    const Money packs = money(row, QStringLiteral("ChkPackQty"));
    if (pack.isEmpty() || packs.isZero())
        return false;
    const int n = SizeWidth();
    bool refused = false;
    {
        CachedTableModel::Suspend quiet(m_lines);
        for (int i = 1; i <= n; ++i)
            set(row, sizeField("ChkSize", i), QVariant());
        for (int i = 0; i < pack.size() && i < n; ++i) {
            if (!pack[i].isDigit()) {
                refused = true;
                break;
            }
            set(row, sizeField("ChkSize", i + 1), (packs * Money::fromInt(pack[i].digitValue())).toPlainString());
        }
    }
    // What was written counts, also after a wrong digit.
    RecalcCheckLine(row);
    if (refused)
        ShowMsgBox(QStringLiteral("配码输入错误"), MB_OK | MB_ICONINFORMATION);
    return true;
}

int CheckBillLines::AppendBlankLine() const
{
    for (int row = 0; row < m_lines.rowCount(); ++row)
        if (text(row, kCode).trimmed().isEmpty())
            return row;
    CachedTableModel::Suspend quiet(m_lines);
    return m_lines.appendRow({});
}

void CheckBillLines::SetLocate(CachedTableModel& rows, const QString& locateId, const QString& locateName)
{
    CachedTableModel::Suspend quiet(rows);
    const bool named = rows.hasField(QStringLiteral("LocateNM"));
    for (int row = 0; row < rows.rowCount(); ++row) {
        rows.setValue(row, QStringLiteral("LocateID"), locateId);
        if (named)
            rows.setValue(row, QStringLiteral("LocateNM"), locateName);
    }
}

bool CheckBillLines::Shows(int row, int filter) const
{
    const Money loss = money(row, QStringLiteral("LossQty"));
    switch (filter) {
    case Differing:
        return !loss.isZero();
    case Surplus:
        return loss > Money();
    case Shortage:
        return loss < Money();
    default:
        return true;
    }
}

bool CheckBillLines::IsShortage(int row) const
{
    return row >= 0 && row < m_lines.rowCount() && money(row, QStringLiteral("LossQty")) < Money();
}

int CheckBillLines::FindCode(int fromRow, const QString& text, bool fromStart) const
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return -1;
    for (int row = std::max(fromRow, 0); row < m_lines.rowCount(); ++row) {
        const QString code = this->text(row, kCode).trimmed();
        if (fromStart ? code.startsWith(wanted, Qt::CaseInsensitive) : code.contains(wanted, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

int CheckBillLines::PlaceStockRows(const QList<DataRow>& rows, int row, bool editCurrent,
                                   const QStringList& kept) const
{
    if (rows.isEmpty())
        return -1;
    CachedTableModel::Suspend quiet(m_lines);
    int i = 0;
    if (editCurrent && row >= 0 && row < m_lines.rowCount()) {
        // The first into the line being entered.
    } else {
        row = m_lines.rowCount() - 1;
        if (row < 0 || !text(row, QStringLiteral("Name")).trimmed().isEmpty())
            row = -1; // every row appended
    }
    if (row >= 0) {
        for (auto it = rows[0].constBegin(); it != rows[0].constEnd(); ++it)
            if (!kept.contains(it.key(), Qt::CaseInsensitive))
                set(row, it.key(), it.value());
        setDifferences(*this, row, money(row, QStringLiteral("ChkQty")),
                       [&](const QString& f, const QVariant& v) { set(row, f, v); });
        i = 1;
    }
    if (i == rows.size())
        return row;
    // The others as new lines at once: a stock import may bring many thousands.
    QList<DataRow> added;
    added.reserve(rows.size() - i);
    for (; i < rows.size(); ++i) {
        DataRow line = rows[i];
        for (const QString& f : kept)
            for (auto it = line.begin(); it != line.end();)
                it = it.key().compare(f, Qt::CaseInsensitive) == 0 ? line.erase(it) : std::next(it);
        const auto get = [&line](const QString& f) { return Money::fromVariant(fieldOf(line, f)); };
        setDifferences(get, get(QStringLiteral("ChkQty")),
                       [&line](const QString& f, const QVariant& v) { line.insert(f, v); });
        added << line;
    }
    return m_lines.appendRows(added) + int(added.size()) - 1;
}

void CheckBillLines::FillFromGoods(int row, const DataRow& goods) const
{
    if (row < 0 || row >= m_lines.rowCount())
        return;
    CachedTableModel::Suspend quiet(m_lines);
    const bool packKept = !text(row, QStringLiteral("Model3")).trimmed().isEmpty();
    for (auto it = goods.constBegin(); it != goods.constEnd(); ++it)
        if (!(packKept && it.key().compare(QLatin1String("Model3"), Qt::CaseInsensitive) == 0))
            set(row, it.key(), it.value());
    // No stock row: nothing on the book, nothing counted yet.
    QStringList empty{QStringLiteral("OldQty"),       QStringLiteral("ChkQty"),       QStringLiteral("LossQty"),
                      QStringLiteral("OldPackQty"),   QStringLiteral("OldPackModel"), QStringLiteral("OldCostTotal"),
                      QStringLiteral("ChkCostTotal"), QStringLiteral("LossTotal"),    QStringLiteral("ChkPackQty")};
    for (int i = 1; i <= SizeWidth(); ++i)
        empty << sizeField("OldSize", i) << sizeField("ChkSize", i) << sizeField("LossSize", i);
    for (const QString& f : empty)
        set(row, f, QVariant());
}
