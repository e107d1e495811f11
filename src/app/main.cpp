// Program entry: answers --help and --version without a window; otherwise creates the main
// window (which loads the last SML file or the default document), then the About box,
// opens the files named on the command line and runs the event loop until the window
// closes.
#include "about/OrvaneIcon.h"
#include "about/TfrmAbout.h"
#include "app/CommandLine.h"
#include "app/TOrvaneApplication.h"
#include "app/TQtUserDialogs.h"
#include "app/TfrmOrvane.h"
#include "io/NativePath.h"

#include <QApplication>

#include <cstdio>
#include <memory>
#include <optional>

#ifndef ORVANE_VERSION
#define ORVANE_VERSION "unknown"
#endif

namespace
{

// The arguments after the program name; file names that are not UTF-8 are kept whole.
QStringList Arguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << PathFromNative(QByteArray(argv[i]));
    return arguments;
}

// Answers --help, --version and wrong usage; nothing for a run.
std::optional<int> Answer(const TOrvaneCommandLine &line)
{
    using TAction = TOrvaneCommandLine::TAction;
    switch (line.Action) {
    case TAction::Help:
        std::fputs(OrvaneHelpText().toLocal8Bit().constData(), stdout);
        return 0;
    case TAction::Version:
        std::fputs("orvane " ORVANE_VERSION "\n", stdout);
        return 0;
    case TAction::Error:
        std::fprintf(stderr, "orvane: %s (try 'orvane --help')\n",
                     line.Error.toLocal8Bit().constData());
        return 2;
    case TAction::Run:
        break;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    // --help, --version and unknown long options need no display: answered before the
    // application starts. Single-dash options may be the application's own (-platform).
    const TOrvaneCommandLine early = ParseOrvaneCommandLine(Arguments(argc, argv));
    if (early.Action != TOrvaneCommandLine::TAction::Run &&
        (early.Action != TOrvaneCommandLine::TAction::Error || early.Option.startsWith("--")))
        return *Answer(early);

    TOrvaneApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane"));
    QApplication::setOrganizationName(QStringLiteral("KOVA Net"));
    QApplication::setDesktopFileName(QStringLiteral("net.kova.orvane"));
    QApplication::setWindowIcon(OrvaneIcon());
    // The application has taken its own options (-platform, -style, …) out of argv.
    const TOrvaneCommandLine line = ParseOrvaneCommandLine(Arguments(argc, argv));
    if (const std::optional<int> status = Answer(line))
        return *status;

    TfrmOrvane frmOrvane(std::make_unique<TQtUserDialogs>());
    app.ReportError = [&frmOrvane](const std::exception &e) { frmOrvane.ReportError(e); };
    TfrmAbout frmAbout(&frmOrvane); // a dialog of the main window: it never outlives it
    frmOrvane.ShowAbout = [&frmAbout] { frmAbout.ShowVersion(); };
    frmOrvane.show();
    frmOrvane.OpenStartFiles(line.Files);
    return QApplication::exec();
}
