/*
 * Converts file names between the system's bytes and QString without losing bytes that are not
 * UTF-8. PathFromNative decodes strict UTF-8 with DecodeOne and turns each byte it rejects into
 * U+DC00 plus that byte. NativePath encodes with AppendUtf8 and turns those escapes back into
 * their bytes. HasEscapedBytes and DisplayPath step over proper surrogate pairs, so that only lone
 * surrogates count.
 */
#include "io/NativePath.h"

namespace
{

constexpr char16_t EscapeBase = 0xDC00;

bool IsEscape(char16_t c)
{
    // Escapes carry only the bytes 0x80 to 0xFF, because a byte below 0x80 is always valid UTF-8.
    return c >= 0xDC80 && c <= 0xDCFF;
}

void AppendUtf8(QByteArray &out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// The length of the valid UTF-8 sequence at p (of at most n bytes) and its code
// point; 0 when the bytes there are not valid UTF-8 (overlong forms, encoded
// surrogates and values beyond U+10FFFF included).
int DecodeOne(const unsigned char *p, qsizetype n, char32_t &cp)
{
    const unsigned char b = p[0];
    int length;
    char32_t min;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        length = 2, cp = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3, cp = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4, cp = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the name is invalid, so only its lead byte is escaped.
    if (n < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        // Worked case: for 0xC3 0xA9, cp starts at 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // min rejects overlong forms, e.g. 0xE0 0x80 0x80 decodes to 0, which is below 0x800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QByteArray NativePath(const QString &path)
{
    QByteArray out;
    out.reserve(path.size());
    const qsizetype n = path.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = path[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n &&
            QChar::isLowSurrogate(path[i + 1].unicode())) {
            AppendUtf8(out, QChar::surrogateToUcs4(c, path[i + 1].unicode()));
            ++i;
        } else if (IsEscape(c)) {
            out += char(c - EscapeBase);
        } else if (QChar::isSurrogate(c)) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

QString PathFromNative(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        char32_t cp = 0;
        const int length = DecodeOne(p + i, n - i, cp);
        // Each rejected byte becomes its own escape and decoding goes on at the next byte, so
        // "caf" followed by the byte 0xE9 gives "caf" + U+DCE9.
        if (length == 0) {
            out += QChar(char16_t(EscapeBase + p[i]));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            out += QChar(QChar::highSurrogate(cp));
            out += QChar(QChar::lowSurrogate(cp));
        } else {
            out += QChar(char16_t(cp));
        }
        i += length;
    }
    return out;
}

bool HasEscapedBytes(const QString &path)
{
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path[i].unicode();
        // A pair's low half can fall in the escape range; skipping the whole pair keeps it from
        // counting as an escape.
        if (QChar::isHighSurrogate(c) && i + 1 < path.size() &&
            QChar::isLowSurrogate(path[i + 1].unicode()))
            ++i;
        else if (IsEscape(c))
            return true;
    }
    return false;
}

QString DisplayPath(const QString &path)
{
    QString out = path;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t c = out[i].unicode();
        // Escapes and other lone surrogates alike become U+FFFD. Pairs are kept, so a character
        // above U+FFFF is not replaced.
        if (QChar::isHighSurrogate(c) && i + 1 < out.size() &&
            QChar::isLowSurrogate(out[i + 1].unicode()))
            ++i;
        else if (QChar::isSurrogate(c))
            out[i] = QChar(QChar::ReplacementCharacter);
    }
    return out;
}

QString PercentEncodedPath(const QString &path)
{
    QString out;
    for (const char c : NativePath(path)) {
        const auto b = static_cast<unsigned char>(c);
        // Worked cases: a space gives "%20", '%' gives "%25" and the escaped byte 0xE9 gives
        // "%E9". Keeping '%' out of the plain set is what lets the text be decoded without loss.
        if (b > 0x20 && b < 0x7F && b != '%')
            out += QChar(b);
        else
            out += QStringLiteral("%%1").arg(b, 2, 16, QChar('0')).toUpper();
    }
    return out;
}
