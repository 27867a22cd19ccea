/*
 * Fits the tree editor to departments by adding the manager and telephone to the base's load,
 * clear and save steps. The warehouse travels one way only: it is looked up when a department is
 * shown, put into hidden boxes and left out of the save. Deletion asks a usage check first and
 * reaches the base only when that does not refuse.
 */
#include "fDept.h"

#include "CodeTreeData.h"
#include "ZEdit.h"

#include <QFormLayout>
#include <QLabel>
#include <QTabWidget>

TfrmDept::TfrmDept(QWidget* parent) : TfrmBaseTree(parent)
{
    setObjectName(QStringLiteral("frmDept"));
    pgeData->setTabText(0, QStringLiteral("部门"));
    setWindowTitle(pgeData->tabText(0));
    f_tblData = CodeTreeTable(CodeTree::Dept);
    f_iExpandLevel = 1;
    FunctionId = QStringLiteral("Dept");

    Label2->setText(QStringLiteral("名 称"));
    Label3->setText(QStringLiteral("说 明"));
    auto* form = static_cast<QFormLayout*>(TabSheet1->layout());
    // Rows count from 0, so the manager becomes row 4 and the telephone row 5.
    int row = 4; // after the status, the code, the name and the description
    auto addRow = [&](const QString& label, const char* name) {
        auto* e = new TZEdit(TabSheet1);
        e->setObjectName(QString::fromLatin1(name));
        form->insertRow(row++, new QLabel(label, TabSheet1), e);
        return e;
    };
    edtManager = addRow(QStringLiteral("负 责 人"), "edtManager");
    edtTel = addRow(QStringLiteral("电 话"), "edtTel");

    lblLocate = new QLabel(QStringLiteral("操作仓库"), TabSheet1);
    lblLocate->setObjectName(QStringLiteral("lblLocate"));
    edtLocateID = new TZEdit(TabSheet1);
    edtLocateID->setObjectName(QStringLiteral("edtLocateID"));
    edtLocateNM = new TZEdit(TabSheet1);
    edtLocateNM->setObjectName(QStringLiteral("edtLocateNM"));
    // The casts give the list one element type; a label and edit boxes mixed would not compile.
    for (QWidget* w : {static_cast<QWidget*>(lblLocate), static_cast<QWidget*>(edtLocateID),
                       static_cast<QWidget*>(edtLocateNM)})
        w->hide();
}

void TfrmDept::ShowFields(const RowValues& record)
{
    TfrmBaseTree::ShowFields(record);
    // The manager is trimmed here and again in SaveFields, so padding around the name neither
    // shows nor gets stored; the telephone is taken as it stands.
    edtManager->setText(record.text(QStringLiteral("Manager")).trimmed());
    edtTel->setText(record.text(QStringLiteral("Tel")));
    // Read by position, not by name: the first column of the row must be the one by which the
    // warehouse is looked up.
    const DeptWarehouse w = DeptWarehouseOf(record.text(0));
    edtLocateID->setText(w.locateId);
    edtLocateNM->setText(w.name);
}

void TfrmDept::ClearFields()
{
    // The hidden boxes are emptied too, or they would still hold the warehouse of the department
    // shown before.
    for (TZEdit* e : {edtManager, edtTel, edtLocateID, edtLocateNM})
        e->clear();
    TfrmBaseTree::ClearFields();
}

void TfrmDept::SaveFields(QVariantMap& record)
{
    // LocateID is not among the columns written: the department keeps its warehouse.
    TfrmBaseTree::SaveFields(record);
    record.insert(QStringLiteral("Manager"), edtManager->text().trimmed());
    record.insert(QStringLiteral("Tel"), edtTel->text());
}

void TfrmDept::btnDelClick()
{
    if (CodeTreeDeleteRefused(CodeTree::Dept, f_tblData, f_sCurID, f_sCurTreeID))
        return;
    TfrmBaseTree::btnDelClick();
}
