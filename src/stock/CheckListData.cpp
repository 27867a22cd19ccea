/*
 * Serves the list of stocktaking bills: builds its filtered query, runs the actions on picked
 * bills, merges several bills into a new one and gathers the rows of a batch print. Deleting,
 * voiding and undoing a void are handed to BillListSteps, while posting and its reversal go
 * through TUCheckBill. Merging is written out in full here, with the checks on the sources made
 * before its transaction opens. Where SqlError is caught, it becomes a plain result such as false
 * or an empty number, so the caller must read the result to know whether anything was done.
 */
#include "CheckListData.h"

#include "BillStates.h"
#include "CheckBillData.h"

#include "BillBatchTemplate.h"
#include "BillListSteps.h"
#include "BillSql.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "EventLog.h"
#include "FormStyle.h"
#include "Globals.h"
#include "Money.h"
#include "MsgBox.h"
#include "PostingBill.h"
#include "SqlServices.h"
#include "TreeTable.h"
#include "UCheckBill.h"

#include <QMap>
#include <QSqlRecord>

namespace CheckListData {

namespace {

// Both are compared with or written to the CheckType column, so changing a text here would stop
// stored bills from being recognised.
const QString kFullCount = QStringLiteral("全盘");
const QString kPartCount = QStringLiteral("抽盘");

void warn(const QString& text)
{
    ShowMsgBox(text, MB_OK | MB_ICONWARNING);
}

// State and count type of a stored bill; false when there is none.
bool storedHeader(const QString& checkId, QString& state, QString& checkType)
{
    // COALESCE turns a null state or type into an empty text, so callers test for one kind of
    // missing value.
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT COALESCE(State, ''), COALESCE(CheckType, '') FROM CheckBill"
                                              " WHERE CheckID = ?"),
                               {checkId});
    if (!q.next())
        return false;
    state = FieldText(q, 0).trimmed();
    checkType = FieldText(q, 1).trimmed();
    return true;
}

} // namespace

// ---- the list

ListSqlParts ListParts(const ListFilter& f)
{
    // Every filter value travels as a bound parameter beside its piece of SQL. The remark is
    // tested through COALESCE because a null Des compared with <> is neither true nor false, and
    // the bill would drop out of the ordinary list.
    ListSqlParts parts;
    QString select = QStringLiteral("SELECT CheckBill.CheckID");
    select += BillSql::GroupedColumns(QStringLiteral("CheckBill"), {"MonthID", "FillDate", "State", "Des", "CheckType",
                                                                    "TabNM", "LocateID"});
    // The left joins keep a bill that has no lines or no known warehouse in the list. Total is
    // rounded after summing: 3 pieces at 2.50 and 2 at 4.00 give 15.50.
    select += QStringLiteral(", MAX(Locate.Name) AS LocateNM, SUM(CheckBillList.ChkQty) AS Qty"
                             ", ROUND(SUM(CheckBillList.ChkQty * CheckBillList.CostPrice), 2) AS Total"
                             " FROM CheckBill LEFT JOIN CheckBillList ON CheckBillList.CheckID = CheckBill.CheckID"
                             " LEFT JOIN Locate ON Locate.LocateID = CheckBill.LocateID");
    parts.SelectSql = select;

    // Initialisation bills are listed apart, whatever their date.
    SqlCondition where = f.Ini ? SqlCondition(QStringLiteral("CheckBill.Des = ?"), {CheckBillData::IniRemark})
                               : SqlCondition(QStringLiteral("COALESCE(CheckBill.Des, '') <> ?"), {CheckBillData::IniRemark}) &&
                                     BillSql::DateRange(QStringLiteral("CheckBill.FillDate"), f.BeginDate, f.EndDate);
    where = where && BillSql::ContainsLike(QStringLiteral("CheckBill.CheckID"), f.BillId.trimmed());
    // An empty VisibleLocatesSql means no limit by warehouse. Otherwise its text is the list after
    // IN, and its parameters must go along with it to match the placeholders.
    if (!gLogin.VisibleLocatesSql.isEmpty())
        where = where && SqlCondition(QStringLiteral("CheckBill.LocateID IN ") + gLogin.VisibleLocatesSql.sql,
                                      gLogin.VisibleLocatesSql.params);
    // Unless all makers are asked for, only bills whose TabNM equals MakerName exactly are listed.
    if (!f.AllMakers)
        where = where && SqlCondition(QStringLiteral("CheckBill.TabNM = ?"), {f.MakerName});
    const QString locateName = f.LocateName.trimmed();
    if (!locateName.isEmpty()) {
        // A name no warehouse has narrows nothing; a known one takes its subtree by the tree.
        const QString locateId =
            LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("Name"), locateName, QStringLiteral("LocateID"))
                .trimmed();
        if (!locateId.isEmpty())
            where = where && TreeTable::SubtreeCondition(QStringLiteral("Locate"), QStringLiteral("LocateID"), locateId,
                                                         QStringLiteral("CheckBill.LocateID"));
    }
    // The remark test is present in both modes, so there is always a condition after the word
    // WHERE. Both parts start out equal here.
    parts.BaseWhere = SqlCondition(QStringLiteral("WHERE ") + where.sql, where.params);
    parts.WhereSql = parts.BaseWhere;
    parts.TailSql = QStringLiteral("GROUP BY CheckBill.CheckID ORDER BY CheckBill.CheckID");
    return parts;
}

PriceKinds FieldKinds()
{
    // Total is built from CostPrice in ListParts, so it is marked as a cost figure; a new amount
    // column there needs its kind here too.
    return {{PriceKind::Cost, {"Total"}}};
}

// ---- bill actions

bool DeleteBill(const QString& checkId, const QString& caption)
{
    BillListSteps::DeleteSteps steps(QStringLiteral("CheckBill"), QStringLiteral("CheckID"),
                                     QStringLiteral("请选中具体单号进行删除操作"));
    // Posted and void bills are each refused with a text naming the step that has to be undone
    // first.
    steps.refusals = {{BillState::Posted, QStringLiteral("盘点单已经入帐,不能删除,如确需删除，请先撤消入帐!")},
                      {BillState::Void, QStringLiteral("盘点单已经作废,不能删除,如确需删除，请先撤消作废!")}};
    // ChkStock holds the bill number in MatIOID rather than in CheckID, so its rows get a
    // statement of their own. The lines in CheckBillList go through rowTables, keyed by CheckID.
    steps.beforeHeader = [](const QString& id, const QStringList&) {
        ExecuteSQL(QStringLiteral("DELETE FROM ChkStock WHERE MatIOID = ?"), {id});
    };
    steps.rowTables = {{QStringLiteral("CheckBillList"), QStringLiteral("CheckID")}};
    return BillListSteps::DeleteBill(steps, checkId, caption);
}

bool VoidBill(const QString& checkId)
{
    BillListSteps::VoidSteps steps(QStringLiteral("CheckBill"), QStringLiteral("CheckID"),
                                   QStringLiteral("请选中具体单号进行删除操作"));
    steps.keepStates = {BillState::Posted, BillState::Void};
    steps.refusals = {{BillState::Posted, QStringLiteral("已入帐的单据不能作废!")}};
    steps.otherRefusal = QStringLiteral("出货单已作废,不能再次作废!");
    return BillListSteps::VoidBill(steps, checkId);
}

bool UndoVoid(const QString& checkId)
{
    return BillListSteps::UndoVoid(QStringLiteral("CheckBill"), QStringLiteral("CheckID"), checkId,
                                   QStringLiteral("请选中具体单号进行删除操作"), QStringLiteral("出货单未作废,不能撤消作废!"));
}

// True means that posting must stop, either because the report lists repeated goods or because it
// could not be read. Only an empty report lets PostBill go on.
bool TellRepeatedGoods(const QString& checkId)
{
    QString repeats;
    try {
        repeats = CheckBillData::RepeatedGoodsReport(checkId.trimmed(), true, true);
    } catch (const SqlError&) {
        return true; // told by the SQL services; nothing is posted
    }
    if (repeats.isEmpty())
        return false;
    warn(repeats);
    warn(QStringLiteral("请进行数量合并或者删除多余的款号再进行入帐操作"));
    return true;
}

// Looks for repeated goods before the poster is even created, so a bill refused for them never
// reaches TUCheckBill. False covers a refusal as well as a database error; the two cannot be told
// apart from the result.
bool PostBill(const QString& checkId, PostingPrompt* prompt)
{
    const QString id = checkId.trimmed();
    if (TellRepeatedGoods(id))
        return false;
    try {
        TUCheckBill poster(prompt);
        return poster.PostBill(id);
    } catch (const SqlError&) {
        return false;
    }
}

bool UnpostBill(const QString& checkId, bool allowFullCount, PostingPrompt* prompt)
{
    const QString id = checkId.trimmed();
    try {
        QString state, type;
        // With allowFullCount set, the header is not read at all. A bill that does not exist, is
        // not posted or has another count type passes this test and is left to UnpostBill of the
        // poster to judge.
        if (!allowFullCount && storedHeader(id, state, type) && state == BillState::Posted && type == kFullCount) {
            warn(QStringLiteral("全盘的单据不能撤消入帐!"));
            return false;
        }
        TUCheckBill poster(prompt);
        return poster.UnpostBill(id);
    } catch (const SqlError&) {
        return false;
    }
}

// ---- merge

QString MergeBills(const QStringList& checkIds, bool anyType)
{
    // Needs at least two picked bills; none and one get separate messages, and both return an
    // empty number.
    if (checkIds.isEmpty()) {
        warn(QStringLiteral("请用鼠标左键和Ctr功能键选种多个盘点单"));
        return {};
    }
    if (checkIds.size() == 1) {
        warn(QStringLiteral("一张盘点单不需要进行合并操作"));
        return {};
    }
    // The size numbers as texts, "1" to the size width, from which the OldSize and ChkSize column
    // names are built below.
    const QStringList sizes = [] {
        QStringList s;
        for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
            s << QString::number(i);
        return s;
    }();
    try {
        // Every check before anything is written.
        QString firstType;
        for (int i = 0; i < checkIds.size(); ++i) {
            QString state, type;
            if (!storedHeader(checkIds[i].trimmed(), state, type)) {
                warn(QStringLiteral("单据不存在或已被删除!"));
                return {};
            }
            // A bill without a count type is taken as a part count, so it merges with other part
            // counts but not with a full count, unless anyType is set. With anyType the new bill
            // gets the type of the first one picked.
            if (type.isEmpty())
                type = kPartCount;
            if (i == 0)
                firstType = type;
            else if (!anyType && type != firstType) {
                warn(QStringLiteral("抽盘和全盘的单据不能合并操作"));
                return {};
            }
            if (state == BillState::Posted) {
                warn(QStringLiteral("已入帐的盘点单不能进行合并操作"));
                return {};
            }
            if (state == BillState::Void) {
                warn(QStringLiteral("已作废的盘点单不能进行合并操作"));
                return {};
            }
        }
        // One placeholder per id, in step with ids: three bills give "?, ?, ?". The same text and
        // parameters serve both the header and the line query.
        QString in = QStringLiteral("?");
        SqlParams ids;
        for (const QString& id : checkIds) {
            ids << id.trimmed();
            if (ids.size() > 1)
                in += QStringLiteral(", ?");
        }

        // Covers taking the number, the header and all the lines, so a merged bill is never
        // committed with only part of its lines. The returns before commit leave without
        // committing.
        DbTransaction tx;
        // The header: the largest of each column of the sources, the common count type, not posted.
        const QStringList headerTexts{QStringLiteral("MonthID"), QStringLiteral("FillDate"), QStringLiteral("Des"),
                                      QStringLiteral("Operator"), QStringLiteral("TabNM"),
                                      QStringLiteral("TransPortTag"), QStringLiteral("LocateID"),
                                      QStringLiteral("SeriesID")};
        QString select;
        for (const QString& c : headerTexts)
            select += (select.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("MAX(%1)").arg(c);
        QSqlQuery h = OpenPassedOn(QStringLiteral("SELECT ") + select + QStringLiteral(" FROM CheckBill WHERE CheckID IN (") +
                                       in + QStringLiteral(")"),
                                   ids);
        // Aggregates without GROUP BY give exactly one row, so the result of next is not tested.
        // Each column has its own maximum, and the new header may therefore mix values of
        // different bills.
        h.next();
        DataRow header;
        // Values are taken by position, so the select list must follow headerTexts.
        for (int i = 0; i < headerTexts.size(); ++i)
            header.insert(headerTexts[i], h.value(i));
        h.finish();
        // Made without a prompt, as it only supplies the number. That number is drawn for the
        // warehouse of the merged header, which is why the header is read first.
        TUCheckBill numbering;
        const QString number = numbering.NextBillNo(header.value(QStringLiteral("LocateID")).toString().trimmed());
        if (number.isEmpty())
            return {};
        // These three do not come from the maxima: the new number, the type settled by the checks,
        // and an empty State, which leaves the merged bill open whatever the sources held.
        header.insert(QStringLiteral("CheckID"), number);
        header.insert(QStringLiteral("CheckType"), firstType);
        header.insert(QStringLiteral("State"), QString());
        ExecuteSQL(InsertSql(QStringLiteral("CheckBill"), header.keys()), header.values());

        // The lines: counted quantities added, the book taken once (the largest).
        QStringList largest{QStringLiteral("MatID"),       QStringLiteral("Model"),       QStringLiteral("Model1"),
                            QStringLiteral("Model2"),      QStringLiteral("Model3"),      QStringLiteral("SOID"),
                            QStringLiteral("LocateID"),    QStringLiteral("TransPortTag"), QStringLiteral("Locate1")};
        QStringList largestAmounts{QStringLiteral("CostPrice"), QStringLiteral("ChkPackModel"),
                                   QStringLiteral("ChkPackQty"), QStringLiteral("OldPackModel"),
                                   QStringLiteral("OldPackQty"), QStringLiteral("OldQty")};
        QStringList summed{QStringLiteral("ChkCostTotal"), QStringLiteral("OldCostTotal"), QStringLiteral("ChkQty")};
        for (const QString& i : sizes) {
            largestAmounts << QStringLiteral("OldSize") + i;
            summed << QStringLiteral("ChkSize") + i;
        }
        // The order matters twice: the group key reads columns 0, 1, 4 and 6 by number, and the
        // loops tell the three kinds apart by position. With two sizes, columns 0 to 8 are texts,
        // 9 to 16 amounts of which the largest counts, and 17 to 21 sums.
        const QStringList readColumns = largest + largestAmounts + summed;
        QMap<QString, int> groupOf;
        QList<DataRow> groups;
        QSqlQuery l = OpenPassedOn(QStringLiteral("SELECT ") + readColumns.join(QStringLiteral(", ")) +
                                       QStringLiteral(" FROM CheckBillList WHERE CheckID IN (") + in +
                                       QStringLiteral(") ORDER BY ID"),
                                   ids);
        while (l.next()) {
            // Colours stay apart, as the posting keeps them.
            QStringList key{FieldText(l, 0).trimmed(), FieldText(l, 1).trimmed(), FieldText(l, 6).trimmed()};
            // Without this option lines that differ only in Model3 fall into one group, and the
            // larger Model3 text stays.
            if (gSettings.OptUseModel3)
                key << FieldText(l, 4).trimmed();
            // The separator keeps neighbouring parts from running together: "1" and "23" must not
            // give the same key as "12" and "3".
            const QString k = key.join(QChar(0x1f));
            auto found = groupOf.find(k);
            if (found == groupOf.end()) {
                DataRow row;
                for (int c = 0; c < readColumns.size(); ++c)
                    row.insert(readColumns[c], c < largest.size() ? QVariant(FieldText(l, c))
                                                                  : Money::fromVariant(l.value(c)).toVariant());
                // Holds the position in groups and not a reference, since appending may move the
                // rows. The list also keeps the order in which the goods first appeared, and the
                // new lines are inserted in that order.
                groupOf.insert(k, int(groups.size()));
                groups << row;
                continue;
            }
            DataRow& row = groups[*found];
            for (int c = 0; c < readColumns.size(); ++c) {
                const QString& name = readColumns[c];
                if (c < largest.size()) {
                    // Compared as text, so an empty value gives way to any filled one.
                    if (FieldText(l, c) > row.value(name).toString())
                        row.insert(name, FieldText(l, c));
                } else if (c < largest.size() + largestAmounts.size()) {
                    // Two lines with a book of 10 each, counted 4 and 5, become one line with
                    // OldQty 10 and ChkQty 9; adding the book as well would double it.
                    const Money v = Money::fromVariant(l.value(c));
                    if (Money::fromVariant(row.value(name)) < v)
                        row.insert(name, v.toVariant());
                } else {
                    row.insert(name, (Money::fromVariant(row.value(name)) + Money::fromVariant(l.value(c))).toVariant());
                }
            }
        }
        l.finish();
        QStringList lineColumns{QStringLiteral("CheckID")};
        lineColumns << readColumns;
        SqlStatement insert(InsertSql(QStringLiteral("CheckBillList"), lineColumns));
        for (const DataRow& row : groups) {
            // The number comes first because CheckID leads lineColumns; the other values follow
            // readColumns, just as the insert names them.
            SqlParams values{number};
            for (const QString& c : readColumns)
                values << row.value(c);
            insert.exec(values);
        }
        // Success is told only after the commit. A failed commit ends with the same message as a
        // database error in any step before it.
        if (!tx.commit()) {
            warn(QStringLiteral("合并失败"));
            return {};
        }
        ShowMsgBox(QStringLiteral("合并成功,合并后单号为:") + number, MB_OK | MB_ICONINFORMATION);
        return number;
    } catch (const SqlError&) {
        warn(QStringLiteral("合并失败"));
        return {};
    }
}

// The success message appears only when CheckBillData::RefreshBook returns true; when it returns
// false or throws SqlError, nothing is shown from here.
bool RefreshBook(const QString& checkId)
{
    try {
        if (!CheckBillData::RefreshBook(checkId.trimmed(), false))
            return false;
    } catch (const SqlError&) {
        return false;
    }
    ShowMsgBox(QStringLiteral("更新成功"), MB_OK | MB_ICONINFORMATION);
    return true;
}

// ---- batch print

RptDatasetPtr BatchPrintRows(const QStringList& checkIds)
{
    auto rows = std::make_shared<RptTableDataset>();
    // SumCostTotal exists only in this dataset, yet it is a cost figure like the columns it is
    // summed from and is marked with them.
    rows->setPriceKinds({{PriceKind::Cost, {"CostPrice", "OldCostTotal", "ChkCostTotal", "SumCostTotal"}},
                         {PriceKind::Quote, {"QuoteTotal"}}});
    // Two warehouse names are read: LocateNM belongs to the line, BillLocateNM to the bill, the
    // latter by a subselect because Locate is already joined for the line. The inner join with MMF
    // leaves out lines whose goods are not found there.
    SqlStatement bill(QStringLiteral("SELECT MMF.Code, MMF.Name, MMF.Unit, MMF.PYDM, CheckBill.MonthID, CheckBill.FillDate,"
                                     " CheckBill.Des, CheckBill.TabNM, CheckBillList.*,"
                                     " COALESCE(Locate.Name, '') AS LocateNM,"
                                     " (SELECT B.Name FROM Locate B WHERE B.LocateID = CheckBill.LocateID) AS BillLocateNM"
                                     " FROM CheckBillList JOIN CheckBill ON CheckBill.CheckID = CheckBillList.CheckID"
                                     " JOIN MMF ON MMF.MatID = CheckBillList.MatID"
                                     " LEFT JOIN Locate ON Locate.LocateID = CheckBillList.LocateID"
                                     " WHERE CheckBill.CheckID = ? ORDER BY CheckBillList.ID"));
    const int width = TPostingBill::SizeWidth();
    bool named = false;
    for (const QString& id : checkIds) {
        // One statement is executed again for each bill, so the columns are the same every time
        // and naming the fields once is enough.
        bill.exec({id.trimmed()});
        QSqlQuery& q = bill.query();
        const QSqlRecord record = q.record();
        const int n = record.count();
        if (!named) {
            QStringList fields;
            for (int i = 0; i < n; ++i)
                fields << record.fieldName(i);
            // The computed fields follow the n columns of the query in this order, and the rows
            // below must be filled in the same order: LossQty while reading, the sums afterwards.
            fields << QStringLiteral("LossQty") << QStringLiteral("SumQty") << QStringLiteral("SumCostTotal");
            for (int i = 1; i <= width; ++i)
                fields << QStringLiteral("SumSize%1").arg(i);
            rows->setFields(fields);
            named = true;
        }
        auto column = [&](const QString& name) { return record.indexOf(name); };
        const int chkQty = column(QStringLiteral("chkqty")), oldQty = column(QStringLiteral("oldqty")),
                  chkCost = column(QStringLiteral("chkcosttotal"));
        // The bill's totals on each of its rows, summed in Money.
        QList<QVariantList> billRows;
        Money sumQty, sumCost;
        QList<Money> sumSizes(width);
        while (q.next()) {
            // Rows wait in billRows because the totals are known only after the last line. Lines
            // counted 3 and 5 both end up with SumQty 8, while each keeps its own LossQty.
            QVariantList row;
            row.reserve(n + 3 + width);
            for (int i = 0; i < n; ++i)
                row << q.value(i);
            const Money chk = Money::fromVariant(q.value(chkQty));
            row << (chk - Money::fromVariant(q.value(oldQty))).toVariant();
            sumQty += chk;
            sumCost += Money::fromVariant(q.value(chkCost));
            for (int i = 0; i < width; ++i)
                sumSizes[i] += Money::fromVariant(q.value(column(QStringLiteral("chksize%1").arg(i + 1))));
            billRows << row;
        }
        // The result is released before the next bill executes the same statement.
        q.finish();
        for (QVariantList& row : billRows) {
            row << sumQty.toVariant() << sumCost.toVariant();
            for (const Money& s : sumSizes)
                row << s.toVariant();
            rows->appendRow(row);
        }
    }
    return rows;
}

RptTemplate BatchTemplate()
{
    // The names in brackets are fields of BatchPrintRows, so renaming one there means changing it
    // here. The bill line can show SumQty and SumCostTotal because each row of a bill carries
    // them.
    return BillBatchTemplate(QStringLiteral("盘点单明细"), QStringLiteral("[CheckID]"),
                             QStringLiteral("单号:[CheckID]  仓库:[BillLocateNM]  日期:[FillDate]  制单人:[TabNM]  "
                                            "合计数量:[SumQty]  合计成本:[SumCostTotal]"),
                             {{30, QStringLiteral("[Code]")},
                              {50, QStringLiteral("[Name]")},
                              {25, QStringLiteral("[Model]")},
                              {25, QStringLiteral("[OldQty]")},
                              {25, QStringLiteral("[ChkQty]")},
                              {25, QStringLiteral("[LossQty]")}});
}

// ---- delivered rows

QList<DeliveredRow> DeliveredRows()
{
    // The field names are those selected by ListParts and have to stay in step with its query.
    // LocateID is selected there too but has no column here.
    const QList<FormStyle::DeliveredColumn> columns{
        {"CheckID", "盘点单号", false, false, 110}, {"FillDate", "日期", false, false, 80},
        {"MonthID", "月份", false, false, 80},      {"LocateNM", "仓库", false, false, 80},
        {"CheckType", "盘点方式", false, false, 80}, {"Qty", "数量", true, true, 80},
        {"Total", "成本金额", true, true, 80},       {"State", "状态", false, false, 80},
        {"TabNM", "制单人", false, false, 80},       {"Des", "备注", false, false, 80}};
    return {FormStyle::Delivered(LayoutId, FormStyle::Fields(columns))};
}

} // namespace CheckListData
