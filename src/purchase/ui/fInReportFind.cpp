#include "fInReportFind.h"

#include "FormSupport.h"
#include "FindConditionBuilder.h"
#include "Globals.h"
#include "InBillData.h"
#include "MsgBox.h"
#include "SqlServices.h"
#include "ZComboBox.h"
#include "ZEdit.h"
#include "fBaseData.h"
#include "fInType.h"
#include "fLocate.h"
#include "fSeries.h"
#include "flocateFind.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

TfrmInReportFind::TfrmInReportFind(QWidget* parent) : TfrmBaseListFind(parent)
{
    setObjectName(QStringLiteral("frmInReportFind"));
    // The remembered inputs are kept under this caption.
    setWindowTitle(gSettings.GoodsLabel + gSettings.InLabel + QStringLiteral("报表条件"));
    resize(560, 640);
    Label1->setText(gSettings.GoodsLabel + QStringLiteral("编号"));
    Label11->setText(gSettings.GoodsLabel + QStringLiteral("名称"));
    edtMatIOID = addEdit("edtMatIOID", QStringLiteral("入库单号"));
    edtState = addCombo("edtState", QStringLiteral("单据状态"),
                        {QString(), QStringLiteral("未入帐"), QStringLiteral("已入帐"), QStringLiteral("已作废")});
    edtRedBill = addCombo("edtRedBill", QStringLiteral("是否红单"), {QString(), QStringLiteral("蓝单"), QStringLiteral("红单")});
    edtSourID = addEdit("edtSourID", QStringLiteral("生产单号"));
    edtVoucherState = addCombo("edtVoucherState", QStringLiteral("凭证状态"),
                               {QString(), QStringLiteral("已生成"), QStringLiteral("未生成"), QStringLiteral("√")});
    for (TZComboBox* c : {edtState, edtRedBill, edtVoucherState})
        c->ZARNEditMask = emNone;
    edtProviderID = addEdit("edtProviderID", QStringLiteral("供 应 商..."));
    edtProvider = addNameBox("edtProvider");
    edtInTypeID = addEdit("edtInTypeID", QStringLiteral("进货类型..."));
    edtINType = addNameBox("edtINType");
    edtLocateID = addEdit("edtLocateID", QStringLiteral("仓    库..."));
    edtLocate = addNameBox("edtLocate");
    SpeedButton1 = new QToolButton(PanelRight);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("选择多仓库..."));
    Inputs->addWidget(SpeedButton1, m_row++, 1);
    edtLocate1 = addEdit("edtLocate1", QStringLiteral("库    位"));
    edtSeriesID = addEdit("edtSeriesID", gSettings.GoodsLabel + QStringLiteral("分类..."));
    edtSeries = addNameBox("edtSeries");
    edtModel = addEdit("edtModel", gSettings.ModelLabel + QStringLiteral("..."));
    edtProperty1 = addEdit("edtProperty1", QStringLiteral("季    节"));
    edtModel1 = addEdit("edtModel1", QStringLiteral("品    牌..."));
    edtYear = addEdit("edtYear", QStringLiteral("年    份"));
    edtDes = addEdit("edtDes", QStringLiteral("备    注"));
    edtListDes = addEdit("edtListDes", QStringLiteral("明细备注"));
    edtPurchase = addEdit("edtPurchase", QStringLiteral("采 购 员...."));
    chkBH = new QCheckBox(QStringLiteral("发样的货品有补单"), PanelRight);
    chkBH->setObjectName(QStringLiteral("chkBH"));
    Inputs->addWidget(chkBH, m_row++, 1);
    cboKCode = addCombo("cboKCode", QStringLiteral("所属款号"), {QString()});
    cboKCode->setEditable(true);
    cboKCode->addItems(FindDialogData::StyleCodes());
    edtColor = addEdit("edtColor", QStringLiteral("款式颜色"));

    for (TZEdit* code : {edtProviderID, edtInTypeID, edtSeriesID, edtLocateID, edtLocate1})
        connect(code, &QLineEdit::textChanged, this, [this, code] { ShowCodeNames(code); });
    for (TZEdit* e : PanelRight->findChildren<TZEdit*>())
        e->installEventFilter(this);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

InListData::FindInput TfrmInReportFind::Input() const
{
    InListData::FindInput in;
    in.MatIOID = edtMatIOID->text();
    in.State = edtState->currentText();
    in.RedBill = edtRedBill->currentText();
    in.SourID = edtSourID->text();
    in.VoucherState = edtVoucherState->currentText();
    in.ProviderID = edtProviderID->text();
    in.InTypeID = edtInTypeID->text();
    in.LocateID = edtLocateID->text();
    in.Locate1 = edtLocate1->text();
    in.GoodsCode = edtID->currentText();
    in.GoodsName = edtNM->text();
    in.SeriesID = edtSeriesID->text();
    in.Model = edtModel->text();
    in.Property1 = edtProperty1->text();
    in.Model1 = edtModel1->text();
    in.Year = edtYear->text();
    in.Des = edtDes->text();
    in.ListDes = edtListDes->text();
    in.Purchaser = edtPurchase->text();
    in.SampleRefill = chkBH->isChecked();
    in.KCode = cboKCode->currentText();
    in.Color = edtColor->text();
    in.UserId = gLogin.CurrentUserId;
    return in;
}

void TfrmInReportFind::btnOKClick()
{
    if (TakeFindCondition([this] { return InListData::FindCondition(Input()); }))
        TfrmBaseListFind::btnOKClick();
}

void TfrmInReportFind::ShowCodeNames(QWidget* changed)
{
    // Each name box follows its own code box.
    const QString code = static_cast<TZEdit*>(changed)->text().trimmed();
    try {
        if (changed == edtProviderID)
            edtProvider->setText(
                LookupFieldValue(QStringLiteral("Provider"), QStringLiteral("ProviderID"), code, QStringLiteral("Name")));
        else if (changed == edtInTypeID)
            edtINType->setText(InBillData::InTypeName(code));
        else if (changed == edtSeriesID)
            edtSeries->setText(
                LookupFieldValue(QStringLiteral("Series"), QStringLiteral("SeriesID"), code, QStringLiteral("Name")));
        else if (changed == edtLocateID)
            edtLocate->setText(InBillData::LocateName(code));
    } catch (const SqlError&) {
    }
}

bool TfrmInReportFind::codeAccepted(TZEdit* box)
{
    const QString code = box->text().trimmed();
    QString fallback;
    TZEdit* name = nullptr;
    if (box == edtProviderID) {
        fallback = QStringLiteral("000");
        name = edtProvider;
    } else if (box == edtInTypeID) {
        fallback = QStringLiteral("1");
        name = edtINType;
    } else if (box == edtSeriesID) {
        fallback = QStringLiteral("1");
        name = edtSeries;
    } else {
        return true;
    }
    if (code.isEmpty() || code == fallback || !name->text().trimmed().isEmpty())
        return true;
    ShowMsgBox(QStringLiteral("无此编号，请重输！\r\r缺省值为") + fallback, MB_OK | MB_ICONINFORMATION);
    box->setFocus();
    return false;
}

void TfrmInReportFind::SpeedButton1Click()
{
    TfrmlocateFind choice(this);
    choice.LoadUserLocates(gLogin.CurrentUserId);
    ExecPicker(&choice);
}

void TfrmInReportFind::PickField()
{
    QWidget* f = focusWidget();
    auto* box = qobject_cast<TZEdit*>(f);
    if (!box)
        return;
    gDialog.PickedValue.clear();
    auto tree = [this](TfrmBaseTree& w) {
        w.f_bPickMode = true;
        ExecPicker(&w);
    };
    if (box == edtInTypeID) {
        TfrmInType w(this);
        tree(w);
    } else if (box == edtSeriesID) {
        TfrmSeries w(this);
        tree(w);
    } else if (box == edtLocateID) {
        TfrmLocate w(this);
        tree(w);
    } else if (box == edtProviderID) {
        TfrmBaseDataMMF w(this);
        w.SetTable(QStringLiteral("供应商清单"), QStringLiteral("ProviderID"), QStringLiteral("ProviderID"), 0,
                   QStringLiteral("Provider"));
        w.FillList({QStringLiteral("编号"), QStringLiteral("供应商名称"), QStringLiteral("拼音代码")}, {0, 1, 2});
        ExecPicker(&w);
    } else {
        // Remarks and the bin location have no picker.
        if (!RunCodeTablePick(this, box,
                              {{edtYear, "选择年份", "Model3", "ModelID", "Name", "编号|名称"},
                               {edtProperty1, "选择季节", "Property1", "PropertyID", "Name", "编号|名称"},
                               {edtPurchase, "员工清单", "Personnel", "PersonnelID", "PersonnelID", "编号|姓名"},
                               {edtModel, "选择代码", "Model1", "ModelID", "Name", "编号|名称"},
                               {edtColor, "选择代码", "Model1", "ModelID", "Name", "编号|名称"},
                               {edtModel1, "选择代码", "Model2", "ModelID", "Name", "编号|名称"}},
                              [this](QDialog* d) { ExecPicker(d); }))
            return;
    }
    if (!gDialog.PickedValue.trimmed().isEmpty())
        box->setText(gDialog.PickedValue.trimmed());
}

bool TfrmInReportFind::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* edit = qobject_cast<TZEdit*>(watched)) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            edit->setFocus();
            PickField();
            return true;
        }
        if (event->type() == QEvent::FocusOut && !codeAccepted(edit))
            return true;
    }
    return TfrmBaseListFind::eventFilter(watched, event);
}
