#include "media/JpgStationDocument.h"

#include "media/EmbeddedText.h"
#include "media/JpgLayout.h"
#include "media/JpgMultiPicture.h"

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

const QByteArray StartMarker("\xFF\xD8\xFF", 3);
const QByteArray EndMarker("\xFF\xD9", 2);

// The document in the comment segment at offset, when it holds one.
std::optional<TJpgStationDocument> DocumentAt(const TJpgBytes &jpg, qint64 offset)
{
    const QByteArray header = jpg.Read(offset, 4);
    if (header.size() < 4)
        return std::nullopt;
    const qint64 length = (at(header, 2) << 8) | at(header, 3);
    if (length < 2 || offset + 2 + length > jpg.Size())
        return std::nullopt;
    QByteArray bytes = jpg.Read(offset + 4, length - 2);
    if (!mayBeDocument(bytes) || !HoldsStationDocument(bytes))
        return std::nullopt;
    TJpgStationDocument found;
    found.Offset = offset;
    found.Size = bytes.size();
    found.Text = DecodeEmbeddedText(bytes);
    found.Bytes = std::move(bytes);
    return found;
}

// The document in a comment segment met on a walk, with the fill bytes before it.
std::optional<TJpgStationDocument> DocumentAt(const TJpgBytes &jpg, const TJpgComment &comment)
{
    auto found = DocumentAt(jpg, comment.Offset);
    if (found)
        while (comment.Offset - found->FillBefore > comment.GapStart &&
               jpg.At(comment.Offset - found->FillBefore - 1) == 0xFF)
            ++found->FillBefore;
    return found;
}

// The byte ranges the marker walks covered near the end of the file, one per picture
// walked, in file order.
using TSpans = std::vector<std::pair<qint64, qint64>>;

bool insideSpan(const TSpans &spans, qint64 offset)
{
    const auto next = std::upper_bound(spans.begin(), spans.end(), offset,
                                       [](qint64 o, const auto &span) { return o < span.first; });
    return next != spans.begin() && offset < std::prev(next)->second;
}

// Older writers put the document just before the last FF D9 of the file (at last), also
// when that was the end of a trailer: the comment segment that ends there, looked for
// among the few in [from, last) whose length field points exactly at it (nearest first).
// FF FE bytes inside a walked picture are no segment there (the walk would have met
// them): they are data of another segment, and taking them for a document would cut
// into that segment.
std::optional<TJpgStationDocument> BeforeLastEnd(const TJpgBytes &jpg, qint64 from, qint64 last,
                                                 const TSpans &walked)
{
    const QByteArray tail = jpg.Read(from, last - from);
    constexpr int MaxCandidates = 4;
    int tried = 0;
    for (qint64 i = tail.size() - 4; i >= 0 && tried < MaxCandidates; --i) {
        if (at(tail, i) != 0xFF || at(tail, i + 1) != 0xFE)
            continue;
        const qint64 length = (at(tail, i + 2) << 8) | at(tail, i + 3);
        if (from + i + 2 + length != last || insideSpan(walked, from + i))
            continue;
        ++tried;
        if (auto found = DocumentAt(jpg, from + i))
            return found;
    }
    return std::nullopt;
}

// The later pictures the first picture's multi-picture index lists, sorted.
std::vector<qint64> listedPictures(const TJpgBytes &jpg, const TJpgLayout &first)
{
    if (first.MultiPicture < 0)
        return {};
    const qint64 at = first.MultiPicture;
    std::vector<qint64> starts =
        MultiPictureStarts(jpg.Read(at, 2 + ((jpg.At(at + 2) << 8) | jpg.At(at + 3))), at);
    std::sort(starts.begin(), starts.end());
    return starts;
}

// How far after a whole picture another one is looked for: appended pictures follow right
// after it, or after a little padding.
constexpr qint64 NextPictureReach = qint64(1) << 20;

// Walks the later pictures once each, in file order, and tells walked(start, end) of the
// stretch each walk covered: those the first picture's multi-picture index lists, whose
// documents count (visit is told of them), and those that follow a whole picture within
// reach, which belong to a trailer (an appended archive, another file's pictures): their
// documents are data, never visited, and their walks only tell which FF FE bytes near the
// end are no segment. The rest of a trailer is never read, so a picture with a trailer of
// any size is looked at in the time its own pictures take.
void visitLaterPictures(const TJpgBytes &jpg, const TJpgLayout &first,
                        const std::function<void(TJpgStationDocument &&)> &visit,
                        const std::function<void(qint64, qint64)> &walked)
{
    const std::vector<qint64> listed = listedPictures(jpg, first);
    qint64 done = first.End;
    qint64 reach = first.End + NextPictureReach;
    while (true) {
        const auto next = std::lower_bound(listed.begin(), listed.end(), done);
        qint64 start = done < reach ? jpg.IndexOf(StartMarker, done, reach) : -1;
        if (next != listed.end() && (start < 0 || *next <= start))
            start = *next;
        if (start < 0)
            return;
        const bool counts = next != listed.end() && *next == start;
        const TJpgLayout later = WalkJpgImage(jpg, start, [&](const TJpgComment &comment) {
            if (counts)
                if (auto document = DocumentAt(jpg, comment))
                    visit(std::move(*document));
        });
        done = std::max(later.End, start + 3);
        if (later.EndOfImage >= 0)
            reach = later.End + NextPictureReach;
        walked(start, later.End);
    }
}

} // namespace

void VisitStationDocuments(const TJpgBytes &jpg,
                           const std::function<void(TJpgStationDocument &&)> &visit)
{
    qint64 ordinal = 0;
    const TJpgLayout first = WalkJpgLayout(jpg, [&](const TJpgComment &comment) {
        ++ordinal;
        if (auto document = DocumentAt(jpg, comment)) {
            document->Segment = ordinal;
            visit(std::move(*document));
        }
    });
    if (first.EndOfImage < 0)
        return;
    // The last end marker after the first picture, and the stretch before it where a
    // document of an older writer may end there.
    const qint64 last = jpg.LastIndexOf(EndMarker, first.End + 1);
    const qint64 near = std::max(first.End, last - 65537);
    TSpans spans;
    const auto keepSpan = [&](qint64 start, qint64 end) {
        if (last >= 0 && end > near && start < last)
            spans.emplace_back(start, end);
    };
    keepSpan(0, first.End);
    visitLaterPictures(jpg, first, visit, keepSpan);
    if (last >= 0)
        if (auto document = BeforeLastEnd(jpg, near, last, spans))
            visit(std::move(*document));
}

std::vector<TJpgStationDocument> FindStationDocuments(const TJpgBytes &jpg)
{
    std::vector<TJpgStationDocument> found;
    VisitStationDocuments(jpg, [&](TJpgStationDocument &&document) {
        document.Bytes.clear();
        document.Text.clear();
        found.push_back(std::move(document));
    });
    std::sort(found.begin(), found.end(),
              [](const auto &a, const auto &b) { return a.Offset < b.Offset; });
    return found;
}

std::optional<TJpgStationDocument> FindStationDocument(const TJpgBytes &jpg)
{
    std::optional<TJpgStationDocument> last;
    VisitStationDocuments(jpg, [&](TJpgStationDocument &&document) {
        if (!last || document.Offset > last->Offset)
            last = std::move(document);
    });
    return last;
}
