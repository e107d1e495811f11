// The error of a tagging or reading operation on one recording or picture.
#pragma once

#include "io/EFileError.h"

#include <QString>

#include <stdexcept>

// what() is "<file>: <reason>"; a failure of the file layer keeps its kind, so a caller
// can tell a file that changed or is busy from one that is broken.
class EMediaError : public std::runtime_error
{
public:
    EMediaError(const QString &fileName, const QString &reason,
                EFileError::TKind kind = EFileError::TKind::Failed);
    // The cause's message is the reason; an EFileError or EMediaError cause gives its kind.
    EMediaError(const QString &fileName, const std::exception &cause);

    const QString &FileName() const { return FFileName; }
    const QString &Reason() const { return FReason; }
    EFileError::TKind Kind() const { return FKind; }

private:
    QString FFileName;
    QString FReason;
    EFileError::TKind FKind;
};
