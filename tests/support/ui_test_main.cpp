// main() of the window tests: Qt's offscreen platform (unless the caller
// chose another), the icon theme the program uses, one QApplication.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QIcon::setThemeName("breeze");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
