/*
 * Drives the department window against the Dept table. One test creates a child and edits its
 * parent, watching that the warehouse, which the window loads but does not show, survives each
 * save. The other checks that a department with users cannot be deleted.
 */
#include "CodeTreeFixtures.h"
#include "ZEdit.h"
#include "fDept.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

// A parent 101 with one child, both with warehouse 101, and a separate 102 without a warehouse.
class DeptWindow : public CodeTreeWindowTest {
protected:
    void addRows() override
    {
        ExecuteSQL("INSERT INTO Dept (DeptID, TreeID, DeptNM, Manager, Tel, LocateID) VALUES "
                   "('101', '101', '销售部', '赵六', '123', '101'), ('10101', '10101', '门市', '', '', '101'), "
                   "('102', '102', '仓储部', '', '', NULL)");
    }
};

TEST_F(DeptWindow, SavingKeepsTheWarehouse)
{
    TfrmDept w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "部门");
    // The box is hidden, yet it is filled on selection, so its value is at hand when the record is
    // saved.
    EXPECT_TRUE(w.edtLocateID->isHidden());
    w.SelectCode("101");
    EXPECT_EQ(w.edtManager->text(), "赵六");
    EXPECT_EQ(w.edtLocateID->text(), "101");

    // A new child below 101: the parent keeps its warehouse, the child has none.
    w.btnNew->click();
    // 10101 is taken, so the next free code below 101 is proposed.
    EXPECT_EQ(w.edtID->text(), "10102");
    w.edtName->setText(" 批发 ");
    w.edtManager->setText(" 钱七 ");
    w.edtTel->setText(" 456");
    // Answers the question that follows saving a new record with Cancel. The record is stored all
    // the same.
    msgs.answers = {IDCANCEL};
    w.btnOK->click();
    EXPECT_EQ(LookupFieldValue("Dept", "DeptID", "10102", "DeptNM"), "批发");
    EXPECT_EQ(LookupFieldValue("Dept", "DeptID", "10102", "Manager"), "钱七");
    // Name and manager are trimmed on saving, while the telephone number keeps its leading blank.
    EXPECT_EQ(LookupFieldValue("Dept", "DeptID", "10102", "Tel"), " 456");
    EXPECT_EQ(LookupFieldValue("Dept", "DeptID", "10102", "LocateID"), "");
    EXPECT_EQ(LookupFieldValue("Dept", "DeptID", "101", "LocateID"), "101");

    // An edit of the parent keeps it too.
    w.SelectCode("101");
    w.btnEdit->click();
    w.edtTel->setText("789");
    w.btnOK->click();
    EXPECT_EQ(LookupFieldValue("Dept", "DeptID", "101", "Tel"), "789");
    EXPECT_EQ(LookupFieldValue("Dept", "DeptID", "101", "LocateID"), "101");
}

// The user belongs to 10101. That blocks the department itself and its parent 101, but not 102.
TEST_F(DeptWindow, ADepartmentOfAUserStays)
{
    ExecuteSQL("INSERT INTO Usr (UsrID, UsrNM, DeptID, UsrGroupIDs) VALUES ('007', '李四', '10101', '')");
    TfrmDept w;
    w.show();
    expectDeleteRefused(w, {"10101", "101"}, "此部门已经使用,不能删除");
    expectDeleted(w, "102");
}
