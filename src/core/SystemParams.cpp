/*
 * Fills gSettings from the registry and from single option rows of the database, turning stored
 * texts into flags, numbers and amounts. LoadSystemParams first takes the workstation options and
 * the user's discount, then reads the SoftUserMsg row through OptionRow, whose helpers leave a
 * setting alone when its column is missing. Some settings are derived from others read earlier in
 * the same run, so the order of the lines matters. LoadSoftMsg separately loads the LIKE wildcard.
 */
#include "SystemParams.h"

#include "BillStates.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "Money.h"
#include "Registry.h"
#include "SqlServices.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <optional>

// Accepts TRUE and YES in any case, or any whole number other than zero. An empty text, "N" or
// "1.5" does not convert to an integer and reads as false.
bool OptionFlag(const QString& stored)
{
    const QString t = stored.trimmed().toUpper();
    if (t == QStringLiteral("TRUE") || t == QStringLiteral("YES"))
        return true;
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok && n != 0;
}

namespace {

// One option row as column texts; a column the row lacks reads as nullopt.
class OptionRow {
public:
    // Copies the row into m_values, so the query need not outlive this call. The fields are read
    // without a next(), which relies on OpenQueryHasRows leaving the query on its first row. False
    // means that there is nothing to read.
    bool open(const QString& sql, const QString& key)
    {
        QSqlQuery q = NewQuery();
        if (!OpenQueryHasRows(q, sql, {key}))
            return false;
        const QSqlRecord rec = q.record();
        // Keys are lowercased here and again in operator[], so the spelling "ISAllowName" or
        // "IsAllowName" in the table makes no difference.
        for (int i = 0; i < rec.count(); ++i)
            m_values.insert(rec.fieldName(i).toLower(), FieldText(q, i));
        return true;
    }
    std::optional<QString> operator[](const char* column) const
    {
        auto it = m_values.constFind(QString::fromLatin1(column).toLower());
        if (it == m_values.constEnd())
            return std::nullopt;
        return *it;
    }

    // These helpers write to v only when the column exists. An existing but empty column still
    // overwrites: text gives an empty string, flag gives false.
    void text(const char* c, QString& v) const { if (auto s = (*this)[c]) v = *s; }
    void flag(const char* c, bool& v) const { if (auto s = (*this)[c]) v = OptionFlag(*s); }
    // A text that is not a whole number becomes 0; it does not keep the previous value.
    void integer(const char* c, int& v) const { if (auto s = (*this)[c]) v = s->trimmed().toInt(); }
    // Text with a value for an empty one.
    void textOr(const char* c, QString& v, const QString& empty, bool trim = false) const
    {
        // Blankness is judged on the trimmed text, but the value keeps its outer spaces unless
        // trim is set.
        if (auto s = (*this)[c])
            v = s->trimmed().isEmpty() ? empty : (trim ? s->trimmed() : *s);
    }

private:
    QHash<QString, QString> m_values;
};

// True for every rule but the two named here, including an empty one. LoadSystemParams uses it to
// decide whether the letter count is taken off a code length.
bool isCodeRuleWithLetters(const QString& rule)
{
    const QString r = rule.trimmed();
    return r != QStringLiteral("人工编号") && r != QStringLiteral("电脑流水号");
}

void loadRegistryOptions(GlobalSettings& s)
{
    const QStringList names{QStringLiteral("备注允许多行"), QStringLiteral("默认仓库"), QStringLiteral("打印件数"),
                            QStringLiteral("自动上传"), QStringLiteral("上传时间")};
    // The values are used by index, so the order of names and the indexes below must change
    // together.
    QStringList v;
    ReadWriteRegStrings(RegRoot::CurrentUser, s.RegBasePath + QStringLiteral("\\参数设置"), names, v, false);
    s.MemoMultiLine = v[0].trimmed() == QStringLiteral("Yes");
    // A blank warehouse falls back to "1"; the flags here are on for exactly "Yes", not through
    // OptionFlag.
    s.DefaultLocateId = v[1].trimmed().isEmpty() ? QStringLiteral("1") : v[1];
    s.PrintPieceCount = v[2].trimmed() == QStringLiteral("Yes");
    s.AutoUpload = v[3].trimmed() == QStringLiteral("Yes");
    s.UploadTime = v[4];
}

void loadUserDiscount(GlobalSettings& s)
{
    // The ceiling of 100 is set first, so it stands when the column is missing or the stored text
    // does not parse.
    s.UserMaxDiscount = Money::fromInt(100);
    if (!IsKnownColumn(QStringLiteral("Usr"), QStringLiteral("Discount")))
        return;
    const QString d = LookupFieldValue(QStringLiteral("Usr"), QStringLiteral("UsrID"), gLogin.CurrentUserId,
                                       QStringLiteral("Discount")).trimmed();
    // A value that is not a number counts as unset rather than stopping the load.
    if (std::optional<Money> m = Money::parse(d))
        s.UserMaxDiscount = *m;
}

// A value read with LookupFieldValue; empty when the table or column is missing.
QString optionValue(const QString& table, const QString& keyField, const QString& key, const QString& column)
{
    // Both columns are checked before the lookup, so a database without them yields an empty text.
    if (!IsKnownColumn(table, column) || !IsKnownColumn(table, keyField))
        return QString();
    return LookupFieldValue(table, keyField, key, column);
}

// Unlike the OptionRow helpers, these assignments are unconditional: a missing column empties the
// label instead of keeping the earlier one.
void loadGoodsOptions(GlobalSettings& s)
{
    const QString t = QStringLiteral("MatSysOption"), k = QStringLiteral("ID"), id = QStringLiteral("001");
    s.ModelLabel = optionValue(t, k, id, QStringLiteral("ModelName"));
    s.Model1Label = optionValue(t, k, id, QStringLiteral("Model1Name"));
    s.Model2Label = optionValue(t, k, id, QStringLiteral("Model2Name"));
    s.Property1Label = optionValue(t, k, id, QStringLiteral("Property1Name"));
    s.OptBarCodeRule = optionValue(t, k, id, QStringLiteral("BarCodeRule"));
    optionValue(t, k, id, QStringLiteral("IsUsedModel"));
    s.OptUsedModel = false; // the colour is never part of the stock key
    const QString autoPre = optionValue(QStringLiteral("MatIOSysOption"), k, id, QStringLiteral("IsUseAutoPre"))
                                .trimmed().toUpper();
    // Narrower than OptionFlag: "YES" or "-1" leaves this option off.
    s.OptUseAutoPre = autoPre == QStringLiteral("TRUE") || autoPre == QStringLiteral("1");
}

// 1 + rate / 100 of a stored percentage.
Money markup(const QString& stored)
{
    // A stored "15" gives 1 + 15 / 100 = 1.15, a factor ready to multiply a price by.
    return Money::fromInt(1) + Money::fromString(stored) / Money::fromInt(100);
}

} // namespace

void LoadSystemParams()
{
    GlobalSettings& s = gSettings;
    loadRegistryOptions(s);
    loadUserDiscount(s);

    OptionRow r;
    // Returning here leaves the registry options and the discount already loaded, but skips
    // everything below, including loadGoodsOptions.
    if (!IsKnownTable(QStringLiteral("SoftUserMsg"))
        || !r.open(QStringLiteral("SELECT * FROM SoftUserMsg WHERE SoftUserID = ?"), QStringLiteral("000")))
        return;

    r.text("ShortName", s.CompanyShortName);
    r.text("Name", s.CompanyName);
    r.text("Address", s.CompanyAddress);
    r.text("Zip", s.CompanyZip);
    r.text("Tel", s.CompanyTel);
    r.text("Fax", s.CompanyFax);
    r.text("TaxNumber", s.CompanyTaxNumber);
    r.textOr("IniMonth", s.OptIniMonth, QStringLiteral("190001"));
    r.flag("IsQuotePrice", s.OptQuotePrice);
    // Any edition other than the one named here, a blank one included, gets subject 1243.
    if (auto v = r["SysVersionID"])
        s.StockGoodsSubject = v->trimmed() == QStringLiteral("工业版") ? QStringLiteral("1211") : QStringLiteral("1243");
    if (auto v = r["TaxRate"])
        s.OptTaxRate = Money::fromString(*v);
    r.text("SalePriceType", s.OptSalePriceType);
    r.text("MovePriceType", s.OptMovePriceType);
    r.text("CostType", s.OptCostType);
    // Kept within the days of a month: an empty or unreadable text converts to 0 and becomes 1,
    // and 45 becomes 31.
    if (auto v = r["BeginDay"])
        s.OptBeginDay = std::clamp(v->trimmed().toInt(), 1, 31);
    r.text("BeginMonth", s.OptBeginMonth);
    r.text("LocateName", s.LocateLabel);
    r.text("InName", s.InLabel);
    r.text("OutName", s.OutLabel);
    r.text("MatCodeRule", s.OptMatCodeRule);
    r.integer("MatLen", s.OptMatLen);
    r.text("ProvCodeRule", s.OptProvCodeRule);
    r.integer("ProvLenChar", s.OptProvLenChar);
    r.integer("ProvLen", s.OptProvLen);
    // The stored length includes the letters, so 6 with 2 letters leaves 4 digits. The rule and
    // the letter count must be read before this. The column test matters on a reload: without a
    // fresh ProvLen the subtraction would be applied again to an already reduced length.
    if (r["ProvLen"] && isCodeRuleWithLetters(s.OptProvCodeRule))
        s.OptProvLen -= s.OptProvLenChar;
    r.text("CustCodeRule", s.OptCustCodeRule);
    r.integer("CustLenChar", s.OptCustLenChar);
    r.integer("CustLen", s.OptCustLen);
    // Same reduction as for ProvLen, with the customer rule and letter count read just above.
    if (r["CustLen"] && isCodeRuleWithLetters(s.OptCustCodeRule))
        s.OptCustLen -= s.OptCustLenChar;
    loadGoodsOptions(s);
    if (auto v = r["FinType"]) {
        const QString rule = v->trimmed();
        // The rule is used digit by digit, so a blank one or one holding any other character is
        // replaced whole by the default.
        s.SubjectCodeRule = rule.isEmpty() || !IsDigitsOnly(rule) ? QStringLiteral("13222222222222222") : rule;
    }
    r.flag("IsAutoBak", s.OptAutoBak);
    r.integer("AutoBakDate", s.OptAutoBakDate);
    r.flag("IsAutoMaxSale", s.OptAutoMaxSale);
    r.flag("IsPrintCom", s.OptPrintCom);
    r.flag("IsAllowNotMMF", s.OptAllowNotMMF);
    r.flag("IsSOCheckStock", s.OptSOCheckStock);
    r.flag("ISAllowBillAuto", s.OptAllowBillAuto);
    r.flag("MustCheckSupply", s.OptMustCheckSupply);
    r.flag("RecContainAll", s.OptRecContainAll);
    // SaleRate1 and SaleRate2 are turned into factors, while the MatSysOption rates below are kept
    // as the stored text.
    if (auto v = r["SaleRate1"])
        s.OptSaleRate1 = markup(*v);
    if (auto v = r["SaleRate2"])
        s.OptSaleRate2 = markup(*v);
    s.OptMatSaleRate1 = optionValue(QStringLiteral("MatSysOption"), QStringLiteral("ID"), QStringLiteral("001"),
                                    QStringLiteral("SaleRate1"));
    s.OptMatSaleRate2 = optionValue(QStringLiteral("MatSysOption"), QStringLiteral("ID"), QStringLiteral("001"),
                                    QStringLiteral("SaleRate2"));
    r.flag("ISDeptNotEmpty", s.OptDeptNotEmpty);
    r.flag("ISSoReceive", s.OptSoReceive);
    r.text("FinManager", s.OptFinManager);
    r.text("Cashier", s.OptCashier);
    r.flag("ISUseCost", s.OptUseCost);
    r.flag("AllowSalerEmpty", s.OptAllowSalerEmpty);
    r.flag("IsRound", s.OptRound);
    r.flag("ISUseRate", s.OptUseRate);
    r.flag("ISAllowName", s.OptAllowName);
    r.flag("ISUseDiscount", s.OptUseDiscount);
    r.flag("ISAutoVoucher", s.OptAutoVoucher);
    r.flag("ISAutoVoucherOut", s.OptAutoVoucherOut);
    // The yes/no option is kept as the bill state it stands for, not as a bool.
    if (auto v = r["IsAutoConfirmVoucher"])
        s.OptAutoConfirmVoucher = OptionFlag(*v) ? BillState::Posted : BillState::Unaudited;
    r.flag("ISAllowEditPrice", s.OptAllowEditPrice);
    r.flag("ISAllowcostSale", s.OptAllowcostSale);
    r.flag("ISCostPriceDoc", s.OptCostPriceDoc);
    r.flag("ISAllowNegativeStock", s.OptAllowNegativeStock);
    r.flag("ISOutMustFromSO", s.OptOutMustFromSO);
    r.flag("ISDocViewGrant", s.OptDocViewGrant);
    r.flag("ISBillMatOrder", s.OptBillMatOrder);
    r.flag("ISUniteGoods", s.OptUniteGoods);
    r.flag("ISCreditAlarm", s.OptCreditAlarm);
    r.flag("ISReturnRate", s.OptReturnRate);
    r.flag("ISReturnTotal", s.OptReturnTotal);
    r.flag("ISReturnDate", s.OptReturnDate);
    r.flag("ISReturnBH", s.OptReturnBH);
    r.flag("ISReturnBatch", s.OptReturnBatch);
    r.flag("ISReturnBH_P", s.OptReturnBH_P);
    r.flag("ISCustDiscount", s.OptCustDiscount);
    r.flag("ISConsumePoint", s.OptConsumePoint);
    // A blank unit keeps the current one, whereas a written zero replaces it.
    if (auto v = r["ConsumeUnit"]; v && !v->trimmed().isEmpty()) {
        const Money unit = Money::fromString(*v);
        // Points are amount / unit: a zero or negative unit earns no points.
        s.OptConsumeUnit = unit > Money() ? unit : Money();
    }
    r.textOr("PosOutTypeID", s.OptPosOutTypeID, QStringLiteral("1"), true);
    r.flag("PosAutoCutPaper", s.OptOutWithoutStock);
    r.flag("IsSaleNotSave", s.OptSaleNotSave);
    r.flag("IsMMFLocate", s.OptMMFLocate);
    r.flag("IsMutiLocate", s.OptMutiLocate);
    r.text("POSSubjectID", s.OptPOSSubjectID);
    r.flag("ISOutCheck", s.OptOutCheck);
    r.flag("ISOutConfirm", s.OptOutConfirm);
    r.flag("IsShowStockList", s.OptShowStockList);
    r.flag("IsShowSOHint", s.OptShowSOHint);
    r.flag("IsShowStockTitle", s.OptShowStockTitle);
    r.flag("IsConfirmCanPrint", s.OptConfirmCanPrint);
    r.flag("ISBarcodeID", s.OptBarcodeID);
    r.integer("BarcodeIDLength", s.OptBarcodeIDLength);
    r.textOr("SizeRule", s.OptSizeRule, QStringLiteral("按尺码序号"));
    r.flag("ISBarColorFix", s.OptBarColorFix);
    r.integer("BarKCode", s.OptBarKCode);
    // BarColor is stored relative to BarKCode: 6 and 2 give position 8. Both columns must exist,
    // or the old sum stays.
    if (auto k = r["BarKCode"], c = r["BarColor"]; k && c)
        s.OptBarColor = k->trimmed().toInt() + c->trimmed().toInt();
    if (auto v = r["BarSize"]) {
        const int n = v->trimmed().toInt();
        // Zero, a negative number or an unreadable text falls back to 2.
        s.OptBarSize = n < 1 ? 2 : n;
    }
    r.flag("ISStockSOID", s.OptStockSOID);
    r.flag("ISLevelCost", s.OptLevelCost);
    r.flag("ISUseModel3", s.OptUseModel3);
    r.flag("ISModel3Single", s.OptModel3Single);
    r.flag("IsNotModifyCode", s.OptNotModifyCode);
    r.text("DiscountType", s.OptDiscountType);
    r.text("CompanyType", s.OptCompanyType);
    // This column holds a Chinese yes rather than a Boolean, so OptionFlag would read it as false.
    if (auto v = r["PackUnit"])
        s.OptPackUnit = v->trimmed() == QStringLiteral("是");
    r.textOr("MatSourType", s.OptMatSourType, QStringLiteral("生产计划"), true);
    r.text("ConsumeType", s.OptConsumeType);
    r.textOr("TransportType", s.OptTransportType, QStringLiteral("门店到总部"));
    if (auto v = r["SizeWidth"]) {
        // The line and stock tables carry twenty size columns.
        const int n = v->trimmed().toInt();
        // An unreadable or zero width becomes 15, and 25 is cut to 20.
        s.OptSizeWidth = n < 1 ? 15 : std::min(n, 20);
    }
    r.flag("IsCustTypeChk", s.OptCustTypeChk);
    r.flag("IsOutPriceRond", s.OptOutPriceRond);
    r.flag("IsRturnSupAddStock", s.OptRturnSupAddStock);
}

// Each early return leaves the wildcard as it was. The blank test trims, but a non-blank wildcard
// is stored exactly as read.
void LoadSoftMsg()
{
    if (!IsKnownColumn(QStringLiteral("SoftMsg"), QStringLiteral("SQLMatch")))
        return;
    QSqlQuery q = NewQuery();
    if (!OpenQueryHasRows(q, QStringLiteral("SELECT SQLMatch FROM SoftMsg WHERE SoftID = ?"), {QStringLiteral("000")}))
        return;
    const QString match = FieldText(q, 0);
    // An empty wildcard would turn every prefix search into an exact match.
    gSettings.LikeWildcard = match.trimmed().isEmpty() ? QStringLiteral("%") : match;
}
