#pragma once
// What the points-gift windows share: their function names, the opening of an
// editor under the right of its function with the refusal naming it, and the
// number of the current row of a list.

#include "WindowOpener.h"
#include "fBaseDataNav.h"

#include <QString>

class ZGrid;

inline const QString kGiftFunction = QStringLiteral("POS_Gift");
inline const QString kGiftTakeFunction = QStringLiteral("POS_GiftTake");

namespace GiftWindows {

// "对不起,你没有操作本功能的权限!权限:" + the function.
QString Refusal(const QString& functionId);

// Opens T as a child window with the user's rights of functionId; null when
// refused (told) or when there is no opener.
template <class T>
T* OpenChild(const QString& functionId)
{
    WindowOpener* opener = CurrentWindowOpener();
    return opener ? static_cast<T*>(opener->OpenChildForm(Window<T>(), functionId, Refusal(functionId))) : nullptr;
}

// The titles and widths of a list's columns, set once (a width the user
// dragged since is kept and restored).
struct ListColumn {
    const char* title;
    int width;
};
void SetListColumns(ZGrid* grid, const QList<ListColumn>& columns, const QString& widthKey, bool& widthsSet);

// Column 0 of the current data row, trimmed; empty on the title or totals row.
QString CurrentCode(const ZGrid* grid);

} // namespace GiftWindows

// The base of the gift and redemption editors: the caption by state
// (caption + "(新增)" / "(修改)"), the number drawn on the first save, 新增
// under its right, and the changed flag kept while the window fills itself.
class TfrmGiftEditBase : public TfrmBaseDataNav {
    Q_OBJECT
public:
    TfrmGiftEditBase(const QString& caption, QWidget* parent = nullptr);

    void btnNewClick() override;

protected:
    void FormShow() override;
    // A change by the user (not while the window fills itself).
    void markChanged();
    // After a save: the number in its field, edit state, the message.
    void savedAs(const QString& number, const QString& message);

    bool m_loading = false;
    const QString m_caption;
};
