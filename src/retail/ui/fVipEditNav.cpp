/*
 * Shows, edits and saves one membership card of the Customer table on top of the shared partner
 * editor. The constructor lays out the boxes and hooks up change tracking; ShowRecord copies a
 * VipRecord into the boxes and Record() gathers it back, so the two must name the same box for the
 * same field. SaveRecord passes that record through the VipEditData checks and then its save.
 * While code fills boxes it raises m_loading, and it clears p_bIsModified after setting defaults,
 * so that only the user's typing counts as a change. leaveBox and PickField help with entry by
 * proposing numbers, warning of a namesake and opening pick lists.
 */
#include "fVipEditNav.h"

#include "GeneralRoutines.h"
#include "HotLink.h"
#include "MsgBox.h"
#include "ZEdit.h"
#include "ZMaskEdit.h"
#include "fBaseData.h"
#include "fCityEx.h"
#include "fLocate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

namespace {

const QString kCaption = QStringLiteral("会员卡档案");
const QString kPickHint = QStringLiteral("按F2或双击可选择,按Tab移动");

// Today as text in the shared date format. FormCreate and ClearRecord both use it, so a blank card
// gets its dates in one form on either way in.
QString today()
{
    return QDate::currentDate().toString(Formats::Date);
}

} // namespace

// The customer code rule goes to the base class and is read again further down as CodeRule, where
// its kind decides which prefix boxes are visible. The signals are connected after the default
// values are set, so building the form does not mark a record as changed through them.
TfrmVipEditNav::TfrmVipEditNav(QWidget* parent)
    : TfrmPartnerEditNav(PartnerCodeRule::Customer(), parent)
{
    setObjectName(QStringLiteral("frmVipEditNav"));
    setCaption(kCaption);
    resize(900, 740);
    Label1->setText(QStringLiteral("会员编号"));
    Label11->setText(QStringLiteral("会员全称"));
    Label24->setText(QStringLiteral("客户简称"));

    // Left edges of the two columns, with row(i) giving the top of a line at 28 pixels each:
    // row(0) is 124 and row(11) is 124 + 308 = 432. Captions start at the column edge and boxes 84
    // further right, so a left-hand box sits at x = 100.
    const int l = 16, r = 440;
    auto row = [](int i) { return 124 + 28 * i; };
    edtPYDM = addBox("edtPYDM", QStringLiteral("拼音代码"), r, 40);
    edtDisCount = addBox("edtDisCount", QStringLiteral("折扣率(%)"), r, 68);
    edtCustType = addBox("edtCustType", QStringLiteral("客户类型..."), r, 96);
    edtVipNumber = addBox("edtVipNumber", QStringLiteral("贵宾卡号"), l, row(0));
    edtSaler = addBox("edtSaler", QStringLiteral("业务员..."), r, row(0));

    auto* sexLabel = new QLabel(QStringLiteral("性    别"), PanelRight);
    sexLabel->setObjectName(QStringLiteral("lblSex"));
    sexLabel->setGeometry(l, row(1) + 2, 84, 18);
    cboSex = new QComboBox(PanelRight);
    cboSex->setObjectName(QStringLiteral("cboSex"));
    cboSex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    cboSex->setGeometry(l + 84, row(1), 150, 21);
    edtVIPType = addBox("edtVIPType", QStringLiteral("会员类别..."), r, row(1));
    edtIDCardNumber = addBox("edtIDCardNumber", QStringLiteral("身份证号"), l, row(2));
    edtZipCode = addBox("edtZipCode", QStringLiteral("邮    编"), r, row(2));
    EdtHeight = addBox("EdtHeight", QStringLiteral("身    高"), l, row(3));
    auto* cm = new QLabel(QStringLiteral("CM"), PanelRight);
    cm->setObjectName(QStringLiteral("lblCM"));
    cm->setGeometry(l + 240, row(3) + 2, 30, 18);
    edtTel = addBox("edtTel", QStringLiteral("公司电话"), r, row(3));
    edtstatureType = addBox("edtstatureType", QStringLiteral("身材类型"), l, row(4));
    edtunit = addBox("edtunit", QStringLiteral("工作单位"), r, row(4));
    EdtInCome = addBox("EdtInCome", QStringLiteral("收入情况"), l, row(5));
    edtAddress = addBox("edtAddress", QStringLiteral("地    址"), r, row(5), 210);
    EdtXW = addBox("EdtXW", QStringLiteral("胸    围"), l, row(6));
    edtConsumeTotal = addBox("edtConsumeTotal", QStringLiteral("原始积分"), r, row(6));
    EdtYW = addBox("EdtYW", QStringLiteral("腰    围"), l, row(7));
    edtexpenditure = addBox("edtexpenditure", QStringLiteral("消费积分"), r, row(7));
    EdtTW = addBox("EdtTW", QStringLiteral("臀    围"), l, row(8));
    edtAllotLocateID = addBox("edtAllotLocateID", QStringLiteral("发卡门店..."), r, row(8), 80);
    edtAllotLocateNM = addBox("edtAllotLocateNM", QString(), r + 170, row(8), 120);
    edtLinkNM = addBox("edtLinkNM", QStringLiteral("联 系 人"), l, row(9));
    edtArea = addBox("edtArea", QStringLiteral("所处地区..."), r, row(9), 80);
    edtCity = addBox("edtCity", QString(), r + 170, row(9), 120);
    edtLinkNMTel = addBox("edtLinkNMTel", QStringLiteral("联系电话"), l, row(10));
    edtsigner = addBox("edtsigner", QStringLiteral("店员签名"), r, row(10));
    // The caption of this box is a clickable link, so the box is added without one and placed at
    // the box position itself, l + 84.
    edtEmail = addBox("edtEmail", QString(), l + 84, row(11));
    lblEmail = addLink("lblEmail", QStringLiteral("EMail"), l, row(11) + 2, [this] { lblEmailClick(); });

    // Places boxes that are not made by addBox and gives them the same layout. The label's name is
    // the box name with its first three letters replaced: edtBirthDay gets lblBirthDay. The prefix
    // box loop below finds labels by the same pattern.
    auto dateBox = [this](QLineEdit* box, const char* name, const QString& label, int x, int y) {
        box->setObjectName(QString::fromLatin1(name));
        box->setGeometry(x + 84, y, 150, 21);
        auto* caption = new QLabel(label, PanelRight);
        caption->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(name).mid(3));
        caption->setGeometry(x, y + 2, 84, 18);
    };
    edtInputDate = new TZMaskEdit(PanelRight);
    dateBox(edtInputDate, "edtInputDate", QStringLiteral("建档日期"), r, row(11));
    edtBirthDay = new QLineEdit(PanelRight);
    // With this mask an empty box returns "--" from text(), because Qt drops the blanks but keeps
    // the separators. Record() passes that text on unchanged, so code that tests for a missing
    // date must allow for it.
    edtBirthDay->setInputMask(QStringLiteral("9999-99-99;_"));
    dateBox(edtBirthDay, "edtBirthDay", QStringLiteral("出生日期"), l, row(12));
    EdtvalidDate = new QLineEdit(PanelRight);
    EdtvalidDate->setInputMask(QStringLiteral("9999-99-99;_"));
    dateBox(EdtvalidDate, "EdtvalidDate", QStringLiteral("有效日期"), r, row(12));
    edtemployeer = addBox("edtemployeer", QStringLiteral("职    业"), l, row(13));
    edtEditDate = addBox("edtEditDate", QStringLiteral("最后跟踪日期"), r, row(13));
    edtFax = addBox("edtFax", QStringLiteral("传    真"), l, row(14));

    grpState = new QGroupBox(QStringLiteral("当前状态"), PanelRight);
    grpState->setObjectName(QStringLiteral("grpState"));
    grpState->setGeometry(r, row(14) - 4, 260, 52);
    auto* states = new QHBoxLayout(grpState);
    // The three buttons share grpState as parent, which makes Qt keep them mutually exclusive.
    // setState relies on this: it checks one button and never unchecks the others.
    rbNormal = new QRadioButton(VipEditData::kStateNormal, grpState);
    rbStopped = new QRadioButton(VipEditData::kStateStopped, grpState);
    rbLost = new QRadioButton(VipEditData::kStateLost, grpState);
    for (QRadioButton* b : {rbNormal, rbStopped, rbLost})
        states->addWidget(b);
    rbNormal->setObjectName(QStringLiteral("rbNormal"));
    rbStopped->setObjectName(QStringLiteral("rbStopped"));
    rbLost->setObjectName(QStringLiteral("rbLost"));
    // Checked before the toggled signals are connected, so this default does not count as a
    // change.
    rbNormal->setChecked(true);
    chkTag = new QCheckBox(QStringLiteral("选中标记"), PanelRight);
    chkTag->setObjectName(QStringLiteral("chkTag"));
    chkTag->setGeometry(l + 84, row(15), 150, 20);

    auto* memLabel = new QLabel(QStringLiteral("备    注"), PanelRight);
    memLabel->setObjectName(QStringLiteral("lblDes"));
    memLabel->setGeometry(l, row(16) + 2, 80, 18);
    memDes = new QPlainTextEdit(PanelRight);
    memDes->setObjectName(QStringLiteral("memDes"));
    memDes->setGeometry(l + 84, row(16), 600, 56);
    // Moves the existing check box below the note: the note ends at row(16) + 56 = 628 and the
    // check box starts at 636.
    chkAutoNew->setGeometry(l + 84, row(16) + 64, 200, 20);

    // Loaded and saved with the card, never shown.
    edtPayType = addBox("edtPayType", QString(), 0, 0);
    edtTranType = addBox("edtTranType", QString(), 0, 0);
    edtTranFee = addBox("edtTranFee", QString(), 0, 0);
    edtCredit = addBox("edtCredit", QString(), 0, 0);
    edtState = addBox("edtState", QString(), 0, 0);
    edtTaxNumber = addBox("edtTaxNumber", QString(), 0, 0);
    edtBank = addBox("edtBank", QString(), 0, 0);
    edtAccount = addBox("edtAccount", QString(), 0, 0);
    edtBillAddress = addBox("edtBillAddress", QString(), 0, 0);
    edtZipCodeBill = addBox("edtZipCodeBill", QString(), 0, 0);
    edtVipTotal = addBox("edtVipTotal", QString(), 0, 0);
    memOtherDes = new QPlainTextEdit(PanelRight);
    memOtherDes->setObjectName(QStringLiteral("memOtherDes"));
    Memo1 = new QPlainTextEdit(PanelRight);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // These are hidden rather than left out because Record() reads them on each save. Without
    // them, the values that ShowRecord loaded would not travel back with the card.
    for (QWidget* w : std::initializer_list<QWidget*>{edtPayType, edtTranType, edtTranFee, edtCredit, edtState,
                                                      edtTaxNumber, edtBank, edtAccount, edtBillAddress,
                                                      edtZipCodeBill, edtVipTotal, memOtherDes, Memo1})
        w->hide();

    // The boxes a prefix rule takes its prefix from show under that rule only.
    const bool byShortName = CodeRule.kind() == PartnerCodeRule::ByShortName;
    const bool byType = CodeRule.kind() == PartnerCodeRule::ByType;
    const bool byStaff = CodeRule.kind() == PartnerCodeRule::ByStaff;
    Label24->setVisible(byShortName);
    edtShortNm->setVisible(byShortName);
    edtShortNm->setGeometry(100, 96, 150, 21);
    // edtCustType shows only under the by-type rule and edtSaler only under the by-staff rule,
    // each together with its label. The label is looked up by name, edtSaler giving lblSaler, and
    // is left alone if none is found.
    for (auto [box, shown] : {std::pair{edtCustType, byType}, {edtSaler, byStaff}}) {
        box->setVisible(shown);
        if (QLabel* label = PanelRight->findChild<QLabel*>(QStringLiteral("lbl") + box->objectName().mid(3)))
            label->setVisible(shown);
    }

    edtZipCode->setMaxLength(6);
    edtDisCount->setZARNEditMask(emUReal);
    edtConsumeTotal->setZARNEditMask(emReal);
    edtexpenditure->setZARNEditMask(emReal);
    // PickField opens a list for each of these boxes, so keep the two in step when a pickable box
    // is added or removed.
    for (TZEdit* e : {edtVIPType, edtAllotLocateID, edtArea, edtCustType, edtSaler, edtPayType, edtState})
        e->setToolTip(kPickHint);
    for (TZEdit* e : {edtCustType, edtSaler, edtVIPType})
        e->setZARNEditMask(emNone);
    // These boxes are filled by code: the two names follow their code boxes through showNameOf
    // below, and the edit date is rewritten after a save.
    showOnly({edtCity, edtAllotLocateNM, edtEditDate, edtVipTotal});
    // Ties column names to boxes. The filing date box belongs to the Properties column, the same
    // pairing that ShowRecord and Record() use.
    setColumnBoxes({
        {"CustomerID", edtID},   {"ShortName", edtShortNm},    {"Name", edtNM},
        {"CustTypeID", edtCustType}, {"Saler", edtSaler},     {"DisCount", edtDisCount},
        {"BirthDay", edtBirthDay}, {"Properties", edtInputDate}, {"validDate", EdtvalidDate},
    });

    // Every change marks the record; names follow their codes; a new number
    // follows the box its rule names.
    watchInputs({memDes, memOtherDes, Memo1});
    connect(cboSex, &QComboBox::currentIndexChanged, this, &TfrmVipEditNav::markModified);
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{rbNormal, rbStopped, rbLost, chkTag})
        connect(b, &QAbstractButton::toggled, this, &TfrmVipEditNav::markModified);
    showNameOf(edtArea, edtCity, ProviderData::CityName);
    showNameOf(edtAllotLocateID, edtAllotLocateNM, ProviderData::LocateName);
    setPrefixBoxes(edtCustType, edtSaler);
}

// The base runs first, then the table and key are named and the defaults set. m_loading covers the
// defaults, and p_bIsModified is cleared last so that an untouched new form does not count as
// edited.
void TfrmVipEditNav::FormCreate()
{
    TfrmBaseDataNav::FormCreate();
    f_sTbl = QStringLiteral("Customer");
    f_sIndexFieldName = QStringLiteral("CustomerID");
    m_loading = true;
    edtInputDate->setText(today());
    edtEditDate->setText(today());
    edtDisCount->setText(QStringLiteral("0"));
    // No sex is preselected. At index -1 currentText() is empty, so Record() gives a blank until
    // the user chooses.
    cboSex->setCurrentIndex(-1);
    m_loading = false;
    p_bIsModified = false;
}

QWidget* TfrmVipEditNav::firstBox() const
{
    return edtNM;
}

// A state text that matches neither lost nor stopped, including an empty one, selects normal.
// Since state() reads the buttons, such a card goes back to the save as kStateNormal.
void TfrmVipEditNav::setState(const QString& state)
{
    if (state == VipEditData::kStateLost)
        rbLost->setChecked(true);
    else if (state == VipEditData::kStateStopped)
        rbStopped->setChecked(true);
    else
        rbNormal->setChecked(true);
}

// The reverse of setState, with normal again as the fallback, so one of the three constants is
// returned in every case.
QString TfrmVipEditNav::state() const
{
    if (rbLost->isChecked())
        return VipEditData::kStateLost;
    if (rbStopped->isChecked())
        return VipEditData::kStateStopped;
    return VipEditData::kStateNormal;
}

// Sets the same defaults as FormCreate, so a card begun after another one starts like the first.
// The two hidden memos must be emptied too, since text left in them would be read by Record() into
// the next card.
void TfrmVipEditNav::ClearRecord()
{
    m_loading = true;
    TfrmBaseDataNav::ClearRecord();
    for (QPlainTextEdit* m : {memOtherDes, Memo1})
        m->clear();
    cboSex->setCurrentIndex(-1);
    edtDisCount->setText(QStringLiteral("0"));
    edtInputDate->setText(today());
    edtEditDate->setText(today());
    setState(VipEditData::kStateNormal);
    chkTag->setChecked(false);
    m_loading = false;
    p_bIsModified = false;
}

// If the card cannot be loaded, the method returns before it touches a box, so what was on screen
// is not half overwritten.
void TfrmVipEditNav::ShowRecord(const QString& id)
{
    VipRecord rec;
    if (!loadRecord(VipEditData::Load, id, rec))
        return;
    m_loading = true;
    // Some boxes hold a field of another name: edtCredit holds MaxSale, edtState holds VIPGrade
    // and edtZipCodeBill holds http. Record() must mirror each pair; a field listed only here
    // would be shown but not handed to the save.
    const QList<QPair<QLineEdit*, QString>> texts{
        {edtID, rec.CustomerID},          {edtPYDM, rec.PYDM},           {edtNM, rec.Name},
        {edtShortNm, rec.ShortName},      {edtDisCount, rec.DisCount},   {edtVipNumber, rec.VipNumber},
        {edtIDCardNumber, rec.IDCardNumber}, {EdtHeight, rec.Height},    {edtstatureType, rec.statureType},
        {EdtInCome, rec.InCome},          {EdtXW, rec.XW},               {EdtYW, rec.YW},
        {EdtTW, rec.TW},                  {edtLinkNM, rec.LinkNM},       {edtLinkNMTel, rec.LinkNMTel},
        {edtEmail, rec.Email},            {edtBirthDay, rec.BirthDay},   {edtemployeer, rec.employeer},
        {edtFax, rec.Fax},                {edtVIPType, rec.VipType},     {edtZipCode, rec.Zip},
        {edtTel, rec.Tel},                {edtunit, rec.Units},          {edtAddress, rec.Address},
        {edtConsumeTotal, rec.ConsumeTotal}, {edtexpenditure, rec.CastConsumeToTal},
        {edtAllotLocateID, rec.AllotLocateID}, {edtArea, rec.CityID},    {edtsigner, rec.Signer},
        {edtInputDate, rec.Properties},   {EdtvalidDate, rec.validDate}, {edtEditDate, rec.EditDate},
        {edtCustType, rec.CustType},      {edtSaler, rec.Saler},         {edtPayType, rec.PayType},
        {edtTranType, rec.TranType},      {edtTranFee, rec.TranFee},     {edtCredit, rec.MaxSale},
        {edtState, rec.VIPGrade},         {edtTaxNumber, rec.TaxNumber}, {edtBank, rec.Bank},
        {edtAccount, rec.Account},        {edtBillAddress, rec.AddressBill}, {edtZipCodeBill, rec.http},
        {edtVipTotal, rec.VipTotal},
    };
    for (const auto& [box, value] : texts)
        box->setText(value);
    // Trimming lets a padded value such as "男 " match item 0. Text that matches neither item gives
    // -1, which empties the box, and a later Record() then returns a blank sex.
    cboSex->setCurrentIndex(cboSex->findText(rec.Sex.trimmed()));
    memDes->setPlainText(rec.Note);
    memOtherDes->setPlainText(rec.OtherDes);
    Memo1->setPlainText(rec.memo1);
    setState(rec.State);
    chkTag->setChecked(rec.Tag);
    // Keep the filling of boxes above this call. This method raises m_loading but, unlike
    // ClearRecord, does not lower it itself.
    recordShown();
    // The number is the key of a loaded card and may not be retyped. leaveBox also reads this
    // enabled flag to tell a loaded card from one whose number is still open.
    edtID->setEnabled(false);
}

// Takes the texts as they stand, without trimming or converting; checking is left to SaveRecord.
// The city and store names are not read, because only their codes belong to the record.
VipRecord TfrmVipEditNav::Record() const
{
    VipRecord r;
    r.CustomerID = edtID->text();
    r.PYDM = edtPYDM->text();
    r.Name = edtNM->text();
    r.ShortName = edtShortNm->text();
    r.DisCount = edtDisCount->text();
    r.VipNumber = edtVipNumber->text();
    r.Sex = cboSex->currentText();
    r.IDCardNumber = edtIDCardNumber->text();
    r.Height = EdtHeight->text();
    r.statureType = edtstatureType->text();
    r.InCome = EdtInCome->text();
    r.XW = EdtXW->text();
    r.YW = EdtYW->text();
    r.TW = EdtTW->text();
    r.LinkNM = edtLinkNM->text();
    r.LinkNMTel = edtLinkNMTel->text();
    r.Email = edtEmail->text();
    r.BirthDay = edtBirthDay->text();
    r.employeer = edtemployeer->text();
    r.Fax = edtFax->text();
    r.VipType = edtVIPType->text();
    r.Zip = edtZipCode->text();
    r.Tel = edtTel->text();
    r.Units = edtunit->text();
    r.Address = edtAddress->text();
    r.ConsumeTotal = edtConsumeTotal->text();
    r.CastConsumeToTal = edtexpenditure->text();
    r.AllotLocateID = edtAllotLocateID->text();
    r.CityID = edtArea->text();
    r.Signer = edtsigner->text();
    r.Note = memDes->toPlainText();
    r.Properties = edtInputDate->text();
    r.validDate = EdtvalidDate->text();
    r.EditDate = edtEditDate->text();
    r.State = state();
    r.Tag = chkTag->isChecked();
    r.CustType = edtCustType->text();
    r.Saler = edtSaler->text();
    r.PayType = edtPayType->text();
    r.TranType = edtTranType->text();
    r.TranFee = edtTranFee->text();
    r.MaxSale = edtCredit->text();
    r.VIPGrade = edtState->text();
    r.TaxNumber = edtTaxNumber->text();
    r.Bank = edtBank->text();
    r.Account = edtAccount->text();
    r.AddressBill = edtBillAddress->text();
    r.http = edtZipCodeBill->text();
    r.OtherDes = memOtherDes->toPlainText();
    r.memo1 = Memo1->toPlainText();
    r.VipTotal = edtVipTotal->text();
    return r;
}

SqlCondition TfrmVipEditNav::NavFilter() const
{
    // Paging never reaches a customer who is not a member, so a save from
    // there never makes one.
    return VipEditData::MembersOnly();
}

// Runs in a fixed order: check, question about the points, save, write-back. A refused check, a
// cancelled question or a refused save returns false before the write-back, so the typed values
// stay in the boxes. g_bIsNew is read once at the start so that each step works from the same
// answer.
bool TfrmVipEditNav::SaveRecord()
{
    VipRecord rec = Record();
    const bool wasNew = g_bIsNew;
    auto refused = [this](const ProviderData::SaveResult& r) {
        focusRefused(r.focus, true);
        return false;
    };
    try {
        // Check comes before the points question, so the user is not asked about a card that would
        // be refused anyway. For a new card the test on wasNew short-circuits, and BelowGradeFloor
        // is not called at all.
        if (const ProviderData::SaveResult r = VipEditData::Check(rec, wasNew, CodeRule); !r.ok())
            return refused(r);
        // A new card has no grade yet.
        if (!wasNew && VipEditData::BelowGradeFloor(rec) &&
            ShowMsgBox(QStringLiteral("积分小于此卡最低标准分，是否保存？"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return false;
    } catch (const SqlError&) {
        // A database error during the checks ends the attempt before Save is reached, so nothing
        // is written.
        return false;
    }
    if (const ProviderData::SaveResult r = VipEditData::Save(rec, wasNew, CodeRule); !r.ok())
        return refused(r);
    // Copies back the number, card number and edit date from the saved record, so the boxes agree
    // with what was stored. m_loading keeps these updates from counting as edits.
    m_loading = true;
    edtID->setText(rec.CustomerID);
    edtVipNumber->setText(rec.VipNumber);
    edtEditDate->setText(rec.EditDate);
    if (edtConsumeTotal->text().trimmed().isEmpty())
        edtConsumeTotal->setText(QStringLiteral("0"));
    m_loading = false;
    recordSaved(QStringLiteral("数据保存成功!"));
    return true;
}

// The right is tested first, so without it NewRecord() is not even called, and a false result from
// NewRecord() leaves the current card in place. New is enabled again after the base handler has
// run, which lets cards be entered one after another.
void TfrmVipEditNav::btnNewClick()
{
    if (!CheckButtonRight(QStringLiteral("新增")) || !NewRecord())
        return;
    TfrmBaseDataNav::btnNewClick();
    btnNew->setEnabled(true);
    popNew->setEnabled(true);
    showNewRecord(firstBox());
}

// PickedValue is emptied before a dialog opens, since the dialog's own result is not tested for
// the customer list: a value left from an earlier pick could otherwise be taken after a cancel.
// Boxes that are not line edits are ignored.
void TfrmVipEditNav::PickField(QWidget* box, bool)
{
    auto* edit = qobject_cast<QLineEdit*>(box);
    if (!edit)
        return;
    gDialog.PickedValue.clear();
    if (box == edtAllotLocateID) {
        pickFromTree<TfrmLocate>(edit);
    } else if (box == edtArea) {
        pickFromTree<TfrmCityEx>(edit);
    } else if (box == edtNM) {
        // A look-up among the customers by the typed name.
        TfrmBaseDataMMF w(this);
        w.SetTable(QStringLiteral("客户清单"), QStringLiteral("CustomerID"), QStringLiteral("CustomerID"), 1,
                   QStringLiteral("customer"));
        // Headings and column numbers pair up by position: 联系人 belongs to column 9 and 拼音代码 to
        // column 2. Change both lists together.
        w.FillList({QStringLiteral("编号"), QStringLiteral("客户名称"), QStringLiteral("联系人"), QStringLiteral("拼音代码")},
                   {0, 1, 9, 2});
        w.f_sInitFilter = edtNM->text().trimmed();
        w.exec();
        takePicked(edit);
    } else if (RunCodeTablePick(this, box,
                                {{edtVIPType, "会员卡类型", "VipType", "VipTypeID", "Name", "编号|会员卡类型|累计积分"},
                                 {edtCustType, "客户类型", "CustType", "CustTypeID", "CustType", "编号|客户类型"},
                                 {edtState, "等级分类", "CustKind", "CustKindID", "CustKindID", "编号|等级分类"},
                                 {edtSaler, "员工清单", "Personnel", "PersonnelID", "PersonnelID", "编号|姓名"},
                                 {edtPayType, "结算方式", "PayType", "PayTypeID", "PayType", "编号|结算方式"}})) {
        takePicked(edit);
    }
}

void TfrmVipEditNav::lblEmailClick()
{
    OpenTypedLink(edtEmail->text(), LinkKind::Mail);
}

// Called with the box being left; each branch does the follow-up work for that box, and other
// boxes need none.
void TfrmVipEditNav::leaveBox(QWidget* box)
{
    if (box == edtID) {
        // The card number defaults to the member number, but only while it is blank and the number
        // is still open. Leaving edtID with 1001 fills in 1001; a card number already typed stays.
        if (edtVipNumber->text().trimmed().isEmpty() && edtID->isEnabled())
            edtVipNumber->setText(edtID->text().trimmed());
    } else if (box == edtNM) {
        const QString name = edtNM->text().trimmed();
        SuggestCode(edtNM, true);
        VipEditData::NamedCustomer other;
        try {
            // A loaded card passes its own number so that it can be told apart from another
            // customer of the same name; a new card has none to pass.
            other = VipEditData::SameNameCustomer(name, g_bIsNew ? QString() : edtID->text());
        } catch (const SqlError&) {
        }
        // After a failed query the CustomerID is still empty, so the notice is skipped and entry
        // goes on. The notice only informs: the name is kept and a save remains possible.
        if (!other.CustomerID.isEmpty())
            ShowMsgBox(QStringLiteral("此客户已经存在!\r\r编号为：") + other.CustomerID + QStringLiteral("\r\r联系人：") +
                           other.LinkNM,
                       MB_OK | MB_ICONINFORMATION);
        // A blank name leaves the mnemonic code as it is.
        if (!name.isEmpty())
            fillMnemonic(edtPYDM, name);
    } else if (box == edtShortNm || box == edtCustType || box == edtSaler) {
        // These are the boxes a prefix rule can draw on, so leaving one may call for a new number.
        // The box is passed along to show which of them was left.
        SuggestCode(box, true);
    } else if (box == edtArea) {
        CheckRegion(edtArea, edtCity);
    } else if (box == edtDisCount) {
        checkDiscount(edtDisCount, true);
    }
}
