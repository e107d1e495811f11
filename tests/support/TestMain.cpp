// Test entry point shared by every test executable: a QApplication exists for
// the whole run so widget tests and plain tests run from the same main.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    // Widget tests never open a real window. Their screen is a common desktop's, 1920 by
    // 1080 at 100 %: the window's specified place fits on it. Tests of other screens run
    // the window in a child process with a screen of their own, which stays; a platform
    // the caller set (a desktop's, or a plain "offscreen" for headless use) is replaced.
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || !std::strstr(platform, "configfile="))
        setenv("QT_QPA_PLATFORM",
               "offscreen:configfile=" ORVANE_TEST_SUPPORT_DIR "/DesktopScreen.json", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
