#pragma once
// TfrmBaseGrid: the base window with the string grid grdData, whose column
// widths come back when the window shows and are kept when it is asked to close.

#include "fBase.h"

class ZGrid;

class TfrmBaseGrid : public TFormBase {
    Q_OBJECT
public:
    explicit TfrmBaseGrid(QWidget* parent = nullptr);
    ZGrid* grdData;
    QString WidthKey() const;

protected:
    void FormShow() override;
    bool FormCloseQuery() override;
};
