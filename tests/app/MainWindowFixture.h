// The program's windows as start-up makes them, with every message box
// recorded and answered instead of shown.
#pragma once

#include "app/Pixamund.h"
#include "editor/MainUnit.h"
#include "platform/gdi/MessageBoxRecorder.h"

#include <QTest>
#include <gtest/gtest.h>

namespace pix::test {

class MainWindow : public ::testing::Test {
protected:
    void showForm() {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    MessageBoxRecorder boxes{IDCANCEL};
    PixamundWindows windows;
    TMainForm& form = windows.mainForm();
};

} // namespace pix::test
