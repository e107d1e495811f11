/*
 * Builds numbered File-menu captions from base names, adding the folder only where a name repeats.
 */
#include "app/RecentFileCaptions.h"

#include "io/FilePaths.h"
#include "io/NativePath.h"

QStringList RecentFileCaptions(const QStringList &files)
{
    QStringList names;
    for (const QString &file : files)
        names << BaseNameOf(file);
    QStringList captions;
    for (int i = 0; i < files.size(); ++i) {
        QString caption = DisplayPath(names[i]);
        if (names.count(names[i]) > 1)
            caption += QStringLiteral(" (%1)").arg(DisplayPath(FolderOf(files[i])));
        // Doubled after the folder is appended, so ampersands in both stay visible; the number's
        // own ampersand is added afterwards.
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        captions << QStringLiteral("&%1 %2").arg(i + 1).arg(caption);
    }
    return captions;
}
