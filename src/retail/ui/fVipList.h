#pragma once
// TfrmVipList "会员档案": the members with their points in the layout
// "frmVIP". Opening it raises the card type of members set to upgrade by
// points. 新增 and 修改 open TfrmVipEditNav, 查找 TfrmCustFind; a double-click
// in the mark column marks or unmarks a member (right "修改"); 打印 offers
// the list, the envelopes and the address labels; 生成拼音 (super user only)
// rewrites the mnemonic codes from the names.

#include "StockLookups.h"
#include "VipListData.h"
#include "fPartnerList.h"

class QComboBox;
class QLabel;

class TfrmVipList : public TfrmPartnerList {
    Q_OBJECT
public:
    explicit TfrmVipList(QWidget* parent = nullptr);

    QLabel* lblOrder;
    QComboBox* cbxOrder;
    QAction* mniDesignEnvelope;
    // The grid column of the mark (the layout's title of Tag); -1 when none.
    int TagCol = -1;

    void RefreshList() override;
    void btnSaveClick() override;
    void btnLocateClick() override;
    void btnFormatClick() override;
    void EnvelopeClick() override;
    void EnvelopeLabelClick() override;
    void DesignEnvelopeClick();
    // A double-click at the grid's current cell: the mark toggle in the mark
    // column of a data row, else 修改.
    void GridDoubleClick();

protected:
    void FormCreate() override;
    TfrmBaseDataNav* openEditor() override;

private:
    void fillPoints();
    PointsPeriod m_points;
};
