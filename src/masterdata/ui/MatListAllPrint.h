#pragma once
// The print menu of the goods report window: the goods list by style and by
// colour, the barcode label, the tag, the barcode and tag batches through the
// label queue with their panels PanelQty and PnlQuote, and the six template
// settings. The window holds one of these and forwards its label routines.

#include "GoodsLabels.h"
#include "GoodsPrinter.h"

#include <QObject>

class LabelQtyPanel;
class QAction;
class TfrmMatListAll;

class MatListAllPrint : public QObject {
    Q_OBJECT
public:
    explicit MatListAllPrint(TfrmMatListAll* window);

    // The batch panels, each built when first needed.
    LabelQtyPanel* PanelQty();
    LabelQtyPanel* PnlQuote();
    QAction *mniStyleList, *mniColourList, *mniLabel, *mniLabelBatch, *mniTag, *mniTagBatch;
    QAction *mniStyleListSet, *mniColourListSet, *mniLabelSet, *mniLabelBatchSet, *mniTagSet, *mniTagBatchSet;

    void PrintStyleList();
    void PrintColourList();
    // The current row when "条码单个打印" is ticked, else every listed row.
    void PrintLabels();
    void PrintTag();
    // Fill the size boxes, preset the quantity with the goods' stock and show the panel.
    void OpenLabelBatch();
    void OpenTagBatch();
    void ConfirmLabelBatch();
    void ConfirmTagBatch();
    // Both panels' size boxes from the current goods.
    void FillSizeBoxes();

    // The queue fills from the panels for the current goods; false (told,
    // the focus back in the refused box) when nothing was written.
    bool FillLabelQueue();
    bool FillTagQueue();
    QString SizeCaption(int sizeColumn) const;

private:
    GoodsLabels::LabelGoods currentGoods() const;
    bool refused(const GoodsLabels::FillResult& r, LabelQtyPanel* panel);
    void design(RptTemplate builtIn, const QString& suffix, const std::function<bool(RptReport&)>& data = {});
    bool colourRows(RptReport& report);
    QVariant stock() const;

    TfrmMatListAll* w;
    GoodsPrinter m_printer;
    int m_qtyPart, m_quotePart;
};
