#pragma once
// The built-in layouts of the goods windows' prints: the goods lists, the
// barcode labels, the tag and the label batches read from the label queue. A
// template the user designs replaces one of them through its slot: the
// window's caption followed by the slot suffix below.

#include "ReportTemplate.h"

#include <QString>

namespace GoodsReports {

// Dataset names the layouts print from.
inline const QString kList = QStringLiteral("qryData");     // the window's list
inline const QString kQueue = QStringLiteral("Query1");     // the label queue
inline const QString kColours = QStringLiteral("Query2");   // every colour row of the listed styles

// Slot suffixes (the goods lists have none).
inline const QString kColourSlot = QStringLiteral("颜色");
inline const QString kLabelSlot = QStringLiteral("条码");
inline const QString kTagSlot = QStringLiteral("吊牌");
inline const QString kLabelBatchSlot = QStringLiteral("条码批量");
inline const QString kTagBatchSlot = QStringLiteral("吊牌批量");

// Goods report window.
// "货 品 档 案" by style over the list, or by colour over kColours.
RptTemplate StyleList();
RptTemplate ColourList();
// One label per page: name, barcode, 款号, 颜色, 尺码, English name, "￥" price.
RptTemplate Label();
// One sample tag of fixed texts per row, over the list or the queue.
RptTemplate Tag(const QString& dataset = kList);
// One label per queue row: name, barcode, 款号, 尺码, 颜色, "￥" price.
RptTemplate LabelBatch();

// Goods list window.
RptTemplate GoodsList();
// 英文名 and 规格 in place of the colour and size.
RptTemplate ListLabel();
RptTemplate ListLabelRun();

} // namespace GoodsReports
