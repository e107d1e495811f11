// The main window's per-user settings: its position and size and the SML file to open at
// start-up, under "KOVA Net" / "Orvane" (or in a named file, for tests and scripts).
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// What the store gave, read in the order Left, Top, SMLFile up to the first value that is
// missing or of the wrong kind; the store is then reset to its defaults (10, 100, no
// file). Nothing at all when there is no readable store.
struct TStoredWindow {
    std::optional<int> Left;
    std::optional<int> Top;
    std::optional<QString> SMLFile;
    // The SML files opened or saved last, newest first; read whatever else the store holds.
    QStringList RecentFiles;
    // The window's normal size at the last close (its size when not maximised); nothing
    // when not stored or not two positive integers.
    std::optional<QSize> Size;
    // Whether it was maximised at the last close.
    bool Maximized = false;
};

// The window's place as a close leaves it: its normal position and size, and whether it is
// maximised over them.
struct TWindowState {
    QPoint Position;
    QSize Size;
    bool Maximized = false;
};

// file names the settings file; empty means the per-user store.
TStoredWindow ReadWindowSettings(const QString &file);

// Stores the window's place, the SML file and the recent files. A store that cannot be
// written is reported on standard error; the window closes all the same.
void WriteWindowSettings(const QString &file, const TWindowState &window, const QString &smlFile,
                         const QStringList &recentFiles);

// The recent files the store holds now (another window may have written them).
QStringList ReadRecentFiles(const QString &file);

// The file the settings live in.
QString WindowSettingsFileName(const QString &file);
