#include "cli/TTagConsole.h"

#include "io/NativePath.h"
#include "media/EMediaError.h"

#include <cstdio>
#include <unistd.h>

namespace
{

// Files below this size are copied too fast for a byte count to mean anything.
constexpr qint64 largeFileBytes = 64LL << 20;

// The controls with a letter of their own in C escapes.
struct TNamedEscape {
    char16_t Code;
    char Letter;
};
constexpr TNamedEscape namedEscapes[] = {{u'\a', 'a'}, {u'\b', 'b'}, {u'\t', 't'}, {u'\n', 'n'},
                                         {u'\v', 'v'}, {u'\f', 'f'}, {u'\r', 'r'}, {u'\\', '\\'}};

QString Escape(char16_t code, int digits, char kind)
{
    return QStringLiteral("\\%1%2")
        .arg(QLatin1Char(kind))
        .arg(uint(code), digits, 16, QLatin1Char('0'));
}

// The marks and overrides of bidirectional text, and the line and paragraph separators:
// printed, they reorder or break the line around them.
bool reordersText(char16_t code)
{
    return code == 0x061C || code == 0x200E || code == 0x200F ||
           (code >= 0x2028 && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

// The escape of one character of a name; the character itself when it needs none. A
// backslash is escaped only in names (where it would make an escape ambiguous).
QString EscapedChar(QChar c, bool backslash)
{
    const char16_t code = c.unicode();
    for (const TNamedEscape &named : namedEscapes)
        if (named.Code == code && (backslash || code != u'\\'))
            return QStringLiteral("\\") + QLatin1Char(named.Letter);
    if (code == u'\\')
        return QString(c);
    if (code < 0x20 || code == 0x7F)
        return Escape(code, 2, 'x');
    if ((code >= 0x80 && code < 0xA0) || reordersText(code))
        return Escape(code, 4, 'u');
    // A byte that is not UTF-8 (carried as U+DC80 + byte) and would be a control on its own.
    if (code >= 0xDC80 && code < 0xDCA0)
        return Escape(code - 0xDC00, 2, 'x');
    return QString(c);
}

QString escaped(const QString &text, bool backslash)
{
    QString line;
    line.reserve(text.size());
    for (const QChar c : text)
        line += EscapedChar(c, backslash);
    return line;
}

} // namespace

QString LineName(const QString &name)
{
    return escaped(name, true);
}

QString Printable(const QString &text)
{
    return escaped(text, false);
}

TTagConsole::TTagConsole() : FTerminal(::isatty(STDERR_FILENO) == 1) {}

void TTagConsole::Out(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

void TTagConsole::Out(const QString &text)
{
    Out(NativePath(text));
}

void TTagConsole::Error(const QString &subject, const QString &reason)
{
    Write(LineName(subject) + QStringLiteral(": ") + reason.simplified());
}

void TTagConsole::Error(const QStringList &subjects, const std::exception &e)
{
    if (const auto *media = dynamic_cast<const EMediaError *>(&e))
        return Error(media->FileName(), media->Reason());
    const QString message = QString::fromUtf8(e.what());
    for (const QString &subject : subjects)
        if (!subject.isEmpty() && message.startsWith(subject + QLatin1String(": ")))
            return Error(subject, message.mid(subject.size() + 2));
    Error(subjects.value(0), message);
}

void TTagConsole::Error(const QString &message)
{
    Write(message.simplified());
}

void TTagConsole::Write(const QString &line)
{
    EndProgress();
    std::fflush(stdout);
    // File names in the line go out as the bytes they are.
    const QByteArray bytes = "orvane-tag: " + NativePath(Printable(line)) + "\n";
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

void TTagConsole::BeginFile(int index, int count, const QString &fileName)
{
    if (!FTerminal)
        return;
    FCurrent = QStringLiteral("[%1/%2] %3").arg(index).arg(count).arg(LineName(fileName));
    Show(FCurrent);
}

TTagProgress TTagConsole::BytesProgress()
{
    if (!FTerminal)
        return {};
    return [this](qint64 done, qint64 total) {
        if (total < largeFileBytes)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (done < total && now - FLastDraw < std::chrono::milliseconds(100))
            return;
        FLastDraw = now;
        Show(QStringLiteral("%1  %2 / %3 MiB")
                 .arg(FCurrent, QString::number(done >> 20), QString::number(total >> 20)));
    };
}

void TTagConsole::EndProgress()
{
    if (!FLineShown)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    FLineShown = false;
}

void TTagConsole::Show(const QString &line)
{
    std::fputs("\r\033[K", stderr);
    std::fputs(NativePath(line).constData(), stderr);
    std::fflush(stderr);
    FLineShown = true;
}
