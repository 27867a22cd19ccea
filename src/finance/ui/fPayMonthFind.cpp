#include "fPayMonthFind.h"

#include "FormSupport.h"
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
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, edtID, Label11, edtNM}) {
        Inputs->removeWidget(w);
        w->hide();
    }
    ChkNilName = new QCheckBox(QStringLiteral("供应商名称不为空"), PanelRight);
    ChkNilName->setObjectName(QStringLiteral("ChkNilName"));
    Inputs->addWidget(ChkNilName, m_row++, 1, 1, 2);
    edtProvType = addEdit("edtProvType", QStringLiteral("供应商类型..."));
    edtProvEmployee = addEdit("edtProvEmployee", QStringLiteral("采 购 员..."));
    EdtDeptID = addEdit("EdtDeptID", QStringLiteral("部    门..."));
    edtDeptNM = new TZEdit(PanelRight);
    edtDeptNM->setObjectName(QStringLiteral("edtDeptNM"));
    edtDeptNM->setReadOnly(true);
    Inputs->addWidget(edtDeptNM, m_row - 1, 2, 1, 2);
    chkZero = new QCheckBox(QStringLiteral("发生额为零的供应商不显示"), PanelRight);
    chkZero->setObjectName(QStringLiteral("chkZero"));
    Inputs->addWidget(chkZero, m_row++, 1, 1, 2);

    for (TZEdit* e : {edtProvType, edtProvEmployee, edtDeptNM}) {
        e->setToolTip(QStringLiteral("按F2或双击可选择"));
        e->installEventFilter(this);
    }
    connect(EdtDeptID, &QLineEdit::textChanged, this, [this](const QString& code) {
        try {
            edtDeptNM->setText(code.trimmed().isEmpty() ? QString()
                                                        : LookupFieldValue(QStringLiteral("Dept"), QStringLiteral("DeptID"),
                                                                           code.trimmed(), QStringLiteral("DeptNM")));
        } catch (const SqlError&) {
            edtDeptNM->clear();
        }
    });
}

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
    if (TakeFindCondition([this] { return MonthReportPayData::FindCondition(Input()); }))
        TfrmBaseListFind::btnOKClick();
}

void TfrmPayMonthFind::PickField()
{
    pickFor(qobject_cast<TZEdit*>(focusWidget()));
}

void TfrmPayMonthFind::pickFor(TZEdit* target)
{
    if (target == edtDeptNM) {
        const QString code = DeptPicker() ? DeptPicker()(this) : QString();
        if (!code.trimmed().isEmpty())
            EdtDeptID->setText(code.trimmed());
        return;
    }
    if (target != edtProvType && target != edtProvEmployee)
        return;
    gDialog.PickedValue.clear();
    TfrmBaseData w(this);
    if (target == edtProvType) {
        w.SetTable(QStringLiteral("供应商类型"), QStringLiteral("ProvTypeID"), QStringLiteral("ProvType"), 1,
                   QStringLiteral("ProvType"));
        w.FillList({QStringLiteral("编号"), QStringLiteral("供应商类型")}, {0, 1});
    } else {
        w.ShowStaff();
    }
    ExecPicker(&w);
    if (!gDialog.PickedValue.trimmed().isEmpty())
        target->setText(gDialog.PickedValue.trimmed());
}

bool TfrmPayMonthFind::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == edtProvType || watched == edtProvEmployee || watched == edtDeptNM)
        && event->type() == QEvent::MouseButtonDblClick) {
        static_cast<QWidget*>(watched)->setFocus();
        pickFor(static_cast<TZEdit*>(watched));
        return true;
    }
    return TfrmBaseListFind::eventFilter(watched, event);
}
