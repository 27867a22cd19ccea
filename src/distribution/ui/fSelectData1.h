#pragma once
// TfrmSelectData1 "选择数据": a modal list of the rows of a statement its
// caller hands over in SqlText (see SelectDataText), filtered by the
// beginning of one key value. 确定, a double-click or Enter take the first
// field of the current row into gDialog.PickedValue; a caller of a list with
// a tick column reads CheckedRows() instead. Ticks stay in the list, never
// in the database.

#include "SelectDataText.h"
#include "fBaseModal.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

class CachedTableModel;
class DataGrid;
class QCheckBox;
class QLabel;
class TZEdit;

class TfrmSelectData1 : public TFormBaseModal {
    Q_OBJECT
public:
    explicit TfrmSelectData1(QWidget* parent = nullptr);

    // Set before showing.
    QString SqlText;
    // Values the statement binds besides the filter, in statement order.
    QVariantList SqlParams;

    QLabel* Label1;
    TZEdit* edtBM;
    QCheckBox* cbxSameData;
    DataGrid* dbgList;
    CachedTableModel* qryList;

    QString QueryTemplate;
    QString KeyFieldName;
    QStringList ColumnCaptions;

    // Parses SqlText; false (told) when it holds no statement.
    bool ParseSqlText();
    // Lists the rows for the filter; whether any was found.
    bool OpenList();
    // The rows whose tick field is set, in list order.
    QList<QVariantMap> CheckedRows() const;
    // Shows the dialog modally (or hands it to ExecHook); the dialog result.
    int Run();

    // A click on the row: the tick rules (same-bill ticking when shown and ticked).
    void TickRow(int row, bool onTickColumn);
    void edtBMChange();
    void Choose();

    // Tests act on the shown dialog here instead of a modal loop.
    static inline std::function<int(TfrmSelectData1&)> ExecHook;

protected:
    void FormShow() override;
    void FormClose() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString tickField() const;
    void setTick(int row, bool on);
    SelectDataText::Parsed m_parsed;
    bool m_parsedOk = false;
    bool m_listing = false;
};
