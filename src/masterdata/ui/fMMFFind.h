#pragma once
// TfrmMMFFind: the goods find dialog of the goods list and of the stock and
// shop reports. 确认 leaves a condition on the columns of MMF in
// gDialog.FindConditionSql (MMFFindData). F2 or a double-click opens the
// picker of the focused field.

#include "MMFFindData.h"
#include "fBaseListFind.h"

class QComboBox;
class TZEdit;

class TfrmMMFFind : public TfrmBaseListFind {
    Q_OBJECT
public:
    explicit TfrmMMFFind(QWidget* parent = nullptr);

    TZEdit *edtModel, *edtSeriesID, *edtSeries, *edtModel1, *edtProperty1, *edtModel2, *edtDesigner, *edtProvider,
        *edtModel3;
    QComboBox *edtState, *cbxBarOption, *cbxCheck;

    // The inputs as the condition takes them.
    virtual MMFFindInput Input() const;

protected:
    void PickField() override;
    void btnOKClick() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // True when the category code may be left (told otherwise).
    bool seriesCodeAccepted();
};
