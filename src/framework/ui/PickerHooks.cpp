#include "PickerHooks.h"

namespace {

CodePicker nothingPicked()
{
    return [](QWidget*) { return QString(); };
}

} // namespace

CodePicker& LocatePicker()
{
    static CodePicker picker = nothingPicked();
    return picker;
}

CodePicker& DeptPicker()
{
    static CodePicker picker = nothingPicked();
    return picker;
}

CodePicker& SubjectPicker()
{
    static CodePicker picker = nothingPicked();
    return picker;
}

CodePicker& SeriesPicker()
{
    static CodePicker picker = nothingPicked();
    return picker;
}

GoodsPickerFn& GoodsPicker()
{
    static GoodsPickerFn picker = [](QWidget*, const QString&, const QString&) { return QStringList(); };
    return picker;
}
