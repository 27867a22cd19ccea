#pragma once
// The printing of the goods list window: the goods list, the barcode labels
// of the current goods or of all listed goods (by "单个打印"), the label run
// through the label queue with its quantity panel, and the two template
// settings. The window holds one of these and forwards its label routine.

#include "GoodsPrinter.h"

#include <QObject>

class LabelQtyPanel;
class QAction;
class QMenu;
class TfrmMatList;

class MatListPrint : public QObject {
    Q_OBJECT
public:
    explicit MatListPrint(TfrmMatList* window);

    QMenu* PrintMenu;
    QAction *mniList, *mniLabel, *mniListSet, *mniLabelSet;
    // The label run's quantity panel, built when first needed.
    LabelQtyPanel* PanelQty();

    // The rights test of "打印", then the menu at the mouse.
    void btnPrintClick();
    void PrintList();
    void PrintLabels();
    // Presets the quantity with the goods' stock and shows the panel.
    void OpenLabelRun();
    void ConfirmLabelRun();
    // The queue fill from the panel for the current goods; false (told, the
    // focus back in the box) when nothing was written.
    bool FillLabelQueue();

private:
    void design(const RptTemplate& builtIn, const QString& suffix);

    TfrmMatList* w;
    GoodsPrinter m_printer;
    int m_panelPart;
};
