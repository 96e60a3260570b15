// Entry of the window tests: one QApplication on the offscreen platform for every test.
#include <gtest/gtest.h>

#include <QApplication>

#include "gui/controls/font_substitutes.h"

int main(int argc, char** argv) {
    // Test discovery runs the executable outside ctest's environment; the tests never need a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    zomera::controls::InstallFontSubstitutes();
    return RUN_ALL_TESTS();
}
