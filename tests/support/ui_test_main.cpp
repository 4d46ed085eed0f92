// main() of the window tests: Qt's offscreen platform (unless the caller
// chose another), the icon theme the program uses, the program's one
// application object.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "window_kit/window_application.h"

namespace {

// Whether a thread Qt started (its own thread pool's, a QThread) still
// runs. Such threads free their thread data as they end, after the
// application is gone; the leak check at exit would count the data of one
// still ending as lost.
bool qt_thread_running() {
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name.rfind("Thread (pooled", 0) == 0 || name.rfind("QThread", 0) == 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int result = 0;
    {
        vyx::window_application app(argc, argv);
        QIcon::setThemeName("breeze");
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (qt_thread_running() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return result;
}
