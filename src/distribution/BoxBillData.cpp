#include "BoxBillData.h"

#include "BillNumbering.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "MsgBox.h"
#include "PostingBill.h"
#include "Schema.h"
#include "SqlServices.h"
#include "SupplyStates.h"

namespace {

const QString kBoxId = QStringLiteral("BoxID");

void tell(const QString& text)
{
    ShowMsgBox(text, MB_OK | MB_ICONINFORMATION);
}

QString textAt(const DataRow& row, const QString& column)
{
    return VariantText(RowValue(row, column)).trimmed();
}

} // namespace

namespace BoxBillData {

const QStringList& HeaderColumns()
{
    static const QStringList columns{kBoxId,
                                     QStringLiteral("SupplyID"),
                                     QStringLiteral("FillDate"),
                                     QStringLiteral("TabNM"),
                                     QStringLiteral("ConfirmNM"),
                                     QStringLiteral("State"),
                                     QStringLiteral("Des"),
                                     QStringLiteral("Operator"),
                                     QStringLiteral("EditDate"),
                                     QStringLiteral("LocateIDOut"),
                                     QStringLiteral("LocateIDIN")};
    return columns;
}

QStringList LineColumns()
{
    QStringList columns{kBoxId, "MatID", "Model",    "Model1",  "Model2",   "Model3",    "LocateID",
                        "Unit", "Price", "Discount", "Qty",     "Total",    "Des",       "Operator",
                        "EditDate", "PackModel", "PackQty", "Brand", "TransFee", "QuotePrice", "QuoteTotal"};
    for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
        columns << QStringLiteral("Size%1").arg(i);
    return columns;
}

QString NextBoxNo(const QString& billNo)
{
    // Only the bill's own boxes count: the boxes of bill "A10" ("A10001")
    // also begin with "A1" and would otherwise feed the numbers of bill "A1".
    const QString prefix = billNo.trimmed();
    const int width = 3;
    const QString highest =
        HighestSerialCode(QStringLiteral("Box"), kBoxId, prefix, width, false, QStringLiteral(" AND SupplyID = ?"), {prefix});
    if (highest.isEmpty())
        return prefix + QStringLiteral("001");
    const QString digits = highest.mid(prefix.size(), width);
    QString next = NextSerialDigits(digits);
    if (next.isEmpty()) // after 999 the serial takes a fourth digit
        next = QString::number(digits.toInt() + 1);
    return prefix + next;
}

bool BoxExists(const QString& boxId)
{
    return KeyValueExists(QStringLiteral("Box"), kBoxId, boxId.trimmed());
}

QString Neighbour(const QString& billNo, Step step, const QString& current)
{
    QString where = QStringLiteral("SupplyID = ?");
    SqlParams params{billNo.trimmed()};
    if (step == Step::Prior || step == Step::Next) {
        where += step == Step::Prior ? QStringLiteral(" AND BoxID < ?") : QStringLiteral(" AND BoxID > ?");
        params << current.trimmed();
    }
    const bool descending = step == Step::Prior || step == Step::Last;
    return SQLFirstValue(QStringLiteral("SELECT BoxID FROM Box WHERE %1 ORDER BY BoxID%2%3")
                             .arg(where, descending ? QStringLiteral(" DESC") : QString(),
                                  RequireSession().dialect().limit(1)),
                         params)
        .trimmed();
}

bool IsRedBox(BoxOwner owner, const QString& billNo)
{
    if (owner != BoxOwner::StockOut)
        return false;
    return LookupFieldValue(QStringLiteral("MatOut"), QStringLiteral("MatIOID"), billNo.trimmed(),
                            QStringLiteral("RedBill"))
               .trimmed() == QStringLiteral("√");
}

void NegateBoxLines(const QString& boxId)
{
    QString sql = QStringLiteral("UPDATE BoxList SET Qty = -ABS(Qty), PackQty = -ABS(PackQty)");
    for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
        sql += QStringLiteral(", Size%1 = -ABS(Size%1)").arg(i);
    ExecuteSQL(sql + QStringLiteral(" WHERE BoxID = ?"), {boxId.trimmed()});
}

QString Save(SaveRequest request)
{
    const TableDef& boxTable = DescribedTable(QStringLiteral("Box"));
    const TableDef& lineTable = DescribedTable(QStringLiteral("BoxList"));
    const int sizes = TPostingBill::SizeWidth();
    const QString stored = request.storedBoxId.trimmed();
    const QString billNo = textAt(request.header, QStringLiteral("SupplyID"));
    QString number = textAt(request.header, kBoxId);

    DbTransaction trans;
    if (!trans.started())
        return QString();
    // A box another workstation has deleted meanwhile is stored again.
    const bool update = !stored.isEmpty() && BoxExists(stored);
    if (number.isEmpty() || number == BoxState::NewBoxPlaceholder)
        number = stored.isEmpty() ? NextBoxNo(billNo) : stored;
    // A drawn number and a typed one alike: the key would refuse it anyway,
    // but only after the user had lost the box.
    if (number.compare(stored, Qt::CaseInsensitive) != 0 && BoxExists(number)) {
        tell(QStringLiteral("单号") + number + QStringLiteral("已经存在，请重输！"));
        return QString();
    }

    DataRow& header = request.header;
    header.insert(kBoxId, number);
    header.insert(QStringLiteral("SupplyID"), billNo);
    if (textAt(header, QStringLiteral("State")).isEmpty())
        header.insert(QStringLiteral("State"), BoxState::Unaudited);
    TypeRowValues(header, boxTable);

    const QString out = textAt(header, QStringLiteral("LocateIDOut"));
    QList<DataRow> lines;
    for (DataRow line : request.lines) {
        if (textAt(line, QStringLiteral("MatID")).isEmpty())
            continue;
        line.insert(kBoxId, number);
        if (textAt(line, QStringLiteral("LocateID")).isEmpty())
            line.insert(QStringLiteral("LocateID"), out);
        TypeRowValues(line, lineTable);
        lines << line;
    }

    const QString deleteLines = DeleteSql(QStringLiteral("BoxList"), {kBoxId});
    ExecuteSQL(deleteLines, {number});
    if (!stored.isEmpty() && stored != number)
        ExecuteSQL(deleteLines, {stored});
    const RowStatement insertHeader = InsertStatement(boxTable, sizes, HeaderColumns());
    if (update) {
        SqlStatement statement(UpdateSql(QStringLiteral("Box"), insertHeader.columns, {kBoxId}));
        statement.exec(RowStatementValues(insertHeader, header) << stored);
    } else {
        ExecRowStatement(insertHeader, {header});
    }
    ExecRowStatement(InsertStatement(lineTable, sizes, LineColumns()), lines);
    if (IsRedBox(request.owner, billNo))
        NegateBoxLines(number);
    if (!trans.commit())
        return QString();
    return number;
}

bool Delete(const QString& boxId)
{
    const QString id = boxId.trimmed();
    DbTransaction trans;
    if (!trans.started())
        return false;
    ExecuteSQL(DeleteSql(QStringLiteral("Box"), {kBoxId}), {id});
    ExecuteSQL(DeleteSql(QStringLiteral("BoxList"), {kBoxId}), {id});
    return trans.commit();
}

} // namespace BoxBillData
