#include "PosBillDOSData.h"

#include "AccountSets.h"
#include "BillNumbering.h"
#include "DbRetry.h"
#include "DbTrans.h"
#include "FormStyle.h"
#include "GeneralRoutines.h"
#include "GenericPlans.h"
#include "MsgBox.h"
#include "OutBillPosData.h"
#include "RowStatement.h"
#include "Schema.h"
#include "UMoveBillBOM.h"
#include "UOutBill.h"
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
#include "TreeTable.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>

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

namespace {

// The completion of text: code and barcode each by its own index, five rows
// each in code order; the mnemonic part through the mnemonic's contains
// index, searched only when some mnemonic is long enough to hold the text (a
// scanned barcode usually is longer than any). longestMnemonic, when known
// (>= 0), decides that here and a text longer leaves the part out; otherwise
// the longest mnemonic is read first in the statement, from the length index
// (SQLite keeps a cross join's order; PostgreSQL filters the join on it once),
// so a text too long leaves the search unrun. Both forms use their indexes
// whatever the values, so PostgreSQL can keep one plan for every scan. The
// union's first five by code. Empty when the text is blank.
SqlCondition completion(const QString& text, int longestMnemonic = -1)
{
    const SqlCondition pydm =
        text.trimmed().isEmpty()
            ? SqlCondition()
            : ContainsCondition(QStringLiteral("MMF"), QStringLiteral("PYDM"), text, QStringLiteral("m"));
    if (pydm.isEmpty())
        return {};
    const QString lim = limit(5);
    const SqlParams range = PrefixRangeParams(text);
    QStringList parts;
    const QStringList conditions{PrefixRangeCondition(QStringLiteral("Code")),
                                 PrefixRangeCondition(QStringLiteral("BarCode"))};
    for (int i = 0; i < conditions.size(); ++i)
        parts << QStringLiteral("SELECT Code FROM (SELECT Code FROM MMF WHERE %1 ORDER BY Code%2) AS part%3")
                     .arg(conditions[i], lim)
                     .arg(i);
    SqlParams params = range + range;
    // Characters, as LENGTH counts them; a literal contains match keeps them.
    const int characters = int(text.toUcs4().size());
    if (longestMnemonic < 0 || characters <= longestMnemonic) {
        parts << QStringLiteral("SELECT m.Code FROM (SELECT 1 AS roomy WHERE (SELECT MAX(LENGTH(PYDM)) FROM MMF) >= ?) "
                                "AS roomy CROSS JOIN MMF m WHERE %1")
                     .arg(pydm.sql);
        params += SqlParams{characters} + pydm.params;
    }
    return SqlCondition(parts.join(QStringLiteral(" UNION ")) + QStringLiteral(" ORDER BY Code") + lim, params);
}

int completeCode(QString& code, int longestMnemonic);

// What CompleteCode answers for a text.
struct Completion {
    int count = -1;
    QString first;
};

// The completions of a scanned text and of its goods part (a prefix of it) in
// one statement where that is exact: whatever the whole text matches, its goods
// part matches too, so while the goods part has fewer than five matches they
// are all read, and each is marked when it matches the whole text. With five
// or more the whole text is completed on its own. Goods columns (over the
// goods row g of a match) come with each match: readRow gets the first row of
// each code, those columns from the third on.
std::pair<Completion, Completion> completeBoth(const QString& whole, const QString& goodsPart, int longestMnemonic,
                                               const SqlCondition& goods = {},
                                               const std::function<void(QSqlQuery&)>& readRow = {})
{
    const SqlCondition part = completion(goodsPart, longestMnemonic);
    // The goods part's matches are few: their mnemonics are read as they are,
    // without the contains index.
    const SqlCondition pydm(LikeCastSql(QStringLiteral("m.PYDM")), {LikeContainsPattern(whole)});
    const SqlParams range = PrefixRangeParams(whole);
    const QString matchesWhole =
        QStringLiteral("EXISTS (SELECT 1 FROM MMF m WHERE m.Code = u.Code AND ((%1) OR (%2) OR %3))")
            .arg(PrefixRangeCondition(QStringLiteral("m.Code")), PrefixRangeCondition(QStringLiteral("m.BarCode")),
                 pydm.sql);
    Completion w, g;
    int partRows = 0, wholeRows = 0;
    const QString sql =
        goods.isEmpty()
            ? QStringLiteral("SELECT u.Code, CASE WHEN %1 THEN 1 ELSE 0 END FROM (%2) AS u").arg(matchesWhole, part.sql)
            : QStringLiteral("SELECT u.Code, CASE WHEN %1 THEN 1 ELSE 0 END, %2 FROM (%3) AS u "
                             "LEFT JOIN MMF g ON g.Code = u.Code")
                  .arg(matchesWhole, goods.sql, part.sql);
    // A code two goods rows share comes twice: it counts once.
    QSet<QString> seen;
    ReadPrepared(sql, range + range + pydm.params + goods.params + part.params, [&](QSqlQuery& q) {
        while (q.next()) {
            const QString code = FieldText(q, 0).trimmed();
            if (seen.contains(code))
                continue;
            seen.insert(code);
            // Order does not matter: the first is used only when it is the one match.
            if (partRows++ == 0)
                g.first = code;
            if (q.value(1).toInt() == 1 && wholeRows++ == 0)
                w.first = code;
            if (readRow)
                readRow(q);
        }
    });
    if (partRows >= 5) {
        w.first = whole;
        w.count = completeCode(w.first, longestMnemonic);
        g.count = partRows;
        return {w, g};
    }
    w.count = wholeRows > 0 ? wholeRows : -1;
    g.count = partRows > 0 ? partRows : -1;
    return {w, g};
}

} // namespace

int CompleteCode(QString& code)
{
    return completeCode(code, -1);
}

namespace {

int completeCode(QString& code, int longestMnemonic)
{
    const SqlCondition statement = completion(code, longestMnemonic);
    if (statement.isEmpty())
        return -1;
    QString first;
    int count = 0;
    ReadPrepared(statement.sql, statement.params, [&](QSqlQuery& q) {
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

} // namespace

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

namespace {

// The columns of a line's goods row a (goodsOf reads them).
QString goodsColumns(const QString& a)
{
    return QStringLiteral("%1.MatID, %1.Code, %1.Name, %1.Model, %1.Unit, %1.QuotePrice, %1.RetailPrice, "
                          "%1.SaleQtyRate, (SELECT z.SizeIndex FROM mmfsize z WHERE z.MatID = %1.KeyMatID)")
        .arg(a);
}

// The goods of goodsColumns from column from on, and the stock value after
// them when asked; none where the row was missing (an outer join).
std::optional<Goods> goodsOf(const QSqlQuery& q, int from, Money* stockValue)
{
    Goods g;
    g.goods.MatID = FieldText(q, from).trimmed();
    if (g.goods.MatID.isEmpty())
        return std::nullopt;
    g.goods.Code = FieldText(q, from + 1).trimmed();
    g.goods.Name = FieldText(q, from + 2).trimmed();
    g.goods.Model = FieldText(q, from + 3).trimmed();
    g.goods.Unit = FieldText(q, from + 4).trimmed();
    g.goods.QuotePrice = Money::fromVariant(q.value(from + 5));
    g.goods.RetailPrice = Money::fromVariant(q.value(from + 6));
    g.goods.SaleQtyRate = Money::fromVariant(q.value(from + 7));
    g.SizeIndex = FieldText(q, from + 8).trimmed();
    if (stockValue)
        *stockValue = Money::fromVariant(q.value(from + 9));
    return g;
}

// The goods row of code; with stock (a statement over the outer goods m) its
// value comes in the same read.
std::optional<Goods> readGoods(const QString& code, const SqlCondition& stock, Money* stockValue)
{
    std::optional<Goods> found;
    const QString stockColumn = stock.isEmpty() ? QString() : QStringLiteral(", (%1)").arg(stock.sql);
    ReadPrepared(QStringLiteral("SELECT %1%2 FROM MMF m WHERE m.Code = ?%3")
                     .arg(goodsColumns(QStringLiteral("m")), stockColumn, limit(1)),
                 stock.params + SqlParams{code}, [&](QSqlQuery& q) {
                     if (q.next())
                         found = goodsOf(q, 0, stockValue);
                 });
    return found;
}

// A value that stays for the sale, read on its first use.
QString readOnce(PosSale& sale, const QString& key, const std::function<QString()>& read)
{
    auto known = sale.ReadOnce.constFind(key);
    if (known == sale.ReadOnce.constEnd())
        known = sale.ReadOnce.insert(key, read());
    return *known;
}

// The longest mnemonic, read once per sale: a scanned barcode longer than
// every mnemonic is completed without the mnemonic search.
int longestMnemonic(PosSale& sale)
{
    return readOnce(sale, QStringLiteral("longest mnemonic"), [] {
               return SQLFirstValue(QStringLiteral("SELECT MAX(LENGTH(PYDM)) FROM MMF"));
           }).toInt();
}

QString shopTree(PosSale& sale, const QString& shop)
{
    return readOnce(sale, QStringLiteral("tree|") + shop, [&] {
        return LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("LocateID"), shop, QStringLiteral("TreeID"));
    });
}

// The shop's stock of a size column over its subtree, for the goods row a.
SqlCondition shopStock(PosSale& sale, const QString& shop, const QString& field, const QString& a)
{
    return StockColumnSum(SqlCondition(a + QStringLiteral(".MatID")), QString(),
                          TreeTable::SubtreeConditionOfTree(QStringLiteral("Locate"), QStringLiteral("LocateID"), shop,
                                                            shopTree(sale, shop), QStringLiteral("LocateID")),
                          field);
}

const QString kSizeLayout = QStringLiteral("FrmMatSize");

// The captions of a size column in the size layout, one per size group.
QString sizeCaptions(PosSale& sale, const QString& field)
{
    return readOnce(sale, QStringLiteral("captions|") + field,
                    [&] { return FormStyle::GetFieldCaption(kSizeLayout, field); });
}

} // namespace

QString DepositMatID()
{
    return LookupFieldValue(QStringLiteral("MMF"), QStringLiteral("Code"), QStringLiteral("DJ"), QStringLiteral("MatID"))
        .trimmed();
}

std::optional<Member> ReadMember(const QString& customerId)
{
    QStringList values{QString(), QString(), QString(), QString()};
    SQLFirstValues(QStringLiteral("SELECT CustomerID, Name, DisCount, VipNumber FROM Customer WHERE CustomerID = ?%1")
                       .arg(limit(1)),
                   {customerId.trimmed()}, values);
    if (values[0].trimmed().isEmpty())
        return std::nullopt;
    Member m;
    m.Name = values[1].trimmed();
    const QString discount = values[2].trimmed();
    m.Discount = discount.isEmpty() ? QString() : Money::fromString(discount).toPlainString();
    m.VipNumber = values[3].trimmed();
    return m;
}

LeastGift CheapestGift(const QString& dateText)
{
    LeastGift g;
    ReadPrepared(QStringLiteral("SELECT Name, ConsumeTotal FROM POS_Gift WHERE (EndDate IS NULL OR EndDate = '' "
                                "OR EndDate > ?) AND ConsumeTotal IS NOT NULL ORDER BY ConsumeTotal%1")
                     .arg(limit(1)),
                 {dateText}, [&](QSqlQuery& q) {
                     if (!q.next())
                         return;
                     g.any = true;
                     g.name = FieldText(q, 0).trimmed();
                     g.points = Money::fromVariant(q.value(1));
                 });
    return g;
}

QString ReachableGift(const LeastGift& gift, Money points)
{
    return gift.any && gift.points <= points ? gift.name : QString();
}

QString ReachableGift(Money points, const QString& dateText)
{
    return ReachableGift(CheapestGift(dateText), points);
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

namespace {

// The line of goods g with the shop's stock of its size.
ScanResult addGoods(PosSale& sale, const Goods& g, Money stock, Money qty, const QString& sizeField,
                    const QString& sizeCaption)
{
    ScanResult r;
    const QString field = sizeField.isEmpty() ? QStringLiteral("Size1") : sizeField;
    QString caption = sizeCaption;
    // Under the size-number rule the caption comes from the goods' size group.
    if (caption.isEmpty() && !sizeField.isEmpty() && sizeBySerial()) {
        const QString group = g.SizeIndex.isEmpty() ? QStringLiteral("1") : g.SizeIndex;
        caption = GoodsRules::SizeCaptionItem(sizeCaptions(sale, field), group);
    }
    r.kind = ScanResult::Added;
    r.row = sale.AddGoods(g.goods, qty, field, caption, stock, gSettings.OptCustDiscount);
    r.sizeField = field;
    r.sizeCaption = caption;
    return r;
}

} // namespace

ScanResult AddGoodsLine(PosSale& sale, const QString& code, Money qty, const QString& sizeField,
                        const QString& sizeCaption, const QString& locateId)
{
    const QString field = sizeField.isEmpty() ? QStringLiteral("Size1") : sizeField;
    // The shop's stock of the size over its subtree, read with the goods.
    Money stock;
    const std::optional<Goods> g =
        readGoods(code, shopStock(sale, locateId.trimmed(), field, QStringLiteral("m")), &stock);
    if (!g) {
        ScanResult r;
        r.kind = ScanResult::NoGoods;
        return r;
    }
    return addGoods(sale, *g, stock, qty, sizeField, sizeCaption);
}

ScanResult Scan(PosSale& sale, const QString& text, Money qty, const QString& locateId)
{
    ScanResult r;
    QString code = text.trimmed();
    if (code.isEmpty())
        return r;
    const int longest = longestMnemonic(sale);
    // Such a text matches a few goods at most: the alias, the completion and
    // the goods read are index reads whose one plan serves every scan. A
    // short typed text may match many, and is planned for its values.
    std::optional<GenericPlans> reused;
    const auto planFor = [&](const QString& t) {
        if (int(t.toUcs4().size()) <= longest)
            reused.reset();
        else if (!reused)
            reused.emplace();
    };
    planFor(code);
    if (const QString alias = aliasOf(code); !alias.isEmpty())
        code = alias;
    if (PosSale::IsDepositText(code)) {
        r.kind = sale.AddDeposit(code, DepositMatID()) ? ScanResult::Deposit : ScanResult::NoDeposit;
        r.row = r.kind == ScanResult::Deposit ? int(sale.Lines.size()) - 1 : -1;
        return r;
    }
    const QString w = withoutSerial(code);
    QString goodsPart, sizeField;
    // By size number the split reads nothing, so a text that splits is
    // completed together with its goods part; by caption the split may read
    // and ask, so it waits until the text itself matched nothing.
    const bool splitFirst =
        sizeBySerial() && SplitBarcode(w, goodsPart, sizeField) && !goodsPart.trimmed().isEmpty();
    // An alias may stand for a text of another length.
    planFor(w);
    Completion whole{-1, w}, part;
    // The goods part's one match comes with its goods row and the shop's
    // stock of the size: no read of its own.
    std::optional<Goods> partGoods;
    Money partStock;
    if (splitFirst) {
        const SqlCondition stock = shopStock(sale, locateId.trimmed(), sizeField, QStringLiteral("g"));
        const SqlCondition goods(goodsColumns(QStringLiteral("g")) + QStringLiteral(", (%1)").arg(stock.sql),
                                 stock.params);
        std::tie(whole, part) = completeBoth(w, goodsPart, longest, goods, [&](QSqlQuery& q) {
            partGoods = goodsOf(q, 2, &partStock);
        });
    } else
        whole.count = completeCode(whole.first, longest);
    if (whole.count > 1) {
        r.kind = ScanResult::Pick;
        r.filter = code;
        return r;
    }
    if (whole.count == 1)
        return AddGoodsLine(sale, whole.first, qty, QString(), QString(), locateId);

    if (!splitFirst && !SplitBarcode(w, goodsPart, sizeField)) {
        r.kind = ScanResult::BadBarcode;
        return r;
    }
    QString caption;
    if (!sizeBySerial())
        caption = gSettings.OptBarColorFix ? w.mid(goodsPart.size())
                                           : w.mid(goodsPart.size(), std::max(gSettings.OptBarSize, 1));
    QString goods = goodsPart;
    const int partCount = splitFirst ? part.count : completeCode(goods, longest);
    if (splitFirst && partCount == 1)
        goods = part.first;
    if (partCount != 1) {
        r.kind = ScanResult::Pick;
        r.filter = goodsPart;
        r.split = true;
        r.sizeField = sizeField;
        r.sizeCaption = caption;
        return r;
    }
    if (splitFirst && partGoods)
        return addGoods(sale, *partGoods, partStock, qty, sizeField, caption);
    return AddGoodsLine(sale, goods, qty, sizeField, caption, locateId);
}

void BeginSale(PosSale& sale, const QString& locateId)
{
    const QString shop = locateId.trimmed();
    const int longest = longestMnemonic(sale);
    shopTree(sale, shop);
    if (!sale.ReadOnce.contains(QStringLiteral("captions|Size1")))
        for (const LayoutField& f : FormStyle::Load(kSizeLayout))
            sale.ReadOnce.insert(QStringLiteral("captions|") + f.FieldNM.trimmed(), f.FieldDes.trimmed());
    // The scanner's statements, once for the connection they run on: a text
    // as long as a barcode that matches nothing, in each size, and the goods
    // read of each size column (the statements differ by the column).
    static QSet<QString> ready;
    GenericPlans plans;
    if (ready.contains(RequireSession().db().connectionName()))
        return;
    // The driver names a column's table the first time a record of it is
    // read, asking the server: once for each table a scan reads.
    for (const char* table : {"mmfbarcode", "MMF", "mmfsize", "Stock"})
        ReadPrepared(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(QLatin1String(table)), {},
                     [](QSqlQuery& q) { q.record(); });
    PosSale scratch;
    scratch.ReadOnce = sale.ReadOnce;
    const int goodsLength = std::max({gSettings.OptBarColor, longest + 1, 1});
    for (int i = 1; i <= std::clamp(gSettings.OptSizeWidth, 1, 20); ++i) {
        Scan(scratch, QString(goodsLength, QLatin1Char('~')) + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')),
             Money::fromInt(1), shop);
        AddGoodsLine(scratch, QStringLiteral("~"), Money::fromInt(1), QStringLiteral("Size%1").arg(i),
                     QStringLiteral("~"), shop);
    }
    ready.insert(RequireSession().db().connectionName());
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

// ---- saving a sale

namespace {

using PosReceiveDOSData::PayRow;

void tellSave(const QString& text)
{
    ShowMsgBox(text, MB_OK | MB_ICONINFORMATION);
}

// The posting's prompt, noting whether it refused with a message of its own:
// that message (a shortage, a closed month) is then the cashier's one clear
// answer, and no second box follows it.
class RefusalNoted : public PostingPrompt {
public:
    void inform(const QString& text) override
    {
        told = true;
        PostingPrompt::inform(text);
    }
    bool told = false;
};

QDate dateOf(const QString& text)
{
    const QDate d = QDate::fromString(text.trimmed(), Formats::Date);
    return d.isValid() ? d : QDate::currentDate();
}

// The card debit: one guarded update, so two tills cannot take the same
// balance twice; the ledger row carries the balance before and after.
bool debitCard(const QString& customerId, Money amount, const QString& today)
{
    const QString customer = customerId.trimmed();
    if (customer.isEmpty()) {
        tellSave(QStringLiteral("无效储值卡付款,保存失败!"));
        return false;
    }
    SqlStatement debit(QStringLiteral("UPDATE Customer SET VipTotal = COALESCE(VipTotal, 0) - ? "
                                      "WHERE CustomerID = ? AND VipTotal >= ?"));
    debit.exec({amount.toVariant(), customer, amount.toVariant()});
    if (debit.query().numRowsAffected() != 1) {
        tellSave(QStringLiteral("储值卡余额不足!保存失败\r\r现有余额：") +
                 PosReceiveDOSData::BalanceText(PosReceiveDOSData::CardBalance(customer)));
        return false;
    }
    QStringList card{QString(), QString(), QString()};
    SQLFirstValues(QStringLiteral("SELECT VipNumber, IDCardNumber, VipTotal FROM Customer WHERE CustomerID = ?"),
                   {customer}, card);
    const Money now = Money::fromString(card.value(2));
    InsertRow(QStringLiteral("VipFull"),
              {{QStringLiteral("CustomerID"), customer},
               {QStringLiteral("VipNumber"), card.value(0).trimmed()},
               {QStringLiteral("Total"), amount.toVariant()},
               {QStringLiteral("TabNM"), gLogin.CurrentUserName},
               {QStringLiteral("FillDate"), today},
               {QStringLiteral("EndDate"), QString()},
               {QStringLiteral("Des"), QStringLiteral("消费")},
               {QStringLiteral("IDCardNumber"), card.value(1).trimmed()},
               {QStringLiteral("TotalOld"), (now + amount).toVariant()},
               {QStringLiteral("TotalNow"), now.toVariant()}});
    return true;
}

// Each voucher is taken only while still unused: another till may have
// spent it since the dialog accepted it.
bool spendVouchers(const QString& ids, const QString& number, const QString& today)
{
    SqlStatement spend(QStringLiteral("UPDATE CashPaper SET IsUsed = 1, UsedDate = ?, MatIoID = ? WHERE CashPaperID = ? "
                                      "AND COALESCE(IsUsed, 0) = 0 AND COALESCE(UsedDate, '') = ''"));
    for (const QString& line : ids.split(QLatin1Char('\n'))) {
        const QString id = line.trimmed();
        if (id.isEmpty())
            continue;
        spend.exec({today, number, id});
        if (spend.query().numRowsAffected() == 1)
            continue;
        const QString used =
            SQLFirstValue(QStringLiteral("SELECT UsedDate FROM CashPaper WHERE CashPaperID = ?"), {id}).trimmed();
        tellSave(KeyValueExists(QStringLiteral("CashPaper"), QStringLiteral("CashPaperID"), id)
                     ? QStringLiteral("现金券号已经使用，请重输!(使用日期为：") + used + QStringLiteral(")")
                     : QStringLiteral("现金券号不存在,请重输!"));
        return false;
    }
    return true;
}

Money lineCost(const PosLine& line, const QString& locate)
{
    if (gSettings.OptCostType.trimmed() == QStringLiteral("档案成本"))
        return Money::fromString(LookupFieldValue(QStringLiteral("MMF"), QStringLiteral("MatID"), line.MatID,
                                                  QStringLiteral("CostPrice")));
    return GetOldestStockPrice(line.MatID, locate, QStringLiteral("CostPrice"));
}

// The body of SaveBill inside its transaction; false after a told refusal.
bool writeSale(PosSale& sale, const SaleHeader& header, const Payment& pay, const QString& number,
               const QString& locate, QList<PayRow>& paid)
{
    const QString today = QDate::currentDate().toString(Formats::Date);
    const QString customer = sale.CustomerID.trimmed();
    const QString payTable = QStringLiteral("MatOutPayType");
    ExecuteSQL(QStringLiteral("DELETE FROM MatOutPayType WHERE MatIOID = ?"), {number});
    auto payRow = [&](const QString& name, Money total) {
        InsertRow(payTable, {{QStringLiteral("MatIOID"), number},
                             {QStringLiteral("PayTypeID"), name},
                             {QStringLiteral("Total"), total.toVariant()}});
    };
    bool voucherRow = false;
    if (pay.PayRows) {
        for (const PayRow& r : *pay.PayRows) {
            if (r.Total.isZero())
                continue;
            if (r.isCard() && !debitCard(customer, r.Total, today))
                return false;
            payRow(r.PayTypeID, r.Total);
            voucherRow = voucherRow || r.PayTypeID == PosReceiveDOSData::VoucherName;
            paid << r;
        }
    }
    if (!pay.PayReceived.isZero() && paid.isEmpty()) {
        const Money amount = pay.PayReceived - pay.PayVoucherTotal;
        const QString code = PosReceiveDOSData::PayTypeCode(pay.PayTypeName);
        const PayRow r{code, pay.PayTypeName, amount};
        // A card chosen in the single box is debited as a card row is.
        if (r.isCard() && !amount.isZero() && !debitCard(customer, amount, today))
            return false;
        payRow(r.PayTypeID, amount);
        paid << r;
    }
    if (!pay.PayChange.isZero()) {
        payRow(PosReceiveDOSData::ChangeName, pay.PayChange);
        paid << PayRow{QString(), PosReceiveDOSData::ChangeName, pay.PayChange};
    }
    if (!pay.PayVoucherTotal.isZero() && !voucherRow) {
        payRow(PosReceiveDOSData::VoucherName, pay.PayVoucherTotal);
        paid << PayRow{PosReceiveDOSData::VoucherCode, PosReceiveDOSData::VoucherName, pay.PayVoucherTotal};
    }
    if (!spendVouchers(pay.PayVoucherIds, number, today))
        return false;

    QString preReceive = header.PreReceiveID.trimmed();
    if (header.PreReceiveTotal.isZero())
        preReceive.clear();
    // The advance receipt locked until the sale commits: another till
    // settling it waits here and then finds it used.
    if (!preReceive.isEmpty())
        OpenPassedOn(QStringLiteral("SELECT ReceiveID FROM Receive WHERE ReceiveID = ?%1")
                         .arg(RequireSession().dialect().rowLockClause()),
                     {preReceive});
    if (!preReceive.isEmpty() &&
        OpenPassedOn(QStringLiteral("SELECT MatIOID FROM MatOut WHERE PreReceiveID = ? AND MatIOID <> ?"),
                     {preReceive, number})
            .next()) {
        tellSave(QStringLiteral("预收单号已被使用,请重选!"));
        return false;
    }

    ExecuteSQL(QStringLiteral("DELETE FROM MatOut WHERE MatIOID = ?"), {number});
    ExecuteSQL(QStringLiteral("DELETE FROM MatOutList WHERE MatIOID = ?"), {number});

    QString outType = header.OutTypeID.trimmed();
    if (!KeyValueExists(QStringLiteral("OutType"), QStringLiteral("OutTypeID"), outType))
        outType = QStringLiteral("1");
    gSettings.OptPosOutTypeID = outType;
    const QString time =
        header.Time.isEmpty() ? QTime::currentTime().toString(QStringLiteral("hh:mm")) : header.Time;
    InsertRow(QStringLiteral("MatOut"),
              {{QStringLiteral("MatIOID"), number},
               {QStringLiteral("RedBill"), QString()},
               {QStringLiteral("CustomerID"), customer.isEmpty() ? QStringLiteral("000") : customer},
               {QStringLiteral("OutTypeID"), outType},
               {QStringLiteral("TaxRate"), gSettings.OptTaxRate.toVariant()},
               {QStringLiteral("LocateID"), locate},
               {QStringLiteral("FillDate"), dateOf(header.FillDate)},
               {QStringLiteral("EditDate"), header.FillDate.trimmed() + QStringLiteral("  ") + time},
               {QStringLiteral("IsOrder"), QStringLiteral("1")},
               {QStringLiteral("Saler"), header.Saler},
               {QStringLiteral("TabNM"), header.TabNM},
               {QStringLiteral("State"), OutBillPosData::Unaudited},
               {QStringLiteral("Operator"), gLogin.CurrentUserName},
               {QStringLiteral("PayTypeID"), pay.PayTypeName},
               {QStringLiteral("ReceiveTotal"), (pay.PayReceived - pay.PayChange).toVariant()},
               {QStringLiteral("OutTotal"), header.OutTotal.toVariant()},
               {QStringLiteral("SubjectIDOther"), gSettings.OptPOSSubjectID},
               {QStringLiteral("Des"), header.Des.trimmed()},
               {QStringLiteral("CashPaperID"), pay.PayVoucherIds},
               {QStringLiteral("CashPaperTotal"), Money().toVariant()},
               {QStringLiteral("PreReceiveID"), preReceive},
               {QStringLiteral("TaxBillNo"), header.TaxBillNo.trimmed()},
               {QStringLiteral("IsPos"), OutBillPosData::Ticked}});

    const int sizes = TPostingBill::SizeWidth();
    QStringList columns{QStringLiteral("MatIOID"), QStringLiteral("MatID"), QStringLiteral("Model"),
                        QStringLiteral("Size")};
    for (int n = 1; n <= sizes; ++n)
        columns << QStringLiteral("Size%1").arg(n);
    columns << QStringList{QStringLiteral("Qty"),         QStringLiteral("PackQty"),     QStringLiteral("Price"),
                           QStringLiteral("DisCount"),    QStringLiteral("Total"),       QStringLiteral("TotalNotTax"),
                           QStringLiteral("LocateID"),    QStringLiteral("CostPrice"),   QStringLiteral("CostTotal"),
                           QStringLiteral("RetailPrice"), QStringLiteral("QuotePrice"),  QStringLiteral("QuoteTotal"),
                           QStringLiteral("SaleQtyRate"), QStringLiteral("SizeField"),   QStringLiteral("Des")};
    const RowStatement insert = InsertStatement(DescribedTable(QStringLiteral("MatOutList")), sizes, columns);
    QList<DataRow> rows;
    for (const PosLine& line : std::as_const(sale.Lines)) {
        if (line.isBlank())
            continue;
        const int sizeNo = SizeColumnNumber(line.SizeField.trimmed());
        if (line.SizeField.trimmed().isEmpty() || sizeNo < 1 || sizeNo > sizes) {
            tellSave(QStringLiteral("尺码不能为空,请重输！"));
            return false;
        }
        const Money cost = lineCost(line, locate);
        DataRow row{{QStringLiteral("MatIOID"), number},
                    {QStringLiteral("MatID"), line.MatID},
                    {QStringLiteral("Model"), line.Model.trimmed()},
                    {QStringLiteral("Size"), line.Size.trimmed()},
                    {QStringLiteral("Qty"), line.Qty.toVariant()},
                    {QStringLiteral("PackQty"), line.Qty < Money() ? QStringLiteral("-1") : QStringLiteral("1")},
                    {QStringLiteral("Price"), line.Price.toVariant()},
                    {QStringLiteral("DisCount"), line.DisCount.toVariant()},
                    {QStringLiteral("Total"), line.Total.toVariant()},
                    {QStringLiteral("TotalNotTax"), line.Total.toVariant()},
                    {QStringLiteral("LocateID"), locate.isEmpty() ? QStringLiteral("1") : locate},
                    {QStringLiteral("CostPrice"), cost.toVariant()},
                    {QStringLiteral("CostTotal"), (cost * line.Qty).rounded(2).toVariant()},
                    {QStringLiteral("RetailPrice"), line.RetailPrice.toVariant()},
                    {QStringLiteral("QuotePrice"), line.QuotePrice.toVariant()},
                    {QStringLiteral("QuoteTotal"), (line.QuotePrice * line.Qty).toVariant()},
                    {QStringLiteral("SaleQtyRate"),
                     (line.SaleQtyRate.isZero() ? Money::fromInt(1) : line.SaleQtyRate).toVariant()},
                    {QStringLiteral("SizeField"), line.SizeField.trimmed()},
                    {QStringLiteral("Des"), line.Des.trimmed()}};
        for (int n = 1; n <= sizes; ++n)
            row.insert(QStringLiteral("Size%1").arg(n), (n == sizeNo ? line.Qty : Money()).toVariant());
        rows << row;
    }
    ExecRowStatement(insert, rows);
    BuildSizeRows(QStringLiteral("MatoutList"), QStringLiteral("MatoutListSize"), QStringLiteral("Matioid"), number);
    return true;
}

} // namespace

QString SaleNumberPrefix(const QString& locateId, const QString& fillDate)
{
    return OutBillPosData::BillNoPrefix(locateId, dateOf(fillDate));
}

bool SaveBill(PosSale& sale, const SaleHeader& header, const Payment& pay, QString& number,
              QList<PosReceiveDOSData::PayRow>* paid, bool post)
{
    if (std::none_of(sale.Lines.cbegin(), sale.Lines.cend(), [](const PosLine& l) { return !l.isBlank(); })) {
        tellSave(QStringLiteral("单据无有效记录,不能保存!"));
        return false;
    }
    const QString locate = header.LocateID.isEmpty() ? gLogin.CurrentLocateId : header.LocateID;
    const bool drawn = number.trimmed().isEmpty();
    QList<PayRow> rows;
    bool written = false;
    bool contended = false;
    RefusalNoted prompt;
    TUOutBill poster(&prompt);
    // The whole sale, with its posting when asked, runs again when another
    // till's unit met it, and after the cashier has accepted a shortage its
    // posting met (asked once the unit has ended).
    const bool saved = poster.RunAskingBetweenUnits([&] {
        return RetryDbUnit(
            [&] {
                rows.clear();
                written = false;
                contended = false;
                prompt.told = false;
                try {
                    DbTransaction trans;
                    if (!trans.started())
                        return false;
                    // Drawn inside the unit: the draw waits for another till's save.
                    if (drawn)
                        number = GetNextCode(QStringLiteral("MatOut"), QStringLiteral("MatIOID"),
                                             SaleNumberPrefix(locate, header.FillDate), 4);
                    number = number.trimmed();
                    written = writeSale(sale, header, pay, number, locate, rows);
                    bool posted = true;
                    // The posting joins the unit: its refusal (told) keeps nothing.
                    if (written && post)
                        posted = poster.PostBill(number, false);
                    return written && posted && trans.commit();
                } catch (const SqlError&) {
                    // Told by the SQL services (or noted for the next attempt); rolled back.
                    contended = MetContention();
                    return false;
                }
            },
            kSaveContentionMessage);
    });
    // The sale stood but could not be posted with it: nothing of it is kept.
    if (!saved && written && post && !contended && !prompt.told)
        tellSave(QStringLiteral("单据入帐失败！"));
    if (!saved) {
        if (drawn)
            number.clear();
        return false;
    }
    sale.IsNewBill = false;
    if (paid)
        *paid = rows;
    return true;
}

bool PostSale(const QString& number)
{
    const ContentionWatch contention;
    RefusalNoted prompt;
    bool posted = false;
    try {
        TUOutBill poster(&prompt);
        posted = poster.PostBill(number, true);
    } catch (const SqlError&) {
        posted = false;
    }
    // A posting that met other tills to the last has told its own sentence,
    // as has one that refused.
    if (!posted && !contention.told() && !prompt.told)
        tellSave(QStringLiteral("单据入帐失败！"));
    return posted;
}

bool SplitBomPart(const QString& matId, const QString& fillDate, const QString& locateId)
{
    const QString shop = locateId.isEmpty() ? gLogin.CurrentLocateId : locateId;
    try {
        const QString whole = SQLFirstValue(QStringLiteral("SELECT MatID FROM Bom WHERE KeyID IN "
                                                           "(SELECT Parent FROM Bom WHERE MatID = ?) ORDER BY MatID") +
                                                limit(1),
                                            {matId})
                                  .trimmed();
        if (whole.isEmpty() || GetStockQtyAt(whole, shop) < Money::fromInt(1))
            return false;
        QStringList goods{QString(), QString()};
        SQLFirstValues(QStringLiteral("SELECT Model, CostPrice FROM MMF WHERE MatID = ?"), {whole}, goods);
        const Money cost = Money::fromString(goods.value(1));
        DbTransaction trans;
        if (!trans.started())
            return false;
        const QString number = GetNewBillNo(QStringLiteral("POS_MatMove"), QStringLiteral("MatIOID"), QStringLiteral("Part"));
        const QString des = QStringLiteral("自动拆分");
        InsertRow(QStringLiteral("POS_MatMove"), {{QStringLiteral("MatIOID"), number},
                                                  {QStringLiteral("LocateIDOut"), shop},
                                                  {QStringLiteral("LocateIDIN"), shop},
                                                  {QStringLiteral("FillDate"), dateOf(fillDate)},
                                                  {QStringLiteral("TabNM"), gLogin.CurrentUserName},
                                                  {QStringLiteral("Des"), des}});
        InsertRow(QStringLiteral("POS_MatMoveList"), {{QStringLiteral("MatIOID"), number},
                                                      {QStringLiteral("MatID"), whole},
                                                      {QStringLiteral("Model1"), goods.value(0).trimmed()},
                                                      {QStringLiteral("Qty"), Money::fromInt(1).toVariant()},
                                                      {QStringLiteral("Price"), cost.toVariant()},
                                                      {QStringLiteral("Total"), cost.toVariant()},
                                                      {QStringLiteral("CostPrice"), cost.toVariant()},
                                                      {QStringLiteral("CostTotal"), cost.toVariant()},
                                                      {QStringLiteral("RetailQty"), Money::fromInt(1).toVariant()},
                                                      {QStringLiteral("LocateIDOut"), shop},
                                                      {QStringLiteral("LocateIDIN"), shop},
                                                      {QStringLiteral("Des"), des}});
        // The posting joins this unit; its refusal (told) leaves no split bill.
        TUMoveBillBOM poster(&PostingPrompt::standard());
        if (!poster.PostBill(number))
            return false;
        return trans.commit();
    } catch (const SqlError&) {
        return false;
    }
}

} // namespace PosBillDOSData
