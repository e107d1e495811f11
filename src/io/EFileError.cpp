/*
 * Turns an errno value into the system's text, in the locale's encoding.
 */
#include "io/EFileError.h"

#include <cstring>

QString EFileError::SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
