/*
 * Extends the tree editor with the region columns ShortName, AreaCode and SalerID by building two
 * extra boxes and hooking into the base's load, clear, save and copy steps. A row comes in through
 * ShowFields and leaves through SaveFields; the salesperson is turned from code to name on the way
 * in and back to a code on the way out. Deletion passes a usage check before the base carries it
 * out.
 */
#include "fCityEx.h"

#include "CodeTreeData.h"
#include "Globals.h"
#include "ZEdit.h"
#include "fBaseData.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>

TfrmCityEx::TfrmCityEx(QWidget* parent) : TfrmBaseTree(parent)
{
    setObjectName(QStringLiteral("frmCityEx"));
    setWindowTitle(QStringLiteral("地区"));
    f_tblData = CodeTreeTable(CodeTree::City);
    f_iExpandLevel = 1;
    FunctionId = QStringLiteral("City");

    Label2->setText(QStringLiteral("名    称"));
    auto* form = static_cast<QFormLayout*>(TabSheet1->layout());
    // Form rows count from 0, so the alias lands in row 3 and the area code in row 4, which pushes
    // the base's description row, here the salesperson, below both.
    int row = 3; // after the status, the code and the name
    auto addRow = [&](const QString& label, const char* name) {
        auto* e = new TZEdit(TabSheet1);
        e->setObjectName(QString::fromLatin1(name));
        form->insertRow(row++, new QLabel(label, TabSheet1), e);
        return e;
    };
    edtArea = addRow(QStringLiteral("别    名"), "edtArea");
    edtMaxQty = addRow(QStringLiteral("区    号"), "edtMaxQty");
    Label3->setText(QStringLiteral("销售代表"));
    edtDes->installEventFilter(this);
}

void TfrmCityEx::FormShow()
{
    TfrmBaseTree::FormShow();
    // The base shows the box only for a description column; here it is the salesperson.
    Label3->show();
    edtDes->show();
}

void TfrmCityEx::ShowFields(const RowValues& record)
{
    TfrmBaseTree::ShowFields(record);
    edtArea->setText(record.text(QStringLiteral("ShortName")));
    edtMaxQty->setText(record.text(QStringLiteral("AreaCode")));
    edtDes->setText(SalerNameOfId(record.text(QStringLiteral("SalerID"))));
}

void TfrmCityEx::ClearFields()
{
    edtArea->clear();
    edtMaxQty->clear();
    TfrmBaseTree::ClearFields();
}

void TfrmCityEx::SaveFields(QVariantMap& record)
{
    TfrmBaseTree::SaveFields(record);
    record.insert(QStringLiteral("ShortName"), edtArea->text());
    record.insert(QStringLiteral("AreaCode"), edtMaxQty->text());
    // The box holds a name, so the code is looked up at each save; a name typed by hand takes the
    // same way as a picked one.
    record.insert(QStringLiteral("SalerID"), SalerIdOfName(edtDes->text()));
}

void TfrmCityEx::CopyFields(QVariantMap& dest, const RowValues& source)
{
    TfrmBaseTree::CopyFields(dest, source);
    // As text: an area code such as "0571" keeps its leading zero.
    for (const char* column : {"Name", "ShortName", "AreaCode", "SalerID"}) {
        const QString c = QString::fromLatin1(column);
        dest.insert(c, source.text(c));
    }
}

void TfrmCityEx::btnDelClick()
{
    if (CodeTreeDeleteRefused(CodeTree::City, f_tblData, f_sCurID, f_sCurTreeID))
        return;
    TfrmBaseTree::btnDelClick();
}

void TfrmCityEx::edtDesPick()
{
    TfrmBaseData picker(this);
    picker.ShowStaff();
    // PickedValue is shared between windows. Clearing it first means that a picker closed without
    // a choice leaves it empty, and the box keeps its old salesperson instead of taking a stale
    // pick.
    gDialog.PickedValue.clear();
    picker.exec();
    if (!gDialog.PickedValue.isEmpty())
        edtDes->setText(gDialog.PickedValue);
}

bool TfrmCityEx::eventFilter(QObject* o, QEvent* e)
{
    if (o == edtDes) {
        if (e->type() == QEvent::MouseButtonDblClick) {
            edtDesPick();
            // Returning true ends the event here, so the edit box does not also select the word
            // under the mouse.
            return true;
        }
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
            edtDesPick();
            return true;
        }
    }
    return TfrmBaseTree::eventFilter(o, e);
}
