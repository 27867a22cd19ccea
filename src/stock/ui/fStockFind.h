#pragma once
// TfrmStockFind "库存一览表条件": the conditions dialog of the stock query.
// 确认 turns the filled inputs into one condition over Stock and MMF
// (StockListData::FindCondition) in gDialog.FindConditionSql. The category
// and warehouse boxes show their names and the category is checked when
// left; F2 or a double-click opens the picker of the box; "介于" shows the
// second quantity box.

#include "StockListData.h"
#include "fBaseListFind.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDialog;
class QGroupBox;
class QRadioButton;

class TfrmStockFind : public TfrmBaseListFind {
    Q_OBJECT
public:
    explicit TfrmStockFind(QWidget* parent = nullptr);

    TZEdit *edtSeriesID, *edtSeries, *edtLocateID, *edtLocate, *edtLocate1, *edtModel, *edtModel1, *edtModel2,
        *edtModel3, *edtProperty1, *edtDesigner, *edtProvider, *edtSoID, *edtBegin, *edtEnd;
    TZComboBox *edtBandType, *cbxBegin;
    QLabel* lblTo;
    QGroupBox* rgpStock;
    QList<QRadioButton*> rgpStockItems; // 忽略此条件, 低于最低库存, 高于最高库存
    QCheckBox* chkOut;
    QDateEdit* dtBeginDate;
    QDateEdit* dtEndDate;

    // The inputs as the condition takes them.
    StockListData::FindInput Input() const;
    // False (told, focus back) for a category code that does not exist.
    bool SeriesAccepted();
    void PickField() override;

protected:
    void btnOKClick() override;
    void ResetControls() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showBetween();
};
