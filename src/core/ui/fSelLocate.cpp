/*
 * Shows the warehouses as a grid with a tick box per row, ticks those already stored for one user
 * and hands back the ticked codes. The base class does the list work and leaves the source of the
 * stored codes to a virtual method; the derived window supplies the operate set and saves it.
 * LoadUser must run first, because it fills both m_rows and the grid. From then on grid row r
 * stands for m_rows[r], so the rows must keep their order.
 */
#include "fSelLocate.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

TfrmLocateChecks::TfrmLocateChecks(const QString& note, bool indent, QWidget* parent)
    : TFormBaseModal(parent), m_indent(indent)
{
    auto* layout = new QVBoxLayout(PanelRight);
    auto* lblNote = new QLabel(note, PanelRight);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    grdLocate = new QTableWidget(0, 3, PanelRight);
    grdLocate->setObjectName(QStringLiteral("grdLocate"));
    grdLocate->setHorizontalHeaderLabels({QStringLiteral("选择"), QStringLiteral("仓库编号"), QStringLiteral("仓库名称")});
    grdLocate->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLocate->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(lblNote);
    layout->addWidget(grdLocate);
    btnAll = addToolButton(QStringLiteral("btnAll"), QStringLiteral("全选"), true);
    btnNone = addToolButton(QStringLiteral("btnNone"), QStringLiteral("全不选"), true);
    connect(btnAll, &QToolButton::clicked, this, [this] { SetAllChecked(true); });
    connect(btnNone, &QToolButton::clicked, this, [this] { SetAllChecked(false); });
}

void TfrmLocateChecks::LoadUser(const QString& userCode)
{
    m_user = userCode.trimmed();
    m_rows = UserAdmin::Locates();
    // storedCodes is pure virtual in this class, so it can be called here but not from the
    // constructor, where the derived part does not exist yet.
    const QStringList stored = storedCodes(m_user);
    grdLocate->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const LocateChoice& c = m_rows[r];
        auto* check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        check->setCheckState(stored.contains(c.LocateID) ? Qt::Checked : Qt::Unchecked);
        // The grid takes ownership of the items and deletes the ones they replace, so LoadUser can
        // be called again for another user.
        grdLocate->setItem(r, 0, check);
        grdLocate->setItem(r, 1, new QTableWidgetItem(m_indent ? c.IndentedCode() : c.LocateID));
        grdLocate->setItem(r, 2, new QTableWidgetItem(m_indent ? c.IndentedName() : c.Name));
    }
}

// Codes come from m_rows and not from the cells, whose text may be indented. With rows A, B, C and
// ticks on A and C the result is A, C; with no ticks it is empty.
QStringList TfrmLocateChecks::CheckedCodes() const
{
    QStringList codes;
    for (int r = 0; r < m_rows.size(); ++r)
        if (grdLocate->item(r, 0)->checkState() == Qt::Checked)
            codes << m_rows[r].LocateID;
    return codes;
}

QString TfrmLocateChecks::FirstCheckedName() const
{
    for (int r = 0; r < m_rows.size(); ++r)
        if (grdLocate->item(r, 0)->checkState() == Qt::Checked)
            return m_rows[r].Name;
    return QString();
}

void TfrmLocateChecks::SetAllChecked(bool on)
{
    for (int r = 0; r < grdLocate->rowCount(); ++r)
        grdLocate->item(r, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Only the argument is trimmed before the comparison. A code that matches no row changes nothing.
void TfrmLocateChecks::SetChecked(const QString& locateId, bool on)
{
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].LocateID == locateId.trimmed())
            grdLocate->item(r, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

TfrmSelLocate::TfrmSelLocate(QWidget* parent)
    : TfrmLocateChecks(QStringLiteral("说明:可操作的仓库和子仓库都要打勾选中,否则无法对仓库做单"), false, parent)
{
    setObjectName(QStringLiteral("frmSelLocate"));
    setWindowTitle(QStringLiteral("多操作仓库"));
    connect(btnSave, &QToolButton::clicked, this, &TfrmSelLocate::btnSaveClick);
}

QStringList TfrmSelLocate::storedCodes(const QString& userCode) const
{
    return UserAdmin::OperateLocates(userCode);
}

void TfrmSelLocate::btnSaveClick()
{
    // The ticks are written as one complete list for the loaded user. If saving fails, the window
    // stays open with the ticks intact.
    if (UserAdmin::SaveOperateLocates(UserCode(), CheckedCodes()))
        accept();
}
