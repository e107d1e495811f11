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

// The byte ranges that marker walks covered, sorted and merged: FF FE bytes inside them
// that no walk met as a segment are data of another segment.
class TSpans
{
public:
    void Add(qint64 start, qint64 end) { FSpans.emplace_back(start, end); }
    // Sorts and merges what was added; call before Covers.
    void Close()
    {
        std::sort(FSpans.begin(), FSpans.end());
        std::vector<std::pair<qint64, qint64>> merged;
        for (const auto &span : FSpans)
            if (!merged.empty() && span.first <= merged.back().second)
                merged.back().second = std::max(merged.back().second, span.second);
            else
                merged.push_back(span);
        FSpans = std::move(merged);
    }
    bool Covers(qint64 offset) const
    {
        const auto next =
            std::upper_bound(FSpans.begin(), FSpans.end(), offset,
                             [](qint64 o, const auto &span) { return o < span.first; });
        return next != FSpans.begin() && offset < std::prev(next)->second;
    }

private:
    std::vector<std::pair<qint64, qint64>> FSpans;
};

// The longest stretch a segment spans before the byte it ends at.
constexpr qint64 SegmentReach = 65537;
// How far before the last end marker a picture appended to the file is looked for: its
// header segments, where FF FE bytes may be data, come right after its start.
constexpr qint64 AppendedPictureReach = qint64(1) << 20;

// The comment segment holding a station document that ends exactly at end (no nearer
// than from), looked for among the few FF FE pairs before end whose length field points
// exactly at it (nearest first). FF FE bytes inside a walked picture are no segment there
// (the walk would have met them): they are data of another segment, and taking them for
// a document would cut into that segment.
std::optional<TJpgStationDocument> documentEndingAt(const TJpgBytes &jpg, qint64 from, qint64 end,
                                                    const TSpans &walked)
{
    from = std::max(from, end - SegmentReach);
    constexpr int MaxCandidates = 4;
    constexpr qint64 Block = 4096; // read backwards in blocks: the segment is mostly near
    int tried = 0;
    // Candidates start in [from, end - 4]; a block holds those in [start, stop) and the
    // three bytes after each.
    for (qint64 stop = end - 3; stop > from && tried < MaxCandidates;) {
        const qint64 start = std::max(from, stop - Block);
        const QByteArray block = jpg.Read(start, stop + 3 - start);
        for (qint64 i = stop - start - 1; i >= 0 && tried < MaxCandidates; --i) {
            if (at(block, i) != 0xFF || at(block, i + 1) != 0xFE)
                continue;
            const qint64 length = (at(block, i + 2) << 8) | at(block, i + 3);
            if (start + i + 2 + length != end || walked.Covers(start + i))
                continue;
            ++tried;
            if (auto found = DocumentAt(jpg, start + i))
                return found;
        }
        stop = start;
    }
    return std::nullopt;
}

// The later pictures the first picture's multi-picture index lists, sorted.
std::vector<qint64> listedPictures(const TJpgBytes &jpg, const TJpgLayout &first)
{
    if (first.MultiPicture < 0)
        return {};
    const qint64 at = first.MultiPicture;
    std::vector<qint64> starts = MultiPictureStarts(ReadSegment(jpg, at), at);
    std::sort(starts.begin(), starts.end());
    return starts;
}

// Walks the later pictures that the first picture's multi-picture index lists, each once,
// telling visit of their documents; their spans go to walked.
void visitListedPictures(const TJpgBytes &jpg, const TJpgLayout &first,
                         const std::function<void(TJpgStationDocument &&)> &visit, TSpans &walked)
{
    qint64 done = first.End;
    for (const qint64 start : listedPictures(jpg, first)) {
        if (start < done)
            continue; // inside a picture walked already
        const TJpgLayout later = WalkJpgImage(jpg, start, [&](const TJpgComment &comment) {
            if (auto document = DocumentAt(jpg, comment))
                visit(std::move(*document));
        });
        done = std::max(later.End, start + 3);
        walked.Add(start, later.End);
    }
}

// Walks the pictures that start in [from, to), one after another, for their spans only: a
// picture appended to the file (another file's, or inside an appended archive) is trailer
// data, and its documents are its own.
void walkAppendedPictures(const TJpgBytes &jpg, qint64 from, qint64 to, TSpans &walked)
{
    for (qint64 start = jpg.IndexOf(StartMarker, from, to); start >= 0;
         start = jpg.IndexOf(StartMarker, from, to)) {
        const TJpgLayout picture = WalkJpgImage(jpg, start);
        from = std::max(picture.End, start + 3);
        walked.Add(start, picture.End);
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
    TSpans walked;
    walked.Add(0, first.End);
    visitListedPictures(jpg, first, visit, walked);
    // Older writers put the document just before the last FF D9 of the file, also when
    // that ends a trailer, and a picture saved several times holds theirs one after the
    // other, each ending where the next starts. Only the stretch near that marker is read.
    const qint64 last = jpg.LastIndexOf(EndMarker, first.End + 1);
    if (last < 0)
        return;
    walkAppendedPictures(jpg, std::max(first.End, last - SegmentReach - AppendedPictureReach), last,
                         walked);
    walked.Close();
    for (qint64 end = last;;) {
        auto document = documentEndingAt(jpg, first.End, end, walked);
        if (!document)
            return;
        end = document->Offset;
        visit(std::move(*document));
    }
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
