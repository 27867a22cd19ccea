#include "fProvEditNav.h"

#include "Globals.h"
#include "HotLink.h"
#include "Money.h"
#include "MsgBox.h"
#include "ProviderEdits.h"
#include "SqlError.h"
#include "ZEdit.h"
#include "fBaseData.h"
#include "fCityEx.h"
#include "fLocate.h"
#include "fSubject.h"

#include <functional>
#include <memory>
#include <optional>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

const QString kPickHint = QStringLiteral("按F2或双击可选择,按Tab移动");

QString lookedUp(const std::function<QString()>& lookup)
{
    try {
        return lookup();
    } catch (const SqlError&) {
        return {};
    }
}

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

    lblEmail = new THotLink(QStringLiteral("&E_Mail"), PanelRight);
    lblEmail->setObjectName(QStringLiteral("lblEmail"));
    lblEmail->setBuddy(edtEmail);
    lblEmail->setGeometry(l, 212, 80, 18);
    lblHttp = new THotLink(QStringLiteral("网址http"), PanelRight);
    lblHttp->setObjectName(QStringLiteral("lblHttp"));
    lblHttp->setGeometry(l, 240, 80, 18);
    for (QLabel* link : {static_cast<QLabel*>(lblEmail), static_cast<QLabel*>(lblHttp)}) {
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }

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
    for (TZEdit* e : {edtCity, edtInLocateNM, edtSubject}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }

    // Every change marks the record; names follow their codes; a new code
    // follows the box its rule names.
    for (QLineEdit* e : PanelRight->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!m_loading)
                p_bIsModified = true;
        });
        e->installEventFilter(this);
    }
    connect(memDes, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            p_bIsModified = true;
    });
    connect(edtArea, &QLineEdit::textChanged, this,
            [this](const QString& c) { edtCity->setText(lookedUp([&] { return ProviderData::CityName(c); })); });
    connect(edtINLocateID, &QLineEdit::textChanged, this, [this](const QString& c) {
        edtInLocateNM->setText(lookedUp([&] { return ProviderData::LocateName(c); }));
    });
    connect(edtSubjectID, &QLineEdit::textChanged, this,
            [this](const QString& c) { edtSubject->setText(lookedUp([&] { return ProviderData::SubjectName(c); })); });
    for (QLineEdit* source : {edtNM, edtShortNm, static_cast<QLineEdit*>(edtProvType), static_cast<QLineEdit*>(edtPurchase)})
        connect(source, &QLineEdit::textChanged, this, [this, source] { followPrefix(source); });
}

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

void TfrmProvEditNav::FormShow()
{
    TfrmBaseDataNav::FormShow();
    if (g_bIsNew) {
        showNewRecord(edtShortNm);
    } else {
        showStoredRecord();
        btnNew->setEnabled(false);
        popNew->setEnabled(false);
    }
}

QLineEdit* TfrmProvEditNav::prefixSource() const
{
    return CodeRule.prefixSource<QLineEdit*>(edtNM, edtShortNm, edtProvType, edtPurchase);
}

void TfrmProvEditNav::ClearRecord()
{
    m_loading = true;
    TfrmBaseDataNav::ClearRecord();
    edtDisCount->setText(QStringLiteral("0"));
    m_loading = false;
    p_bIsModified = false;
}

void TfrmProvEditNav::ShowRecord(const QString& id)
{
    ProviderRecord rec;
    try {
        if (!ProviderData::Load(id, rec))
            return;
    } catch (const SqlError&) {
        return;
    }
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
    m_loading = false;
    g_bIsNew = false;
    p_bIsModified = false;
}

ProviderRecord TfrmProvEditNav::Record() const
{
    ProviderRecord r;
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

QWidget* TfrmProvEditNav::boxOfColumn(const QString& column) const
{
    const QList<QPair<const char*, QWidget*>> boxes{
        {"ProviderID", edtID},         {"ShortName", edtShortNm},     {"Name", edtNM},
        {"INLocateID", edtINLocateID}, {"ProvTypeID", edtProvType},   {"PurchaseID", edtPurchase},
        {"DisCount", edtDisCount},
    };
    for (const auto& [name, box] : boxes)
        if (column == QLatin1String(name))
            return box;
    return nullptr;
}

bool TfrmProvEditNav::SaveRecord()
{
    ProviderRecord rec = Record();
    const bool wasNew = g_bIsNew;
    const ProviderData::SaveResult result = ProviderData::Save(rec, wasNew, p_bIsModified, CodeRule);
    m_loading = true;
    edtINLocateID->setText(rec.INLocateID);
    m_loading = false;
    if (!result.ok()) {
        if (QWidget* box = boxOfColumn(result.focus); box && box->isEnabled())
            box->setFocus();
        return false;
    }
    m_loading = true;
    edtID->setText(rec.ProviderID);
    m_loading = false;
    edtID->setEnabled(false);
    showStoredRecord();
    p_bIsModified = false;
    ShowMsgBox(QStringLiteral("供应商数据保存成功!"), MB_OK | MB_ICONINFORMATION);
    return true;
}

void TfrmProvEditNav::btnNewClick()
{
    if (!NewRecord())
        return;
    TfrmBaseDataNav::btnNewClick();
    showNewRecord(edtShortNm);
}

void TfrmProvEditNav::PickField(QWidget* box, bool byDoubleClick)
{
    auto take = [box](const QString& picked) {
        if (!picked.trimmed().isEmpty())
            static_cast<QLineEdit*>(box)->setText(picked.trimmed());
    };
    gDialog.PickedValue.clear();
    if (box == edtINLocateID || box == edtArea || (box == edtSubjectID && byDoubleClick)) {
        std::unique_ptr<TfrmBaseTree> tree;
        if (box == edtINLocateID)
            tree = std::make_unique<TfrmLocate>(this);
        else if (box == edtArea)
            tree = std::make_unique<TfrmCityEx>(this);
        else
            tree = std::make_unique<TfrmSubject>(this);
        tree->f_bPickMode = true;
        tree->exec();
        take(gDialog.PickedValue);
        return;
    }
    if (RunCodeTablePick(this, box,
                         {{edtProvType, "供应商类型", "ProvType", "ProvTypeID", "ProvType", "编号|供应商类型"},
                          {edtPurchase, "采购员", "Personnel", "PersonnelID", "PersonnelID", "编号|采购员"},
                          {edtPayType, "结算方式", "PayType", "PayTypeID", "PayType", "编号|结算方式"}}))
        take(gDialog.PickedValue);
}

void TfrmProvEditNav::lblEmailClick()
{
    OpenTypedLink(edtEmail->text(), LinkKind::Mail);
}

void TfrmProvEditNav::lblHttpClick()
{
    OpenTypedLink(edtHttp->text(), LinkKind::Web);
}

void TfrmProvEditNav::leaveBox(QWidget* box)
{
    if (box == edtShortNm && CodeRule.kind() == PartnerCodeRule::ByShortName) {
        followPrefix(edtShortNm, true);
    } else if (box == edtNM) {
        if (edtPYDM->text().trimmed().isEmpty())
            edtPYDM->setText(lookedUp([this] { return ProviderData::Mnemonic(edtNM->text()); }));
    } else if (box == edtArea) {
        checkRegion(edtArea, edtCity);
    } else if (box == edtDisCount) {
        const std::optional<Money> v = Money::parse(edtDisCount->text());
        if (v && *v >= Money::fromInt(100)) {
            ShowMsgBox(QStringLiteral("折扣率不能大于或等于100,请重输!"), MB_OK | MB_ICONINFORMATION);
            focusLater(edtDisCount);
        }
    }
}

bool TfrmProvEditNav::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == lblEmail) {
            lblEmailClick();
            return true;
        }
        if (watched == lblHttp) {
            lblHttpClick();
            return true;
        }
    }
    return TfrmPartnerEditNav::eventFilter(watched, event);
}
