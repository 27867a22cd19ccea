#include "PosBillDOSData.h"

#include "AccountSets.h"
#include "BillLookups.h"
#include "BillSql.h"
#include "DbSession.h"
#include "Globals.h"
#include "GoodsRules.h"
#include "Registry.h"
#include "SizeRows.h"
#include "SqlPrefix.h"
#include "SqlServices.h"
#include "StockLookups.h"

#include <QSqlQuery>
#include <algorithm>

namespace PosBillDOSData {

using BillSql::ContainsLike;
using BillSql::PrefixLike;

namespace {

QString limit(int n)
{
    return RequireSession().dialect().limit(n);
}

bool sizeBySerial()
{
    const QString rule = gSettings.OptSizeRule.trimmed();
    return rule.isEmpty() || rule == GoodsRules::kSizeBySerial;
}

// The scanned text without its trailing serial, when it is long enough to
// hold one besides the goods and the size.
QString withoutSerial(const QString& text)
{
    const int serial = gSettings.OptBarcodeIDLength;
    if (!gSettings.OptBarcodeID || serial <= 0)
        return text;
    const int least = gSettings.OptBarColorFix ? gSettings.OptBarColor + serial + 1
                                               : gSettings.OptBarColor + gSettings.OptBarSize + serial;
    return text.size() >= least ? text.left(text.size() - serial) : text;
}

QString aliasOf(const QString& text)
{
    QString alias = TerminalData::Alias(text);
    const int serial = gSettings.OptBarcodeIDLength;
    if (alias.isEmpty() && gSettings.OptBarcodeID && serial > 0 && text.size() > serial)
        alias = TerminalData::Alias(text.left(text.size() - serial));
    return alias;
}

QString settingsKey(const QString& caption)
{
    return gSettings.FormFormatRegPath + caption + QStringLiteral("AutoSetUp");
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

int CompleteCode(QString& code)
{
    const SqlCondition pydm = code.trimmed().isEmpty()
                                  ? SqlCondition()
                                  : ContainsCondition(QStringLiteral("MMF"), QStringLiteral("PYDM"), code);
    if (pydm.isEmpty())
        return -1;
    // Code and barcode each by its own index, five rows each in code order;
    // the mnemonic part through the mnemonic's contains index.
    const QString lim = limit(5);
    const SqlParams range = PrefixRangeParams(code);
    QStringList parts;
    const QStringList conditions{PrefixRangeCondition(QStringLiteral("Code")),
                                 PrefixRangeCondition(QStringLiteral("BarCode"))};
    for (int i = 0; i < conditions.size(); ++i)
        parts << QStringLiteral("SELECT Code FROM (SELECT Code FROM MMF WHERE %1 ORDER BY Code%2) AS part%3")
                     .arg(conditions[i], lim)
                     .arg(i);
    parts << QStringLiteral("SELECT Code FROM MMF WHERE %1").arg(pydm.sql);
    QString first;
    int count = 0;
    ReadPrepared(parts.join(QStringLiteral(" UNION ")) + QStringLiteral(" ORDER BY Code") + lim,
                 range + range + pydm.params, [&](QSqlQuery& q) {
                     while (q.next()) {
                         if (count == 0)
                             first = FieldText(q, 0).trimmed();
                         ++count;
                     }
                 });
    if (count == 0)
        return -1;
    code = first;
    return count;
}

int FindMember(QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    const SqlCondition where = PrefixLike(QStringLiteral("CustomerID"), t) || ContainsLike(QStringLiteral("Name"), t) ||
                               ContainsLike(QStringLiteral("PYDM"), t) ||
                               SqlCondition(QStringLiteral("Tel = ? OR VipNumber = ? OR IDCardNumber = ?"), {t, t, t});
    QString first;
    int count = 0;
    ReadPrepared(QStringLiteral("SELECT CustomerID FROM Customer WHERE %1 ORDER BY CustomerID%2").arg(where.sql, limit(2)),
                 where.params, [&](QSqlQuery& q) {
                     while (q.next()) {
                         if (count == 0)
                             first = FieldText(q, 0).trimmed();
                         ++count;
                     }
                 });
    if (count > 0)
        text = first;
    return count;
}

std::optional<Goods> ReadGoods(const QString& code)
{
    std::optional<Goods> found;
    ReadPrepared(QStringLiteral("SELECT m.MatID, m.Code, m.Name, m.Model, m.Unit, m.QuotePrice, m.RetailPrice, "
                                "m.SaleQtyRate, (SELECT z.SizeIndex FROM mmfsize z WHERE z.MatID = m.KeyMatID) "
                                "FROM MMF m WHERE m.Code = ?%1")
                     .arg(limit(1)),
                 {code}, [&](QSqlQuery& q) {
                     if (!q.next())
                         return;
                     Goods g;
                     g.goods.MatID = FieldText(q, 0).trimmed();
                     g.goods.Code = FieldText(q, 1).trimmed();
                     g.goods.Name = FieldText(q, 2).trimmed();
                     g.goods.Model = FieldText(q, 3).trimmed();
                     g.goods.Unit = FieldText(q, 4).trimmed();
                     g.goods.QuotePrice = Money::fromVariant(q.value(5));
                     g.goods.RetailPrice = Money::fromVariant(q.value(6));
                     g.goods.SaleQtyRate = Money::fromVariant(q.value(7));
                     g.SizeIndex = FieldText(q, 8).trimmed();
                     found = g;
                 });
    return found;
}

QString DepositMatID()
{
    return LookupFieldValue(QStringLiteral("MMF"), QStringLiteral("Code"), QStringLiteral("DJ"), QStringLiteral("MatID"))
        .trimmed();
}

std::optional<Member> ReadMember(const QString& customerId)
{
    QStringList values{QString(), QString(), QString()};
    SQLFirstValues(QStringLiteral("SELECT CustomerID, Name, DisCount FROM Customer WHERE CustomerID = ?%1").arg(limit(1)),
                   {customerId.trimmed()}, values);
    if (values[0].trimmed().isEmpty())
        return std::nullopt;
    Member m;
    m.Name = values[1].trimmed();
    const QString discount = values[2].trimmed();
    m.Discount = discount.isEmpty() ? QString() : Money::fromString(discount).toPlainString();
    return m;
}

QString ReachableGift(Money points, const QString& dateText)
{
    return SQLFirstValue(QStringLiteral("SELECT Name FROM POS_Gift WHERE (EndDate IS NULL OR EndDate = '' OR EndDate > ?) "
                                        "AND ConsumeTotal <= ? ORDER BY ConsumeTotal%1")
                             .arg(limit(1)),
                         {dateText, points.toVariant()})
        .trimmed();
}

QString SalerName(const QString& text)
{
    const QString t = text.trimmed();
    return SQLFirstValue(QStringLiteral("SELECT Name FROM Personnel WHERE PersonnelID = ? OR Name = ? ORDER BY PersonnelID%1")
                             .arg(limit(1)),
                         {t, t})
        .trimmed();
}

QString PosOutType()
{
    const QString id = LookupFieldValue(QStringLiteral("SoftUserMsg"), QStringLiteral("SoftUserID"), QStringLiteral("000"),
                                        QStringLiteral("PosOutTypeID"))
                           .trimmed();
    if (!id.isEmpty() && KeyValueExists(QStringLiteral("OutType"), QStringLiteral("OutTypeID"), id))
        return id;
    return QStringLiteral("1");
}

QString OutTypeName(const QString& outTypeId)
{
    return LookupFieldValue(QStringLiteral("OutType"), QStringLiteral("OutTypeID"), outTypeId.trimmed(),
                            QStringLiteral("Name"))
        .trimmed();
}

Money UserMaxDiscount(const QString& userId)
{
    const QString d =
        LookupFieldValue(QStringLiteral("Usr"), QStringLiteral("UsrID"), userId, QStringLiteral("Discount")).trimmed();
    return d.isEmpty() ? Money::fromInt(100) : Money::fromString(d);
}

QString LocateName(const QString& locateId)
{
    return LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("LocateID"), locateId.trimmed(), QStringLiteral("Name"))
        .trimmed();
}

ScanResult AddGoodsLine(PosSale& sale, const QString& code, Money qty, const QString& sizeField,
                        const QString& sizeCaption, const QString& locateId)
{
    ScanResult r;
    const std::optional<Goods> g = ReadGoods(code);
    if (!g) {
        r.kind = ScanResult::NoGoods;
        return r;
    }
    const QString field = sizeField.isEmpty() ? QStringLiteral("Size1") : sizeField;
    QString caption = sizeCaption;
    // Under the size-number rule the caption comes from the goods' size group.
    if (caption.isEmpty() && !sizeField.isEmpty() && sizeBySerial())
        caption = GoodsRules::SizeCaption(field.mid(4).toInt(), g->SizeIndex.isEmpty() ? QStringLiteral("1") : g->SizeIndex);
    const Money stock = SumStockColumn(g->goods.MatID, QString(), QString(), locateId, field);
    r.kind = ScanResult::Added;
    r.row = sale.AddGoods(g->goods, qty, field, caption, stock, gSettings.OptCustDiscount);
    r.sizeField = field;
    r.sizeCaption = caption;
    return r;
}

ScanResult Scan(PosSale& sale, const QString& text, Money qty, const QString& locateId)
{
    ScanResult r;
    QString code = text.trimmed();
    if (code.isEmpty())
        return r;
    if (const QString alias = aliasOf(code); !alias.isEmpty())
        code = alias;
    if (PosSale::IsDepositText(code)) {
        r.kind = sale.AddDeposit(code, DepositMatID()) ? ScanResult::Deposit : ScanResult::NoDeposit;
        r.row = r.kind == ScanResult::Deposit ? int(sale.Lines.size()) - 1 : -1;
        return r;
    }
    const QString w = withoutSerial(code);
    QString match = w;
    const int n = CompleteCode(match);
    if (n > 1) {
        r.kind = ScanResult::Pick;
        r.filter = code;
        return r;
    }
    if (n == 1)
        return AddGoodsLine(sale, match, qty, QString(), QString(), locateId);

    QString goodsPart, sizeField;
    if (!SplitBarcode(w, goodsPart, sizeField)) {
        r.kind = ScanResult::BadBarcode;
        return r;
    }
    QString caption;
    if (!sizeBySerial())
        caption = gSettings.OptBarColorFix ? w.mid(goodsPart.size())
                                           : w.mid(goodsPart.size(), std::max(gSettings.OptBarSize, 1));
    QString goods = goodsPart;
    if (CompleteCode(goods) != 1) {
        r.kind = ScanResult::Pick;
        r.filter = goodsPart;
        r.split = true;
        r.sizeField = sizeField;
        r.sizeCaption = caption;
        return r;
    }
    return AddGoodsLine(sale, goods, qty, sizeField, caption, locateId);
}

QString TillNumber()
{
    const QString till =
        RegReadString(RegRoot::CurrentUser, WorkstationSettingsKey(), QStringLiteral("收银机号")).trimmed();
    return till.isEmpty() ? QStringLiteral("100") : till;
}

QString DisplayPort()
{
    const QString n =
        RegReadString(RegRoot::CurrentUser, WorkstationSettingsKey() + QStringLiteral("\\COM"), QStringLiteral("COM"))
            .trimmed();
    for (const char* p : {"1", "2", "3", "4"})
        if (n == QLatin1String(p))
            return QStringLiteral("COM") + n;
    return QStringLiteral("COM1");
}

QString DrawerDevice()
{
    const QString path =
        RegReadString(RegRoot::CurrentUser, WorkstationSettingsKey(), QStringLiteral("LPT1")).trimmed();
    return path.isEmpty() ? QStringLiteral("/dev/lp0") : path;
}

void SetDrawerDevice(const QString& path)
{
    RegWriteString(RegRoot::CurrentUser, WorkstationSettingsKey(), QStringLiteral("LPT1"), path.trimmed());
}

const QStringList& SettingNames()
{
    static const QStringList names{
        QStringLiteral("自动弹出钱箱"), QStringLiteral("自动打印小票"), QStringLiteral("DOS打印机"),
        QStringLiteral("自动入帐"),     QStringLiteral("使用条码枪"),   QStringLiteral("收款后自动新单"),
        QStringLiteral("自动拆分"),     QStringLiteral("货号包含尺码"), QStringLiteral("条码包含尺码"),
        QStringLiteral("条码开始位"),   QStringLiteral("条码结束位"),   QStringLiteral("最后两位条码"),
        QStringLiteral("默认第一个尺码")};
    return names;
}

PosSettings LoadSettings(const QString& caption)
{
    QStringList v;
    ReadWriteRegStrings(RegRoot::CurrentUser, settingsKey(caption), SettingNames(), v, false);
    while (v.size() < SettingNames().size())
        v << QString();
    auto on = [&](int i) { return v[i].trimmed() == QLatin1String("1"); };
    PosSettings s;
    s.OpenDrawer = on(0);
    s.PrintReceipt = on(1);
    s.DosPrinter = on(2);
    s.AutoPost = on(3);
    s.MinusDeletes = on(4);
    s.NewAfterPay = true;
    s.AutoSplit = on(6);
    s.CodeHasSize = on(7);
    s.BarcodeHasSize = on(8);
    s.SizeStart = v[9];
    s.SizeEnd = v[10];
    s.LastTwoAreSize = on(11);
    s.FirstSize = on(12);
    return s;
}

void SaveSettings(const QString& caption, const PosSettings& s)
{
    QStringList v{flag(s.OpenDrawer),     flag(s.PrintReceipt), flag(s.DosPrinter),  flag(s.AutoPost),
                  flag(s.MinusDeletes),   flag(s.NewAfterPay),  flag(s.AutoSplit),   flag(s.CodeHasSize),
                  flag(s.BarcodeHasSize), s.SizeStart,          s.SizeEnd,           flag(s.LastTwoAreSize),
                  flag(s.FirstSize)};
    ReadWriteRegStrings(RegRoot::CurrentUser, settingsKey(caption), SettingNames(), v, true);
}

} // namespace PosBillDOSData
