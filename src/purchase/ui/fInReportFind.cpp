/*
 * Builds the query dialog of the stock-in reports, from filling the boxes to handing over a
 * condition. The constructor creates the boxes and ties the code boxes to their names and pickers.
 * From then on eventFilter runs codeAccepted when a box is left, and PickField moves the value a
 * picker left in gDialog into the focused box. On confirming, Input copies the boxes into a plain
 * struct, from which InListData builds the condition without touching the window.
 */
#include "fInReportFind.h"

#include "BillStates.h"
#include "fBaseData.h"
#include "FindConditionBuilder.h"
#include "fInType.h"
#include "fLocate.h"
#include "flocateFind.h"
#include "fSeries.h"
#include "Globals.h"
#include "InBillData.h"
#include "MsgBox.h"
#include "ProviderPicker.h"
#include "SqlServices.h"
#include "ZComboBox.h"
#include "ZEdit.h"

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
                        {QString(), BillState::Unposted, BillState::Posted, BillState::Void});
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
    SpeedButton1 = addLocateChoice(1);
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
    chkBH = addCheck("chkBH", QStringLiteral("发样的货品有补单"));
    cboKCode = addCombo("cboKCode", QStringLiteral("所属款号"), {QString()});
    // Editable, so a style code outside the loaded list can be typed as well; Input reads the text
    // shown, not the chosen index.
    cboKCode->setEditable(true);
    cboKCode->addItems(FindDialogData::StyleCodes());
    edtColor = addEdit("edtColor", QStringLiteral("款式颜色"));

    FollowCode(edtProviderID, edtProvider,
               FieldLookup(QStringLiteral("Provider"), QStringLiteral("ProviderID"), QStringLiteral("Name")));
    FollowCode(edtInTypeID, edtINType, InBillData::InTypeName);
    FollowCode(edtSeriesID, edtSeries,
               FieldLookup(QStringLiteral("Series"), QStringLiteral("SeriesID"), QStringLiteral("Name")));
    FollowCode(edtLocateID, edtLocate, InBillData::LocateName);
    // Must stay after the last addEdit call: findChildren returns only the boxes that exist at
    // this moment, so one added later would be left out. It takes in boxes without a picker too;
    // PickField sorts those out.
    PickOnDoubleClick(PanelRight->findChildren<TZEdit*>());
}

// Takes the codes, not the names beside them, and passes the texts on as typed, without trimming
// or checks.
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
    // The stored warehouse choice belongs to a user, so the condition has to know whose it is.
    in.UserId = gLogin.CurrentUserId;
    return in;
}

void TfrmInReportFind::btnOKClick()
{
    // Passed as a function, so the boxes are read when ConfirmWith calls it rather than here.
    ConfirmWith([this] { return InListData::FindCondition(Input()); });
}

// Only the provider, stock-in type and series codes are held to a check; the other boxes, the
// warehouse included, may be left with whatever they hold.
bool TfrmInReportFind::codeAccepted(TZEdit* box)
{
    if (box == edtProviderID)
        return CodeAccepted(box, edtProvider, QStringLiteral("000"));
    if (box == edtInTypeID || box == edtSeriesID)
        return CodeAccepted(box, NameBoxOf(box), QStringLiteral("1"));
    return true;
}

void TfrmInReportFind::PickField()
{
    QWidget* f = focusWidget();
    // A combo box, a check box or no focus at all gives null here and ends the method.
    auto* box = qobject_cast<TZEdit*>(f);
    if (!box)
        return;
    // PickedValue is shared between dialogs, so it is emptied first: a picker closed without a
    // choice must not bring the value of an earlier pick into this box.
    gDialog.PickedValue.clear();
    if (box == edtInTypeID) {
        TfrmInType w(this);
        RunTreePicker(w);
    } else if (box == edtSeriesID) {
        TfrmSeries w(this);
        RunTreePicker(w);
    } else if (box == edtLocateID) {
        TfrmLocate w(this);
        RunTreePicker(w);
    } else if (box == edtProviderID) {
        TfrmBaseDataMMF w(this);
        SetUpProviderPicker(w, 0);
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
    // The return above skips this for a box without a picker, whose typed text has to stay.
    PutPicked(box, gDialog.PickedValue);
}

// codeAccepted stands last in the test because it can show a message and move the focus, which
// must happen only for a text box that is really being left. Returning true swallows the event, so
// neither the base dialog nor the box handles it after a refused code.
bool TfrmInReportFind::eventFilter(QObject* watched, QEvent* event)
{
    // Checked when the user moves on inside the dialog, not when a picker or
    // another window takes the focus.
    if (auto* edit = qobject_cast<TZEdit*>(watched); edit && LeavesWithinWindow(event) && !codeAccepted(edit))
        return true;
    return TfrmBaseListFind::eventFilter(watched, event);
}
