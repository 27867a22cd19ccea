/*
 * Collects extra limits on the providers of the payables balance and builds a condition from them
 * when the user confirms. It reuses the base find dialog with that dialog's own inputs hidden. F2
 * and a double-click meet in PickFor, which treats the department apart from the two boxes picked
 * from code tables.
 */
#include "fPayMonthFind.h"

#include "Globals.h"
#include "PickerHooks.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "ZComboBox.h"
#include "ZEdit.h"
#include "fBaseData.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QComboBox>

TfrmPayMonthFind::TfrmPayMonthFind(QWidget* parent) : TfrmBaseListFind(parent)
{
    setObjectName(QStringLiteral("frmPayMonthFind"));
    setWindowTitle(QStringLiteral("更多查询条件"));
    resize(460, 320);
    // The base's number and short-name boxes take no part here.
    takeOutBaseInputs();
    // The four base widgets still exist as members, so they are hidden once they are out of the
    // grid.
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, edtID, Label11, edtNM})
        w->hide();
    ChkNilName = addCheck("ChkNilName", QStringLiteral("供应商名称不为空"), 1, 2);
    edtProvType = addEdit("edtProvType", QStringLiteral("供应商类型..."));
    edtProvEmployee = addEdit("edtProvEmployee", QStringLiteral("采 购 员..."));
    EdtDeptID = addEdit("EdtDeptID", QStringLiteral("部    门..."));
    // F2 works on the focused widget and PickFor knows the department by its name box, so that box
    // must be able to take the focus even though it shows a looked-up name.
    edtDeptNM = addNameBox("edtDeptNM", 2);
    // The department is picked through its name box.
    edtDeptNM->setFocusPolicy(Qt::StrongFocus);
    chkZero = addCheck("chkZero", QStringLiteral("发生额为零的供应商不显示"), 1, 2);

    for (TZEdit* e : {edtProvType, edtProvEmployee, edtDeptNM})
        e->setToolTip(QStringLiteral("按F2或双击可选择"));
    PickOnDoubleClick({edtProvType, edtProvEmployee, edtDeptNM});
    FollowCode(EdtDeptID, edtDeptNM,
               FieldLookup(QStringLiteral("Dept"), QStringLiteral("DeptID"), QStringLiteral("DeptNM")));
}

// The texts are passed on as typed, without trimming. The department goes in by its code, not by
// the name shown.
MonthReportPayData::FindFilter TfrmPayMonthFind::Input() const
{
    MonthReportPayData::FindFilter f;
    f.namedOnly = ChkNilName->isChecked();
    f.provType = edtProvType->text();
    f.buyer = edtProvEmployee->text();
    f.deptId = EdtDeptID->text();
    f.hideZero = chkZero->isChecked();
    return f;
}

void TfrmPayMonthFind::btnOKClick()
{
    ConfirmWith([this] { return MonthReportPayData::FindCondition(Input()); });
}

void TfrmPayMonthFind::PickField()
{
    PickFor(focusWidget());
}

void TfrmPayMonthFind::PickFor(QWidget* box)
{
    auto* target = qobject_cast<TZEdit*>(box);
    if (target == edtDeptNM) {
        // The pick goes into the code box, and the name follows from the code. DeptPicker() may
        // hold no function; an empty string is then handed on instead of a call being made.
        PutPicked(EdtDeptID, DeptPicker() ? DeptPicker()(this) : QString());
        return;
    }
    // Each entry ties a box to its picker title, table, columns and headings. The picked value is
    // put into the box only when RunCodeTablePick returns true.
    if (RunCodeTablePick(this, target,
                         {{edtProvType, "供应商类型", "ProvType", "ProvTypeID", "ProvType", "编号|供应商类型"},
                          {edtProvEmployee, "员工清单", "Personnel", "PersonnelID", "PersonnelID", "编号|姓名"}},
                         [this](QDialog* d) { ExecPicker(d); }))
        PutPicked(target, gDialog.PickedValue);
}
