/*
 * Moves the program's options between the parameter form and their storage, which is three option
 * tables and one registry key. A map keyed by control name is the common shape: kSpecs and
 * kRegistry say where a control's value lives, while loadCompanyRow, Load and Save handle by hand
 * the values that need translating. Load fills the map in layers, later sources overriding earlier
 * ones. Save checks access and input, writes the tables in one transaction, then the registry,
 * then refreshes gSettings. RecodeSubjects stands apart: it widens the subject tree codes in
 * place.
 */
#include "OptionsStore.h"

#include "Schema.h"

#include "DbTrans.h"
#include "EventLog.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "Money.h"
#include "MsgBox.h"
#include "Registry.h"
#include "Rights.h"
#include "Schema.h"
#include "SqlServices.h"
#include "SystemParams.h"

#include <QDate>
#include <QHash>
#include <algorithm>
#include <QSqlQuery>
#include <QSqlRecord>
#include <optional>

namespace {

// Names the table of a column: Soft is SoftUserMsg, IO is MatIOSysOption, Mat is MatSysOption. The
// tables reuse column names for different things (Property1Name belongs to edtPO in IO and to
// edtProperty1 in Mat), so a column means something only together with its Src.
enum class Src { Soft, IO, Mat };
// Decides the conversion in loadSpecs and storedValue. Text is bound as shown, Flag is "1" or "0"
// in the map and 1 or 0 in the table, and Int and Money keep an empty field apart from a typed 0.
enum class Kind { Text, Flag, Int, Money };

struct Spec {
    // The key in OptionValues. When the map has no such key, collect passes over the column and
    // its stored value stays.
    const char* control;
    Src src;
    // Case does not matter when loading, since readRow and get both lower it; the UPDATE receives
    // the name as written here.
    const char* column;
    Kind kind;
};

// Controls that map one to one onto a column.
const Spec kSpecs[] = {
    // 公司信息
    {"edtUserShortName", Src::Soft, "ShortName", Kind::Text},
    {"edtUserName", Src::Soft, "Name", Kind::Text},
    {"edtAddress", Src::Soft, "Address", Kind::Text},
    {"edtZip", Src::Soft, "Zip", Kind::Text},
    {"edtTel", Src::Soft, "Tel", Kind::Text},
    {"edtFax", Src::Soft, "Fax", Kind::Text},
    {"edtBank", Src::Soft, "Bank", Kind::Text},
    {"edtAccount", Src::Soft, "Account", Kind::Text},
    {"edtTax", Src::Soft, "TaxNumber", Kind::Text},
    // 基本参数
    {"edtCostType", Src::Soft, "CostType", Kind::Text},
    {"ChkOutPriceRond", Src::Soft, "IsOutPriceRond", Kind::Flag},
    {"edtDiscountType", Src::Soft, "DiscountType", Kind::Text},
    {"chkAllowBillAuto", Src::Soft, "ISAllowBillAuto", Kind::Flag},
    {"chkAutoMaxSale", Src::Soft, "IsAutoMaxSale", Kind::Flag},
    {"chkAllowCostSale", Src::Soft, "ISAllowCostSale", Kind::Flag},
    {"ChkOutMustFromSO", Src::Soft, "ISOutMustFromSO", Kind::Flag},
    {"chkRecContainAll", Src::Soft, "RecContainAll", Kind::Flag},
    {"chkOutConfirm", Src::Soft, "ISOutConfirm", Kind::Flag},
    {"chkDocViewGrant", Src::Soft, "ISDocViewGrant", Kind::Flag},
    {"chkCreditAlarm", Src::Soft, "ISCreditAlarm", Kind::Flag},
    {"chkConfirmCanPrint", Src::Soft, "IsConfirmCanPrint", Kind::Flag},
    {"chkIsProductCodeFind", Src::Soft, "IsProductCodeFind", Kind::Flag},
    {"chkBillMatOrder", Src::Soft, "ISBillMatOrder", Kind::Flag},
    {"chkShowSOHint", Src::Soft, "IsShowSOHint", Kind::Flag},
    {"chkUniteGoods", Src::Soft, "ISUniteGoods", Kind::Flag},
    {"ChkSoToOutStock", Src::Soft, "SoToOutStock", Kind::Flag},
    {"ChkAllowNegativeStock", Src::Soft, "ISAllowNegativeStock", Kind::Flag},
    {"SpinEditDate", Src::Soft, "AutoBakDate", Kind::Int},
    {"chkAutoBak", Src::Soft, "IsAutoBak", Kind::Flag},
    {"chkReturnDate", Src::Soft, "ISReturnDate", Kind::Flag},
    {"chkReturnRate", Src::Soft, "ISReturnRate", Kind::Flag},
    {"chkReturnBH", Src::Soft, "ISReturnBH", Kind::Flag},
    {"chkReturnTotal", Src::Soft, "ISReturnTotal", Kind::Flag},
    {"chkReturnBatch", Src::Soft, "ISReturnBatch", Kind::Flag},
    {"chkReturnDate_P", Src::Soft, "ISReturnDate_P", Kind::Flag},
    {"chkReturnRate_P", Src::Soft, "ISReturnRate_P", Kind::Flag},
    {"chkReturnBH_P", Src::Soft, "ISReturnBH_P", Kind::Flag},
    {"chkReturnTotal_P", Src::Soft, "ISReturnTotal_P", Kind::Flag},
    // 财务参数
    {"chkSoReceive", Src::Soft, "ISSoReceive", Kind::Flag},
    {"chkAutoVoucher", Src::Soft, "ISAutoVoucher", Kind::Flag},
    {"chkDeptNotEmpty", Src::Soft, "ISDeptNotEmpty", Kind::Flag},
    {"edtMonth", Src::Soft, "BeginMonth", Kind::Text},
    {"SpinEditDay", Src::Soft, "BeginDay", Kind::Int},
    {"chkAutoConfirmVoucher", Src::Soft, "IsAutoConfirmVoucher", Kind::Flag},
    {"chkAutoVoucherOut", Src::Soft, "ISAutoVoucherOut", Kind::Flag},
    {"edtCashier", Src::Soft, "Cashier", Kind::Text},
    {"edtFinManager", Src::Soft, "FinManager", Kind::Text},
    {"edtTaxRate", Src::Soft, "TaxRate", Kind::Money},
    // POS参数
    {"chkAllowSalerEmpty", Src::Soft, "AllowSalerEmpty", Kind::Flag},
    {"edtConsumeType", Src::Soft, "ConsumeType", Kind::Text},
    {"chkConsumePoint", Src::Soft, "ISConsumePoint", Kind::Flag},
    {"chkRound", Src::Soft, "ISRound", Kind::Flag},
    // 编码规则
    {"edtMatCodeRule", Src::Soft, "MatCodeRule", Kind::Text},
    {"SpinMatLen", Src::Soft, "MatLen", Kind::Int},
    {"edtCustCodeRule", Src::Soft, "CustCodeRule", Kind::Text},
    {"SpinCustLen", Src::Soft, "CustLen", Kind::Int},
    {"SpinCustLenChar", Src::Soft, "CustLenChar", Kind::Int},
    {"edtProvCodeRule", Src::Soft, "ProvCodeRule", Kind::Text},
    {"SpinProvLen", Src::Soft, "ProvLen", Kind::Int},
    {"SpinProvLenChar", Src::Soft, "ProvLenChar", Kind::Int},
    {"edtSizeRule", Src::Soft, "SizeRule", Kind::Text},
    {"SpinEditBarKCode", Src::Soft, "BarKCode", Kind::Int},
    {"SpinEditBarColor", Src::Soft, "BarColor", Kind::Int},
    {"SpinEditBarSize", Src::Soft, "BarSize", Kind::Int},
    {"chkBarcodeID", Src::Soft, "ISBarCodeID", Kind::Flag},
    {"SpinEditBarCodeID", Src::Soft, "BarCodeIDLength", Kind::Int},
    // The page without tab
    {"chkShowStockList", Src::Soft, "IsShowStockList", Kind::Flag},
    {"ChkIsSizeCheck", Src::Soft, "IsSizeCheck", Kind::Flag},
    {"chkOutCheck", Src::Soft, "ISOutCheck", Kind::Flag},
    {"chkMustCheckSupply", Src::Soft, "MustCheckSupply", Kind::Flag},
    {"ChkMoreQty", Src::Soft, "IsMoreQty", Kind::Flag},
    {"ChkRturnSupAddStock", Src::Soft, "IsRturnSupAddStock", Kind::Flag},
    {"chkOutBoxBef", Src::Soft, "IsOutBoxBef", Kind::Flag},
    {"chkOutBoxAft", Src::Soft, "IsOutBoxAft", Kind::Flag},
    {"chkLevelCost", Src::Soft, "ISLevelCost", Kind::Flag},
    {"ChkSaleIsNotSave", Src::Soft, "IsSaleNotSave", Kind::Flag},
    {"IsDetailSize", Src::Soft, "IsDetailSize", Kind::Flag},
    {"edtSaleRate1", Src::Soft, "SaleRate1", Kind::Money},
    {"edtSaleRate2", Src::Soft, "SaleRate2", Kind::Money},
    {"chkUseRate", Src::Soft, "ISUseRate", Kind::Flag},
    {"chkPosAutoCutPaper", Src::Soft, "PosAutoCutPaper", Kind::Flag},
    {"chkShowStockTitle", Src::Soft, "IsShowStockTitle", Kind::Flag},
    {"edtCompanyType", Src::Soft, "CompanyType", Kind::Text},
    {"chkPrintCom", Src::Soft, "IsPrintCom", Kind::Flag},
    {"edtLocate", Src::Soft, "LocateName", Kind::Text},
    {"edtUserType", Src::Soft, "SysVersionID", Kind::Text},
    {"chkAllowName", Src::Soft, "ISAllowName", Kind::Flag},
    {"chkUseDiscount", Src::Soft, "ISUseDiscount", Kind::Flag},
    {"chkCostPriceDoc", Src::Soft, "ISCostPriceDoc", Kind::Flag},
    {"edtInName", Src::Soft, "InName", Kind::Text},
    {"chkAllowEditPrice", Src::Soft, "ISAllowEditPrice", Kind::Flag},
    {"chkUseCost", Src::Soft, "ISUseCost", Kind::Flag},
    {"chkSOCheckStock", Src::Soft, "ISSOCheckStock", Kind::Flag},
    {"chkIsNotModifyCode", Src::Soft, "IsNotModifyCode", Kind::Flag},
    {"chkCustDiscount", Src::Soft, "ISCustDiscount", Kind::Flag},
    {"ChkCusType", Src::Soft, "IsCustTypeChk", Kind::Flag},
    {"edtPackUnit", Src::Soft, "PackUnit", Kind::Text},
    {"chkUseModel3", Src::Soft, "ISUseModel3", Kind::Flag},
    {"chkStockSOID", Src::Soft, "ISStockSOID", Kind::Flag},
    {"ChkOutModel", Src::Soft, "ChkOutmodel", Kind::Flag},
    {"chkModel3Single", Src::Soft, "ISModel3Single", Kind::Flag},
    {"chkAllowNotMMF", Src::Soft, "IsAllowNotMMF", Kind::Flag},
    {"chkMutiLocate", Src::Soft, "IsMutiLocate", Kind::Flag},
    {"chkMMFLocate", Src::Soft, "IsMMFLocate", Kind::Flag},
    {"chkSupplySign", Src::Soft, "IsSupplySign", Kind::Flag},
    // Numbering
    {"SpinEdit1", Src::IO, "CodeLength", Kind::Int},
    {"edtIN", Src::IO, "Model1Name", Kind::Text},
    {"edtOut", Src::IO, "Model2Name", Kind::Text},
    {"edtPO", Src::IO, "Property1Name", Kind::Text},
    {"edtSO", Src::IO, "Property2Name", Kind::Text},
    {"edtMove", Src::IO, "Property3Name", Kind::Text},
    {"edtPay", Src::IO, "SaleRate1", Kind::Text},
    {"edtRec", Src::IO, "SaleRate2", Kind::Text},
    {"edtVoucher", Src::IO, "KeepTimeUnit", Kind::Text},
    {"edtPOSOrder", Src::IO, "PosOrderName", Kind::Text},
    {"edtMeet", Src::IO, "Model3Name", Kind::Text},
    {"edtCustSale", Src::IO, "CustSale", Kind::Text},
    {"ChkPart", Src::IO, "ISUsedBarCode", Kind::Flag},
    {"ChkUseAutoPre", Src::IO, "IsUseAutoPre", Kind::Flag},
    // Goods
    {"chkOtherName", Src::Mat, "IsUsedOtherName", Kind::Flag},
    {"edtOtherName", Src::Mat, "OtherName", Kind::Text},
    {"chkKeepTime", Src::Mat, "IsUsedKeepTime", Kind::Flag},
    {"edtKeepTimeUnit", Src::Mat, "KeepTimeUnit", Kind::Text},
    {"edtModel", Src::Mat, "ModelName", Kind::Text},
    {"chkModel1", Src::Mat, "IsUsedModel1", Kind::Flag},
    {"edtModel1", Src::Mat, "Model1Name", Kind::Text},
    {"chkModel2", Src::Mat, "IsUsedModel2", Kind::Flag},
    {"edtModel2", Src::Mat, "Model2Name", Kind::Text},
    {"chkProperty1", Src::Mat, "IsUsedProperty1", Kind::Flag},
    {"edtProperty1", Src::Mat, "Property1Name", Kind::Text},
    {"chkProperty2", Src::Mat, "IsUsedProperty2", Kind::Flag},
    {"edtProperty2", Src::Mat, "Property2Name", Kind::Text},
    {"chkProperty3", Src::Mat, "IsUsedProperty3", Kind::Flag},
    {"edtProperty3", Src::Mat, "Property3Name", Kind::Text},
    {"chkBarCode", Src::Mat, "IsUsedBarCode", Kind::Flag},
    {"edtSale1", Src::Mat, "SaleRate1", Kind::Text},
    {"edtSale2", Src::Mat, "SaleRate2", Kind::Text},
    {"edtSeries", Src::Mat, "SeriesName", Kind::Text},
    {"edtBarCodeRule", Src::Mat, "BarCodeRule", Kind::Text},
    {"chkUseModel", Src::Mat, "IsUsedModel", Kind::Flag},
};

// Workstation options: control and registry value name.
struct RegSpec {
    const char* control;
    // Holds Chinese text and is converted with fromUtf8; fromLatin1 would make a character of each
    // byte and so address another registry value.
    const char* name;
    // True for a check box kept as the words Yes and No, false for text kept as it is.
    bool yesNo;
};
// chkShowDBPath has to stay the first entry, because loadRegistry reads its value again as
// stored[0].
const RegSpec kRegistry[] = {
    {"chkShowDBPath", "是否显示帐套路径", true}, {"chkAllowMutilMemo", "备注允许多行", true},
    {"edtLocateID", "默认仓库", false},          {"chkPrintPack", "打印件数", true},
    {"edtMachineNO", "收银机号", false},         {"edtSubjectID", "默认帐户", false},
    {"chkAutoUpLoad", "自动上传", true},         {"edtUploadTime", "上传时间", false},
};

QString registryKey()
{
    return gSettings.RegBasePath + QStringLiteral("\\参数设置");
}

// One option row by lower-case column name.
using Row = QHash<QString, QString>;

// nullopt tells a missing row from a row with empty columns, so Load can leave the controls of a
// missing row out of the map. Reading the columns from the record lets a SELECT * serve whatever
// columns the table has.
std::optional<Row> readRow(const QString& sql, const SqlParams& params)
{
    QSqlQuery q = NewQuery();
    if (!OpenQueryHasRows(q, sql, params))
        return std::nullopt;
    Row row;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        row.insert(rec.fieldName(i).toLower(), FieldText(q, i));
    return row;
}

// A column that the row lacks gives an empty string, just like an empty value, so the loaders
// treat both alike.
QString get(const Row& row, const char* column)
{
    return row.value(QString::fromLatin1(column).toLower());
}

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// A control missing from the map counts as off.
bool isOn(const OptionValues& v, const QString& control)
{
    return v.value(control) == QLatin1String("1");
}

// Flags are normalised through OptionFlag because isOn and storedValue compare with exactly "1";
// the other kinds are kept as read. An entry is made even when the column is missing, so once a
// row is loaded all its listed controls are in the map and collect will write them back.
void loadSpecs(const Row& row, Src src, OptionValues& v)
{
    for (const Spec& s : kSpecs) {
        if (s.src != src)
            continue;
        const QString stored = get(row, s.column);
        v[QString::fromLatin1(s.control)] = s.kind == Kind::Flag ? flagText(OptionFlag(stored)) : stored;
    }
}

// Blanks count as empty for the test, but a value that is kept comes back untrimmed.
QString emptyAs(const QString& value, const QString& fallback)
{
    return value.trimmed().isEmpty() ? fallback : value;
}

// Bindable value of one control, or a refusal text for a bad number.
QVariant storedValue(const Spec& s, const QString& shown, QString& refusal)
{
    switch (s.kind) {
    case Kind::Flag: return shown == QLatin1String("1") ? 1 : 0;
    // An empty field gives an empty QVariant, so that nothing entered is not stored as 0.
    case Kind::Int: return shown.trimmed().isEmpty() ? QVariant() : QVariant(shown.trimmed().toInt());
    case Kind::Money: {
        if (shown.trimmed().isEmpty())
            return QVariant();
        // parse rather than fromString, which would turn bad text into 0 and let it be saved. A
        // good number is bound as text with four decimals: "17" becomes "17.0000".
        const std::optional<Money> m = Money::parse(shown.trimmed());
        // A number out of range gets this text too, since parse returns nullopt for both. Nothing
        // here clears refusal, so it has to be empty on entry.
        if (!m)
            refusal = QStringLiteral("“%1”不是有效的数字,请重新输入!").arg(shown.trimmed());
        return m ? m->toVariant() : QVariant();
    }
    case Kind::Text: return shown;
    }
    return QVariant();
}

// Columns and values of one row's update.
struct Assignments {
    // columns[i] belongs to values[i]. Adding through set keeps the lists in step, which the
    // placeholders of the UPDATE depend on.
    QStringList columns;
    SqlParams values;
    void set(const QString& column, const QVariant& value)
    {
        columns << column;
        values << value;
    }
};

// Gathers the columns of one source that the map has a control for. It stops at the first bad
// number and returns false with refusal filled; the assignments are then incomplete and must not
// be written.
bool collect(const OptionValues& v, Src src, Assignments& a, QString& refusal)
{
    for (const Spec& s : kSpecs) {
        const QString control = QString::fromLatin1(s.control);
        if (s.src != src || !v.contains(control))
            continue;
        a.set(QString::fromLatin1(s.column), storedValue(s, v.value(control), refusal));
        if (!refusal.isEmpty())
            return false;
    }
    return true;
}

void updateRow(const QString& table, const QString& keyField, const QString& key, const Assignments& a)
{
    // Without columns the UPDATE would have an empty SET list, which is not valid SQL.
    if (a.columns.isEmpty())
        return;
    // The key value goes last because WHERE follows SET in the statement, and the values are
    // matched to placeholders by position.
    ExecuteSQL(UpdateSql(table, a.columns, {keyField}), a.values + SqlParams{key});
}

// The key of the first row of an option table; empty when it has none.
QString firstKey(const QString& table)
{
    return SQLFirstValue(QStringLiteral("SELECT ID FROM %1 ORDER BY ID LIMIT 1").arg(table)).trimmed();
}

void loadRegistry(OptionValues& v)
{
    QStringList names, stored;
    for (const RegSpec& r : kRegistry)
        names << QString::fromUtf8(r.name);
    // The last argument chooses the direction: false reads, while writeRegistry passes true. The
    // loop below expects stored to hold one entry for each name, in the same order.
    ReadWriteRegStrings(RegRoot::CurrentUser, registryKey(), names, stored, false);
    for (int i = 0; i < names.size(); ++i) {
        const RegSpec& r = kRegistry[i];
        const QString control = QString::fromLatin1(r.control);
        v[control] = r.yesNo ? flagText(stored[i].trimmed() == QLatin1String("Yes")) : stored[i];
    }
    // This option is on unless the registry says No, whereas the loop above turns a missing value
    // into off. It must therefore come after the loop, whose result it replaces.
    v[QStringLiteral("chkShowDBPath")] = flagText(stored[0].trimmed() != QLatin1String("No"));
    // Defaults for a workstation with nothing stored yet. They too have to follow the loop, which
    // sets these entries from the registry.
    v[QStringLiteral("edtLocateID")] = emptyAs(v.value(QStringLiteral("edtLocateID")), QStringLiteral("1"));
    v[QStringLiteral("edtMachineNO")] = emptyAs(v.value(QStringLiteral("edtMachineNO")), QStringLiteral("100"));
    v[QStringLiteral("edtSubjectID")] = emptyAs(v.value(QStringLiteral("edtSubjectID")), QStringLiteral("1001"));
    v[QStringLiteral("edtUploadTime")] = emptyAs(v.value(QStringLiteral("edtUploadTime")), QStringLiteral("18:00"));
}

// Writes the full list of names. Unlike collect it does not skip a control missing from the map:
// that one is stored as No or as empty text, so the map should start from Load.
void writeRegistry(const OptionValues& v)
{
    QStringList names, values;
    for (const RegSpec& r : kRegistry) {
        const QString control = QString::fromLatin1(r.control);
        names << QString::fromUtf8(r.name);
        values << (r.yesNo ? (isOn(v, control) ? QStringLiteral("Yes") : QStringLiteral("No")) : v.value(control));
    }
    ReadWriteRegStrings(RegRoot::CurrentUser, registryKey(), names, values, true);
}

// Adds to the plain copies of loadSpecs the columns whose shown form differs from the stored one.
// Save holds the reverse of these translations, so a change to one needs the matching change to
// the other.
void loadCompanyRow(const Row& r, OptionValues& v)
{
    loadSpecs(r, Src::Soft, v);
    // The delivered "190001" stands for a month not chosen yet: the current
    // month is offered instead.
    QString ini = get(r, "IniMonth").trimmed();
    // Text that is not six characters long is replaced as well, because the cuts below rely on the
    // form yyyyMM.
    if (ini.size() != 6 || ini.startsWith(QLatin1String("1900")))
        ini = QDate::currentDate().toString(QStringLiteral("yyyyMM"));
    // "202403" is split into "2024" for the year and "03" for the month; Save joins the two again.
    v[QStringLiteral("SpinEditYear")] = ini.left(4);
    v[QStringLiteral("cbxMonth")] = ini.mid(4, 2);
    v[QStringLiteral("edtSalePriceType")] = OptionsStore::SalePriceTypeShown(get(r, "SalePriceType"));
    v[QStringLiteral("edtMovePriceType")] = OptionsStore::MovePriceTypeShown(get(r, "MovePriceType"));
    // With an empty column the control gets no entry in the map, so the form can tell that no
    // order is stored.
    if (!get(r, "SalePriceOrder").trimmed().isEmpty())
        v[QStringLiteral("RCBPriceOrder")] = get(r, "SalePriceOrder").trimmed();
    const QString outType = get(r, "PosOutTypeID").trimmed();
    // The table keeps the ID while the form shows the name. The look-up runs only if the OutType
    // table is known; otherwise the name is empty, and Save then leaves PosOutTypeID alone.
    v[QStringLiteral("edtTypeName")] =
        IsKnownTable(QStringLiteral("OutType"))
            ? LookupFieldValue(QStringLiteral("OutType"), QStringLiteral("OutTypeID"), outType, QStringLiteral("Name"))
                  .trimmed()
            : QString();
    // Replaces the account that loadRegistry put under the same control, so the company's value
    // wins over the workstation's. An empty column leaves the workstation's value standing.
    if (!get(r, "POSSubjectID").trimmed().isEmpty())
        v[QStringLiteral("edtSubjectID")] = get(r, "POSSubjectID");
    const QString finType = get(r, "FinType").trimmed();
    // Text that is empty or holds anything but digits is replaced as a whole by the default, not
    // repaired digit by digit.
    v[QStringLiteral("edtFinType")] =
        finType.isEmpty() || !IsDigitsOnly(finType) ? QStringLiteral("1322222222") : finType;
    v[QStringLiteral("edtConsumeUnit")] = emptyAs(get(r, "ConsumeUnit"), QStringLiteral("1"));
    // One stored word drives two radio buttons that exclude each other. Any other text, including
    // an empty column, selects the second. Save writes the same word, so both places must keep the
    // same spelling.
    const bool production = get(r, "MatSourType").trimmed() == QStringLiteral("生产计划");
    v[QStringLiteral("rbnMatSourType")] = flagText(production);
    v[QStringLiteral("rbnMatSourTypePur")] = flagText(!production);
    // Again one column for a pair of buttons; Save looks at rbtBarColorFix alone.
    const bool colorFix = OptionFlag(get(r, "ISBarColorFix"));
    v[QStringLiteral("rbtBarColorFix")] = flagText(colorFix);
    v[QStringLiteral("rbtBarSizeFix")] = flagText(!colorFix);
}

} // namespace

namespace OptionsStore {

// Maps the shown name to the stored word, and SalePriceTypeShown maps it back. Note the numbers:
// 零售价 is Price2 and 批发价 is Price1. An unknown name passes through trimmed, so a value outside the
// three survives a load and a save.
QString SalePriceTypeToStored(const QString& shown)
{
    const QString s = shown.trimmed();
    if (s == QStringLiteral("吊牌价"))
        return QStringLiteral("Price");
    if (s == QStringLiteral("零售价"))
        return QStringLiteral("Price2");
    if (s == QStringLiteral("批发价"))
        return QStringLiteral("Price1");
    return s;
}

QString SalePriceTypeShown(const QString& stored)
{
    // Upper case serves the comparison alone; an unknown word is returned below in its own
    // spelling.
    const QString s = stored.trimmed().toUpper();
    if (s == QLatin1String("PRICE"))
        return QStringLiteral("吊牌价");
    if (s == QLatin1String("PRICE2"))
        return QStringLiteral("零售价");
    if (s == QLatin1String("PRICE1"))
        return QStringLiteral("批发价");
    return stored.trimmed();
}

namespace {
// One list serves both directions, so the two functions below cannot drift apart. It is kept
// separate from the sale price names because Price is shown as 标准价 here but as 吊牌价 there.
const QList<QPair<QString, QString>>& movePriceTypes()
{
    static const QList<QPair<QString, QString>> types{
        {QStringLiteral("不采用单价"), QStringLiteral("None")}, {QStringLiteral("成本价"), QStringLiteral("CostPrice")},
        {QStringLiteral("标准价"), QStringLiteral("Price")},    {QStringLiteral("批发价"), QStringLiteral("Price1")},
        {QStringLiteral("零售价"), QStringLiteral("Price2")},
    };
    return types;
}
} // namespace

QString MovePriceTypeToStored(const QString& shown)
{
    for (const auto& [name, word] : movePriceTypes())
        if (name == shown.trimmed())
            return word;
    // An unknown name is stored as typed, and MovePriceTypeShown returns it unchanged in the same
    // way.
    return shown.trimmed();
}

QString MovePriceTypeShown(const QString& stored)
{
    // Stored words are compared without regard to case, so "costprice" is also shown as 成本价.
    for (const auto& [name, word] : movePriceTypes())
        if (word.compare(stored.trimmed(), Qt::CaseInsensitive) == 0)
            return name;
    return stored.trimmed();
}

QStringList OutTypeNames()
{
    QStringList names;
    // A database without this table gives an empty list instead of a failing query.
    if (IsKnownTable(QStringLiteral("OutType")))
        FillComboFromSQL(QStringLiteral("SELECT Name FROM OutType ORDER BY OutTypeID"), {}, names);
    return names;
}

// Save takes an empty result to mean that the warehouse does not exist, so a warehouse with a
// blank name is refused as well.
QString LocateName(const QString& locateId)
{
    return LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("LocateID"), locateId.trimmed(),
                            QStringLiteral("Name"))
        .trimmed();
}

QString SubjectName(const QString& subjectId)
{
    // Without a known Subject table the name is empty, which looks the same as an account that was
    // not found.
    if (!IsKnownTable(QStringLiteral("Subject")))
        return QString();
    return LookupFieldValue(QStringLiteral("Subject"), QStringLiteral("SubjectID"), subjectId.trimmed(),
                            QStringLiteral("Name"))
        .trimmed();
}

bool CodeRuleHasLetters(const QString& rule)
{
    // These two rules are the exceptions: anything else, an empty rule included, counts as having
    // letters.
    const QString r = rule.trimmed();
    return r != QStringLiteral("电脑流水号") && r != QStringLiteral("人工编号");
}

// The order of the sources matters, because some controls are set more than once and the last one
// wins. A row that is missing adds no entries, so the controls listed for it stay out of the map.
OptionValues Load()
{
    OptionValues v;
    // Comes first so that the company row can replace edtSubjectID.
    loadRegistry(v);
    if (auto r = readRow(QStringLiteral("SELECT * FROM SoftUserMsg WHERE SoftUserID = ?"), {QStringLiteral("000")}))
        loadCompanyRow(*r, v);
    if (auto r = readRow(QStringLiteral("SELECT * FROM MatIOSysOption WHERE ID = ?"), {QStringLiteral("001")})) {
        loadSpecs(*r, Src::IO, v);
        v[QStringLiteral("edtCodeRule")] = get(*r, "CodeRule");
    }
    if (auto r = readRow(QStringLiteral("SELECT * FROM MatSysOption ORDER BY ID LIMIT 1"), {})) {
        loadSpecs(*r, Src::Mat, v);
        // Overrides the rule taken from MatIOSysOption; Save writes the one shown rule to both
        // tables.
        v[QStringLiteral("edtCodeRule")] = get(*r, "CodeRule");
        v[QStringLiteral("edtCodeLength")] = get(*r, "CodeLength");
    }
    // This label comes from memory, not from the three rows read above.
    v[QStringLiteral("edtMatName")] = gSettings.GoodsLabel;
    return v;
}

// Returns true once the tables are committed. The steps before the transaction, including access
// and number checks, write nothing, so a refusal there leaves tables, registry and gSettings as
// they were.
bool Save(const OptionValues& v)
{
    if (!CheckFunctionAccess(QStringLiteral("UserSetup")))
        return false;
    const QString locateId = v.value(QStringLiteral("edtLocateID")).trimmed();
    // "1" is accepted without a matching row, as it is also the default that loadRegistry offers.
    if (LocateName(locateId).isEmpty() && locateId != QLatin1String("1")) {
        ShowMsgBox(QStringLiteral("默认仓库不存在,请重输!"), MB_OK | MB_ICONWARNING);
        return false;
    }

    Assignments soft, io, mat;
    QString refusal;
    const QString consumeUnit = v.value(QStringLiteral("edtConsumeUnit")).trimmed();
    // edtConsumeUnit has no entry in kSpecs, so collect does not check it and the test is made
    // here with the same refusal text.
    if (!consumeUnit.isEmpty() && !Money::parse(consumeUnit))
        refusal = QStringLiteral("“%1”不是有效的数字,请重新输入!").arg(consumeUnit);
    // The tests run left to right and stop at the first failure, so refusal names one bad value.
    // All three sources are collected before anything is written.
    if (!refusal.isEmpty() || !collect(v, Src::Soft, soft, refusal) || !collect(v, Src::IO, io, refusal)
        || !collect(v, Src::Mat, mat, refusal)) {
        ShowMsgBox(refusal, MB_OK | MB_ICONWARNING);
        return false;
    }
    // A warning only: the save goes on. It looks at the warehouse the user works in, not at the
    // default warehouse being saved.
    if (isOn(v, QStringLiteral("ChkPart"))
        && LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("LocateID"), gLogin.CurrentLocateId,
                            QStringLiteral("CodePre"))
               .trimmed()
               .isEmpty())
        ShowMsgBox(QStringLiteral("在参数设定中,勾选了按仓库代号生成单据前缀选项,\r\r但仓库档案中代号为空,"
                                  "请进入仓库档案修改代号!"),
                   MB_OK | MB_ICONWARNING);

    // Without this test a map lacking the year would overwrite IniMonth with empty text.
    if (v.contains(QStringLiteral("SpinEditYear")))
        soft.set(QStringLiteral("IniMonth"),
                 v.value(QStringLiteral("SpinEditYear")).trimmed() + v.value(QStringLiteral("cbxMonth")).trimmed());
    // From here on the special columns are set mostly without asking whether the map holds the
    // control. A missing one would be written as empty text or 0, so callers should pass the
    // complete map that Load gave them.
    soft.set(QStringLiteral("SalePriceType"), SalePriceTypeToStored(v.value(QStringLiteral("edtSalePriceType"))));
    soft.set(QStringLiteral("MovePriceType"), MovePriceTypeToStored(v.value(QStringLiteral("edtMovePriceType"))));
    soft.set(QStringLiteral("SalePriceOrder"), v.value(QStringLiteral("RCBPriceOrder")).trimmed().toInt());
    soft.set(QStringLiteral("POSSubjectID"), v.value(QStringLiteral("edtSubjectID")));
    soft.set(QStringLiteral("FinType"), v.value(QStringLiteral("edtFinType")));
    // A blank field leaves the stored value as it is. fromString cannot raise here, since parse
    // has already accepted the same text.
    if (!consumeUnit.isEmpty())
        soft.set(QStringLiteral("ConsumeUnit"), Money::fromString(consumeUnit).toVariant());
    soft.set(QStringLiteral("MatSourType"), isOn(v, QStringLiteral("rbnMatSourType")) ? QStringLiteral("生产计划")
                                                                                      : QStringLiteral("采购订单"));
    soft.set(QStringLiteral("ISBarColorFix"), isOn(v, QStringLiteral("rbtBarColorFix")) ? 1 : 0);
    // Turns the shown name back into the ID that the table keeps. A blank name leaves the stored
    // ID untouched.
    const QString outTypeName = v.value(QStringLiteral("edtTypeName")).trimmed();
    if (IsKnownTable(QStringLiteral("OutType")) && !outTypeName.isEmpty())
        soft.set(QStringLiteral("PosOutTypeID"),
                 LookupFieldValue(QStringLiteral("OutType"), QStringLiteral("Name"), outTypeName,
                                  QStringLiteral("OutTypeID"))
                     .trimmed());
    io.set(QStringLiteral("CodeRule"), v.value(QStringLiteral("edtCodeRule")));
    mat.set(QStringLiteral("CodeRule"), v.value(QStringLiteral("edtCodeRule")));
    // A blank length leaves the column alone, where toInt would have stored 0.
    if (!v.value(QStringLiteral("edtCodeLength")).trimmed().isEmpty())
        mat.set(QStringLiteral("CodeLength"), v.value(QStringLiteral("edtCodeLength")).trimmed().toInt());

    bool saved = false;
    {
        // The braces end tx before the message boxes below: a box asked for while a unit is open
        // is held back until the unit ends.
        DbTransaction tx;
        try {
            // Inside the try, so a log entry that cannot be written makes the save fail too.
            WriteSysEventLog(QStringLiteral("系统参数设置"), QStringLiteral("参数设置"));
            // The company row is not created here: without the row "000" nothing is updated, saved
            // stays false and the failure message follows. The two other option tables do get a
            // row when they are empty.
            if (KeyValueExists(QStringLiteral("SoftUserMsg"), QStringLiteral("SoftUserID"), QStringLiteral("000"))) {
                updateRow(QStringLiteral("SoftUserMsg"), QStringLiteral("SoftUserID"), QStringLiteral("000"), soft);
                QString ioKey = firstKey(QStringLiteral("MatIOSysOption"));
                // Inserts a row with just its key, so that the same UPDATE serves a new and an
                // existing row.
                if (ioKey.isEmpty()) {
                    ioKey = QStringLiteral("001");
                    ExecuteSQL(QStringLiteral("INSERT INTO MatIOSysOption (ID) VALUES (?)"), {ioKey});
                }
                updateRow(QStringLiteral("MatIOSysOption"), QStringLiteral("ID"), ioKey, io);
                QString matKey = firstKey(QStringLiteral("MatSysOption"));
                if (matKey.isEmpty()) {
                    matKey = QStringLiteral("001");
                    ExecuteSQL(QStringLiteral("INSERT INTO MatSysOption (ID) VALUES (?)"), {matKey});
                }
                updateRow(QStringLiteral("MatSysOption"), QStringLiteral("ID"), matKey, mat);
                // Success is what commit reports; reaching this line is not enough.
                saved = tx.commit();
            }
        } catch (const SqlError&) {
            saved = false;
        }
    }
    if (!saved) {
        ShowMsgBox(QStringLiteral("用户信息参数设置失败!\r\r请退出重试！"), MB_OK | MB_ICONERROR);
        return false;
    }
    // The workstation part follows the company part, so a failed save changes neither.
    writeRegistry(v);

    // Takes the new labels and switches over into the running program. This waits until the commit
    // has succeeded, so a failed save leaves gSettings unchanged.
    gSettings.GoodsLabel = v.value(QStringLiteral("edtMatName"));
    gSettings.ModelLabel = v.value(QStringLiteral("edtModel"));
    gSettings.OptMatSaleRate1 = v.value(QStringLiteral("edtSale1")).trimmed();
    gSettings.OptMatSaleRate2 = v.value(QStringLiteral("edtSale2")).trimmed();
    gSettings.OptUsedModel = isOn(v, QStringLiteral("chkUseModel"));
    gSettings.OptUseModel3 = isOn(v, QStringLiteral("chkUseModel3"));
    gSettings.OptNotModifyCode = isOn(v, QStringLiteral("chkIsNotModifyCode"));
    ShowMsgBox(QStringLiteral("用户信息参数设置成功!"), MB_OK | MB_ICONINFORMATION);
    // Has to run before the UPDATE below, which reads gSettings.OptStockSOID: nothing above
    // assigns that setting from the map.
    LoadSystemParams();
    if (IsKnownTable(QStringLiteral("FormStyle"))) {
        try {
            ExecuteSQL(QStringLiteral("UPDATE FormStyle SET Visible = ? WHERE FieldNM = ? AND FrmID = ?"),
                       {gSettings.OptStockSOID ? 1 : 0, QStringLiteral("SOID"), QStringLiteral("frmStock")});
        } catch (const SqlError&) {
            // Already shown; the options themselves are saved.
        }
    }
    return true;
}

// Widens each two-digit level after the first five characters to three digits by putting a 0 in
// front. "100010203" keeps "10001", then 02 becomes 002 and 03 becomes 003, giving "10001002003".
// An empty result means that the code stays as it is.
QString RecodedSubjectTreeID(const QString& treeId)
{
    const QString t = treeId.trimmed();
    // Five characters plus one, two or three levels of two. The results have 8, 11 or 14
    // characters, so 11 can be an old or a new length.
    if (t.size() != 7 && t.size() != 9 && t.size() != 11)
        return QString();
    QString result = t.left(5);
    for (int i = 5; i < t.size(); i += 2)
        result += QLatin1Char('0') + t.mid(i, 2);
    return result;
}

// Re-codes both tables in one transaction, so that their codes stay in agreement. Returns the
// number of codes changed, 0 when there was nothing to do and -1 on failure.
int RecodeSubjects()
{
    int changed = 0;
    DbTransaction tx;
    try {
        for (const QString& table : {QStringLiteral("Subject"), QStringLiteral("SubjectBegin")}) {
            // A table or column that this database does not have is passed over and is no failure.
            if (!IsKnownColumn(table, QStringLiteral("TreeID")))
                continue;
            QStringList codes;
            FillComboFromSQL(QStringLiteral("SELECT DISTINCT TreeID FROM %1").arg(table), {}, codes);
            // Codes of 8 or 14 characters exist only after a re-coding.
            const bool recoded = std::any_of(codes.begin(), codes.end(),
                                             [](const QString& c) { return c.size() == 8 || c.size() == 14; });
            // Each table is judged by itself, so one that is already widened is skipped while the
            // other is still done. Widening twice would corrupt the codes, because 11 characters
            // also pass as an old length.
            if (recoded)
                continue;
            // Marked first, so that a new code equal to an old one is not re-coded again.
            QStringList marked;
            for (const QString& code : codes) {
                const QString recodedId = RecodedSubjectTreeID(code);
                if (recodedId.isEmpty())
                    continue;
                // Example of the clash: "100010203" becomes "10001002003", which may also be an
                // old code still waiting in the list. With the mark in front it no longer matches
                // that code's UPDATE.
                ExecuteSQL(QStringLiteral("UPDATE %1 SET TreeID = ? WHERE TRIM(TreeID) = ?").arg(table),
                           {QLatin1Char('#') + recodedId, code});
                marked << recodedId;
            }
            // Starts only after the whole list has been marked; removing a mark earlier would
            // bring the clash back.
            for (const QString& code : marked) {
                ExecuteSQL(QStringLiteral("UPDATE %1 SET TreeID = ? WHERE TreeID = ?").arg(table),
                           {code, QLatin1Char('#') + code});
            }
            // Counts codes, not rows: one code may stand in many rows.
            changed += int(marked.size());
        }
    } catch (const SqlError&) {
        // Leaves without a commit, so the changes made so far are not confirmed.
        return -1;
    }
    // A commit that fails is reported like a failed statement, whatever had been counted.
    return tx.commit() ? changed : -1;
}

} // namespace OptionsStore
