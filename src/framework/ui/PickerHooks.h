#pragma once
// How the windows pick a warehouse, department, subject, goods category or
// goods. The program binds the hooks to the code trees in picker mode; each
// returns the picked code, empty when nothing was picked (so, until bound).
// Tests set their own.
#include "DialogHook.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

using CodePicker = std::function<QString(QWidget* parent)>;

DialogHook<CodePicker>& LocatePicker();
DialogHook<CodePicker>& DeptPicker();
DialogHook<CodePicker>& SubjectPicker();
DialogHook<CodePicker>& SeriesPicker();

// The multi-select goods picker over the goods list, searching searchText at
// once and showing the stock of stockLocateId. The picked codes: the ticked
// ones in list order when two or more were ticked, else the focused one;
// empty when nothing was picked.
using GoodsPickerFn =
    std::function<QStringList(QWidget* parent, const QString& searchText, const QString& stockLocateId)>;
DialogHook<GoodsPickerFn>& GoodsPicker();
