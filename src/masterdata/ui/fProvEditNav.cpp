/*
 * Full editor of a provider record: it lays out the boxes, loads a stored record into them, reads
 * them back for saving, and links each to its picker or check. ShowRecord and SaveRecord mirror
 * each other through ProviderRecord, so a new field needs a box, a line in ShowRecord and one in
 * Record. Boxes are filled with m_loading set, which keeps these writes from marking the record
 * changed or moving the code prefix. The name boxes beside the area, warehouse and subject codes
 * follow those codes by signal and are never read for a save.
 */
#include "fProvEditNav.h"

#include "HotLink.h"
#include "ZEdit.h"
#include "fBaseData.h"
#include "fCityEx.h"
#include "fLocate.h"
#include "fSubject.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>

namespace {

const QString kPickHint = QStringLiteral("按F2或双击可选择,按Tab移动");

} // namespace

TfrmProvEditNav::TfrmProvEditNav(QWidget* parent)
    : TfrmPartnerEditNav(PartnerCodeRule::Provider(), parent)
{
    setObjectName(QStringLiteral("frmProvEditNav"));
    setCaption(QStringLiteral("供应商档案"));
    resize(760, 660);
    Label1->setText(QStringLiteral("供应商编号"));
    Label11->setText(QStringLiteral("供应商全称"));
    Label24->setText(QStringLiteral("供应商简称"));

    // Left edges of the two label columns. addBox puts a labelled box 84 pixels further right, at
    // 100 and 484; boxes without a label are given their own x instead.
    const int l = 16, r = 400;
    edtLinkNM = addBox("edtLinkNM", QStringLiteral("联  系  人"), l, 128);
    edtTEl = addBox("edtTEl", QStringLiteral("电    话"), l, 156);
    edtFax = addBox("edtFax", QStringLiteral("传      真"), l, 184);
    // Their labels are the links below, in the labels' column.
    edtEmail = addBox("edtEmail", QString(), l + 84, 212);
    edtHttp = addBox("edtHttp", QString(), l + 84, 240);
    edtAddress = addBox("edtAddress", QStringLiteral("地      址"), l, 268);
    edtZip = addBox("edtZip", QStringLiteral("邮    编"), l, 296);
    edtProvType = addBox("edtProvType", QStringLiteral("供应商类型..."), l, 324);
    edtPurchase = addBox("edtPurchase", QStringLiteral("采 购 员..."), l, 352);
    edtPayType = addBox("edtPayType", QStringLiteral("结算方式..."), l, 380);
    edtArea = addBox("edtArea", QStringLiteral("所处地区..."), l, 408, 80);
    edtCity = addBox("edtCity", QString(), 190, 408, 120);
    edtTaxNumber = addBox("edtTaxNumber", QStringLiteral("税    号"), r, 128);
    edtBank = addBox("edtBank", QStringLiteral("开户银行"), r, 156);
    edtAccount = addBox("edtAccount", QStringLiteral("帐    号"), r, 184);
    edtDisCount = addBox("edtDisCount", QStringLiteral("折扣率(%)"), r, 212);
    edtCredit = addBox("edtCredit", QStringLiteral("资信额度"), r, 240);
    edtReturnRate = addBox("edtReturnRate", QStringLiteral("退 货 率%"), r, 268);
    edtExchRate = addBox("edtExchRate", QStringLiteral("换 货 率%"), r, 296);
    edtQuality = addBox("edtQuality", QStringLiteral("质量考核分"), r, 324);
    edtTime = addBox("edtTime", QStringLiteral("时间考核分"), r, 352);
    edtDes = addBox("edtDes", QStringLiteral("其它说明"), r, 380);
    edtPYDM = addBox("edtPYDM", QStringLiteral("拼音代码"), r, 408);
    edtINLocateID = addBox("edtINLocateID", QStringLiteral("归属仓库"), l, 436, 80);
    edtInLocateNM = addBox("edtInLocateNM", QString(), 190, 436, 120);
    auto* scopeNote = new QLabel(QStringLiteral("(控制查询权限用途)"), PanelRight);
    scopeNote->setObjectName(QStringLiteral("lblLocateNote"));
    scopeNote->setGeometry(320, 436, 140, 18);
    edtSubjectID = addBox("edtSubjectID", QStringLiteral("核算科目..."), l, 464, 80);
    edtSubject = addBox("edtSubject", QString(), 190, 464, 120);
    auto* memLabel = new QLabel(QStringLiteral("备    注"), PanelRight);
    memLabel->setObjectName(QStringLiteral("lblDes"));
    memLabel->setGeometry(l, 492, 80, 18);
    memDes = new QPlainTextEdit(PanelRight);
    memDes->setObjectName(QStringLiteral("memDes"));
    memDes->setGeometry(100, 492, 600, 60);
    chkAutoNew->setGeometry(100, 560, 200, 20);

    lblEmail = addLink("lblEmail", QStringLiteral("&E_Mail"), l, 212, [this] { lblEmailClick(); });
    lblEmail->setBuddy(edtEmail);
    lblHttp = addLink("lblHttp", QStringLiteral("网址http"), l, 240, [this] { lblHttpClick(); });

    edtZip->setZARNEditMask(emUInt);
    edtZip->setMaxLength(6);
    edtZip->setToolTip(QStringLiteral("只能录入6位数字"));
    edtDisCount->setZARNEditMask(emUReal);
    edtCredit->setZARNEditMask(emUReal);
    edtReturnRate->setZARNEditMask(emReal);
    edtExchRate->setZARNEditMask(emReal);
    for (TZEdit* e : {edtProvType, edtPurchase, edtPayType}) {
        e->setZARNEditMask(emNone);
        e->setToolTip(kPickHint);
    }
    // These three show the name of the code to their left, so they accept neither typing nor
    // focus.
    showOnly({edtCity, edtInLocateNM, edtSubject});
    // Maps the columns a save refusal may name to their boxes; focusRefused finds the box here, so
    // the keys must match the names the save reports.
    setColumnBoxes({
        {"ProviderID", edtID},         {"ShortName", edtShortNm},     {"Name", edtNM},
        {"INLocateID", edtINLocateID}, {"ProvTypeID", edtProvType},   {"PurchaseID", edtPurchase},
        {"DisCount", edtDisCount},
    });

    // Every change marks the record; names follow their codes; a new code
    // follows the box its rule names.
    watchInputs({memDes});
    showNameOf(edtArea, edtCity, ProviderData::CityName);
    showNameOf(edtINLocateID, edtInLocateNM, ProviderData::LocateName);
    showNameOf(edtSubjectID, edtSubject, ProviderData::SubjectName);
    // Must come after both boxes exist, because their pointers are stored and their signals
    // connected at once.
    setPrefixBoxes(edtProvType, edtPurchase);
}

// The defaults are the user's home warehouse and a discount of 0. Setting them under m_loading
// keeps a form nobody has touched from counting as changed, while the warehouse name still appears
// through its own handler.
void TfrmProvEditNav::FormCreate()
{
    TfrmBaseDataNav::FormCreate();
    f_sTbl = QStringLiteral("Provider");
    f_sIndexFieldName = QStringLiteral("ProviderID");
    m_loading = true;
    edtINLocateID->setText(gLogin.HomeLocateId);
    edtDisCount->setText(QStringLiteral("0"));
    m_loading = false;
}

QWidget* TfrmProvEditNav::firstBox() const
{
    return edtShortNm;
}

// The base clears first, since a discount set earlier would be wiped by it. The emptied form then
// counts as unchanged.
void TfrmProvEditNav::ClearRecord()
{
    m_loading = true;
    TfrmBaseDataNav::ClearRecord();
    edtDisCount->setText(QStringLiteral("0"));
    m_loading = false;
    p_bIsModified = false;
}

// If the record is missing or cannot be read, the method returns before touching a box, and the
// form and its state stay as they were.
void TfrmProvEditNav::ShowRecord(const QString& id)
{
    ProviderRecord rec;
    if (!loadRecord(ProviderData::Load, id, rec))
        return;
    m_loading = true;
    edtID->setText(rec.ProviderID);
    edtShortNm->setText(rec.ShortName);
    edtNM->setText(rec.Name);
    edtLinkNM->setText(rec.LinkNM);
    edtTEl->setText(rec.Tel);
    edtFax->setText(rec.Fax);
    edtEmail->setText(rec.Email);
    edtHttp->setText(rec.http);
    edtAddress->setText(rec.Address);
    edtZip->setText(rec.Zip);
    edtProvType->setText(rec.ProvType);
    edtPurchase->setText(rec.Purchase);
    edtPayType->setText(rec.PayType);
    // Setting this code looks up the city name for edtCity, which is why that box gets no line
    // here. The warehouse and subject codes below fill their names in the same way.
    edtArea->setText(rec.CityID);
    edtTaxNumber->setText(rec.TaxNumber);
    edtBank->setText(rec.Bank);
    edtAccount->setText(rec.Account);
    edtDisCount->setText(rec.DisCount);
    edtCredit->setText(rec.Credit);
    edtReturnRate->setText(rec.ReturnRate);
    edtExchRate->setText(rec.ExchRate);
    edtQuality->setText(rec.Qcp);
    edtTime->setText(rec.Tcp);
    edtDes->setText(rec.Des);
    memDes->setPlainText(rec.Note);
    edtPYDM->setText(rec.PYDM);
    edtINLocateID->setText(rec.INLocateID);
    edtSubjectID->setText(rec.SubjectID);
    // Has to stay last: it ends the loading state and marks the record as stored and unchanged.
    recordShown();
}

ProviderRecord TfrmProvEditNav::Record() const
{
    ProviderRecord r;
    // The list is positional and covers the fields shared with the quick entry. The six fields
    // that only this editor has are copied one by one below it.
    ProviderEdits{edtID, edtShortNm, edtNM, edtLinkNM, edtTEl, edtFax, edtEmail, edtAddress, edtZip, edtProvType,
                  edtPurchase, edtPayType, edtArea, edtTaxNumber, edtBank, edtAccount, edtDisCount, edtCredit,
                  edtQuality, edtTime, edtDes, memDes}
        .Read(r);
    r.http = edtHttp->text();
    r.ReturnRate = edtReturnRate->text();
    r.ExchRate = edtExchRate->text();
    r.PYDM = edtPYDM->text();
    r.INLocateID = edtINLocateID->text();
    r.SubjectID = edtSubjectID->text();
    return r;
}

// ProviderData::Save works on rec and may change it, so values are written back from there. The
// warehouse is shown again even after a refusal, while the code is taken over only on success.
// Both writes run under m_loading so that they do not count as edits.
bool TfrmProvEditNav::SaveRecord()
{
    ProviderRecord rec = Record();
    const bool wasNew = g_bIsNew;
    const ProviderData::SaveResult result = ProviderData::Save(rec, wasNew, p_bIsModified, CodeRule);
    m_loading = true;
    edtINLocateID->setText(rec.INLocateID);
    m_loading = false;
    if (!result.ok()) {
        // A refusal may name a column whose box is disabled, such as the code of a stored record;
        // the focus then stays where it is.
        focusRefused(result.focus, false);
        return false;
    }
    m_loading = true;
    edtID->setText(rec.ProviderID);
    m_loading = false;
    recordSaved(QStringLiteral("供应商数据保存成功!"));
    return true;
}

void TfrmProvEditNav::btnNewClick()
{
    // Refused before anything is cleared, as the other record editors do.
    if (!CheckButtonRight(QStringLiteral("新增")) || !NewRecord())
        return;
    TfrmBaseDataNav::btnNewClick();
    showNewRecord(firstBox());
}

// Warehouse and area open their trees on F2 as well as on a double-click, the subject only on a
// double-click. F2 in the subject box falls through to the code tables, where it has no entry.
void TfrmProvEditNav::PickField(QWidget* box, bool byDoubleClick)
{
    // pickFromTree clears the value itself; this line is needed for the code table picks, whose
    // result goes through takePicked below.
    gDialog.PickedValue.clear();
    if (box == edtINLocateID)
        pickFromTree<TfrmLocate>(edtINLocateID);
    else if (box == edtArea)
        pickFromTree<TfrmCityEx>(edtArea);
    else if (box == edtSubjectID && byDoubleClick)
        pickFromTree<TfrmSubject>(edtSubjectID);
    else if (RunCodeTablePick(this, box,
                              {{edtProvType, "供应商类型", "ProvType", "ProvTypeID", "ProvType", "编号|供应商类型"},
                               {edtPurchase, "采购员", "Personnel", "PersonnelID", "PersonnelID", "编号|采购员"},
                               {edtPayType, "结算方式", "PayType", "PayTypeID", "PayType", "编号|结算方式"}}))
        takePicked(static_cast<QLineEdit*>(box));
}

void TfrmProvEditNav::lblEmailClick()
{
    OpenTypedLink(edtEmail->text(), LinkKind::Mail);
}

void TfrmProvEditNav::lblHttpClick()
{
    OpenTypedLink(edtHttp->text(), LinkKind::Web);
}

// Runs as the focus leaves a box. The prefix is forced here because the short name no longer has
// the focus that followPrefix otherwise asks for; other rules do not need this step for the short
// name.
void TfrmProvEditNav::leaveBox(QWidget* box)
{
    if (box == edtShortNm && CodeRule.kind() == PartnerCodeRule::ByShortName)
        followPrefix(edtShortNm, true);
    else if (box == edtNM)
        fillMnemonic(edtPYDM, edtNM->text());
    else if (box == edtArea)
        CheckRegion(edtArea, edtCity);
    else if (box == edtDisCount)
        checkDiscount(edtDisCount, false);
}
