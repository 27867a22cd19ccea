#pragma once
// TfrmRecAdjust: the receivables adjustment record ("调收" + serial), the
// twin of TfrmPayAdjust on Receive / ReceiveList for one customer.

#include "fPayAdjust.h"

class TfrmRecAdjust : public TfrmPayAdjust {
    Q_OBJECT
public:
    explicit TfrmRecAdjust(QWidget* parent = nullptr);

    static QString Caption() { return QStringLiteral("应收款调整"); }

protected:
    QString PickPartner() override;
    int FindPartner(QString& text) override;
};
