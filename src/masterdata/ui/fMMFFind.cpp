/*
 * Collects the goods search fields and turns them into a condition when confirmed. Input gathers
 * the widgets into one plain structure, which MMFFindData::Condition translates, so the widgets
 * and the condition text stay apart. Codes can be typed or picked; a typed category code is looked
 * up as the user leaves its field.
 */
#include "fMMFFind.h"

#include "BaseDataMMFExData.h"
#include "Globals.h"
#include "MsgBox.h"
#include "ProviderPicker.h"
#include "ZComboBox.h"
#include "ZEdit.h"
#include "fBaseData.h"
#include "fSeries.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>

TfrmMMFFind::TfrmMMFFind(QWidget* parent) : TfrmBaseListFind(parent)
{
    setObjectName(QStringLiteral("frmMMFFind"));
    setWindowTitle(QStringLiteral("查询条件"));
    Label1->setText(QStringLiteral("款号/条码"));
    Label11->setText(QStringLiteral("款    名"));
    edtModel = addEdit("edtModel", QStringLiteral("颜    色"));
    edtSeriesID = addEdit("edtSeriesID", QStringLiteral("货品分类..."));
    edtSeries = addNameBox("edtSeries");
    edtModel1 = addEdit("edtModel1", QStringLiteral("品    牌..."));
    edtProperty1 = addEdit("edtProperty1", QStringLiteral("季    节"));
    edtModel2 = addEdit("edtModel2", QStringLiteral("年    份"));
    edtDesigner = addEdit("edtDesigner", QStringLiteral("设 计 师"));
    edtProvider = addEdit("edtProvider", QStringLiteral("生 产 厂"));
    edtModel3 = addEdit("edtModel3", QStringLiteral("面    料"));
    edtState = addCombo("edtState", QStringLiteral("状    态"),
                        {QString(), QStringLiteral("统计积分"), QStringLiteral("不计积分"), QStringLiteral("在用"),
                         QStringLiteral("停用")});
    cbxBarOption = addCombo("cbxBarOption", QStringLiteral("条码选项"),
                            {QString(), QStringLiteral("不为空"), QStringLiteral("全部为空")});
    cbxCheck = addCombo("cbxCheck", QStringLiteral("勾选条件"),
                        {QString(), QStringLiteral("选中"), QStringLiteral("不选中")});
    // Ties the name box to the category code, with the lookup supplying the name.
    FollowCode(edtSeriesID, edtSeries, BaseDataMMFExData::SeriesNameOfId);
    // Must follow the creation of the fields, because findChildren returns only the boxes that
    // exist by now.
    PickOnDoubleClick(PanelRight->findChildren<TZEdit*>());
}

MMFFindInput TfrmMMFFind::Input() const
{
    MMFFindInput in;
    in.code = edtID->currentText();
    in.name = edtNM->text();
    in.model = edtModel->text();
    in.seriesId = edtSeriesID->text();
    in.model1 = edtModel1->text();
    in.model2 = edtModel2->text();
    in.property1 = edtProperty1->text();
    in.model3 = edtModel3->text();
    in.designer = edtDesigner->text();
    in.provider = edtProvider->text();
    in.state = edtState->currentText();
    in.barOption = cbxBarOption->currentText();
    in.checkOption = cbxCheck->currentText();
    return in;
}

void TfrmMMFFind::btnOKClick()
{
    // Input is virtual, so a derived dialog's extra inputs reach the condition without another
    // override of this method.
    ConfirmWith([this] { return MMFFindData::Condition(Input()); });
}

bool TfrmMMFFind::seriesCodeAccepted()
{
    const QString code = edtSeriesID->text().trimmed();
    // Blank and 1, the default named in the message below, pass without a query.
    if (code.isEmpty() || code == QLatin1String("1"))
        return true;
    QString name;
    try {
        name = BaseDataMMFExData::SeriesNameOfId(code);
    } catch (const SqlError&) {
        // A failed lookup refuses the code as well, but without the message about an unknown
        // number.
        return false;
    }
    if (!name.isEmpty())
        return true;
    ShowMsgBox(QStringLiteral("无此编号，请重输！\r\r缺省值为1"), MB_OK | MB_ICONINFORMATION);
    edtSeriesID->setFocus();
    return false;
}

void TfrmMMFFind::PickField()
{
    QWidget* f = focusWidget();
    if (f == edtSeriesID) {
        TfrmSeries tree(this);
        PutPicked(edtSeriesID, RunTreePicker(tree));
        return;
    }
    if (f == edtProvider) {
        TfrmBaseDataMMF w(this);
        SetUpProviderPicker(w, 1, QStringLiteral("供应商"));
        w.exec();
        // An empty result means nothing was picked, and the field keeps its text.
        if (!gDialog.PickedValue.isEmpty())
            edtProvider->setText(gDialog.PickedValue);
        return;
    }
    // The numbers in field and table names are one apart: edtModel goes with Model1, edtModel1
    // with Model2, up to edtModel3 with Model4. The cast below relies on a true result meaning
    // that f is one of the listed fields, which are all TZEdit.
    if (RunCodeTablePick(this, f,
                         {{edtModel, "选择颜色", "Model1", "ModelID", "Name", "编号|名称"},
                          {edtModel1, "选择品牌", "Model2", "ModelID", "Name", "编号|名称"},
                          {edtModel2, "选择年份", "Model3", "ModelID", "Name", "编号|名称"},
                          {edtModel3, "选择面料", "Model4", "ModelID", "Name", "编号|名称"},
                          {edtProperty1, "选择季节", "Property1", "PropertyID", "Name", "编号|名称"},
                          {edtDesigner, "选择设计师", "Designer", "ModelID", "Name", "编号|名称"}}) &&
        !gDialog.PickedValue.isEmpty())
        static_cast<TZEdit*>(f)->setText(gDialog.PickedValue);
}

bool TfrmMMFFind::eventFilter(QObject* watched, QEvent* event)
{
    // Checked when the user moves on inside the dialog, not when a picker or
    // another window takes the focus.
    if (watched == edtSeriesID && LeavesWithinWindow(event) && !seriesCodeAccepted())
        return true;
    return TfrmBaseListFind::eventFilter(watched, event);
}
