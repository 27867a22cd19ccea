/*
 * Adds an agent condition to the inherited stock-out find dialog. The agent code can be typed or
 * picked, and a read-only box beside it shows the picked name. On confirming, PosInput joins the
 * inherited inputs with the agent's, and FindCondition turns them into the list's condition.
 */
#include "fOutPosReportFind.h"

#include "FormSupport.h"
#include "Globals.h"
#include "MasterDataRows.h"
#include "SqlServices.h"
#include "ZEdit.h"
#include "fBaseData.h"

#include <QCheckBox>
#include <QGridLayout>

TfrmOutPosReportFind::TfrmOutPosReportFind(QWidget* parent) : TfrmOutReportFind(parent)
{
    setObjectName(QStringLiteral("frmOutPosReportFind"));
    ChkAgent = check("ChkAgent", QStringLiteral("代 理 商"));
    edtAgentloctID = edit("edtAgentloctID", QStringLiteral("代理商编号..."));
    int row = 0, column = 0, rows = 0, columns = 0;
    // The grid cell of the code box is looked up, not fixed, so the name box lands one column to
    // its right even if the inherited rows change.
    Inputs->getItemPosition(Inputs->indexOf(edtAgentloctID), &row, &column, &rows, &columns);
    edtAgentloct = new TZEdit(PanelRight);
    edtAgentloct->setObjectName(QStringLiteral("edtAgentloct"));
    edtAgentloct->setReadOnly(true);
    edtAgentloct->setFocusPolicy(Qt::NoFocus);
    Inputs->addWidget(edtAgentloct, row, column + 1);
    // Another agent code: the name picked before no longer fits.
    connect(edtAgentloctID, &QLineEdit::textEdited, edtAgentloct, &QLineEdit::clear);
    finishInputs();
}

OutListPosData::FindInput TfrmOutPosReportFind::PosInput() const
{
    OutListPosData::FindInput in;
    // Only the inherited part is assigned through the base reference; the two agent fields are
    // filled separately below.
    static_cast<OutReportFindData::FindInput&>(in) = Input();
    in.Agent = ChkAgent->isChecked();
    in.AgentID = edtAgentloctID->text();
    return in;
}

void TfrmOutPosReportFind::PickField()
{
    if (focusWidget() != edtAgentloctID) {
        TfrmOutReportFind::PickField();
        return;
    }
    gDialog.PickedValue.clear();
    QStringList columns;
    try {
        columns = TableColumns(QStringLiteral("Customer"));
    } catch (const SqlError&) {
        return;
    }
    // The picker takes column positions, so they are searched by name without regard to case; a
    // missing column gives -1.
    auto indexOf = [&columns](const char* name) {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    // Customers whose home warehouse is a franchised shop the user may see.
    TfrmBaseDataMMF picker(this);
    picker.SetTable(QStringLiteral("代理商客户清单"), QStringLiteral("CustomerID"), QStringLiteral("CustomerID"), 0,
                    QStringLiteral("CUSTOMERAgent"));
    picker.FillList({QStringLiteral("编号"), QStringLiteral("客户名称"), QStringLiteral("拼音代码")},
                    {indexOf("CustomerID"), indexOf("Name"), indexOf("PYDM")});
    ExecPicker(&picker);
    const QString picked = gDialog.PickedValue.trimmed();
    if (picked.isEmpty())
        return;
    // setText does not emit textEdited, so filling in the code here does not trigger the clearing
    // of the name box.
    edtAgentloctID->setText(picked);
    try {
        edtAgentloct->setText(
            LookupFieldValue(QStringLiteral("Customer"), QStringLiteral("CustomerID"), picked, QStringLiteral("Name")));
    } catch (const SqlError&) {
    }
}

void TfrmOutPosReportFind::btnOKClick()
{
    if (TakeFindCondition([this] { return OutListPosData::FindCondition(PosInput()); }))
        TfrmBaseListFind::btnOKClick();
}
