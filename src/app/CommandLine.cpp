#include "app/CommandLine.h"

TOrvaneCommandLine ParseOrvaneCommandLine(const QStringList &arguments)
{
    using TAction = TOrvaneCommandLine::TAction;
    TOrvaneCommandLine line;
    bool filesOnly = false;
    for (const QString &argument : arguments) {
        if (filesOnly || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            line.Files << argument;
        } else if (argument == QLatin1String("--")) {
            filesOnly = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            line.Action = TAction::Help;
            return line;
        } else if (argument == QLatin1String("--version") || argument == QLatin1String("-V")) {
            line.Action = TAction::Version;
            return line;
        } else if (line.Action != TAction::Error) {
            line.Action = TAction::Error;
            line.Error = QStringLiteral("unknown option \"%1\"").arg(argument);
            line.Option = argument;
        }
    }
    return line;
}

QString OrvaneHelpText()
{
    return QStringLiteral(
        "Usage: orvane [OPTION]... [FILE]...\n"
        "Edit the station's SML description document and tag WAV recordings and JPG\n"
        "pictures with it.\n"
        "\n"
        "Each FILE is opened as the window's Open commands open it, one after the other:\n"
        "a WAV recording or a JPG picture (told by its content) is offered for tagging\n"
        "and its SML document for taking over; any other file is opened as an SML\n"
        "document. Without FILE the window opens the SML file of the last session, or\n"
        "the built-in default document.\n"
        "\n"
        "  -h, --help      display this help and exit\n"
        "  -V, --version   output version information and exit\n"
        "\n"
        "The window also opens files dropped onto it, and lists the SML documents\n"
        "opened or saved last in its SML File menu.\n");
}
