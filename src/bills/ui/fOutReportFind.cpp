/*
 * Builds the full stock-out query dialog in code and turns its filled boxes into one condition.
 * The constructor creates the inputs in screen order, left half first, then registers the pickers,
 * and finishInputs() wires the result. On confirmation the callback given to ConfirmWith takes a
 * snapshot of the boxes with Input() and passes it to OutReportFindData::OutReportCondition.
 * Input() reads the boxes through the member pointers, so each box has to be assigned in the
 * constructor first.
 */
#include "fOutReportFind.h"

#include "BillStates.h"
#include "Globals.h"
#include "ZComboBox.h"
#include "ZEdit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <tuple>

TfrmOutReportFind::TfrmOutReportFind(QWidget* parent) : TfrmOutFindBase(parent)
{
    setObjectName(QStringLiteral("frmOutReportFind"));
    resize(900, 660);
    // Both labels belong to the base dialog, as do edtID and edtNM, which Input() reads as goods
    // code and goods name.
    Label1->setText(QStringLiteral("货  号"));
    Label11->setText(QStringLiteral("品  名"));
    // The empty first entry of the lists below, so that a combo can stand at no choice; Input()
    // then passes an empty text.
    const QString none;
    edtMatIOID = edit("edtMatIOID", QStringLiteral("出货单号"));
    edtRedBill = combo("edtRedBill", QStringLiteral("是否红单"), {none, QStringLiteral("蓝单"), QStringLiteral("红单")});
    // Input() passes the shown text itself, not an index. Rewording an entry therefore changes the
    // value the condition receives, while reordering entries does not.
    edtState = combo("edtState", QStringLiteral("单据状态"),
                     {none, BillState::Unaudited, BillState::Audited, QStringLiteral("已装箱"),
                      QStringLiteral("财务审核"), BillState::Posted});
    edtVoucherState = combo("edtVoucherState", QStringLiteral("凭证状态"),
                            {none, QStringLiteral("已生成"), QStringLiteral("未生成"), QStringLiteral("√")});
    edtSourID = edit("edtSourID", QStringLiteral("订 单 号"));
    edtOutID = edit("edtOutID", QStringLiteral("退货出货单"));
    const QString locate = QStringLiteral("Locate"), locateId = QStringLiteral("LocateID"), name = QStringLiteral("Name");
    // codeEdit returns the code box and its name box as a pair. The code box goes into the pointer
    // declared in TfrmOutFindBase, the name box into a member of this class.
    std::tie(edtProviderID, edtProvider) = codeEdit("edtProviderID", QStringLiteral("客    户..."), "edtProvider",
                                                    QStringLiteral("Customer"), QStringLiteral("CustomerID"), name);
    // The customer's warehouse is looked up in the same Locate table as the stock warehouse below;
    // the two differ in the box and in the field of FindInput they fill.
    std::tie(edtproviderLocateID, edtproviderlocate) =
        codeEdit("edtproviderLocateID", QStringLiteral("客户仓库..."), "edtproviderlocate", locate, locateId, name);
    std::tie(edtInTypeID, edtINType) = codeEdit("edtInTypeID", QStringLiteral("出货类型..."), "edtINType",
                                                QStringLiteral("OutType"), QStringLiteral("OutTypeID"), name);
    std::tie(edtLocateID, edtLocate) =
        codeEdit("edtLocateID", QStringLiteral("仓    库..."), "edtLocate", locate, locateId, name);
    addLocateButton();
    // The bin is a plain box without a name partner, so its text reaches Input() as typed.
    edtLocate1 = edit("edtLocate1", QStringLiteral("库    位..."));
    std::tie(edtDeptID, edtDeptNM) =
        codeEdit("edtDeptID", QStringLiteral("部    门..."), "edtDeptNM", QStringLiteral("Dept"),
                 QStringLiteral("DeptID"), QStringLiteral("DeptNM"));
    cbxLocateType = combo("cbxLocateType", QStringLiteral("门店类型"),
                          {none, QStringLiteral("自营店"), QStringLiteral("加盟代理店")});
    std::tie(edtCity, edtCityName) = codeEdit("edtCity", QStringLiteral("地    区..."), "edtCityName",
                                              QStringLiteral("City"), QStringLiteral("CityID"), name);
    // The overdue day is open to the user; it starts at today.
    dtPayDate = dateEdit("dtPayDate");
    // The date box is made before the check box because row() needs the finished widget to place
    // it beside the check.
    chkPay = check("chkPay", QStringLiteral("超期未收款"), row({dtPayDate}));
    dtDateFrom = dateEdit("dtDateFrom");
    dtDateTo = dateEdit("dtDateTo");
    // Both ends of the range share one row with the check box, so they too have to exist before
    // this call.
    chkReceive = check("chkReceive", QStringLiteral("验收日期"),
                       row({dtDateFrom, new QLabel(QStringLiteral("至")), dtDateTo}));
    cboReceive = combo("cboReceive", QStringLiteral("验收状态"), {none, QStringLiteral("未验收"), QStringLiteral("已验收")});

    // Inputs created after this call land in the right half; moving a line across it moves its box
    // to the other side.
    startRightHalf();
    edtDeliverNM = edit("edtDeliverNM", QStringLiteral("业务员..."));
    edtTabNM = edit("edtTabNM", QStringLiteral("制 单 人..."));
    edtManager = edit("edtManager", QStringLiteral("审批人..."));
    edtAcceptNM = edit("edtAcceptNM", QStringLiteral("收 货 人..."));
    // GoodsLabel is read while the dialog is being built, so a later change of the setting shows
    // up in the next dialog created, not in this one.
    std::tie(edtSeriesID, edtSeries) =
        codeEdit("edtSeriesID", gSettings.GoodsLabel + QStringLiteral("分类..."), "edtSeries", QStringLiteral("Series"),
                 QStringLiteral("SeriesID"), name);
    edtABC = combo("edtABC", gSettings.GoodsLabel + QStringLiteral("性质"),
                   {none, QStringLiteral("产品"), QStringLiteral("物料")});
    edtValueAdd = combo("edtValueAdd", QStringLiteral("增 值 税"),
                        {none, QStringLiteral("增值税"), QStringLiteral("非增值税")});
    edtModel = edit("edtModel", QStringLiteral("颜  色"));
    edtYear = edit("edtYear", QStringLiteral("年    份"));
    edtProperty1 = edit("edtProperty1", QStringLiteral("季    节"));
    edtModel1 = edit("edtModel1", QStringLiteral("品  牌"));
    edtListDes = edit("edtListDes", QStringLiteral("明细备注"));
    edtDes = edit("edtDes", QStringLiteral("备  注"));
    chkDPrice = check("chkDPrice", QStringLiteral("实售价不等于零售价"));

    // The pointers are copied into the list, so the four boxes must be assigned before this call.
    // These boxes hold names, and Input() passes names rather than staff codes.
    addPeoplePicks({edtDeliverNM, edtTabNM, edtManager, edtAcceptNM});
    // Each entry ties a box to a picker title, a code table and its key field. The picked name
    // lands in the box, so the condition compares colour, brand, year and season by name, not by
    // key.
    m_namePicks.append({edtModel, QStringLiteral("选择代码"), QStringLiteral("Model1"), QStringLiteral("ModelID")});
    m_namePicks.append({edtModel1, QStringLiteral("选择品牌"), QStringLiteral("Model2"), QStringLiteral("ModelID")});
    m_namePicks.append({edtYear, QStringLiteral("选择年份"), QStringLiteral("Model3"), QStringLiteral("ModelID")});
    m_namePicks.append(
        {edtProperty1, QStringLiteral("选择季节"), QStringLiteral("Property1"), QStringLiteral("PropertyID")});
    finishInputs();
}

// Copies the boxes as they stand, without trimming or checking. For the paired boxes the code is
// taken and the name box is ignored. Field names follow the condition rather than the dialog:
// edtProviderID becomes CustomerID and edtDeliverNM becomes Saler. Designer has no box here and is
// left as FindInput sets it up.
OutReportFindData::FindInput TfrmOutReportFind::Input() const
{
    OutReportFindData::FindInput in;
    in.MatIOID = edtMatIOID->text();
    in.RedBill = edtRedBill->currentText();
    in.State = edtState->currentText();
    in.VoucherState = edtVoucherState->currentText();
    in.SourID = edtSourID->text();
    in.CustomerID = edtProviderID->text();
    in.CustomerLocateID = edtproviderLocateID->text();
    in.OutTypeID = edtInTypeID->text();
    in.LocateID = edtLocateID->text();
    in.Locate1 = edtLocate1->text();
    in.DeptID = edtDeptID->text();
    in.LocateType = cbxLocateType->currentText();
    in.Saler = edtDeliverNM->text();
    in.TabNM = edtTabNM->text();
    in.Manager = edtManager->text();
    in.AcceptNM = edtAcceptNM->text();
    in.GoodsCode = edtID->currentText();
    in.GoodsName = edtNM->text();
    in.SeriesID = edtSeriesID->text();
    in.GoodsKind = edtABC->currentText();
    in.ValueAdd = edtValueAdd->currentText();
    in.Model = edtModel->text();
    in.CityID = edtCity->text();
    in.Year = edtYear->text();
    in.Property1 = edtProperty1->text();
    in.Model1 = edtModel1->text();
    in.ListDes = edtListDes->text();
    in.Des = edtDes->text();
    in.Overdue = chkPay->isChecked();
    // The date is copied even when chkPay is unticked; Overdue travels beside it to tell whether
    // the user asked for it. ReceiveRange does the same for DateFrom and DateTo.
    in.PayDate = dtPayDate->date();
    in.PriceDiffers = chkDPrice->isChecked();
    in.ReceiveRange = chkReceive->isChecked();
    in.DateFrom = dtDateFrom->date();
    in.DateTo = dtDateTo->date();
    in.Receipt = cboReceive->currentText();
    in.OutID = edtOutID->text();
    // Comes from the login, not from a box, so the condition is built for the user now signed in.
    in.UserId = gLogin.CurrentUserId;
    return in;
}

// The boxes are read when ConfirmWith runs the callback, not when it is handed over. The callback
// captures this, so it must not outlive the dialog.
void TfrmOutReportFind::btnOKClick()
{
    ConfirmWith([this] { return OutReportFindData::OutReportCondition(Input()); });
}
