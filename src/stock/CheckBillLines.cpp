/*
 * Computes stocktaking lines in the model that holds them: the counted sizes give the counted
 * quantity, and that set against the book gives the differences and amounts. One setDifferences
 * template holds the difference formulas; single lines use it by field name and bulk imports by
 * column number, so both paths agree. Single-line work goes through money, text and set, which
 * test for the field first, so a layout with fewer columns still works. The size width and pack
 * option are read from gSettings at call time, so a changed option applies from the next call.
 */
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

// The fields the differences read and write; the size families with their size.
enum class Diff { ChkSize, OldSize, LossSize, OldQty, CostPrice, QuotePrice, LossQty, LossTotal, LossQuoteTotal };
// Must equal the number of Diff enumerators, as it sizes the names table and the column table,
// both indexed by int(d).
constexpr int kDiffKinds = 9;

bool sized(Diff d)
{
    return d == Diff::ChkSize || d == Diff::OldSize || d == Diff::LossSize;
}

QString diffName(Diff d, int size)
{
    // Same order as the enumerators, since int(d) picks the entry; a new kind goes in at the same
    // place in both.
    static const char* const names[kDiffKinds] = {"ChkSize", "OldSize",  "LossSize",  "OldQty",        "CostPrice",
                                                  "QuotePrice", "LossQty", "LossTotal", "LossQuoteTotal"};
    return sized(d) ? sizeField(names[int(d)], size) : QString::fromLatin1(names[int(d)]);
}

// The difference columns of a line from its book and counted values (get
// reads a field, set writes one).
template <typename Get, typename Set>
void setDifferences(const Get& get, const Money& counted, const Set& set)
{
    const int n = CheckBillLines::SizeWidth();
    for (int i = 1; i <= n; ++i)
        set(Diff::LossSize, i, (get(Diff::ChkSize, i) - get(Diff::OldSize, i)).toPlainString());
    // Counted minus book, so a shortage is negative: counted 8 against a book of 10 at cost 5
    // gives LossQty -2 and LossTotal -10.00. The total comes from the counted value passed in, not
    // from adding up the LossSize fields.
    const Money loss = counted - get(Diff::OldQty, 0);
    set(Diff::LossQty, 0, loss.toPlainString());
    set(Diff::LossTotal, 0, (loss * get(Diff::CostPrice, 0)).toString(2));
    set(Diff::LossQuoteTotal, 0, (loss * get(Diff::QuotePrice, 0)).toString(2));
}

// Ties the formulas to one model line by field name. The writer is handed in because
// CheckBillLines::set is private and out of reach here.
void setDifferences(const CheckBillLines& l, int row, const Money& counted,
                    const std::function<void(const QString&, const QVariant&)>& set)
{
    setDifferences([&](Diff d, int i) { return l.money(row, diffName(d, i)); }, counted,
                   [&](Diff d, int i, const QVariant& v) { set(diffName(d, i), v); });
}

// The columns of a table the differences use, looked up once (-1 for a
// field the table lacks).
class DiffColumns {
public:
    // Sized kinds get n + 1 slots with slot 0 unused, so the size number is the index itself; the
    // others have only slot 0 and are asked for with size 0. Built once per import, it spares a
    // name lookup for each field of each row.
    explicit DiffColumns(const RowTable& table)
    {
        const int n = CheckBillLines::SizeWidth();
        for (int k = 0; k < kDiffKinds; ++k) {
            const Diff d = Diff(k);
            m_at[k].resize(sized(d) ? n + 1 : 1, -1);
            for (int i = sized(d) ? 1 : 0; i < m_at[k].size(); ++i)
                m_at[k][i] = table.column(diffName(d, i));
        }
    }
    int operator()(Diff d, int size) const { return m_at[int(d)][size]; }

private:
    QVector<int> m_at[kDiffKinds];
};

} // namespace

int CheckBillLines::SizeWidth()
{
    // A setting of 0 counts as 1 and one of 25 as 20, so the size loops run at least once and at
    // most twenty times.
    return std::clamp(gSettings.OptSizeWidth, 1, 20);
}

int CheckBillLines::PackSize(const QString& model3, int sizeWidth)
{
    const QString pack = model3.trimmed();
    int pieces = 0;
    // Characters past the width are not looked at, not even to refuse a letter. "1221" gives 6 at
    // width 4 and 5 at width 3; "12A" gives 3 at width 2 but 0 at width 3.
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
    // ChkQty is written further down, so the new total is passed as an argument; reading the field
    // here would give the previous count.
    setDifferences(*this, row, counted, put);
    // With the option off the field is set to 0 rather than left alone, so no pack size from an
    // earlier setting lingers.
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
        // The guard ends with this block, so this routine does not keep the model suspended while
        // the message box waits for the user.
        CachedTableModel::Suspend quiet(m_lines);
        // All sizes are emptied first, because a pack code shorter than the size width would leave
        // old counts behind it. Code "12" with 3 packs gives 3 and 6 in the first two sizes and
        // nothing after them.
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
    // The result is still true after this message, since the old sizes are gone and the line has
    // changed.
    if (refused)
        ShowMsgBox(QStringLiteral("配码输入错误"), MB_OK | MB_ICONINFORMATION);
    return true;
}

int CheckBillLines::AppendBlankLine() const
{
    // A code of spaces counts as none. Reusing such a line keeps repeated calls from piling up
    // empty ones.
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
    // Relies on the LossQty already in the line, so the line has to be recomputed after a change
    // before it is filtered. A filter value outside the enum shows the line.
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
    // An empty text would match every code, so it finds nothing instead.
    if (wanted.isEmpty())
        return -1;
    for (int row = std::max(fromRow, 0); row < m_lines.rowCount(); ++row) {
        // The parameter text hides the method of that name, hence this->.
        const QString code = this->text(row, kCode).trimmed();
        if (fromStart ? code.startsWith(wanted, Qt::CaseInsensitive) : code.contains(wanted, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

int CheckBillLines::PlaceStockRows(RowTable rows, int row, bool editCurrent, const QStringList& kept,
                                   const QStringList& brought) const
{
    if (rows.isEmpty())
        return -1;
    CachedTableModel::Suspend quiet(m_lines);
    int i = 0;
    if (editCurrent && row >= 0 && row < m_lines.rowCount()) {
        // The first into the line being entered.
    } else {
        // Only the last line is a candidate, and only while its Name is blank. Without any lines
        // row is already -1 here and the name is not read.
        row = m_lines.rowCount() - 1;
        if (row < 0 || !text(row, QStringLiteral("Name")).trimmed().isEmpty())
            row = -1; // every row appended
    }
    if (row >= 0) {
        const QVector<QVariant>& first = rows.rows[0];
        for (int c = 0; c < rows.fields.size(); ++c)
            if (!kept.contains(rows.fields[c], Qt::CaseInsensitive) &&
                (brought.isEmpty() || brought.contains(rows.fields[c], Qt::CaseInsensitive)))
                set(row, rows.fields[c], first.value(c));
        // The count is read back from the line after the copying, because ChkQty may be a kept
        // field and then holds the line's own count, not the stock row's.
        setDifferences(*this, row, money(row, QStringLiteral("ChkQty")),
                       [&](const QString& f, const QVariant& v) { set(row, f, v); });
        i = 1;
    }
    if (i == rows.size())
        return row;
    // The others as new lines at once, laid out as the lines are: a stock
    // import may bring many thousands.
    RowTable added;
    added.fields = m_lines.fieldNames();
    QList<int> from; // the column of rows each line column takes, -1 for none
    for (const QString& f : added.fields)
        from << (kept.contains(f, Qt::CaseInsensitive) ? -1 : rows.column(f));
    // Rows read in the lines' own layout become lines as they are: those
    // columns the rows did not bring are empty already, kept ones emptied.
    bool laidOut = rows.fields.size() == added.fields.size();
    // Each column must either come from the same position or be left out under the same name. A
    // single mismatch sends all rows through the column-by-column copy, which accepts any order.
    for (int c = 0; laidOut && c < from.size(); ++c)
        laidOut = from[c] == c || (from[c] < 0 && rows.fields[c].compare(added.fields[c], Qt::CaseInsensitive) == 0);
    const DiffColumns at(added);
    const int counted = added.column(QStringLiteral("ChkQty"));
    added.rows.reserve(rows.size() - i);
    for (; i < rows.size(); ++i) {
        QVector<QVariant> line;
        if (laidOut) {
            // Moved rather than copied: rows is this call's own copy and each row is used once.
            line = std::move(rows.rows[i]);
            // A short row is padded with null values, which keeps the column indexes below in
            // range.
            line.resize(added.fields.size());
            for (int c = 0; c < from.size(); ++c)
                if (from[c] < 0)
                    line[c] = QVariant();
        } else {
            const QVector<QVariant>& source = rows.rows[i];
            line.resize(added.fields.size());
            for (int c = 0; c < from.size(); ++c)
                if (from[c] >= 0 && from[c] < source.size())
                    line[c] = source[from[c]];
        }
        const auto get = [&](Diff d, int size) {
            const int c = at(d, size);
            return c < 0 ? Money() : Money::fromVariant(line[c]);
        };
        // Differences are worked out before the append, so the new lines arrive complete. Without
        // a ChkQty column the count is taken as zero.
        setDifferences(get, counted < 0 ? Money() : Money::fromVariant(line[counted]),
                       [&](Diff d, int size, const QVariant& v) {
                           if (const int c = at(d, size); c >= 0)
                               line[c] = v;
                       });
        added.rows << std::move(line);
    }
    // Takes the result of appendRows as the row of the first new line: 5 with three rows added
    // gives 7, the last one.
    return m_lines.appendRows(added) + added.size() - 1;
}

void CheckBillLines::FillFromGoods(int row, const DataRow& goods) const
{
    if (row < 0 || row >= m_lines.rowCount())
        return;
    CachedTableModel::Suspend quiet(m_lines);
    // Asked before the copying, since afterwards the field could hold the Model3 of the goods and
    // the line's own would be lost.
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
    // Comes after the goods fields are copied, so a quantity that goods carries under one of these
    // names does not stay.
    for (const QString& f : empty)
        set(row, f, QVariant());
}
