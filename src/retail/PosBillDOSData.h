#pragma once
// The look-ups of the cashier screen and the scan that turns a typed or
// scanned code into a line of the sale; the cashier's workstation settings.
// Every value from the keyboard or the scanner is bound; a failing statement
// passes on (SqlError) after the SQL services have told it.

#include "Money.h"
#include "PosReceiveDOSData.h"
#include "PosSale.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace PosBillDOSData {

// Goods whose code or barcode starts with the text or whose mnemonic holds it
// (typed "%" and "_" match themselves), at most five, by code. With a match
// code becomes the first one's trimmed code and the count (1..5) comes back;
// -1, code unchanged, when none.
int CompleteCode(QString& code);

// Members whose number starts with the text, whose name or mnemonic holds it,
// or whose phone, card number or identity number is the text. With a match
// text becomes the first one's number; the result is the number of matches,
// 2 standing for two or more; 0 when none.
int FindMember(QString& text);

// The goods of a code (exactly), with the size group of its style ("" when
// it has none).
struct Goods {
    PosGoods goods;
    QString SizeIndex;
};
// MatID of the deposit goods "DJ"; empty when the account set lacks it.
QString DepositMatID();

struct Member {
    QString Name;
    QString Discount; // percentage as stored, "" when empty
    QString VipNumber; // the card number, "" when he has none
};
std::optional<Member> ReadMember(const QString& customerId);
// The name of the valid gift (no end date or one after dateText) that needs
// the fewest points among those points reach; "" when none.
QString ReachableGift(Money points, const QString& dateText);
// The valid gift on dateText that needs the fewest points: every count of
// points that reaches any gift reaches this one first, so a sale read it once
// and tells with ReachableGift(gift, points) what its points reach.
struct LeastGift {
    bool any = false;
    Money points;
    QString name;
};
LeastGift CheapestGift(const QString& dateText);
QString ReachableGift(const LeastGift& gift, Money points);

// The salesman's name by number or name; "" when none.
QString SalerName(const QString& text);
// The out type of POS sales (SoftUserMsg.PosOutTypeID), "1" when no out type
// has that code; and the name of an out type.
QString PosOutType();
QString OutTypeName(const QString& outTypeId);
// The cashier's lowest discount percentage (Usr.Discount), 100 when empty.
Money UserMaxDiscount(const QString& userId);
QString LocateName(const QString& locateId);

// What one Enter in the code field did.
struct ScanResult {
    enum Kind {
        Empty,      // nothing typed
        Deposit,    // a deposit line was added
        NoDeposit,  // a deposit text without amount: nothing added
        Added,      // a goods line was added (row)
        Pick,       // several goods: the picker decides (filter, and the split size when split)
        BadBarcode, // "条码输入错误,请重输!"
        NoGoods,    // the goods row is missing: nothing added
    };
    Kind kind = Empty;
    int row = -1;
    QString filter;
    bool split = false;
    QString sizeField, sizeCaption;
};
// Goods entry steps: alias, deposit, code completion, barcode split and size
// caption, then the line with the shop's stock of the size at locateId.
// Opens no picker: a Pick result hands the choice to the caller.
ScanResult Scan(PosSale& sale, const QString& text, Money qty, const QString& locateId);
// As a sale begins (the window opens or clears for the next one): what the
// sale reads once (the longest mnemonic, the shop's place in the warehouse
// tree, the size captions) is read now, and the scanner's statements are made
// ready, once, on the connection they run on; no scan of the sale waits on them.
void BeginSale(PosSale& sale, const QString& locateId);
// Adds the line of goods code (exact code) in sizeField with sizeCaption;
// NoGoods when the goods row is missing.
ScanResult AddGoodsLine(PosSale& sale, const QString& code, Money qty, const QString& sizeField,
                        const QString& sizeCaption, const QString& locateId);

// ---- workstation settings

// Till number ("收银机号" under RegBasePath + "\参数设置"), trimmed; "100" when empty.
QString TillNumber();
// The customer display port "COM1".."COM4" from the stored number; "COM1" for any other.
QString DisplayPort();
// The device the cash drawer's bytes go to ("LPT1" under RegBasePath +
// "\参数设置"); "/dev/lp0" when empty.
QString DrawerDevice();
void SetDrawerDevice(const QString& path);

// The cashier window's switches, stored under FormFormatRegPath + caption +
// "AutoSetUp" in this order.
struct PosSettings {
    bool OpenDrawer = false;      // "自动弹出钱箱"
    bool PrintReceipt = false;    // "自动打印小票"
    bool DosPrinter = false;      // "DOS打印机"
    bool AutoPost = false;        // "自动入帐"
    bool MinusDeletes = false;    // "使用条码枪": "-" deletes the current line
    bool NewAfterPay = true;      // "收款后自动新单"
    bool AutoSplit = false;       // "自动拆分"
    bool CodeHasSize = false;     // "货号包含尺码"
    bool BarcodeHasSize = false;  // "条码包含尺码"
    QString SizeStart;            // "条码开始位"
    QString SizeEnd;              // "条码结束位"
    bool LastTwoAreSize = false;  // "最后两位条码"
    bool FirstSize = false;       // "默认第一个尺码"
};
const QStringList& SettingNames();
// Reads the stored switches (a missing value is not ticked); "收款后自动新单"
// is ticked whatever is stored.
PosSettings LoadSettings(const QString& caption);
void SaveSettings(const QString& caption, const PosSettings& settings);

// ---- saving a sale

// What the cashier screen shows beside the lines, as the save takes it.
struct SaleHeader {
    QString FillDate;    // the date label, yyyy-MM-dd
    QString Time;        // "hh:mm"; now when empty
    QString Saler, TabNM, OutTypeID, Des, TaxBillNo;
    Money OutTotal;      // the amount due as shown
    QString PreReceiveID;
    Money PreReceiveTotal;
    QString LocateID;    // the shop; gLogin.CurrentLocateId when empty
};

// The payment dialog's results; PayRows only when the several-pay-types
// panel was used (its rows with an amount).
struct Payment {
    QString PayTypeName;
    Money PayReceived, PayChange, PayVoucherTotal;
    QString PayVoucherIds;
    std::optional<QList<PosReceiveDOSData::PayRow>> PayRows;
};

// The POS number prefix "A" + shop + "-" + yymmdd of the date label.
QString SaleNumberPrefix(const QString& locateId, const QString& fillDate);

// Writes the sale in one transaction: the number (drawn when number is
// empty), pay rows with the card debits and their VipFull rows, the vouchers
// spent, the advance receipt settled (locked, so two tills cannot both take
// it), the header ("未审核", IsPos), the lines and the size rows. With post
// the posting joins the same transaction: a sale that cannot be posted is
// not kept either, nor its card debit or vouchers, the cashier is told
// "单据入帐失败！" and the same sale can be paid again. Refusals are told and
// roll everything back; a number drawn here is cleared again then. True when
// committed (sale.IsNewBill becomes false); paid gets the pay rows written
// (the receipt prints from them).
bool SaveBill(PosSale& sale, const SaleHeader& header, const Payment& pay, QString& number,
              QList<PosReceiveDOSData::PayRow>* paid = nullptr, bool post = false);

// Posts a saved sale in its own transaction; "单据入帐失败！" when it fails,
// unless other tills stood in its way to the last (their one sentence is told).
bool PostSale(const QString& number);

// When the goods is part of an assembled goods that the shop holds, takes one
// assembled goods apart: the split bill and its posting in one transaction, so
// a split that cannot be posted leaves nothing. True when a split was posted.
bool SplitBomPart(const QString& matId, const QString& fillDate, const QString& locateId = QString());

} // namespace PosBillDOSData
