// The command line of the window program: orvane [OPTION]... [FILE]...
#pragma once

#include <QString>
#include <QStringList>

struct TOrvaneCommandLine {
    enum class TAction { Run, Help, Version, Error };
    TAction Action = TAction::Run;
    QStringList Files; // to open, in order
    QString Error;     // for TAction::Error: what is wrong, in one line
    QString Option;    // for TAction::Error: the option not understood
};

// Reads the arguments after the program name. "--" ends the options; "-" and names
// that do not start with "-" are files.
TOrvaneCommandLine ParseOrvaneCommandLine(const QStringList &arguments);

// What --help prints.
QString OrvaneHelpText();
