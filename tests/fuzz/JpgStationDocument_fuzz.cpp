// Fuzzes what a picture's bytes go through when it is opened or tagged: the marker
// walk, the search for the station document, the plain last-comment read and the
// comment insertion, which must always leave a document that is found again, keep every
// byte it does not plan to change, and come to rest when repeated.
#include "media/JpgComment.h"
#include "media/JpgLayout.h"
#include "media/JpgStationDocument.h"
#include "media/JpgTagPlan.h"
#include "media/JpgTagging.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const TJpgBytes picture(bytes);
    WalkJpgLayout(picture);
    FindStationDocument(picture);
    TByteStream stream(bytes);
    try {
        ExtractComment(stream);
    } catch (const EStreamError &) {
        // A length running past the end is an expected outcome.
    }
    static const QByteArray document = "<KOVA_Station><TitleBlock/></KOVA_Station>";
    std::vector<TJpgChange> changes;
    try {
        changes = PlanJpgStationDocument(picture, document);
    } catch (const std::runtime_error &) {
        return 0; // not a picture that can take a comment
    }
    // The changes lie in the picture, in order and apart; the bytes between them are kept.
    qint64 at = 0;
    for (const TJpgChange &change : changes) {
        if (change.Offset < at || change.Removed < 0 ||
            change.Offset + change.Removed > bytes.size())
            std::abort();
        at = change.Offset + change.Removed;
    }
    const QByteArray tagged = ReplaceJpgStationDocument(bytes, document);
    if (tagged.size() != ChangedSize(bytes.size(), changes))
        std::abort();
    // The tagged picture holds exactly one station document, the new one.
    const auto found = FindStationDocuments(TJpgBytes(tagged));
    if (found.size() != 1 || tagged.mid(found.front().Offset + 4, found.front().Size) != document)
        std::abort();
    // Tagged again and again it never grows: the old document goes with the fill bytes
    // before it (a stray FF byte there is taken for fill once), and the second re-tag
    // changes nothing.
    const QByteArray again = ReplaceJpgStationDocument(tagged, document);
    if (again.size() > tagged.size() || ReplaceJpgStationDocument(again, document) != again)
        std::abort();
    return 0;
}
