// The GUI application of a command that lays out text (fonts need one). It runs on the
// offscreen platform, so it opens no window and needs no display. While it lives, Qt's own
// debug messages and warnings (such as a missing XDG_RUNTIME_DIR under cron) stay off
// standard error, which carries one line per failed file; critical and fatal messages
// still go there.
#pragma once

#include <QGuiApplication>
#include <QtGlobal>

#include <memory>

class TOffscreenGui
{
public:
    // Creates the application unless one exists already.
    TOffscreenGui();
    ~TOffscreenGui();
    TOffscreenGui(const TOffscreenGui &) = delete;
    TOffscreenGui &operator=(const TOffscreenGui &) = delete;

private:
    // The application keeps these for its lifetime.
    char FName[11] = "orvane-tag";
    char FOption[10] = "-platform";
    char FPlatform[10] = "offscreen";
    char *FArgv[4] = {FName, FOption, FPlatform, nullptr};
    int FArgc = 3;
    QtMessageHandler FPreviousHandler;
    std::unique_ptr<QGuiApplication> FApplication;
};
