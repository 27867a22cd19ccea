/*
 * Reads, checks, stores and advances supply bills in Supply and SupplyList, and works out the
 * amounts of their lines. ValidateBill is left to the caller to run before Save, which does not
 * call it. Save, AuditBill and FinanceAudit read the bill's state again under a row lock inside
 * their transaction, because the Check functions read without one and their answer may be out of
 * date. ImportRequests changes no table: it returns line maps and request numbers, and Save marks
 * those requests as taken once the numbers are handed to it. Refusals are mostly shown on the spot
 * and come back as an empty number, false or a CheckField.
 */
#include "SupplyBillData.h"

#include "BillNumbering.h"
#include "BillSave.h"
#include "BillSql.h"
#include "CachedTableModel.h"
#include "DbRetry.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "EventLog.h"
#include "FormStyle.h"
#include "Globals.h"
#include "LayoutColumn.h"
#include "MoneyRead.h"
#include "MsgBox.h"
#include "PostingBill.h"
#include "Schema.h"
#include "SqlServices.h"
#include "StockLookups.h"
#include "SupplyStates.h"
#include "USupplyBill.h"
#include "UnitUpdate.h"
#include "UserAdmin.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

const QString kCode = QStringLiteral("Code");

// Takes the workstation's local clock, not the server's. The fixed-width format sorts as text in
// time order.
QString nowText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Lines with this code, in upper or lower case, are exempt from the stock tests in ValidateBill
// and StockWarning.
bool isYf(const QString& code)
{
    return code.trimmed().compare(QLatin1String("YF"), Qt::CaseInsensitive) == 0;
}

Money moneyAt(const CachedTableModel& lines, int row, const char* field)
{
    return Money::fromString(lines.value(row, QString::fromLatin1(field)).toString());
}

// The bill's state read under the row lock (inside the caller's unit);
// found tells whether the bill exists.
QString lockedState(const QString& poid, bool* found = nullptr)
{
    const std::optional<QString> state =
        BillSave::LockedState(QStringLiteral("Supply"), QStringLiteral("POID"), poid.trimmed());
    if (found)
        *found = state.has_value();
    // A missing bill and a bill with an empty state both give an empty text, so a caller that must
    // tell them apart passes found.
    return state.value_or(QString());
}

// Serves both the early check without a lock and the binding one inside AuditBill, so the rule and
// the message are the same in both places. A false result has already been told to the user.
bool auditableState(const QString& state)
{
    if (SupplyTransitionAllowed(SupplyAction::Audit, state, false, false))
        return true;
    ShowMsgBox(QStringLiteral("此配货单已经审核,不能重复审核!"));
    return false;
}

bool financeAuditableState(const QString& state)
{
    if (SupplyTransitionAllowed(SupplyAction::FinanceAudit, state, false, false))
        return true;
    ShowMsgBox(QStringLiteral("配货单尚未审核,不能进行财务审核!"));
    return false;
}

} // namespace

namespace SupplyBillData {

SqlCondition HeaderStatement(const QString& poid)
{
    // The left joins keep the header when a warehouse or type code is empty or unknown; its name
    // then comes back null.
    return SqlCondition(QStringLiteral("SELECT h.*, lo.Name AS LocateOutNM, li.Name AS LocateINNM, it.Name AS InTypeNM, "
                                       "ot.Name AS OutTypeNM FROM Supply h "
                                       "LEFT JOIN Locate lo ON lo.LocateID = h.LocateIDOut "
                                       "LEFT JOIN Locate li ON li.LocateID = h.LocateIDIN "
                                       "LEFT JOIN InType it ON it.InTypeID = h.InTypeID "
                                       "LEFT JOIN OutType ot ON ot.OutTypeID = h.OutTypeID WHERE h.POID = ?"),
                        {poid.trimmed()});
}

SqlCondition LinesOfBill(const QString& sql, const QString& sizePattern, const QString& poid)
{
    // The statement's markers are fixed: %1 is the one-row limit for a subquery, %2 the size
    // columns and %3 the line order. All three go in with one arg call, so a marker inside an
    // inserted text is not replaced again. The size columns follow the previous column directly,
    // so their text has to bring its own leading comma.
    return SqlCondition(sql.arg(RequireSession().dialect().limit(1), TPostingBill::SizeColumns(sizePattern),
                                BillSql::LineOrder()),
                        {poid.trimmed()});
}

SqlCondition LineStatement(const QString& poid)
{
    // Goods fields come from MMF through an inner join, so a line whose MatID is not in MMF is not
    // returned. Qty and Total are read without their sign: a stored -3 shows as 3. Several Model1
    // rows may share a colour name; the ordered subquery with its limit takes the lowest ModelID,
    // and without the limit it could return more than one row and fail.
    return LinesOfBill(
        QStringLiteral(
            "SELECT l.ID, l.POID, m.MatID, m.Code, m.KCode, m.Name, l.Model AS Model, m.Model1, m.Model2, m.Model3, "
            "m.Property1, l.SOID, l.Brand, l.Locate1, l.LocateID, l.LocateIDOut, l.LocateIDIn, loc.Name AS LocateNM, "
            "m.Unit AS unit, m.BarCode, ABS(l.Qty) AS Qty, l.Price, l.Discount AS DisCount, ABS(l.Total) AS Total, "
            "l.Des, l.Operator, l.EditDate, l.DgQty, l.CostPrice, ROUND(l.CostPrice * l.Qty, 2) AS CostTotal, "
            "l.TransFee, '' AS LocateQty, "
            "(SELECT TRIM(c.ModelID) FROM Model1 c WHERE c.Name = l.Model ORDER BY c.ModelID%1) AS ColorID, "
            "l.RetailPrice, ROUND(l.RetailPrice * l.Qty, 2) AS RetailTotal, l.PackModel, l.PackQty, l.PlanDate, "
            "l.QuotePrice, l.QuoteTotal, m.EnglishName, m.PYDM AS Pydm, m.Property2, m.Property3, "
            "ser.Name AS SeriesNM%2 FROM SupplyList l JOIN MMF m ON m.MatID = l.MatID "
            "LEFT JOIN Locate loc ON loc.LocateID = l.LocateID LEFT JOIN Series ser ON ser.SeriesID = m.SeriesID "
            "WHERE l.POID = ? ORDER BY %3"),
        QStringLiteral("l.Size%1"), poid);
}

// The only header columns Save writes. State and GMCheck are among them, so the header handed to
// Save has to carry their current values. ConfirmNM, which FinanceAudit sets, is not, and an
// update leaves it alone.
const QStringList& HeaderColumns()
{
    static const QStringList c{"POID",        "FillDate",   "TabNM",   "PayTypeID", "State",     "Des",   "EditDate",
                               "LocateIDOut", "LocateIDIN", "Manager", "InTypeID",  "OutTypeID", "GMCheck"};
    return c;
}

// Gives only the head of the INSERT, without values; BillLineModel::InsertRecordBySQL receives it
// along with the row. ID is not listed because the database assigns it. The number of size columns
// follows SizeWidth.
QString LineInsertStatement()
{
    QStringList c{"POID",      "MatID",     "Model",      "Model1",     "Model2",    "Model3",     "SOID",
                  "Locate1",   "LocateID",  "LocateIDOut", "LocateIDIn", "Unit",     "Price",      "Discount",
                  "Qty",       "Total",     "PlanDate",   "Des",        "Operator",  "EditDate",   "PackModel",
                  "PackQty",   "DgQty",     "Brand",      "TransFee",   "QuotePrice", "QuoteTotal", "RetailPrice",
                  "RetailTotal", "CostPrice", "CostTotal"};
    for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
        c << QStringLiteral("Size%1").arg(i);
    return QStringLiteral("INSERT INTO SupplyList(") + c.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString LocateName(const QString& locateId)
{
    const QString code = locateId.trimmed();
    if (code.isEmpty())
        return QString();
    return LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("LocateID"), code, QStringLiteral("Name"));
}

bool BillExists(const QString& poid)
{
    return KeyValueExists(QStringLiteral("Supply"), QStringLiteral("POID"), poid.trimmed());
}

bool UserMayUseLocate(const QString& userId, const QString& locateId)
{
    return UserAdmin::MayOperateLocate(userId, locateId, true);
}

// The option is stored as text: "true" in any case switches it on, while a missing row, an empty
// value or any other text leaves it off. Switched on, it makes ValidateBill refuse lines the stock
// does not cover.
bool SupplyNoSaveOn()
{
    return SQLFirstValue(QStringLiteral("SELECT IsSupplyNoSave FROM SoftUserMsg WHERE SoftUserID = ?"),
                         {QStringLiteral("000")})
               .trimmed()
               .toUpper() == QLatin1String("TRUE");
}

// Rows without a goods code do not count as content, which matches Save, where they are skipped.
bool HasGoodsLine(const CachedTableModel& lines)
{
    for (int row = 0; row < lines.rowCount(); ++row)
        if (!lines.value(row, kCode).toString().trimmed().isEmpty())
            return true;
    return false;
}

// Stops at the first failed check, shows its message and returns the field concerned;
// CheckField::None means that all checks passed. The tests on empty values come before those that
// query the database.
CheckField ValidateBill(const BillCheck& bill, const CachedTableModel& lines)
{
    auto refuse = [](const QString& text, CheckField field) {
        ShowMsgBox(text);
        return field;
    };
    // With OptAllowBillAuto on, an empty number is accepted here, and Save draws one for a new
    // bill.
    if (!gSettings.OptAllowBillAuto && bill.number.trimmed().isEmpty())
        return refuse(QStringLiteral("单据编号为空"), CheckField::Number);
    const QString in = bill.inLocate.trimmed();
    const QString out = bill.outLocate.trimmed();
    if (in.isEmpty())
        return refuse(QStringLiteral("调入仓库不能为空！"), CheckField::InLocate);
    if (out.isEmpty() || out == QLatin1String("1"))
        return refuse(QStringLiteral("调出仓库不能为空或为1！"), CheckField::OutLocate);
    if (!KeyValueExists(QStringLiteral("Locate"), QStringLiteral("LocateID"), in))
        return refuse(QStringLiteral("目标仓库编号不存在,请重输！"), CheckField::InLocate);
    if (!KeyValueExists(QStringLiteral("Locate"), QStringLiteral("LocateID"), out))
        return refuse(QStringLiteral("源仓库编号不存在,请重输！"), CheckField::OutLocate);
    if (!HasGoodsLine(lines))
        return refuse(bill.caption + QStringLiteral("内容为空，不能保存!"), CheckField::Lines);
    const QString limit = RequireSession().dialect().limit(1);
    for (int row = 0; row < lines.rowCount(); ++row) {
        // Stock is tested only with the option on and outside barcode mode; otherwise each row is
        // passed over without a query.
        if (!SupplyNoSaveOn() || bill.barcodeMode)
            continue;
        const QString code = lines.value(row, kCode).toString().trimmed();
        if (isYf(code))
            continue;
        // One stock row must cover the line: rows together do not count.
        const bool covered = SQLHasRows(
            QStringLiteral("SELECT Qty FROM Stock WHERE MatID = ? AND LocateID = ? AND Qty >= ?%1").arg(limit),
            {lines.value(row, QStringLiteral("MatID")).toString().trimmed(),
             lines.value(row, QStringLiteral("LocateID")).toString().trimmed(),
             BindableValue(QVariant::fromValue(moneyAt(lines, row, "Qty")))});
        // With stock rows of 3 and 4, a line of 5 is refused even though they hold 7 together.
        // Rows count from 0 in the model and from 1 in the message.
        if (!covered)
            return refuse(QStringLiteral("第%1行货号：%2、颜色：%3货品库存不足,不允许保存!")
                              .arg(row + 1)
                              .arg(code, lines.value(row, QStringLiteral("Model")).toString().trimmed()),
                          CheckField::Lines);
    }
    return CheckField::None;
}

// Stores header and lines in one transaction and returns the bill's number, or an empty text when
// nothing was stored. The request is never changed: header is a copy and number is worked out
// afresh, so a repeated run starts from the same facts. The line model is written to, but a second
// run simply overwrites those fields.
QString Save(const SaveRequest& request, CachedTableModel& lines)
{
    // The outer call hands the whole save to RetriedSave. Inside it StartsRetriedUnit has to be
    // false, or the call would go round for ever.
    if (StartsRetriedUnit())
        return RetriedSave([&] { return Save(request, lines); });
    DataRow header = request.header;
    QString number = RowValue(header, QStringLiteral("POID")).toString().trimmed();
    const QString outLocate = RowValue(header, QStringLiteral("LocateIDOut")).toString().trimmed();
    const QString inLocate = RowValue(header, QStringLiteral("LocateIDIN")).toString().trimmed();

    // Every return before the commit leaves the rollback to this object's destructor, so no path
    // may store part of a bill.
    DbTransaction trans;
    if (!trans.started())
        return QString();
    bool stored = false;
    if (!request.isNew) {
        // Another workstation may have audited or issued the bill since it was shown.
        const QString state = lockedState(number, &stored);
        // A bill opened as existing but gone from Supply by now leaves stored false; it passes
        // this test and is inserted again under its old number.
        if (stored && state != SupplyState::Unaudited) {
            ShowMsgBox(QStringLiteral("此配货单已经审核,不能保存!"));
            return QString();
        }
    } else if (!number.isEmpty() && number != SupplyState::NewBillPlaceholder) {
        // Reached only for a number the user chose. An empty number or the placeholder goes on to
        // the branch that draws one.
        if (BillExists(number)) {
            ShowMsgBox(QStringLiteral("单号") + number + QStringLiteral("已经存在，请重输！"));
            return QString();
        }
    } else {
        try {
            // The number is drawn inside the transaction and depends on the source warehouse. A
            // refusal has been shown by then, so the catch returns without a second message.
            number = TUSupplyBill().NextBillNo(outLocate).trimmed();
        } catch (const NumberingRefused&) {
            return QString(); // told
        }
        if (number.isEmpty())
            return QString();
    }

    header.insert(QStringLiteral("POID"), number);
    header.insert(QStringLiteral("EditDate"), nowText());
    DataRow written;
    // Picks out the listed columns, so extra entries in the header, such as the joined names from
    // HeaderStatement, never reach the SQL.
    for (const QString& c : HeaderColumns())
        written.insert(c, RowValue(header, c));
    TypeRowValues(written, DescribedTable(QStringLiteral("Supply")));

    WriteSysEventLog(request.caption, QStringLiteral("保存"), number);
    if (stored) {
        // Only the header's own columns: the marks of the later steps stay.
        written.remove(QStringLiteral("POID"));
        // The number is the key in the WHERE part, which is why it was taken out of the values
        // just before.
        UpdateRow(QStringLiteral("Supply"), {QStringLiteral("POID")}, {number}, written);
    } else {
        InsertRow(QStringLiteral("Supply"), written);
    }
    // Every request the lines came from is taken over, not only the last.
    for (const QString& requestNo : request.requestNos)
        if (!requestNo.trimmed().isEmpty())
            ExecuteSQL(QStringLiteral("UPDATE BH SET SupplyID = ? WHERE POID = ?"), {number, requestNo.trimmed()});
    // The lines are replaced as a whole: all stored ones are deleted and the model's rows inserted
    // again. This spares comparing old with new, but a line's ID does not outlast a save.
    ExecuteSQL(DeleteSql(QStringLiteral("SupplyList"), {QStringLiteral("POID")}), {number});

    const QString insert = LineInsertStatement();
    const QString now = nowText();
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (lines.value(row, kCode).toString().trimmed().isEmpty())
            continue;
        {
            // The braces end the suspension before the insert below, so it covers only these field
            // writes.
            CachedTableModel::Suspend quiet(lines);
            lines.setValue(row, QStringLiteral("POID"), number);
            // A line keeps a warehouse of its own and takes the header's source only when it has
            // none. LocateIDOut and LocateIDIn, by contrast, are always set from the header.
            if (lines.value(row, QStringLiteral("LocateID")).toString().trimmed().isEmpty())
                lines.setValue(row, QStringLiteral("LocateID"), outLocate);
            lines.setValue(row, QStringLiteral("EditDate"), now);
            lines.setValue(row, QStringLiteral("LocateIDOut"), outLocate);
            lines.setValue(row, QStringLiteral("LocateIDIn"), inLocate);
            // Fills in only a missing cost total, e.g. cost 12.50 and quantity 4 give 50.00. A
            // total that is not zero stays, even if it differs from the product.
            if (moneyAt(lines, row, "CostTotal").isZero())
                lines.setValue(row, QStringLiteral("CostTotal"),
                               (moneyAt(lines, row, "CostPrice") * moneyAt(lines, row, "Qty")).toString(2));
        }
        if (!BillLineModel::InsertRecordBySQL(lines, row, insert))
            return QString(); // shown by the services; rolled back
    }
    // The number is returned only after a successful commit, so a caller may take a non-empty
    // result as proof that the bill is stored.
    if (!trans.commit())
        return QString();
    return number;
}

// ---- workflow

QString StoredState(const QString& poid)
{
    // Reads without a lock, so the answer may be outdated at once. A missing bill gives an empty
    // text.
    return SQLFirstValue(QStringLiteral("SELECT State FROM Supply WHERE POID = ?"), {poid.trimmed()}).trimmed();
}

// An early answer for the user only; AuditBill decides again under the lock.
bool CheckAuditable(const QString& poid)
{
    return auditableState(StoredState(poid));
}

bool AuditBill(const QString& poid)
{
    // Run again whole when another workstation's unit met it.
    if (StartsRetriedUnit())
        return RetriedStep([&] { return AuditBill(poid); });
    try {
        DbTransaction trans;
        if (!trans.started())
            return false;
        // Another workstation may have audited, packed or issued it since.
        bool found = false;
        const QString state = lockedState(poid, &found);
        // The refusal has been told by auditableState, so this returns directly and skips the
        // general failure message below.
        if (found && !auditableState(state))
            return false;
        // The order matters: the commit is reached only when the bill exists and Audit succeeded.
        // Otherwise control leaves the block, the transaction rolls back and the failure is told
        // below.
        if (found && TUSupplyBill().Audit(poid) && trans.commit())
            return true;
    } catch (const SqlError&) {
        // shown by the services (or noted for the next run); rolled back
    }
    // After contention RetriedStep may run the step again, so this run does not report a failure
    // that the next one may clear.
    if (!MetContention())
        ShowMsgBox(QStringLiteral("审核失败,请稍后重试!"));
    return false;
}

bool CheckFinanceAuditable(const QString& poid)
{
    return financeAuditableState(StoredState(poid));
}

// Checks the state under the lock, moves it on and logs the step in one transaction. Unlike
// AuditBill it shows no general failure message: beyond the state refusal, a caller just gets
// false.
bool FinanceAudit(const QString& poid, const QString& caption)
{
    // Run again whole when another workstation's unit met it.
    if (StartsRetriedUnit())
        return RetriedStep([&] { return FinanceAudit(poid, caption); });
    const QString number = poid.trimmed();
    try {
        DbTransaction trans;
        if (!trans.started())
            return false;
        const QString state = lockedState(number);
        if (!financeAuditableState(state))
            return false;
        // The WHERE part repeats the state just read, so the row changes only if it is still in
        // the state that was checked. A number with no bill matches no row.
        const bool updated =
            UpdateOneRowInUnit(QStringLiteral("UPDATE Supply SET State = ?, ConfirmNM = ? WHERE POID = ? AND State = ?"),
                               {SupplyState::FinanceAudited, gLogin.CurrentUserName, number, state});
        if (!updated)
            return false;
        // Logged after the update, so an attempt that changed nothing writes no entry.
        WriteSysEventLog(caption, QStringLiteral("财务审核"), number);
        return trans.commit();
    } catch (const SqlError&) {
        return false; // shown by the services; rolled back
    }
}

// Records the current user's name in GMCheck and leaves State as it is, so this mark is
// independent of the two audit steps. A later call replaces the earlier name.
bool ManagerAudit(const QString& poid)
{
    try {
        return UpdateOneRowInUnit(QStringLiteral("UPDATE Supply SET GMCheck = ? WHERE POID = ?"),
                                  {gLogin.CurrentUserName, poid.trimmed()});
    } catch (const SqlError&) {
        return false;
    }
}

// ---- import of replenishment requests

QString RequestSelectText()
{
    // The captions name the columns in order: the retail price, read for the
    // lines, follows the captioned columns.
    const QString sizes = TPostingBill::SizeColumns(QStringLiteral("d.Size%1 AS SIZE%1"));
    // Written in the form SelectDataText::ParseSqlText expects. The arg call fills %1 and %2 and
    // leaves '%s' for the parser, while the marker is appended afterwards and so stays out of
    // arg's reach. The shop condition stands before '%s', so the filter on the request number is
    // the second bound value (filterIndex 1). Requests with a SupplyID are left out; Save fills
    // that column, so a request taken over is not offered again.
    return QStringLiteral("选择补货单") +
           QStringLiteral(
               "select 0 AS ischecked, bh.POID AS poid, bh.LocateID AS locateid, locate.Name AS locateNM, "
               "mmf.KCode, mmf.Name, d.Model AS model, d.Price AS price, d.Qty AS qty, d.Total AS total, "
               "mmf.RetailPrice, d.QuoteTotal, d.PackQty, d.Unit AS unit, d.LocateID AS LineLocateID, mmf.Code, "
               "d.Model3, d.PackModel, mmf.MatID AS matid, d.QuotePrice, mmf.CostPrice%1 "
               "FROM bh JOIN bhlist d ON d.POID = bh.POID LEFT JOIN locate ON locate.LocateID = bh.LocateID "
               "LEFT JOIN mmf ON mmf.MatID = d.MatID "
               "WHERE COALESCE(bh.SupplyID, '') = '' AND %2 AND bh.poid like '%s' ORDER BY bh.POID, d.ID")
               .arg(sizes, LikeSql(QStringLiteral("COALESCE(bh.LocateID, '')"))) +
           QStringLiteral("%%%%%;选择;补货单;店号;店名;款号;款名;颜色;单价;数量;金额");
}

QVariantList RequestSelectParams(const QString& inLocate)
{
    // The single value belongs to the shop condition, the first placeholder in RequestSelectText.
    // An empty shop leaves the pattern "%", which matches every request, including those without a
    // shop thanks to the COALESCE.
    return {LikePrefixPattern(inLocate.trimmed())};
}

// Turns the chosen request rows into line maps for the bill. Each row is first read completely
// just to check it, then read again to build the line; a row that fails adds a text to refused and
// the rest go on. Past the check the readings and products cannot fail, so no half-built line is
// returned.
RequestImport ImportRequests(const QList<QVariantMap>& rows, const QString& outLocate)
{
    RequestImport r;
    const QString out = outLocate.trimmed();
    const QString outName = LocateName(out);
    const QString now = nowText();
    const QString limit = RequireSession().dialect().limit(1);
    // PostgreSQL folds unquoted aliases to lower case: fields are found in any case.
    auto text = [](const QVariantMap& row, const char* field) {
        return VariantText(row.value(QString::fromLatin1(field).toLower())).trimmed();
    };
    // Numbers by their type (the engines hand NUMERIC columns over as text,
    // integers or doubles), text as written; a value that is none, or that
    // no amount holds, is told, never read as 0.
    QString bad;
    // On a value it cannot read it returns zero and keeps the first refusal in bad. A result
    // therefore counts only while bad is empty.
    auto money = [&](const QVariantMap& row, const char* field) {
        QString refusal;
        if (const std::optional<Money> m = ReadMoneyValue(row.value(QString::fromLatin1(field).toLower()), &refusal))
            return *m;
        if (bad.isEmpty())
            bad = refusal;
        return Money();
    };
    // Counts all given rows, refused ones included, so the number in a message is the row's place
    // in the selection.
    int number = 0;
    for (const QVariantMap& given : rows) {
        ++number;
        QVariantMap row;
        for (auto it = given.cbegin(); it != given.cend(); ++it)
            row.insert(it.key().toLower(), it.value());
        // The money lambda writes to this variable by reference. Without the reset, one bad row
        // would refuse all rows after it.
        bad.clear();
        const QString qtyText = text(row, "qty");
        // Missing goods are named before a missing quantity, and the numbers are read only when
        // neither applies.
        QString reason = text(row, "matid").isEmpty() ? QStringLiteral("没有货品")
                         : qtyText.isEmpty()          ? QStringLiteral("没有数量")
                                                      : QString();
        if (reason.isEmpty()) {
            for (const char* field : {"qty", "price", "total", "CostPrice", "RetailPrice", "PackQty", "QuotePrice",
                                      "QuoteTotal"})
                money(row, field);
            for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
                money(row, QStringLiteral("size%1").arg(i).toLatin1().constData());
            // A quantity that rounds to nothing makes no line.
            if (bad.isEmpty() && money(row, "qty").isZero())
                reason = QStringLiteral("数量为0");
            // The line's amounts must fit as well.
            try {
                // The products are thrown away; they are formed only to let an overflow show
                // itself here, where it refuses one row. The same products are formed again for
                // the line below, outside any try, where an exception would end the whole import.
                if (bad.isEmpty() && reason.isEmpty()) {
                    (void)(money(row, "CostPrice") * money(row, "qty"));
                    (void)(money(row, "RetailPrice") * money(row, "qty"));
                }
            } catch (const std::overflow_error&) {
                reason = QStringLiteral("金额超出数值范围");
            }
        }
        if (!reason.isEmpty() || !bad.isEmpty()) {
            r.refused << QStringLiteral("第%1行(补货单%2 %3): %4")
                             .arg(number)
                             .arg(text(row, "poid"), text(row, "Code"), reason.isEmpty() ? bad : reason);
            continue;
        }
        const QString requestNo = text(row, "poid");
        // Collects each request number once, in order of first appearance. A request whose rows
        // were all refused is not listed, so Save does not mark it and it can be chosen again.
        if (!r.requestNos.contains(requestNo))
            r.requestNos << requestNo;
        // Each accepted row overwrites the shop, so the last accepted one decides what is
        // returned.
        r.shop = text(row, "locateid");
        r.shopName = text(row, "locateNM");
        const QString model = text(row, "model");
        const Money qty = money(row, "qty");
        const Money cost = money(row, "CostPrice");
        const Money retail = money(row, "RetailPrice");
        // A missing or zero pack count is taken as one pack.
        Money packQty = money(row, "PackQty");
        if (packQty.isZero())
            packQty = Money::fromInt(1);
        // Amounts travel as plain decimal text, which avoids rounding through a double. Price and
        // Total are taken over from the request, while CostTotal and RetailTotal are computed:
        // cost 30 and quantity 12 give 360. LocateID is the source warehouse the caller passed,
        // not the shop's.
        QVariantMap line{
            {QStringLiteral("Code"), text(row, "Code")},
            {QStringLiteral("KCode"), text(row, "KCode")},
            {QStringLiteral("CostPrice"), cost.toPlainString()},
            // Fixed point, whole or not.
            {QStringLiteral("CostTotal"), (cost * qty).toPlainString()},
            {QStringLiteral("Name"), text(row, "Name")},
            {QStringLiteral("MatID"), text(row, "matid")},
            {QStringLiteral("Model"), model},
            {QStringLiteral("ColorID"),
             SQLFirstValue(QStringLiteral("SELECT ColorID FROM MMFColor WHERE ColorNM = ? ORDER BY ColorID%1").arg(limit),
                           {model})
                 .trimmed()},
            {QStringLiteral("Model3"), text(row, "Model3")},
            {QStringLiteral("PackModel"), text(row, "PackModel")},
            {QStringLiteral("Qty"), qty.toPlainString()},
            {QStringLiteral("POID"), requestNo},
            {QStringLiteral("Price"), money(row, "price").toPlainString()},
            {QStringLiteral("Total"), money(row, "total").toPlainString()},
            {QStringLiteral("RetailPrice"), retail.toPlainString()},
            {QStringLiteral("RetailTotal"), (retail * qty).toPlainString()},
            {QStringLiteral("QuotePrice"), money(row, "QuotePrice").toPlainString()},
            {QStringLiteral("QuoteTotal"), money(row, "QuoteTotal").toPlainString()},
            {QStringLiteral("LocateID"), out},
            {QStringLiteral("LocateNM"), outName},
            {QStringLiteral("PackQty"), packQty.toPlainString()},
            {QStringLiteral("EditDate"), now}};
        for (int i = 1; i <= TPostingBill::SizeWidth(); ++i) {
            const Money size = money(row, QStringLiteral("size%1").arg(i).toLatin1().constData());
            // A size with no quantity becomes an empty cell rather than a 0.
            line.insert(QStringLiteral("Size%1").arg(i), size.isZero() ? QString() : size.toPlainString());
        }
        r.lines << line;
    }
    return r;
}

// ---- line arithmetic

Money RoundHalfEven(const Money& m)
{
    // Works on the integer units of Money, so no binary fraction can shift a tie. With a scale of
    // 100, say, 2.5 is 250 units: whole 2, rest 50, a tie, and 2 is even, so it stays 2. 3.5 has
    // the odd whole 3 and becomes 4.
    const int64_t scale = Money::fromInt(1).units();
    const int64_t units = m.units();
    // Integer division cuts towards zero, so whole and rest both carry the amount's sign: -3.5
    // gives -3 and a negative rest, and the tie moves it to -4.
    int64_t whole = units / scale;
    const int64_t rest = units % scale;
    // Twice the rest is compared with the scale, which avoids halving the scale.
    const int64_t twice = 2 * (rest < 0 ? -rest : rest);
    // The sign is taken from the units, because whole is 0 for an amount such as -0.7, which must
    // become -1.
    const int sign = units < 0 ? -1 : 1;
    if (twice > scale || (twice == scale && whole % 2 != 0))
        whole += sign;
    return Money::fromInt(whole);
}

Money OutPrice(const QString& matId, const QString& locateId)
{
    // No batch at all and a batch with zero cost are treated alike: both fall back to the goods'
    // cost in MMF.
    Money price = OldestBatchPrice(matId, locateId, QStringLiteral("CostPrice")).value_or(Money());
    if (price.isZero())
        price = Money::fromString(
            LookupFieldValue(QStringLiteral("MMF"), QStringLiteral("MatID"), matId, QStringLiteral("CostPrice")));
    return gSettings.OptOutPriceRond ? RoundHalfEven(price) : price;
}

// The price as a percentage of the quote price: 80 against 200 gives 40. A zero quote price gives
// 0, which avoids a division by zero.
Money DiscountOf(const Money& price, const Money& quotePrice)
{
    if (quotePrice.isZero())
        return Money();
    return (price * Money::fromInt(100) / quotePrice).rounded(4);
}

// The percentage that leads to a given total: total 180 for 3 pieces at 100 gives 180 * 100 / 300
// = 60. With no quantity or no price there is no base, and the result is 0.
Money DiscountOfTotal(const Money& total, const Money& qty, const Money& price)
{
    const Money base = qty * price;
    if (base.isZero())
        return Money();
    return (total * Money::fromInt(100) / base).rounded(4);
}

void FillLine(BillLineModel& lines, int row, const QString& code, const GoodsFillContext& ctx,
              const QList<LineGridColumn>& grid)
{
    CachedTableModel& m = lines.lines();
    CachedTableModel::Suspend quiet(m);
    // Has to come first: the goods number, colour and warehouse read just below are the line's
    // values after this fill, and each later look-up depends on them.
    lines.FillFromGoods(row, code, false, ctx, grid);
    const QString matId = lines.text(row, QStringLiteral("MatID"));
    const QString model = lines.text(row, QStringLiteral("Model"));
    const QString locate = lines.text(row, QStringLiteral("LocateID"));
    // Takes the lowest ModelID of the colour name, the same choice LineStatement makes, so a saved
    // line shows the same ColorID when it is loaded again.
    m.setValue(row, QStringLiteral("ColorID"),
               SQLFirstValue(QStringLiteral("SELECT ModelID FROM Model1 WHERE Name = ? ORDER BY ModelID%1")
                                 .arg(RequireSession().dialect().limit(1)),
                             {model})
                   .trimmed());
    m.setValue(row, QStringLiteral("RetailPrice"),
               LookupFieldValue(QStringLiteral("MMF"), QStringLiteral("MatID"), matId, QStringLiteral("RetailPrice")));
    m.setValue(row, QStringLiteral("Locate1"),
               GetBinLocation(matId, model, lines.text(row, QStringLiteral("Model3")), locate));
    // Replaces any price the goods fill may have set; the discount and total below are based on
    // this one.
    const Money price = OutPrice(matId, locate);
    m.setValue(row, QStringLiteral("Price"), price.toPlainString());
    const Money qty = lines.money(row, QStringLiteral("Qty"));
    const Money quote = lines.money(row, QStringLiteral("QuotePrice"));
    // Under DiscountChangesAmount a new line starts at 100 percent, in step with the Total below,
    // which is quantity times price without a discount. Under the other settings the field shows
    // the price against the quote price, e.g. 80 of 200 as 40.
    m.setValue(row, QStringLiteral("DisCount"),
               gSettings.OptDiscountType == DiscountChangesAmount ? QStringLiteral("100")
                                                                   : DiscountOf(price, quote).toString(4));
    m.setValue(row, QStringLiteral("Total"), (qty * price).toPlainString());
    m.setValue(row, QStringLiteral("QuoteTotal"), (qty * quote).toPlainString());
    lines.SpreadPackSizes(row, QStringLiteral("Size"), QStringLiteral("PackQty"), grid);
}

// Only returns the text and leaves showing it to the caller; nullopt means there is nothing to
// warn about. The stock is looked up by goods, colour, Model3 and warehouse.
std::optional<QString> StockWarning(const CachedTableModel& lines, int row, bool barcodeMode)
{
    if (barcodeMode || isYf(lines.value(row, kCode).toString()))
        return std::nullopt;
    const Money stock = SumStockColumn(lines.value(row, QStringLiteral("MatID")).toString(),
                                       lines.value(row, QStringLiteral("Model")).toString(),
                                       lines.value(row, QStringLiteral("Model3")).toString(),
                                       lines.value(row, QStringLiteral("LocateID")).toString(), QStringLiteral("Qty"));
    // Stock equal to the quantity is enough: 5 in stock for a line of 5 gives no warning.
    if (!(stock < moneyAt(lines, row, "Qty")))
        return std::nullopt;
    return QStringLiteral("当前库存数为:") + lines.value(row, QStringLiteral("LocateQty")).toString().trimmed() +
           QStringLiteral(",库存不足!");
}

namespace {

QList<LayoutField> layoutFields()
{
    using C = LayoutColumn;
    const C before[] = {
        {"Code", "货号", true, false, false},          {"Name", "品名", true, false, false},
        {"Model", "颜色", true, false, false},         {"Model1", "品牌", false, false, false},
        {"Model2", "年份", false, false, false},       {"Model3", "配码", false, false, false},
        {"unit", "单位", true, false, false},          {"Qty", "数量", true, true, true},
        {"Price", "单价", true, true, false},          {"DisCount", "折扣%", true, true, false},
        {"Total", "金额", true, true, true},
    };
    const C after[] = {
        {"RetailPrice", "现价", false, false, false},  {"RetailTotal", "现价金额", false, false, false},
        {"LocateID", "仓库编号", false, false, false}, {"ColorID", "颜色编号", false, false, false},
        {"LocateNM", "仓库", true, false, false},      {"LocateQty", "库存数量", true, true, false},
        {"Locate1", "库位", false, false, false},      {"QuotePrice", "吊牌价", true, true, false},
        {"QuoteTotal", "吊牌金额", true, true, true},  {"CostPrice", "成本价", false, true, false},
        {"CostTotal", "成本金额", false, true, true},  {"PackModel", "每包件数", false, true, false},
        {"PackQty", "包数", false, true, true},        {"BarCode", "条码", false, false, false},
        {"KCode", "款号", false, false, false},        {"Des", "备注", true, false, false},
        {"SOID", "订单号", false, false, false},       {"Brand", "商标", false, false, false},
        {"PlanDate", "计划日期", false, false, false}, {"DgQty", "装箱数", false, true, true},
        {"TransFee", "运费", false, true, true},       {"Property1", "季节", false, false, false},
        {"Property2", "产品成份", false, false, false}, {"Property3", "洗涤说明", false, false, false},
        {"EnglishName", "英文名称", false, false, false}, {"Pydm", "助记码", false, false, false},
        {"SeriesNM", "货品分类", false, false, false}, {"Operator", "操作员", false, false, false},
        {"EditDate", "修改日期", false, false, false},
    };
    // The sizes are inserted from index 3, right after Code, Name and Model: Size1 lands at 3 and
    // Size20 at 22, which moves Model1 to 23. Changing the first three columns of the list above
    // means changing this index too.
    QList<LayoutField> fields = LayoutFieldsOf(before) + LayoutFieldsOf(after);
    // The sizes follow the goods' columns; the size layout spreads its titles when saved.
    for (int i = 1; i <= 20; ++i)
        fields.insert(3 + i - 1,
                      FormStyle::Field(QStringLiteral("Size%1").arg(i), QStringLiteral("尺码%1").arg(i), true, true));
    return fields;
}

} // namespace

// Brings a stored line layout up to date with fields it does not have yet. Each test looks at what
// is stored, so running it again adds nothing.
void AddMissingLayoutRows()
{
    auto exists = [](const char* field) {
        return SQLHasRows(QStringLiteral("SELECT FieldNM FROM FormStyle WHERE FrmID = ? AND FieldNM = ?"),
                          {LineLayout, QString::fromLatin1(field)});
    };
    // New rows are stored with Visible 0, so a layout the user has arranged keeps its look until
    // the column is switched on.
    auto add = [](const char* field, const QString& title, int order) {
        ExecuteSQL(QStringLiteral("INSERT INTO FormStyle (FrmID, FieldNM, FieldDes, Visible, taRight, RequereCount, "
                                  "ShowOrder) VALUES (?, ?, ?, 0, 0, 0, ?)"),
                   {LineLayout, QString::fromLatin1(field), title, order});
    };
    DbTransaction tx;
    // RetailPrice stands for both fields: the pair is added together, in one transaction, and
    // RetailTotal is not tested on its own.
    if (!exists("RetailPrice")) {
        add("RetailPrice", QStringLiteral("现价"), 12);
        add("RetailTotal", QStringLiteral("现价金额"), 13);
    }
    if (!exists("ColorID"))
        add("ColorID", QStringLiteral("颜色编号"), 15);
    tx.commit();
}

QList<DeliveredRow> DeliveredRows()
{
    return {FormStyle::Delivered(LineLayout, layoutFields())};
}

} // namespace SupplyBillData
