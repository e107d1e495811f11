// The error type of the RIFF container's own checks.
#pragma once

#include <QString>

#include <stdexcept>

// what() is the exact UTF-8 message.
class ERiffError : public std::runtime_error
{
public:
    explicit ERiffError(const QString &message, const QString &reason = QString())
        : std::runtime_error(message.toStdString()), FReason(reason.isEmpty() ? message : reason)
    {
    }

    // The message for people: what() without the position of the check.
    const QString &Reason() const { return FReason; }

    // A failed consistency check: "<text> (<source file>, line <line>)", followed by
    // ": <reason>" when the system gave one (a failed write says why it failed).
    static ERiffError Check(const QString &text, const char *sourceFile, int line,
                            const QString &reason = QString());

private:
    QString FReason;
};

// Raises ERiffError::Check with the text and the position of the check when cond is false.
#define RIFF_CHECK(cond, text)                                                                     \
    do {                                                                                           \
        if (!(cond))                                                                               \
            throw ERiffError::Check((text), __FILE__, __LINE__);                                   \
    } while (0)

// The same for a write to file: the check's text is followed by the system's reason.
#define RIFF_CHECK_WRITE(cond, text, file)                                                         \
    do {                                                                                           \
        if (!(cond))                                                                               \
            throw ERiffError::Check((text), __FILE__, __LINE__, (file).LastError());               \
    } while (0)
