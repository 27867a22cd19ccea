/*
 * Builds one fixed template in memory from the inside out: each object is filled in and appended
 * to its band, each band to the page, and the page to the template that is returned. The order
 * matters because the lists take values: a change to a local after its append would not reach the
 * result.
 */
#pragma once
// A receipt template with a title band (text, barcode, picture) and a detail
// band linked to its master, for the template and designer tests.

#include "ReportTemplate.h"

inline RptTemplate SampleReportTemplate()
{
    RptTemplate t;
    t.title = "小票";
    RptPage p;
    p.width = 80;
    p.height = 200;
    p.leftMargin = 2;
    RptBand title;
    title.type = RptBandType::ReportTitle;
    title.name = "Title";
    title.height = 12;
    RptObject memo;
    memo.name = "MEMO26";
    memo.rect = {1, 2, 40, 5};
    memo.font = {"宋体", 10.5, true, false, true};
    memo.alignment = Qt::AlignRight | Qt::AlignVCenter;
    memo.frames = FrameTop | FrameBottom;
    memo.wordWrap = true;
    title.objects << memo;
    RptObject code;
    code.kind = RptObjectKind::Barcode;
    code.name = "Code";
    code.rect = {1, 7, 50, 10};
    code.text = "[BarCode]";
    code.barcodeType = "EAN13";
    title.objects << code;
    RptObject pic;
    pic.kind = RptObjectKind::Picture;
    pic.name = "Logo";
    pic.picture = QByteArray("\x89PNG\r\n\x1a\n-not-really", 18);
    title.objects << pic;
    p.bands << title;
    RptBand data;
    data.type = RptBandType::DetailData;
    data.name = "Pays";
    data.dataset = "PayRows";
    // Only the names of the dataset and of the two matching fields are stored here; the template
    // itself carries no rows.
    data.masterField = "ID";
    data.linkField = "BillID";
    RptObject line;
    line.kind = RptObjectKind::Line;
    line.name = "Rule";
    line.rect = {0, 0, 70, 0};
    data.objects << line;
    p.bands << data;
    t.pages << p;
    return t;
}

