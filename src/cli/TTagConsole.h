// Standard output, one-line errors and terminal progress of orvane-tag.
#pragma once

#include "media/TagProgress.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <exception>

#include <chrono>

// A file name as it goes into one line of output: control characters and the backslash as C
// escapes ("\n", "\t", "\x1b", "\\"; a byte that is no UTF-8 control as "\x9b", a control
// character above U+007F, a bidirectional override or a line separator as "\u0085"),
// everything else as it is.
QString LineName(const QString &name);

// A text read from a file (a message about it, a value of its document) as it goes to the
// terminal: control characters escaped as in LineName, so that a hostile file cannot clear
// the screen or retitle the window; backslashes and everything else as they are.
QString Printable(const QString &text);

class TTagConsole
{
public:
    // Progress is shown only when standard error is a terminal.
    TTagConsole();

    // Writes bytes to standard output as they are.
    void Out(const QByteArray &bytes);
    // Writes text as UTF-8, file names in it as the bytes they are (see NativePath).
    void Out(const QString &text);
    // "orvane-tag: <subject>: <reason>" on standard error, clearing any progress line.
    void Error(const QString &subject, const QString &reason);
    // The error of a file operation: the media layer names the file it failed on
    // (EMediaError), else a message "<file>: <reason>" for one of the files involved; the
    // line names that file once, or subjects.first() otherwise.
    void Error(const QStringList &subjects, const std::exception &e);
    // "orvane-tag: <message>" on standard error.
    void Error(const QString &message);

    // Starts the progress line of file index (from 1) of count.
    void BeginFile(int index, int count, const QString &fileName);
    // A progress callback for the current file; shows bytes once a file is large.
    TTagProgress BytesProgress();
    // Clears the progress line.
    void EndProgress();

private:
    void Show(const QString &line);
    // "orvane-tag: <line>" on standard error, clearing any progress line.
    void Write(const QString &line);

    bool FTerminal = false;
    bool FLineShown = false;
    QString FCurrent;
    std::chrono::steady_clock::time_point FLastDraw;
};
