#include "Riff/ERiffError.h"

#include <QFileInfo>

ERiffError ERiffError::Check(const QString &text, const char *sourceFile, int line,
                             const QString &reason)
{
    // One pass over the pattern: a text holding "%1" (a chunk id may) stays as it is.
    QString message =
        QStringLiteral("%1 (%2, line %3)")
            .arg(text, QFileInfo(QString::fromUtf8(sourceFile)).fileName(), QString::number(line));
    QString forPeople = text;
    if (!reason.isEmpty()) {
        message += QStringLiteral(": ") + reason;
        forPeople += QStringLiteral(": ") + reason;
    }
    return ERiffError(message, forPeople);
}
