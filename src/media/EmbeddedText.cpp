/*
 * Converts embedded document text to and from bytes. Encoding turns every line break into CR LF
 * and writes UTF-8. Decoding tries, in order: a byte-order mark, an unmarked 16-bit "<?" opening,
 * then an XML declaration in an ASCII-compatible encoding (Windows-1252 through its own decoder,
 * other names through iconv). Failing those, it uses valid UTF-8 and otherwise falls back to
 * Windows-1252. LoadEmbeddedDocument rejects empty text before the XML document sees it.
 */
#include "media/EmbeddedText.h"

#include "sml/EXMLDocError.h"
#include "sml/TXMLDocument.h"
#include "sml/Windows1252.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <array>
#include <cerrno>
#include <iconv.h>
#include <memory>

namespace
{

// Decodes with a Qt codec; nullopt-like empty result flagged through ok.
QString decodeQt(QStringConverter::Encoding encoding, const QByteArray &bytes, bool &ok)
{
    // A stateless decoder decodes each call on its own, and hasError reports any invalid sequence
    // in these bytes.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    ok = !decoder.hasError();
    return text;
}

struct IconvCloser {
    void operator()(iconv_t cd) const { iconv_close(cd); }
};

// Decodes through the C library's converters; false when the name is unknown or the
// bytes do not convert.
bool decodeIconv(const QByteArray &name, const QByteArray &bytes, QString &text)
{
    // The output is UTF-16LE so that its bytes can be taken as QChar units below.
    const iconv_t raw = iconv_open("UTF-16LE", name.constData());
    if (raw == reinterpret_cast<iconv_t>(-1))
        return false;
    // The unique_ptr closes the converter on every return path.
    const std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser> cd(raw);
    // iconv advances a non-const input pointer, so the bytes are copied into a buffer of their
    // own.
    QByteArray in = bytes;
    // Four output bytes per input byte plus slack; for example, 10 input bytes give a 56-byte
    // buffer.
    QByteArray out(bytes.size() * 4 + 16, '\0');
    char *inPtr = in.data();
    size_t inLeft = static_cast<size_t>(in.size());
    char *outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    // Any failure, whether invalid input or output room running out, fails the whole decode so
    // that the caller falls back.
    if (iconv(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1))
        return false;
    // Bytes written divided by two gives UTF-16 units; for example, a 56-byte buffer with 36 left
    // holds 10 units.
    const qsizetype units = (out.size() - static_cast<qsizetype>(outLeft)) / 2;
    text = QString(reinterpret_cast<const QChar *>(out.constData()), units);
    return true;
}

bool startsWith(const QByteArray &bytes, std::initializer_list<unsigned char> prefix)
{
    // Bytes shorter than the prefix, including empty bytes, never match.
    if (bytes.size() < static_cast<qsizetype>(prefix.size()))
        return false;
    qsizetype i = 0;
    for (const unsigned char b : prefix)
        if (static_cast<unsigned char>(bytes[i++]) != b)
            return false;
    return true;
}

// The encoding named by an XML declaration written in an ASCII-compatible encoding.
QByteArray declaredEncoding(const QByteArray &bytes)
{
    // Only bytes that begin exactly with "<?xml" are searched, with no mark or whitespace before
    // it.
    if (!bytes.startsWith("<?xml"))
        return {};
    const qsizetype end = bytes.indexOf("?>");
    // Without a closing "?>", only the first 200 bytes are searched.
    const QByteArray declaration = bytes.left(end < 0 ? 200 : end);
    static const QRegularExpression pattern(
        QStringLiteral("\\sencoding\\s*=\\s*[\"']([A-Za-z][A-Za-z0-9._:-]*)[\"']"));
    // Latin-1 maps each byte to one character, so the pattern works on any ASCII-compatible bytes.
    // The name is uppercased so that the comparisons below ignore case.
    const auto match = pattern.match(QString::fromLatin1(declaration));
    return match.hasMatch() ? match.captured(1).toLatin1().toUpper() : QByteArray();
}

} // namespace

QByteArray EncodeEmbeddedText(const QString &text)
{
    QString normalised;
    // The extra 1/32 leaves room for the CRs that lone LFs gain.
    normalised.reserve(text.size() + text.size() / 32);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A CR followed by LF is taken as one break. For example, "a\rb\nc\r\n" becomes
        // "a\r\nb\r\nc\r\n".
        if (c == QLatin1Char('\r')) {
            normalised.append(QLatin1String("\r\n"));
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            normalised.append(QLatin1String("\r\n"));
        } else {
            normalised.append(c);
        }
    }
    return normalised.toUtf8();
}

QString DecodeEmbeddedText(const QByteArray &bytes)
{
    using E = QStringConverter::Encoding;
    struct Bom {
        std::initializer_list<unsigned char> bytes;
        E encoding;
    };
    // Longest marks first: the UTF-32 LE mark begins with the UTF-16 LE one.
    static const Bom boms[] = {{{0xFF, 0xFE, 0x00, 0x00}, E::Utf32LE},
                               {{0x00, 0x00, 0xFE, 0xFF}, E::Utf32BE},
                               {{0xEF, 0xBB, 0xBF}, E::Utf8},
                               {{0xFF, 0xFE}, E::Utf16LE},
                               {{0xFE, 0xFF}, E::Utf16BE}};
    // Marks are tried in table order and the first match decides; the mark's bytes are not
    // decoded.
    for (const Bom &bom : boms) {
        if (startsWith(bytes, bom.bytes)) {
            bool ok = false;
            const QString text =
                decodeQt(bom.encoding, bytes.mid(static_cast<qsizetype>(bom.bytes.size())), ok);
            // A UTF-8 mark followed by invalid UTF-8 falls back to Windows-1252 for the bytes
            // after the mark. A 16- or 32-bit decode with errors is returned as decoded.
            if (ok || bom.encoding != E::Utf8)
                return text;
            return DecodeWindows1252(bytes.mid(3));
        }
    }
    // Sixteen-bit text without a mark still opens with "<?" in its byte order.
    if (startsWith(bytes, {'<', 0x00, '?', 0x00}) || startsWith(bytes, {0x00, '<', 0x00, '?'})) {
        bool ok = false;
        // A '<' first means little-endian. The result is returned even if decoding reported
        // errors.
        return decodeQt(bytes[0] == '<' ? E::Utf16LE : E::Utf16BE, bytes, ok);
    }

    bool utf8 = false;
    // UTF-8 is decoded up front because it is the answer whenever the declaration does not decide.
    QString asUtf8 = decodeQt(E::Utf8, bytes, utf8);
    const QByteArray declared = declaredEncoding(bytes);
    // A readable single-byte declaration that names a 16- or 32-bit encoding cannot be
    // true (documents serialised to a string carry one): the bytes decide then.
    if (!declared.isEmpty() && !declared.startsWith("UTF-16") && !declared.startsWith("UTF-32") &&
        !declared.startsWith("UCS") && declared != "UTF-8" && declared != "UTF8") {
        // Windows-1252 goes through the same decoder as the fallback rather than through iconv.
        if (declared == "WINDOWS-1252" || declared == "CP1252")
            return DecodeWindows1252(bytes);
        QString text;
        // A name iconv does not know, or bytes it rejects, fall through to the choice between
        // UTF-8 and Windows-1252.
        if (decodeIconv(declared, bytes, text))
            return text;
    }
    // For example, a lone byte 0xE9 is invalid UTF-8 and decodes as Windows-1252 "é".
    return utf8 ? asUtf8 : DecodeWindows1252(bytes);
}

void LoadEmbeddedDocument(TXMLDocument &document, const QString &text)
{
    // Checked here because the document would load empty text as an empty tree.
    if (text.isEmpty())
        throw EXMLDocError(QStringLiteral("Document is empty"));
    document.LoadFromXML(text);
}
