// What a name stands for on disk, asked by name as the program carries it (see
// NativePath.h), so that names that are not UTF-8 are asked about too.
#pragma once

#include <QString>

// True when name is a regular file (links followed).
bool IsRegularFile(const QString &name);
// True when name is a folder (links followed).
bool IsFolder(const QString &name);
// True when nothing is at name (not merely out of reach: a folder this user cannot search
// does not make its files gone).
bool IsGone(const QString &name);
