/*
 * Builds the quick entry form for a provider and turns its boxes into a ProviderRecord for saving.
 * The constructor relabels the boxes made by the base, adds the provider's own, and registers
 * which boxes have pickers and which belong to the columns a refusal may name. On a save the base
 * calls SaveRecord, which reads the boxes through Record, and a successful save puts the final
 * code back into the code box.
 */
#include "fProvEditModal.h"

#include "ProviderEdits.h"
#include "ZEdit.h"

#include <QLabel>
#include <QPlainTextEdit>

TfrmProvEditModal::TfrmProvEditModal(QWidget* parent) : TfrmPartnerEditModal(PartnerCodeRule::Provider(), parent)
{
    setObjectName(QStringLiteral("frmProvEditModal"));
    setWindowTitle(QStringLiteral("供应商新增"));
    FirstSize = QSize(620, 480);
    // The results of findChild are used without a null test, so the base constructor must already
    // have created labels with exactly these object names on PanelRight.
    PanelRight->findChild<QLabel*>(QStringLiteral("lblID"))->setText(QStringLiteral("供应商编号"));
    PanelRight->findChild<QLabel*>(QStringLiteral("lblShortNm"))->setText(QStringLiteral("供应商简称"));
    PanelRight->findChild<QLabel*>(QStringLiteral("lblNM"))->setText(QStringLiteral("供应商全称"));
    edtLinkNM = addBox("edtLinkNM", QStringLiteral("联系人"), 1, 1);
    edtTel = addBox("edtTel", QStringLiteral("电话"), 2, 0);
    edtFax = addBox("edtFax", QStringLiteral("传真"), 2, 1);
    edtEmail = addBox("edtEmail", QStringLiteral("&E_Mail"), 3, 0);
    edtZip = addBox("edtZip", QStringLiteral("邮编"), 3, 1);
    edtAddress = addBox("edtAddress", QStringLiteral("地址"), 4, 0);
    edtProvType = addBox("edtProvType", QStringLiteral("供应商类型..."), 5, 0);
    edtPurchase = addBox("edtPurchase", QStringLiteral("采购员..."), 5, 1);
    edtTaxNumber = addBox("edtTaxNumber", QStringLiteral("税号"), 6, 0);
    edtBank = addBox("edtBank", QStringLiteral("开户银行"), 6, 1);
    edtAccount = addBox("edtAccount", QStringLiteral("帐号"), 7, 0);
    edtPayType = addBox("edtPayType", QStringLiteral("结算方式..."), 7, 1);
    edtDisCount = addBox("edtDisCount", QStringLiteral("折扣率(%)"), 8, 0);
    edtCredit = addBox("edtCredit", QStringLiteral("资信额度"), 8, 1);
    edtQuality = addBox("edtQuality", QStringLiteral("质量考核分"), 9, 0);
    edtTime = addBox("edtTime", QStringLiteral("时间考核分"), 9, 1);
    edtDes = addBox("edtDes", QStringLiteral("其它说明"), 10, 0);
    memDes = addMemo("memDes", QStringLiteral("备  注"), 21);

    edtZip->setZARNEditMask(emUInt);
    edtZip->setMaxLength(6);
    edtZip->setToolTip(QStringLiteral("只能录入6位数字"));
    edtDisCount->setZARNEditMask(emUReal);
    edtDisCount->setText(QStringLiteral("0"));
    edtCredit->setZARNEditMask(emUReal);
    // Each entry gives the box, the caption, the table, its key and the order column, in the order
    // of CodePick's fields. These boxes are filled by their pickers only.
    setPickBoxes({
        {edtProvType, QStringLiteral("供应商类型"), QStringLiteral("ProvType"), QStringLiteral("ProvTypeID"),
         QStringLiteral("ProvType")},
        {edtPurchase, QStringLiteral("采购员"), QStringLiteral("Personnel"), QStringLiteral("PersonnelID"),
         QStringLiteral("PersonnelID")},
        {edtPayType, QStringLiteral("结算方式"), QStringLiteral("PayType"), QStringLiteral("PayTypeID"),
         QStringLiteral("PayType")},
    });
    // The keys must match the column names that a save refusal reports; a column not listed here
    // has no box to lead the user to.
    setColumnBoxes({
        {"ProviderID", edtID},       {"ShortName", edtShortNm},   {"Name", edtNM},
        {"ProvTypeID", edtProvType}, {"PurchaseID", edtPurchase},
    });
}

// The rule picks one of these four candidates. The order full name, short name, type, staff is the
// same as in the full editor and must stay so, because all four have the same type and a swap
// would still compile.
QLineEdit* TfrmProvEditModal::prefixSource() const
{
    return CodeRule.prefixSource<QLineEdit*>(edtNM, edtShortNm, edtProvType, edtPurchase);
}

// ProviderEdits is filled by position, so a box moved in this list would be read into another
// field without a compile error. Fields that have no box here keep the values of a fresh
// ProviderRecord.
ProviderRecord TfrmProvEditModal::Record() const
{
    ProviderRecord r;
    ProviderEdits{edtID, edtShortNm, edtNM, edtLinkNM, edtTel, edtFax, edtEmail, edtAddress, edtZip, edtProvType,
                  edtPurchase, edtPayType, edtArea, edtTaxNumber, edtBank, edtAccount, edtDisCount, edtCredit,
                  edtQuality, edtTime, edtDes, memDes}
        .Read(r);
    return r;
}

ProviderData::SaveResult TfrmProvEditModal::SaveRecord()
{
    ProviderRecord rec = Record();
    // SaveNew may change rec, which is why the code is taken from rec and not from the box. After
    // a refusal the code box is left as it was.
    const ProviderData::SaveResult r = ProviderData::SaveNew(rec, CodeRule);
    if (r.ok())
        edtID->setText(rec.ProviderID);
    return r;
}
