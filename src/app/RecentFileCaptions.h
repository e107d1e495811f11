// The SML File menu's captions for the recent files: "&1 station.sml", numbered as access
// keys, an "&" of a name shown as itself; names that two entries share carry their folder,
// "&2 station.sml (/home/op/night)", so that each entry says which file it opens.
#pragma once

#include <QString>
#include <QStringList>

// One caption per file, in the same order; files are absolute paths.
QStringList RecentFileCaptions(const QStringList &files);
