/*
 * Installs a handler that lets only critical and fatal Qt messages reach standard error, and
 * creates an offscreen QGuiApplication when none exists. The destructor removes the application
 * first, then restores the previous handler.
 */
#include "cli/TOffscreenGui.h"

#include <cstdio>

namespace
{

// Only what stops the program reaches standard error.
void QuietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n",
                     qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

} // namespace

TOffscreenGui::TOffscreenGui() : FPreviousHandler(qInstallMessageHandler(QuietHandler))
{
    if (!QCoreApplication::instance())
        FApplication = std::make_unique<QGuiApplication>(FArgc, FArgv);
}

TOffscreenGui::~TOffscreenGui()
{
    FApplication.reset();
    qInstallMessageHandler(FPreviousHandler);
}
