/*
 * Lets a user tick warehouses and saves the ticked codes under a scope key. One of the two load
 * methods sets the key and fills the choice model; the grid and the two select buttons then change
 * the ticks in that model. Saving passes the key and the ticked codes to LocateScope, and the
 * dialog is accepted only when that reports Saved.
 */
#include "flocateFind.h"

#include "DataGrid.h"
#include "LocateScope.h"

#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TfrmlocateFind::TfrmlocateFind(QWidget* parent) : TFormBaseModal(parent)
{
    setObjectName(QStringLiteral("frmlocateFind"));
    setWindowTitle(QStringLiteral("查询仓库选择"));
    resize(401, 310);
    btnSave->setText(QStringLiteral("确定"));
    btnSave->setProperty("kvBuiltInCaption", QStringLiteral("确定"));
    SpeedButton1 = addToolButton(QStringLiteral("SpeedButton1"), QStringLiteral("全选"), true);
    SpeedButton2 = addToolButton(QStringLiteral("SpeedButton2"), QStringLiteral("全不选"), true);
    Label17 = new QLabel(QStringLiteral("说明:可查看的仓库和子仓库都要打勾选中,否则所做的单据不能显示"), PanelLeft);
    Label17->setObjectName(QStringLiteral("Label17"));
    Label17->setWordWrap(true);
    // Two lines of the note fit the panel's height.
    Label17->setMinimumWidth(260);
    // The note goes in front of what the panel's layout already holds and takes the spare width.
    // If the layout is not a box layout, the label is not placed in it.
    if (auto* box = qobject_cast<QBoxLayout*>(PanelLeft->layout()))
        box->insertWidget(0, Label17, 1);
    PanelLeft->setMinimumHeight(57);
    // 253 + 57 is the dialog height of 310 set above, and 57 is also the minimum height of
    // PanelLeft.
    Splitter1->setSizes({253, 57});

    m_model = new LocateChoiceModel(this);
    DBGridEh1 = new DataGrid(PanelRight);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setModel(m_model);
    DataGridColumn checked{QStringLiteral("checked"), QStringLiteral("选择")};
    // The three widths add up to 75 + 132 + 164 = 371, which leaves 30 of the dialog's 401 for
    // frame and scroll bar.
    checked.width = 75;
    DataGridColumn code{QStringLiteral("LocateID"), QStringLiteral("仓库编号")};
    code.width = 132;
    DataGridColumn name{QStringLiteral("Name"), QStringLiteral("仓库名称")};
    name.width = 164;
    DBGridEh1->setColumns({checked, code, name});
    DBGridEh1->setFooterVisible(false);
    DBGridEh1->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* layout = new QVBoxLayout(PanelRight);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGridEh1);

    connect(btnSave, &QToolButton::clicked, this, [this] { btnSaveClick(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { m_model->setAllChecked(true); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { m_model->setAllChecked(false); });
}

void TfrmlocateFind::LoadUserLocates(const QString& userCode)
{
    // Key and choices are set together, here and in LoadChosenLocates, since btnSaveClick stores
    // the ticks under whatever key was loaded last.
    m_key = userCode;
    m_model->setChoices(LocateScope::UserLocates(userCode));
}

void TfrmlocateFind::LoadChosenLocates(const QString& key)
{
    m_key = key;
    m_model->setChoices(LocateScope::ChosenLocates(key));
}

void TfrmlocateFind::btnSaveClick()
{
    // With any other result the dialog stays open and the ticks remain, so the user can change
    // them and try again.
    if (LocateScope::Save(m_key, m_model->checkedCodes()) == LocateScope::SaveResult::Saved)
        accept();
}
