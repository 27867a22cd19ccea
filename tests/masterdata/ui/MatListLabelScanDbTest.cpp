// Through the goods list window (货品资料) on the delivered layout: the label
// of a goods with an EAN-13 barcode, printed to PDF, reads back as EAN-13 in
// a real decoder at a thermal label printer's resolution.

#include "BarcodeScan.h"
#include "CachedTableModel.h"
#include "DataGrid.h"
#include "GoodsPrintFixtures.h"
#include "MatListPrint.h"
#include "MsgRecorder.h"
#include "fMatList.h"

#include <QAction>
#include <QCheckBox>
#include <QTemporaryDir>

class GoodsLabelScanWindow : public GoodsPrintTest {};

TEST_F(GoodsLabelScanWindow, TheLabelOfAnEan13GoodsScansAsEan13)
{
    SKIP_WITHOUT_BARCODE_SCAN();
    ExecuteSQL("UPDATE MMF SET BarCode = '6901234567892' WHERE MatID = '01'");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("label.pdf");
    int prints = 0;
    GoodsPrinter::Output = [&](const RptReport& r, bool) {
        ++prints;
        EXPECT_TRUE(r.exportPdf(pdf));
    };
    MsgRecorder msgs;
    TfrmMatList w;
    open(w);
    const QAbstractItemModel* model = w.listModel();
    int row = -1;
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->index(r, c).data().toString().trimmed() == "A10001")
                row = r;
    ASSERT_GE(row, 0);
    w.DBGrdData->view()->setCurrentIndex(model->index(row, 1));
    ASSERT_TRUE(w.chkSingle->isChecked());
    w.Printing->mniLabel->trigger();
    ASSERT_EQ(prints, 1);
    EXPECT_EQ(msgs.count(), 0) << msgs.last().toStdString();
    EXPECT_EQ(ScanPdfPages(pdf, 203, true), QList<QStringList>{{"EAN-13:6901234567892"}});
}
