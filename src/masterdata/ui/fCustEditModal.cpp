/*
 * Builds the entry window for one customer on the partner editor base. The constructor creates the
 * inputs and registers with the base which of them have a code list and which stand for a column.
 * On saving, Record gathers the inputs as plain text, and SaveRecord passes them to
 * CustomerData::SaveNew and brings the resulting customer code back into the window.
 */
#include "fCustEditModal.h"

#include "ZEdit.h"

#include <QLabel>
#include <QPlainTextEdit>

TfrmCustEditModal::TfrmCustEditModal(QWidget* parent) : TfrmPartnerEditModal(PartnerCodeRule::Customer(), parent)
{
    setObjectName(QStringLiteral("frmCustEditModal"));
    setWindowTitle(QStringLiteral("客户新增"));
    FirstSize = QSize(640, 620);
    // The three labels are made by the base and found by object name. findChild gives null for an
    // unknown name and the result is used at once, so these names must stay in step with the base.
    PanelRight->findChild<QLabel*>(QStringLiteral("lblID"))->setText(QStringLiteral("客户编号"));
    PanelRight->findChild<QLabel*>(QStringLiteral("lblShortNm"))->setText(QStringLiteral("客户简称"));
    PanelRight->findChild<QLabel*>(QStringLiteral("lblNM"))->setText(QStringLiteral("客户全称"));
    edtCustType = addBox("edtCustType", QStringLiteral("客户类型..."), 1, 1);
    edtState = addBox("edtState", QStringLiteral("等级分类..."), 2, 0);
    edtSaler = addBox("edtSaler", QStringLiteral("销售代表..."), 2, 1);
    edtTel = addBox("edtTel", QStringLiteral("公司电话"), 3, 0);
    edtFax = addBox("edtFax", QStringLiteral("传  真"), 3, 1);
    edtLinkNM = addBox("edtLinkNM", QStringLiteral("联 系 人"), 4, 0);
    edtLinkNMTel = addBox("edtLinkNMTel", QStringLiteral("联系人电话"), 4, 1);
    edtEmail = addBox("edtEmail", QStringLiteral("E_Mail"), 5, 0);
    edtAddress = addBox("edtAddress", QStringLiteral("地   址"), 6, 0);
    edtZipCode = addBox("edtZipCode", QStringLiteral("邮  编"), 6, 1);
    edtBillAddress = addBox("edtBillAddress", QStringLiteral("开票地址"), 7, 0);
    edtZipCodeBill = addBox("edtZipCodeBill", QStringLiteral("邮  编"), 7, 1);
    edtTaxNumber = addBox("edtTaxNumber", QStringLiteral("税  号"), 8, 0);
    edtBank = addBox("edtBank", QStringLiteral("开户银行"), 8, 1);
    edtAccount = addBox("edtAccount", QStringLiteral("帐  号"), 9, 0);
    edtPayType = addBox("edtPayType", QStringLiteral("结算方式..."), 9, 1);
    edtDisCount = addBox("edtDisCount", QStringLiteral("折扣率(%)"), 10, 0);
    edtCredit = addBox("edtCredit", QStringLiteral("资信额度"), 10, 1);
    edtTranType = addBox("edtTranType", QStringLiteral("运输方式..."), 11, 0);
    edtTranFee = addBox("edtTranFee", QStringLiteral("运费结算..."), 11, 1);
    memOtherDes = addMemo("memOtherDes", QStringLiteral("客户说明合作意向"), 21);
    memDes = addMemo("memDes", QStringLiteral("客户跟踪记录"), 22);
    Memo1 = addMemo("Memo1", QStringLiteral("客户服务部评估"), 23);
    Memo2 = addMemo("Memo2", QStringLiteral("备    注"), 24);

    // At most six characters each. Record takes the zip as text, so a leading zero, as in
    // "010000", is not lost through a number.
    for (TZEdit* zip : {edtZipCode, edtZipCodeBill}) {
        zip->setZARNEditMask(emUInt);
        zip->setMaxLength(6);
    }
    edtDisCount->setZARNEditMask(emUReal);
    // An untouched discount thus reaches Record as "0" and not as empty text; the credit box gets
    // no such start value here.
    edtDisCount->setText(QStringLiteral("0"));
    edtCredit->setZARNEditMask(emUReal);
    // Captions are Chinese and need fromUtf8, since fromLatin1 would turn each byte into a
    // character of its own. The table and column names are plain ASCII, where fromLatin1 is
    // enough.
    const auto pick = [](TZEdit* box, const char* caption, const char* table, const char* key, const char* order) {
        return CodePick{box, QString::fromUtf8(caption), QString::fromLatin1(table), QString::fromLatin1(key),
                        QString::fromLatin1(order)};
    };
    // Each entry gives box, caption, table, key column and order column. The order differs by
    // list: grades and staff are ordered by their key, the other four by the column that bears the
    // table's name.
    setPickBoxes({
        pick(edtCustType, "客户类型", "CustType", "CustTypeID", "CustType"),
        pick(edtState, "等级分类", "CustKind", "CustKindID", "CustKindID"),
        pick(edtSaler, "销售代表", "Personnel", "PersonnelID", "PersonnelID"),
        pick(edtPayType, "结算方式", "PayType", "PayTypeID", "PayType"),
        pick(edtTranType, "运输方式", "TranType", "TranTypeID", "TranType"),
        pick(edtTranFee, "运费计算方式", "TranFee", "TranFeeID", "TranFee"),
    });
    // The names on the left are column names and can differ from the members of CustomerRecord:
    // the box listed under CustTypeID fills CustType in Record.
    setColumnBoxes({
        {"CustomerID", edtID}, {"ShortName", edtShortNm}, {"Name", edtNM}, {"CustTypeID", edtCustType}, {"Saler", edtSaler},
    });
}

QLineEdit* TfrmCustEditModal::prefixSource() const
{
    // The code rule decides which of the four boxes supplies the prefix. The arguments are told
    // apart by position alone, so name, short name, type and salesperson must stay in this order.
    return CodeRule.prefixSource<QLineEdit*>(edtNM, edtShortNm, edtCustType, edtSaler);
}

CustomerRecord TfrmCustEditModal::Record() const
{
    // Nothing is trimmed, converted or checked here; discount and credit also go on as typed. Some
    // members are named unlike their boxes: edtArea goes to CityID, edtCredit to MaxSale and
    // memDes to Note.
    CustomerRecord r;
    r.CustomerID = edtID->text();
    r.ShortName = edtShortNm->text();
    r.Name = edtNM->text();
    r.CustType = edtCustType->text();
    r.State = edtState->text();
    r.Saler = edtSaler->text();
    r.Tel = edtTel->text();
    r.Fax = edtFax->text();
    r.LinkNM = edtLinkNM->text();
    r.LinkNMTel = edtLinkNMTel->text();
    r.Email = edtEmail->text();
    r.Address = edtAddress->text();
    r.Zip = edtZipCode->text();
    r.AddressBill = edtBillAddress->text();
    r.ZipBill = edtZipCodeBill->text();
    r.CityID = edtArea->text();
    r.TaxNumber = edtTaxNumber->text();
    r.Bank = edtBank->text();
    r.Account = edtAccount->text();
    r.PayType = edtPayType->text();
    r.DisCount = edtDisCount->text();
    r.MaxSale = edtCredit->text();
    r.TranType = edtTranType->text();
    r.TranFee = edtTranFee->text();
    r.OtherDes = memOtherDes->toPlainText();
    r.Note = memDes->toPlainText();
    r.memo1 = Memo1->toPlainText();
    r.memo2 = Memo2->toPlainText();
    return r;
}

ProviderData::SaveResult TfrmCustEditModal::SaveRecord()
{
    // A local copy that SaveNew can change: the customer code is read back from it after a
    // successful save, so the box shows the code as saved. After a failure the box keeps what was
    // entered.
    CustomerRecord rec = Record();
    const ProviderData::SaveResult r = CustomerData::SaveNew(rec, CodeRule);
    if (r.ok())
        edtID->setText(rec.CustomerID);
    return r;
}
