/*
 * Builds what() as "file: reason" and derives the reason and kind from a caught exception. An
 * EMediaError cause gives its bare reason without its own file prefix. An EFileError or
 * EMediaError cause gives its kind, and anything else is Failed.
 */
#include "media/EMediaError.h"

namespace
{

EFileError::TKind KindOf(const std::exception &cause)
{
    if (const auto *file = dynamic_cast<const EFileError *>(&cause))
        return file->Kind();
    if (const auto *media = dynamic_cast<const EMediaError *>(&cause))
        return media->Kind();
    return EFileError::TKind::Failed;
}

QString ReasonOf(const std::exception &cause)
{
    if (const auto *media = dynamic_cast<const EMediaError *>(&cause))
        return media->Reason();
    return QString::fromUtf8(cause.what());
}

} // namespace

EMediaError::EMediaError(const QString &fileName, const QString &reason, EFileError::TKind kind)
    : std::runtime_error(QStringLiteral("%1: %2").arg(fileName, reason).toStdString()),
      FFileName(fileName), FReason(reason), FKind(kind)
{
}

EMediaError::EMediaError(const QString &fileName, const std::exception &cause)
    : EMediaError(fileName, ReasonOf(cause), KindOf(cause))
{
}
