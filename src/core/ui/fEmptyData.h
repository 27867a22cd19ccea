#pragma once
// TfrmEmptyData "清空系统数据": ticks the groups of data to clear and clears
// them after a question. The boxes start at their first ticks on every opening.

#include "fBaseModal.h"

class QCheckBox;
class QLabel;

class TfrmEmptyData : public TFormBaseModal {
    Q_OBJECT
public:
    explicit TfrmEmptyData(QWidget* parent = nullptr);

    QLabel* lblTitle;
    QCheckBox* chkBase;
    QCheckBox* chkJxcBase;
    QCheckBox* chkMMF;
    QCheckBox* chkJxcData;
    QCheckBox* chkJXCStock;
    QCheckBox* chkLogFile;
    QToolButton* btnOK;
    QToolButton* btnCancel;

    void btnOKClick();
};
