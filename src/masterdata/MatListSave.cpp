#include "MatListSave.h"

#include "AccountingPeriod.h"
#include "BillNumbering.h"
#include "CachedTableModel.h"
#include "ColumnInputValue.h"
#include "DbTrans.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "GoodsRules.h"
#include "MasterDataRows.h"
#include "MatListData.h"
#include "Money.h"
#include "MsgBox.h"
#include "SqlError.h"
#include "SqlServices.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>

namespace MatListSave {

namespace {

const QString kGoods = QStringLiteral("MMF");

QString text(const CachedTableModel& m, int row, const char* field)
{
    return m.value(row, QString::fromLatin1(field)).toString().trimmed();
}

void tell(const QString& message)
{
    ShowMsgBox(message, MB_OK | MB_ICONINFORMATION);
}

bool refuse(const QString& message, QString* failedField, const char* field)
{
    tell(message);
    if (failedField)
        *failedField = QString::fromLatin1(field);
    return false;
}

bool rowsAnswer(const QString& sql, const SqlParams& params)
{
    QSqlQuery q = OpenPassedOn(sql, params);
    return q.next();
}

// Whether another listed row carries code (the rows of one save may clash
// among themselves before any of them is stored).
bool codeListedTwice(const CachedTableModel& m, int row, const QString& code)
{
    for (int r = 0; r < m.rowCount(); ++r)
        if (r != row && text(m, r, "Code").compare(code, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The first and the day after the last day of the accounting month yyyyMM.
std::optional<std::pair<QDate, QDate>> monthRange(const QString& yearMonth)
{
    const QDate month = QDate::fromString(yearMonth.trimmed(), QStringLiteral("yyyyMM"));
    if (!month.isValid())
        return std::nullopt;
    const PeriodRule rule = PeriodRule::current();
    QDate first, last;
    for (QDate d = month.addMonths(-2); d < month.addMonths(3); d = d.addDays(1))
        if (rule.periodMonth(d) == month) {
            if (!first.isValid())
                first = d;
            last = d;
        }
    if (!first.isValid())
        return std::nullopt;
    return std::make_pair(first, last.addDays(1));
}

// "NOT EXISTS (a stock-out header of the line dated in a closed month)", or
// empty when no month is closed.
SqlCondition openMonthLines()
{
    QStringList months;
    FillComboFromSQL(QStringLiteral("SELECT DISTINCT YearMonth FROM StockMonth"), {}, months);
    QStringList ranges;
    SqlParams params;
    for (const QString& m : months)
        if (auto r = monthRange(m)) {
            ranges << QStringLiteral("(MatOut.FillDate >= ? AND MatOut.FillDate < ?)");
            params << r->first << r->second;
        }
    if (ranges.isEmpty())
        return {};
    return SqlCondition(QStringLiteral("NOT EXISTS (SELECT 1 FROM MatOut WHERE MatOut.MatIOID = MatOutList.MatIOID"
                                       " AND (%1))")
                            .arg(ranges.join(QStringLiteral(" OR "))),
                        params);
}

} // namespace

QString NewGoodsCode()
{
    if (gSettings.OptMatCodeRule.trimmed() == kManualCodes)
        return {};
    if (gSettings.OptMatLen < 3)
        gSettings.OptMatLen = 6;
    return GetNextCode(kGoods, QStringLiteral("Code"), QString(), gSettings.OptMatLen);
}

QList<PackUnit> LoadPackUnits(const QString& matId)
{
    QList<PackUnit> units;
    ReadPrepared(QStringLiteral("SELECT PackUnit, UnitRate FROM MMFUnit WHERE MatID = ?"), {matId}, [&units](QSqlQuery& q) {
        while (q.next())
            units << PackUnit{FieldText(q, 0), FieldText(q, 1)};
    });
    return units;
}

void WritePackUnits(const QString& matId, const QList<PackUnit>& units)
{
    DbTransaction tx;
    ExecuteSQL(QStringLiteral("DELETE FROM MMFUnit WHERE MatID = ?"), {matId});
    SqlStatement insert(QStringLiteral("INSERT INTO MMFUnit (MatID, PackUnit, UnitRate) VALUES (?, ?, ?)"));
    for (const PackUnit& u : units) {
        Money rate = Money::parse(u.UnitRate).value_or(Money());
        if (rate == Money())
            rate = Money::fromInt(1);
        insert.exec({matId, u.Unit, rate.toVariant()});
    }
    if (!tx.commit())
        throw SqlError(QStringLiteral("pack units not written"), QString());
}

QByteArray ReadPicture(const QString& matId)
{
    return ReadBlobByKey(kGoods, QStringLiteral("MatID"), matId, QStringLiteral("Picture"));
}

bool CheckRow(CachedTableModel& model, int row, QString* failedField)
{
    const QString code = text(model, row, "Code");
    const QString matId = text(model, row, "MatID");
    if (code.isEmpty())
        return refuse(QStringLiteral("货品编号不能为空,请重输!"), failedField, "Code");
    if (codeListedTwice(model, row, code) ||
        rowsAnswer(QStringLiteral("SELECT Code FROM MMF WHERE Code = ? AND MatID <> ?"), {code, matId}))
        return refuse(QStringLiteral("此货品编号已经存在,不能保存!"), failedField, "Code");
    const QString barcode = text(model, row, "BarCode");
    if (!barcode.isEmpty() &&
        rowsAnswer(QStringLiteral("SELECT Code FROM MMF WHERE BarCode = ? AND MatID <> ?"), {barcode, matId}) &&
        ShowMsgBox(QStringLiteral("此货品条码已经存在,是否保存?"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES) {
        if (failedField)
            *failedField = QStringLiteral("Code");
        return false;
    }
    if (!KeyValueExists(QStringLiteral("Series"), QStringLiteral("SeriesID"), text(model, row, "SeriesID"))) {
        model.setValue(row, QStringLiteral("SeriesID"), QStringLiteral("1"));
        return refuse(QStringLiteral("分类码不存在,不能保存!"), failedField, "SeriesID");
    }
    if (!KeyValueExists(QStringLiteral("Locate"), QStringLiteral("LocateID"), text(model, row, "LocateID"))) {
        model.setValue(row, QStringLiteral("LocateID"), QStringLiteral("1"));
        return refuse(QStringLiteral("仓库不存在,不能保存!"), failedField, "LocateID");
    }
    return true;
}

SaveResult Save(CachedTableModel& model, const SaveRequest& request)
{
    SaveResult result;
    QList<int> drawn; // rows given a MatID by this save
    bool written = false;
    // The checks come before the unit: one of them asks the user.
    for (int r = 0; r < model.rowCount(); ++r) {
        if (!model.isRowPending(r) || r == request.skipChecksRow)
            continue;
        if (!CheckRow(model, r, &result.failedField)) {
            result.failedRow = r;
            return result;
        }
    }
    try {
        DbTransaction tx;
        const QString today = QDate::currentDate().toString(Formats::Date);
        QString lastId;
        QStringList newIds;
        CachedTableModel::Suspend quiet(model);
        for (int r = 0; r < model.rowCount(); ++r) {
            if (!model.isRowPending(r))
                continue;
            model.setValue(r, QStringLiteral("EditDate"), today);
            if (text(model, r, "PYDM").isEmpty())
                model.setValue(r, QStringLiteral("PYDM"), MnemonicOf(text(model, r, "Name")));
            if (text(model, r, "MatID").isEmpty()) {
                // One draw, then the serials after it: the rows of this save are not stored yet.
                lastId = lastId.isEmpty() ? GoodsRules::NextMatID() : NextSerialDigits(lastId);
                if (lastId.isEmpty())
                    throw SqlError(QStringLiteral("no MatID left"), QString());
                model.setValue(r, QStringLiteral("MatID"), lastId);
                drawn << r;
            }
            if (text(model, r, "SeriesID").isEmpty())
                model.setValue(r, QStringLiteral("SeriesID"), request.selectedSeries);
            if (text(model, r, "LocateID").isEmpty())
                model.setValue(r, QStringLiteral("LocateID"), QStringLiteral("1"));
            if (model.isNewRow(r))
                newIds << text(model, r, "MatID");
            // An empty number box stores no value (an empty text is no number to the server).
            for (const QString& f : model.fieldNames())
                if (MatListData::NumericField(f) && model.value(r, f).toString().trimmed().isEmpty())
                    model.setValue(r, f, QVariant());
        }
        model.writeChanges();
        for (const QString& id : newIds)
            GoodsRules::MakeOwnKeyRow(id);
        if (!request.packUnitsMatId.trimmed().isEmpty())
            WritePackUnits(request.packUnitsMatId.trimmed(), request.packUnits);
        if (request.packUnitsCopyRow >= 0)
            WritePackUnits(text(model, request.packUnitsCopyRow, "MatID"), request.packUnits);
        if (request.picture && request.picture->row >= 0 && request.picture->row < model.rowCount())
            ExecuteSQL(QStringLiteral("UPDATE MMF SET Picture = ?, PictureFile = ? WHERE MatID = ?"),
                       {request.picture->jpeg.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray))
                                                        : QVariant(request.picture->jpeg),
                        request.picture->file, text(model, request.picture->row, "MatID")});
        if (request.ticksOn && !GoodsRules::SetMarked(request.tickedIds, *request.ticksOn))
            throw SqlError(QStringLiteral("ticks not written"), QString());
        written = tx.commit();
    } catch (const SqlError&) {
        written = false;
    }
    if (!written) {
        CachedTableModel::Suspend quiet(model);
        for (int r : drawn)
            model.setValue(r, QStringLiteral("MatID"), QString());
        tell(QStringLiteral("保存失败!请检查输入的数据后再尝试保存操作!\r\r为了加快速度,图片将限制在32K以下"));
        return result;
    }
    model.changesWritten(CachedTableModel::AfterApply::Keep);
    result.ok = true;
    return result;
}

bool InUse(const QString& matId)
{
    if (!GoodsRules::GoodsInUse({matId.trimmed()}))
        return false;
    tell(QStringLiteral("此货品已经被使用,不能删除!"));
    return true;
}

bool DeleteGoods(CachedTableModel& model, int row)
{
    const QString matId = text(model, row, "MatID");
    if (matId.isEmpty() || model.isNewRow(row))
        return model.removeRowAt(row);
    if (InUse(matId))
        return false;
    try {
        DbTransaction tx;
        ExecuteSQL(QStringLiteral("DELETE FROM MMFUnit WHERE MatID = ?"), {matId});
        ExecuteSQL(QStringLiteral("DELETE FROM MMF WHERE MatID = ?"), {matId});
        if (!tx.commit())
            return false;
    } catch (const SqlError&) {
        return false;
    }
    model.forgetRow(row);
    return true;
}

bool CheckSaveAsCode(const QString& code)
{
    if (code.trimmed().isEmpty()) {
        tell(QStringLiteral("新编号不能为空,请重输!"));
        return false;
    }
    if (rowsAnswer(QStringLiteral("SELECT Code FROM MMF WHERE Code = ?"), {code.trimmed()})) {
        tell(QStringLiteral("此货品编号已经存在,不能保存!"));
        return false;
    }
    return true;
}

int AppendCopy(CachedTableModel& model, int row, const QString& newCode, const QString& selectedSeries)
{
    QVariantMap values;
    for (const QString& f : model.fieldNames())
        values.insert(f, model.value(row, f).toString());
    model.revertRow(row);
    values.insert(QStringLiteral("MatID"), QString());
    if (!selectedSeries.trimmed().isEmpty())
        values.insert(QStringLiteral("SeriesID"), selectedSeries.trimmed());
    if (values.value(QStringLiteral("LocateID")).toString().trimmed().isEmpty())
        values.insert(QStringLiteral("LocateID"), QStringLiteral("1"));
    values.insert(QStringLiteral("Code"), newCode.trimmed());
    return model.appendRow(values);
}

std::optional<QString> UnitRateFromModel1(const QString& model1)
{
    if (model1.trimmed().isEmpty())
        return std::nullopt;
    QString part;
    bool found = false;
    for (const QString sep : {QStringLiteral("*"), QStringLiteral("x"), QStringLiteral("X"), QStringLiteral("×")}) {
        const qsizetype at = model1.indexOf(sep);
        if (at >= 0) {
            part = model1.mid(at + sep.size());
            found = true;
            break;
        }
    }
    if (!found) {
        if (!IsDigitsOnly(model1.trimmed()))
            return std::nullopt;
        part = model1;
    }
    part = part.trimmed();
    if (part.isEmpty() || !IsNumberStr(part, true, false))
        return std::nullopt;
    return part;
}

QString MnemonicOf(const QString& name)
{
    return PinyinInitials(name.trimmed(), 20);
}

const QStringList& FieldItems()
{
    static const QStringList items{
        QStringLiteral("CostPrice   成本价"), QStringLiteral("BatchPrice  批发价"),
        QStringLiteral("RetailPrice 零售价"), QStringLiteral("Model       规格型号"),
        QStringLiteral("MaxStock    最高库存"), QStringLiteral("SafeStock   最低库存"),
        QStringLiteral("Unit        基本单位"), QStringLiteral("State       状态")};
    return items;
}

namespace {

// Runs update (value first, then the code) for each code, in one transaction.
bool updateCodes(const QString& update, const QVariant& value, const QStringList& codes)
{
    try {
        DbTransaction tx;
        SqlStatement st(update);
        for (const QString& c : codes)
            if (!c.trimmed().isEmpty())
                st.exec({value, c.trimmed()});
        return tx.commit();
    } catch (const SqlError&) {
        return false;
    }
}

} // namespace

bool UpdateField(const QString& field, const QString& value, const QStringList& codes)
{
    const QString f = field.trimmed();
    QString column;
    for (const QString& c : MatListData::Columns())
        if (c.compare(f, Qt::CaseInsensitive) == 0)
            column = c;
    if (column.isEmpty() || !IsKnownColumn(kGoods, column)) {
        tell(QStringLiteral("字段%1不存在!").arg(f));
        return false;
    }
    if (column == QLatin1String("MatID") || column == QLatin1String("Code")) {
        tell(QStringLiteral("字段%1不能批量修改!").arg(column));
        return false;
    }
    bool ok = true;
    const std::optional<QVariant> v = ColumnInputValue(kGoods, column, value, &ok);
    if (!v || !ok) {
        tell(QStringLiteral("修改为的值必须是数字!"));
        return false;
    }
    return updateCodes(QStringLiteral("UPDATE MMF SET %1 = ? WHERE Code = ?").arg(column), *v, codes);
}

bool MoveCategory(const QString& seriesId, const QStringList& codes)
{
    const QString id = seriesId.trimmed();
    bool known = false;
    try {
        known = !id.isEmpty() && KeyValueExists(QStringLiteral("Series"), QStringLiteral("SeriesID"), id);
    } catch (const SqlError&) {
        return false;
    }
    if (!known) {
        tell(QStringLiteral("分类不存在!"));
        return false;
    }
    return updateCodes(QStringLiteral("UPDATE MMF SET SeriesID = ? WHERE Code = ?"), id, codes);
}

bool RecalculateCost()
{
    try {
        DbTransaction tx;
        // Weighted average of the stock-in lines, summed as Money.
        QHash<QString, std::pair<Money, Money>> sums; // MatID -> quantity, total
        QSqlQuery in = OpenPassedOn(
            QStringLiteral("SELECT MatID, Qty, Total FROM MatINList WHERE MatIOID IN"
                           " (SELECT MatIOID FROM MatIN WHERE COALESCE(IsSupply, '') <> ?)"),
            {GoodsRules::kYes});
        while (in.next()) {
            const QString id = FieldText(in, 0).trimmed();
            if (id.isEmpty())
                continue;
            auto& s = sums[id];
            s.first += Money::fromVariant(in.value(1));
            s.second += Money::fromVariant(in.value(2));
        }
        SqlStatement setCost(QStringLiteral("UPDATE MMF SET CostPrice = ? WHERE MatID = ?"));
        for (auto it = sums.constBegin(); it != sums.constEnd(); ++it)
            if (it->first != Money())
                setCost.exec({(it->second / it->first).rounded(4).toVariant(), it.key()});

        ExecuteSQL(QStringLiteral("UPDATE Stock SET CostPrice = (SELECT MMF.CostPrice FROM MMF"
                                  " WHERE MMF.MatID = Stock.MatID) WHERE MatID IN (SELECT MatID FROM MMF)"));

        // Each stock-out line of an open month: cost times quantity, to the cent.
        const SqlCondition open = openMonthLines();
        const QString openSql = open.isEmpty() ? QString() : QStringLiteral(" AND ") + open.sql;
        QSqlQuery out = OpenPassedOn(QStringLiteral("SELECT DISTINCT MatOutList.MatID, MatOutList.Qty, MMF.CostPrice"
                                                    " FROM MatOutList, MMF WHERE MatOutList.MatID = MMF.MatID") +
                                         openSql,
                                     open.params);
        struct Line {
            QString matId;
            QVariant qty;
            Money cost;
        };
        QList<Line> lines;
        while (out.next())
            lines << Line{FieldText(out, 0), out.value(1), Money::fromVariant(out.value(2))};
        SqlStatement byQty(QStringLiteral("UPDATE MatOutList SET CostPrice = ?, CostTotal = ?"
                                          " WHERE MatID = ? AND Qty = ?") +
                           openSql);
        SqlStatement noQty(QStringLiteral("UPDATE MatOutList SET CostPrice = ?, CostTotal = NULL"
                                          " WHERE MatID = ? AND Qty IS NULL") +
                           openSql);
        for (const Line& l : lines) {
            if (l.qty.isNull()) {
                noQty.exec(SqlParams{l.cost.toVariant(), l.matId} + open.params);
                continue;
            }
            const Money total = (l.cost * Money::fromVariant(l.qty)).rounded(2);
            byQty.exec(SqlParams{l.cost.toVariant(), total.toVariant(), l.matId, l.qty} + open.params);
        }
        if (!tx.commit())
            return false;
    } catch (const SqlError&) {
        return false;
    } catch (const std::overflow_error&) {
        tell(QStringLiteral("成本计算超出金额范围,未作更新!"));
        return false;
    }
    return true;
}

} // namespace MatListSave
