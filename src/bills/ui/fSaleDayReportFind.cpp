/*
 * Builds the smaller sales query dialog on the same base as the full one and turns its boxes into
 * a condition through OutReportFindData::SaleDayCondition. The constructor lays out both halves,
 * registers the pickers and then wires the inputs. Confirming calls Input() from inside the
 * ConfirmWith callback, so the condition reflects the boxes at that moment.
 */
#include "fSaleDayReportFind.h"

#include "BillStates.h"
#include "Globals.h"
#include "ZComboBox.h"
#include "ZEdit.h"

#include <QLabel>
#include <tuple>

TfrmSaleDayReportFind::TfrmSaleDayReportFind(QWidget* parent) : TfrmOutFindBase(parent)
{
    setObjectName(QStringLiteral("frmSaleDayReportFind"));
    resize(760, 420);
    Label1->setText(QStringLiteral("货    号"));
    Label11->setText(QStringLiteral("款    名..."));
    // An empty text as first list entry lets a combo stay at no choice.
    const QString none, name = QStringLiteral("Name");
    edtMatIOID = edit("edtMatIOID", QStringLiteral("出货单号"));
    edtRedBill = combo("edtRedBill", QStringLiteral("是否红单"), {none, QStringLiteral("蓝单"), QStringLiteral("红单")});
    // Two states are offered here against five in the full dialog. The shown text is the value
    // Input() passes on, so it has to stay the BillState constant.
    edtState = combo("edtState", QStringLiteral("单据状态"), {none, BillState::Unposted, BillState::Posted});
    // The code box is stored in the base class pointer and the name box in this class; Input()
    // reads the code.
    std::tie(edtProviderID, edtProvider) = codeEdit("edtProviderID", QStringLiteral("客    户..."), "edtProvider",
                                                    QStringLiteral("Customer"), QStringLiteral("CustomerID"), name);
    std::tie(edtInTypeID, edtINType) = codeEdit("edtInTypeID", QStringLiteral("出货类型..."), "edtINType",
                                                QStringLiteral("OutType"), QStringLiteral("OutTypeID"), name);
    std::tie(edtLocateID, edtLocate) = codeEdit("edtLocateID", QStringLiteral("仓    库..."), "edtLocate",
                                                QStringLiteral("Locate"), QStringLiteral("LocateID"), name);
    addLocateButton();

    // Boxes created from here on go to the right half.
    startRightHalf();
    edtDeliverNM = edit("edtDeliverNM", QStringLiteral("业 务 员..."));
    edtDesigner = edit("edtDesigner", QStringLiteral("设 计 师..."));
    std::tie(edtSeriesID, edtSeries) =
        codeEdit("edtSeriesID", gSettings.GoodsLabel + QStringLiteral("分类..."), "edtSeries", QStringLiteral("Series"),
                 QStringLiteral("SeriesID"), name);
    edtABC = combo("edtABC", gSettings.GoodsLabel + QStringLiteral("性质"),
                   {none, QStringLiteral("产品"), QStringLiteral("物料")});
    edtModel = edit("edtModel", QStringLiteral("颜    色..."));
    edtModel1 = edit("edtModel1", QStringLiteral("品    牌..."));
    std::tie(edtCity, edtCityName) = codeEdit("edtCity", QStringLiteral("地    区..."), "edtCityName",
                                              QStringLiteral("City"), QStringLiteral("CityID"), name);

    addPeoplePicks({edtDeliverNM});
    // The picker puts the name into the box, so colour and brand reach the condition as names, not
    // as ModelID.
    m_namePicks.append({edtModel, QStringLiteral("选择颜色"), QStringLiteral("Model1"), QStringLiteral("ModelID")});
    m_namePicks.append({edtModel1, QStringLiteral("选择品牌"), QStringLiteral("Model2"), QStringLiteral("ModelID")});
    // Comes after the picks and all the boxes, since the wiring works on what has been created by
    // then.
    finishInputs();
}

// Fills the part of FindInput that this dialog has boxes for, with texts as typed. Fields such as
// SourID, DeptID or Year are not set here and keep what FindInput starts with.
OutReportFindData::FindInput TfrmSaleDayReportFind::Input() const
{
    OutReportFindData::FindInput in;
    in.MatIOID = edtMatIOID->text();
    in.RedBill = edtRedBill->currentText();
    in.State = edtState->currentText();
    in.CustomerID = edtProviderID->text();
    in.OutTypeID = edtInTypeID->text();
    in.LocateID = edtLocateID->text();
    in.Saler = edtDeliverNM->text();
    in.Designer = edtDesigner->text();
    in.GoodsCode = edtID->currentText();
    in.GoodsName = edtNM->text();
    in.SeriesID = edtSeriesID->text();
    in.GoodsKind = edtABC->currentText();
    in.Model = edtModel->text();
    in.Model1 = edtModel1->text();
    // The region shows its name and narrows nothing here.
    in.UserId = gLogin.CurrentUserId;
    return in;
}

// Differs from the full dialog's handler in the builder it calls: the same record type goes to
// SaleDayCondition.
void TfrmSaleDayReportFind::btnOKClick()
{
    ConfirmWith([this] { return OutReportFindData::SaleDayCondition(Input()); });
}
