/*
 * Turns the program's arguments into a TOrvaneCommandLine and supplies the usage text. Arguments
 * are read left to right: plain ones and a lone "-" become files, and "--" makes every later
 * argument a file. Help or version ends the scan at once. The first unknown option is recorded as
 * the error, and scanning goes on so that later files are still gathered.
 */
#include "app/CommandLine.h"

TOrvaneCommandLine ParseOrvaneCommandLine(const QStringList &arguments)
{
    using TAction = TOrvaneCommandLine::TAction;
    TOrvaneCommandLine line;
    bool filesOnly = false;
    for (const QString &argument : arguments) {
        // A lone "-" counts as a file name, not an option, and after "--" even "-h" is a file.
        if (filesOnly || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            line.Files << argument;
        } else if (argument == QLatin1String("--")) {
            filesOnly = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            line.Action = TAction::Help;
            // Returning at once means help wins over an earlier unknown option: "-x -h" gives
            // Help, and arguments after it are not read.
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

// The text is returned as one string that ends with a newline.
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
        "document, and refused when its root element is not KOVA_Station. Without FILE\n"
        "the window opens the SML file of the last session, or the built-in default\n"
        "document.\n"
        "\n"
        "  -h, --help      display this help and exit\n"
        "  -V, --version   output version information and exit\n"
        "\n"
        "The window also opens files dropped onto it, and lists the SML documents\n"
        "opened or saved last in its SML File menu. Its title bar shows the SML file's\n"
        "name, with a * while there are changes that are not saved. When another program\n"
        "changes the open SML file, the window offers to reload it.\n"
        "\n"
        "Keys:\n"
        "  Ctrl+O          open an SML file\n"
        "  Ctrl+S          save the document to its SML file\n"
        "  Ctrl+Shift+S    save the document to another SML file (Save As)\n"
        "  Ctrl+P          print\n"
        "  F1              show this manual\n"
        "  Alt+S, Alt+W    open the SML File and the WAV File menu\n"
        "\n"
        "Files:\n"
        "  ~/.config/KOVA Net/Orvane.conf  the settings: the window's position and\n"
        "                                  size, the SML file to open at the next\n"
        "                                  start and the recent SML files (in\n"
        "                                  $XDG_CONFIG_HOME/KOVA Net/ when set)\n"
        "\n"
        "Examples:\n"
        "  orvane                      open the SML file of the last session\n"
        "  orvane station.sml          open station.sml; Save writes it\n"
        "  orvane night.wav            open a recording to tag it with the document\n"
        "  orvane night.wav fall.jpg   open a recording and a picture, one after the other\n");
}
