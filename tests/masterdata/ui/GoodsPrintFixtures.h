#pragma once
// A goods window's prints caught instead of previewed or printed: their pages
// read back from PDF, the choice of preview and the preview title. Goods "01"
// has 2 in stock.

#include "../LabelFixtures.h"
#include "GoodsPrinter.h"

#include <QApplication>

struct Printed {
    QStringList pages;
    bool preview;
    QString title;
};

class GoodsPrintTest : public LabelStyleTest {
protected:
    void SetUp() override
    {
        LabelStyleTest::SetUp();
        if (IsSkipped())
            return;
        AddStock("01", "101", 2);
        GoodsPrinter::Output = [this](const RptReport& r, bool preview) {
            printed << Printed{PdfPages(r), preview, r.title};
        };
    }
    void TearDown() override
    {
        GoodsPrinter::Output = nullptr;
        LabelStyleTest::TearDown();
    }
    // Opens the goods window under the rights, tested.
    template <class Window>
    static void open(Window& w, const QString& rights = QStringLiteral("打印,设置,"))
    {
        w.RightsText = rights;
        w.FunctionId = "MMF";
        w.CheckRights = true;
        w.Create();
        w.show();
        QApplication::processEvents();
    }
    QList<Printed> printed;
};
