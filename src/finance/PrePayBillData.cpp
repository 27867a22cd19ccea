/*
 * Keeps a prepayment as a single Pay row and prints it. Save checks the record, settles its number
 * and hands the values as texts to TUPayBill, which converts them to the kinds of their columns;
 * Load takes the same columns back through TUPayBill by position. Printing runs apart from that
 * record: its own statement fetches the row with the names behind its IDs, and the layout refers
 * to those result columns by name.
 */
#include "PrePayBillData.h"

#include "BillNumbering.h"
#include "BillStates.h"
#include "DbRetry.h"
#include "DbTrans.h"
#include "Globals.h"
#include "Money.h"
#include "MsgBox.h"
#include "ReportTables.h"
#include "SqlServices.h"
#include "UPayBill.h"

namespace PrePayBillData {

namespace {

// The columns the record reads and writes, in this order.
const QStringList& recordFields()
{
    // The order is a contract: Save lists its values in the same sequence and Load picks them by
    // index, for example 4 for Total and 13 for State. A column put in the middle shifts both, so
    // change all three together.
    static const QStringList fields{
        QStringLiteral("PayID"),    QStringLiteral("ISPrePay"), QStringLiteral("PayTypeID"), QStringLiteral("ProviderID"),
        QStringLiteral("Total"),    QStringLiteral("PayDate"),  QStringLiteral("TabNM"),     QStringLiteral("PayNM"),
        QStringLiteral("GM"),       QStringLiteral("ReceiveNM"), QStringLiteral("Des"),      QStringLiteral("Operator"),
        QStringLiteral("EditDate"), QStringLiteral("State"),    QStringLiteral("SubjectIDOther"), QStringLiteral("CheckID")};
    return fields;
}

const QString kNumberExists = QStringLiteral("此付款单号已经存在，请重新输入付款单号!");

} // namespace

QString ProviderName(const QString& partnerId)
{
    return LookupFieldValue(QStringLiteral("Provider"), QStringLiteral("ProviderID"), partnerId.trimmed(),
                            QStringLiteral("Name"));
}

QString PayTypeIdOf(const QString& payTypeName)
{
    const QString id = payTypeName.trimmed().isEmpty()
                           ? QString()
                           : LookupFieldValue(QStringLiteral("PayType"), QStringLiteral("PayType"),
                                              payTypeName.trimmed(), QStringLiteral("PayTypeID"));
    // A blank name and a name not found in PayType both end as "000", so the row is saved with a
    // type ID in either case.
    return id.isEmpty() ? QStringLiteral("000") : id;
}

Check Validate(const PrePay& p)
{
    // The name lookup proves that the provider exists: an ID without a Provider row gives an empty
    // name and is refused with the same message as a blank ID.
    if (p.partnerId.trimmed().isEmpty() || ProviderName(p.partnerId).isEmpty()) {
        ShowMsgBox(QStringLiteral("供应商不能为空，请重新输入!"));
        return Check::Partner;
    }
    return PayAdjustData::CheckAmount(p.total, QStringLiteral("预付款金额不能为空，请重新输入!"),
                                      QStringLiteral("预付款金额不能等于零，请重新输入!"));
}

Check Save(PrePay& p, bool isNew)
{
    // Run again whole when another workstation's unit met it.
    if (StartsRetriedUnit())
        return RetriedStep([&] { return Save(p, isNew); });
    const Check checked = Validate(p);
    if (checked != Check::Ok)
        return checked;
    QString number = p.number.trimmed();
    // Only a typed number is tested here. An empty one is drawn further down, inside the
    // transaction.
    if (isNew && !number.isEmpty() && KeyValueExists(QStringLiteral("Pay"), QStringLiteral("PayID"), number)) {
        ShowMsgBox(kNumberExists);
        return Check::Number;
    }
    // The row to change must still be there. Unlike a taken number, this case returns Failed
    // without a message of its own.
    if (!isNew && !KeyValueExists(QStringLiteral("Pay"), QStringLiteral("PayID"), number))
        return Check::Failed;

    TUPayBill bill;
    DbTransaction unit;
    if (isNew && number.isEmpty()) {
        try {
            number = bill.NextBillNo();
        } catch (const NumberingRefused&) {
            return Check::Number; // told by the numbering; nothing written
        }
    }
    const QDateTime now = QDateTime::currentDateTime();
    // One value per entry of recordFields(), in its order. "True" is turned into 1 by the
    // conversion in TUPayBill, which is what NavFilter looks for.
    const QStringList values{number,
                             QStringLiteral("True"),
                             PayTypeIdOf(p.payTypeName),
                             p.partnerId.trimmed(),
                             Money::fromString(p.total.trimmed()).toString(4),
                             p.date.toString(QStringLiteral("yyyy-MM-dd")),
                             p.tabNm,
                             p.payNm,
                             p.gm,
                             p.receiveNm,
                             p.des,
                             gLogin.CurrentUserName,
                             now.toString(Qt::ISODate),
                             BillState::Unposted,
                             p.subjectId.trimmed(),
                             QString()};
    // The commit is reached only when the header was written.
    if (!bill.WriteHeader(number, isNew, recordFields(), values) || !unit.commit())
        return Check::Failed;
    // The record is changed only after the commit. Had the number been stored in p earlier, a
    // repeated run of a new record would find it filled, take it for a typed one and not draw
    // again.
    p.number = number;
    p.state = BillState::Unposted;
    p.operatorName = gLogin.CurrentUserName;
    p.editDate = now;
    return Check::Ok;
}

bool Load(const QString& number, PrePay& p)
{
    QStringList v;
    if (number.trimmed().isEmpty() || !TUPayBill().ReadHeader(number.trimmed(), recordFields(), v))
        return false;
    p.number = v.value(0);
    // The record holds the type by name, the row by ID, so this reverses PayTypeIdOf.
    const QString typeId = v.value(2);
    p.payTypeName = LookupFieldValue(QStringLiteral("PayType"), QStringLiteral("PayTypeID"), typeId,
                                     QStringLiteral("PayType"));
    p.partnerId = v.value(3);
    p.total = v.value(4);
    p.date = QDate::fromString(v.value(5).left(10), QStringLiteral("yyyy-MM-dd"));
    p.tabNm = v.value(6);
    p.payNm = v.value(7);
    p.gm = v.value(8);
    p.receiveNm = v.value(9);
    p.des = v.value(10);
    p.operatorName = v.value(11);
    // The text may hold the day alone, since TUPayBill cuts date columns to "yyyy-MM-dd". The
    // second attempt then takes the first ten characters, and Qt sets the missing time to
    // midnight.
    p.editDate = QDateTime::fromString(v.value(12), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!p.editDate.isValid())
        p.editDate = QDateTime(QDate::fromString(v.value(12).left(10), QStringLiteral("yyyy-MM-dd")), QTime());
    p.state = v.value(13);
    p.subjectId = v.value(14);
    return true;
}

SqlCondition NavFilter()
{
    return SqlCondition(QStringLiteral("ISPrePay = 1"));
}

SqlCondition PrintStatement(const QString& number)
{
    // Names come from subqueries rather than joins, so a Pay row whose provider, type or subject
    // is missing still prints, with that name empty. The result names, such as ProviderNM, are the
    // ones the layout puts in brackets.
    return SqlCondition(
        QStringLiteral("SELECT PayID, ProviderID, (SELECT Name FROM Provider WHERE Provider.ProviderID = Pay.ProviderID) "
                       "AS ProviderNM, (SELECT PayType FROM PayType WHERE PayType.PayTypeID = Pay.PayTypeID) AS PayType, "
                       "Total, SubjectIDOther, (SELECT Name FROM Subject WHERE Subject.SubjectID = Pay.SubjectIDOther) "
                       "AS SubjectNM, PayDate, Des, TabNM, PayNM, GM, ReceiveNM FROM Pay WHERE PayID = ?"),
        {number.trimmed()});
}

RptDatasetPtr OpenPrintQuery(const QString& number)
{
    return RptStatementRows(PrintStatement(number));
}

RptTemplate BuiltInTemplate()
{
    RptPage page;
    page.height = 148;
    const double full = RptPrintWidth(page);
    const double half = full / 2;
    // Rectangles are left, top, width, height. The last object starts at 50 and is 6 high, so it
    // ends at 56, inside the band's 58; another row below it needs a higher band.
    RptBand body = RptMakeBand(RptBandType::MasterData, QStringLiteral("Record"), 58, PrintDataset);
    body.objects << RptTextObject(QStringLiteral("No"), QStringLiteral("№.[PayID]"), {half, 0, half, 6}, 10, false)
                 << RptTextObject(QStringLiteral("Provider"), QStringLiteral("供 应 商：[ProviderNM]"), {0, 8, full, 6})
                 << RptTextObject(QStringLiteral("PayType"), QStringLiteral("付款方式：[PayType]"), {0, 16, half, 6})
                 << RptTextObject(QStringLiteral("Total"), QStringLiteral("付款金额：[Total|2]"), {half, 16, half, 6})
                 << RptTextObject(QStringLiteral("MEMOBigTotalCaption"), QStringLiteral("大写金额："), {0, 24, 24, 6})
                 << RptTextObject(QStringLiteral("MEMOBigTotal"), QString(), {24, 24, full - 24, 6})
                 << RptTextObject(QStringLiteral("PayDate"), QStringLiteral("付款日期：[PayDate]"), {0, 32, half, 6})
                 << RptTextObject(QStringLiteral("Des"), QStringLiteral("备    注：[Des]"), {0, 40, full, 6})
                 << RptTextObject(QStringLiteral("Makers"),
                                  QStringLiteral("制单人：[TabNM]              付款人：[PayNM]          "
                                                 "审批人：[GM]          签  收：[ReceiveNM]"),
                                  {0, 50, full, 6});
    return RptOnePageTemplate(Caption, {RptTitleBand(Caption, full, 14), body, RptPageNumberFooter()}, page);
}

} // namespace PrePayBillData
