/*
 * Holds one replaceable picker per function, each a local static made at the first call and
 * returned by reference, so every caller shares the same hook. The starting pickers show no window
 * and return an empty result.
 */
#include "PickerHooks.h"

namespace {

CodePicker nothingPicked()
{
    return [](QWidget*) { return QString(); };
}

} // namespace

DialogHook<CodePicker>& LocatePicker()
{
    static DialogHook<CodePicker> picker = nothingPicked();
    return picker;
}

DialogHook<CodePicker>& DeptPicker()
{
    static DialogHook<CodePicker> picker = nothingPicked();
    return picker;
}

DialogHook<CodePicker>& SubjectPicker()
{
    static DialogHook<CodePicker> picker = nothingPicked();
    return picker;
}

DialogHook<CodePicker>& SeriesPicker()
{
    static DialogHook<CodePicker> picker = nothingPicked();
    return picker;
}

DialogHook<GoodsPickerFn>& GoodsPicker()
{
    static DialogHook<GoodsPickerFn> picker = GoodsPickerFn([](QWidget*, const QString&, const QString&) { return QStringList(); });
    return picker;
}
