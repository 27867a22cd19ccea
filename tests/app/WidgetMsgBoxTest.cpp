// The message box as the user sees it: the buttons read as the message says.

#include "MsgBox.h"
#include "WidgetMsgBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

TEST(WidgetMsgBoxTest, TheOkButtonReadsAsTheMessageAsks)
{
    // The presenter is shared by the whole test program, so the one in place is kept and put back
    // at the end.
    const MsgBoxPresenter previous = SetMsgBoxPresenter({});
    InstallWidgetMsgBox();
    // A null button marks a text that names none; there the caption only has to differ from "确认".
    const struct {
        const char* text;
        const char* button;
    } cases[] = {{"数据库KVPOSTY3建立成功,按[确认]继续!", "确认"}, {"数据库设置成功！", nullptr}};
    for (const auto& c : cases) {
        QStringList buttons;
        // ShowMsgBox blocks until the box is closed. The timer is therefore queued before the call
        // and fires inside the box's own event loop, where it reads the captions and presses the
        // button.
        QTimer::singleShot(0, [&buttons] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
            box->buttons().first()->click();
        });
        EXPECT_EQ(ShowMsgBox(QString::fromUtf8(c.text)), IDOK);
        ASSERT_EQ(buttons.size(), 1) << c.text;
        if (c.button)
            EXPECT_EQ(buttons.first(), QString::fromUtf8(c.button));
        else
            EXPECT_NE(buttons.first(), "确认");
    }
    SetMsgBoxPresenter(previous);
}
