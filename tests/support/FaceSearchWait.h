// Lets the main window's face search finish: its result arrives through the
// event loop. Bounded; the result says when it did not finish in time.
#pragma once

#include "editor/FaceAssistant.h"
#include "editor/MainUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace pix::test {

inline ::testing::AssertionResult FaceSearchFinished(TMainForm& form, int limitMs = 60000) {
    QElapsedTimer guard;
    guard.start();
    while (form.Faces().Running() && guard.elapsed() < limitMs)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (form.Faces().Running())
        return ::testing::AssertionFailure()
               << "the face search did not finish within " << limitMs / 1000 << " s";
    return ::testing::AssertionSuccess();
}

} // namespace pix::test
