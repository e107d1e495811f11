// The one error type of the file layer: what() is the whole message, ready to show.
#pragma once

#include <QString>

#include <stdexcept>

class EFileError : public std::runtime_error
{
public:
    // What went wrong, for callers that answer some failures themselves (the window
    // asks before splitting hard links, a batch reports a busy file and goes on).
    enum class TKind {
        Failed,      // the system refused a read or write; the message says why
        Changed,     // another program changed or replaced the file since it was opened
        Busy,        // another writer holds the file
        HardLinks,   // saving would give one name of a hard-linked file new contents
        SameFile,    // an output names an input
        OwnerChange, // saving would give the file a new owner or group
    };

    explicit EFileError(const QString &message, TKind kind = TKind::Failed,
                        const QString &fileName = QString())
        : std::runtime_error(message.toStdString()), FKind(kind), FFileName(fileName)
    {
    }

    TKind Kind() const { return FKind; }
    // The file concerned, where the message is about one (empty otherwise).
    const QString &FileName() const { return FFileName; }

    // The system's text for an errno value, e.g. "No space left on device".
    static QString SystemReason(int error);

private:
    TKind FKind;
    QString FFileName;
};
