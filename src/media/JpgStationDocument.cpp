#include "media/JpgStationDocument.h"

#include "media/EmbeddedText.h"
#include "media/JpgLayout.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace
{

struct XmlDocFree {
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};

quint8 at(const QByteArray &bytes, qint64 i)
{
    return static_cast<quint8>(bytes[i]);
}

// A cheap look at the raw bytes before decoding them: a document opens with a
// byte-order mark, sixteen-bit markup, or "<" after blanks. Most camera comments fail
// here without being parsed.
bool mayBeDocument(const QByteArray &bytes)
{
    if (bytes.size() >= 2) {
        const quint8 b0 = at(bytes, 0), b1 = at(bytes, 1);
        if ((b0 == 0xEF && b1 == 0xBB) || (b0 == 0xFF && b1 == 0xFE) ||
            (b0 == 0xFE && b1 == 0xFF) || (b0 == 0x00 && (b1 == '<' || b1 == 0x00)) ||
            (b0 == '<' && b1 == 0x00))
            return true;
    }
    for (const char c : bytes) {
        if (c == '<')
            return true;
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    return false;
}

} // namespace

bool HoldsStationDocument(const QByteArray &bytes)
{
    const QByteArray utf8 = DecodeEmbeddedText(bytes).toUtf8();
    // A document starts with markup after optional blanks: most candidates are not one.
    const qsizetype first = utf8.indexOf('<');
    if (first < 0 || !utf8.left(first).trimmed().isEmpty())
        return false;
    // The text is already decoded: any encoding its declaration names is ignored.
    // No network, no external entities, no DTD loading, no validation.
    const int options =
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC;
    const std::unique_ptr<xmlDoc, XmlDocFree> doc(
        xmlReadMemory(utf8.constData(), static_cast<int>(utf8.size()), nullptr, "UTF-8", options));
    if (!doc)
        return false;
    const xmlNode *root = xmlDocGetRootElement(doc.get());
    return root != nullptr && root->ns == nullptr &&
           std::strcmp(reinterpret_cast<const char *>(root->name), "KOVA_Station") == 0;
}

namespace
{

// The document in the comment segment at offset, when it holds one.
std::optional<TJpgStationDocument> DocumentAt(const QByteArray &jpg, qint64 offset)
{
    const qint64 n = jpg.size();
    if (offset + 4 > n)
        return std::nullopt;
    const qint64 length = (at(jpg, offset + 2) << 8) | at(jpg, offset + 3);
    if (length < 2 || offset + 2 + length > n)
        return std::nullopt;
    QByteArray bytes = jpg.mid(offset + 4, length - 2);
    if (!mayBeDocument(bytes) || !HoldsStationDocument(bytes))
        return std::nullopt;
    TJpgStationDocument found;
    found.Offset = offset;
    found.Text = DecodeEmbeddedText(bytes);
    found.Bytes = std::move(bytes);
    return found;
}

// The byte ranges the marker walks covered, one per picture walked, in file order.
using TSpans = std::vector<std::pair<qint64, qint64>>;

bool insideSpan(const TSpans &spans, qint64 offset)
{
    const auto next = std::upper_bound(spans.begin(), spans.end(), offset,
                                       [](qint64 o, const auto &span) { return o < span.first; });
    return next != spans.begin() && offset < std::prev(next)->second;
}

// Older writers put the document just before the last FF D9 of the file, also when
// that was the end of a trailer: the comment segment that ends there, looked for among
// the few whose length field points exactly at it (nearest first). FF FE bytes inside a
// walked picture are no segment there (the walk would have met them): they are data of
// another segment, and taking them for a document would cut into that segment.
std::optional<TJpgStationDocument> BeforeLastEnd(const QByteArray &jpg, qint64 after,
                                                 const TSpans &walked)
{
    const qint64 last = jpg.lastIndexOf("\xFF\xD9");
    if (last <= after)
        return std::nullopt;
    constexpr int MaxCandidates = 4;
    int tried = 0;
    for (qint64 i = last - 4; i >= std::max(after, last - 65537) && tried < MaxCandidates; --i) {
        if (at(jpg, i) != 0xFF || at(jpg, i + 1) != 0xFE)
            continue;
        const qint64 length = (at(jpg, i + 2) << 8) | at(jpg, i + 3);
        if (i + 2 + length != last || insideSpan(walked, i))
            continue;
        ++tried;
        if (auto found = DocumentAt(jpg, i))
            return found;
    }
    return std::nullopt;
}

} // namespace

std::vector<TJpgStationDocument> FindStationDocuments(const QByteArray &jpg)
{
    std::vector<TJpgStationDocument> found;
    const auto collect = [&](const TJpgLayout &layout) {
        for (const qint64 offset : layout.Comments)
            if (auto document = DocumentAt(jpg, offset))
                found.push_back(std::move(*document));
    };
    const TJpgLayout first = WalkJpgLayout(jpg);
    collect(first);
    if (first.EndOfImage < 0)
        return found;
    // Later pictures (multi-picture files, appended previews), each walked once.
    TSpans spans{{0, first.End}};
    qint64 walked = first.End;
    for (qint64 start = jpg.indexOf("\xFF\xD8\xFF", walked); start >= 0;
         start = jpg.indexOf("\xFF\xD8\xFF", walked)) {
        const TJpgLayout later = WalkJpgImage(jpg, start);
        collect(later);
        walked = std::max(later.End, start + 3);
        spans.emplace_back(start, later.End);
    }
    if (auto document = BeforeLastEnd(jpg, first.End, spans)) {
        const bool known = std::any_of(found.begin(), found.end(),
                                       [&](const auto &d) { return d.Offset == document->Offset; });
        if (!known)
            found.push_back(std::move(*document));
    }
    std::sort(found.begin(), found.end(),
              [](const auto &a, const auto &b) { return a.Offset < b.Offset; });
    return found;
}

std::optional<TJpgStationDocument> FindStationDocument(const QByteArray &jpg)
{
    std::vector<TJpgStationDocument> all = FindStationDocuments(jpg);
    if (all.empty())
        return std::nullopt;
    return std::move(all.back());
}
