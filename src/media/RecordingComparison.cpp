/*
 * Compares a station document's five recording attributes with what a recording says about itself,
 * and writes the recording's values into the document. One table row per field gives its element
 * path under KOVA_Station, its attribute, its unit, the largest value the attribute takes, and the
 * TRecordingFacts member it reads. CompareWithRecording walks the rows in table order and only
 * reads the document. For each field that is missing or disagrees, it builds a difference carrying
 * display texts and, when the value fits, the attribute text. TakeRecordingValues later finds each
 * difference's row again, creates missing elements and writes those texts. FillFromRecording runs
 * both in that order.
 */
#include "media/RecordingComparison.h"

#include "sml/EVariantError.h"
#include "sml/FloatText.h"
#include "sml/KOVA_SML.h"
#include "sml/TXMLNodeList.h"
#include "sml/XMLValueConversion.h"

#include <array>
#include <limits>
#include <stdexcept>

namespace
{

using TName = QString (*)();
using TStation = TXMLKOVA_Station;
using TSetup = TXMLKOVA_Station_EquipmentSetup;
using TReceiver = TXMLKOVA_Station_EquipmentSetup_Receiver;
using TAToD = TXMLKOVA_Station_EquipmentSetup_Receiver_A_To_D;
using TTuning = TXMLKOVA_Station_EquipmentSetup_Receiver_Tuning;

// The unit decides how text is compared and shown. Hertz and Bits are numbers with a suffix, and
// Stereo is a boolean tied to a channel count.
enum class TUnit { Hertz, Bits, Stereo };

// Held as qint64 so it compares directly with the recording's qint64 values. A value above it gets
// no attribute text.
constexpr qint64 IntegerMost = std::numeric_limits<qint32>::max();
constexpr qint64 Int64Most = std::numeric_limits<qint64>::max();

struct TFieldRow {
    TRecordingField Field;
    const char *Name;
    std::array<TName, 3> Path; // the element's path from the root; unused places null
    TName Attribute;
    TUnit Unit;
    qint64 Most; // the largest value the attribute holds
    // A pointer to a TRecordingFacts member, read as facts.*row.Value.
    std::optional<qint64> TRecordingFacts::*Value;
};

constexpr std::array<TName, 3> AToD{TStation::Name_EquipmentSetup, TSetup::Name_Receiver,
                                    TReceiver::Name_A_To_D};
constexpr std::array<TName, 3> Tuning{TStation::Name_EquipmentSetup, TSetup::Name_Receiver,
                                      TReceiver::Name_Tuning};
// The null third place ends the path at Receiver, so Bandwidth is an attribute of Receiver itself.
constexpr std::array<TName, 3> Receiver{TStation::Name_EquipmentSetup, TSetup::Name_Receiver,
                                        nullptr};

// Row order is the order of the differences returned. Channels can hold at most 2, so a larger
// count never gets attribute text.
const TFieldRow Rows[] = {
    {TRecordingField::SamplingRate, "sample rate", AToD, TAToD::Name_SamplingRate, TUnit::Hertz,
     IntegerMost, &TRecordingFacts::SampleRate},
    {TRecordingField::EncodingBits, "bits per sample", AToD, TAToD::Name_EncodingBits, TUnit::Bits,
     IntegerMost, &TRecordingFacts::BitsPerSample},
    {TRecordingField::Stereo, "channels", AToD, TAToD::Name_Stereo, TUnit::Stereo, 2,
     &TRecordingFacts::Channels},
    {TRecordingField::CenterFrequency, "centre frequency", Tuning, TTuning::Name_CenterFrequency,
     TUnit::Hertz, Int64Most, &TRecordingFacts::CenterFrequency},
    {TRecordingField::Bandwidth, "bandwidth", Receiver, TReceiver::Name_Bandwidth, TUnit::Hertz,
     IntegerMost, &TRecordingFacts::Bandwidth},
};

// Linear search; only a field with no row reaches the throw.
const TFieldRow &RowOf(TRecordingField field)
{
    for (const TFieldRow &row : Rows)
        if (row.Field == field)
            return row;
    throw std::invalid_argument("RowOf: a recording field without a row");
}

QString ElementName(const TFieldRow &row)
{
    // With a null last place the element is the second place's, for example "Receiver" for
    // Bandwidth.
    return row.Path.back() ? row.Path.back()() : row.Path[1]();
}

// The row's element; null when the document lacks it, unless create adds what is missing.
IXMLNode ElementOf(TXMLDocument &document, const TFieldRow &row, bool create)
{
    // The walk starts at the KOVA_Station root; each place in the path names one child level below
    // it.
    IXMLNode node = GetKOVA_Station(document);
    for (const TName name : row.Path) {
        // The walk stops at the first null place, or as soon as an element is absent. Without
        // create, the result is then null.
        if (!name || !node)
            break;
        IXMLNode child = node->ChildNodes()->FindNode(name());
        if (!child && create)
            child = node->AddChild(name());
        node = child;
    }
    return node;
}

// The recording's value for the row; a channel count Stereo cannot say is none.
std::optional<qint64> RecordingValue(const TFieldRow &row, const TRecordingFacts &facts)
{
    const std::optional<qint64> value = facts.*row.Value;
    // A count of 3 channels becomes nullopt, so the Stereo field is skipped rather than reported.
    if (row.Unit == TUnit::Stereo && value && *value != 1 && *value != 2)
        return std::nullopt;
    return value;
}

std::optional<bool> Boolean(const QString &text)
{
    try {
        // Text that is neither true nor false throws EVariantError here, and that is turned into
        // nullopt.
        return XMLTextToBoolean(text);
    } catch (const EVariantError &) {
        return std::nullopt; // text that says neither
    }
}

bool Same(const TFieldRow &row, const QString &text, qint64 value)
{
    if (row.Unit == TUnit::Stereo) {
        const auto stereo = Boolean(text);
        // "true" matches only 2 channels and "false" only 1. Text that is not a boolean never
        // matches, so it always yields a difference.
        return stereo && *stereo == (value == 2);
    }
    // Compared as doubles, so "48000.0" and "48000" both match 48000.
    const auto number = XMLTextToDouble(text);
    return number && *number == double(value);
}

QString WithUnit(const TFieldRow &row, const QString &number)
{
    // Every non-Hertz unit gets " bits". Stereo never arrives here because both callers handle it
    // first.
    return row.Unit == TUnit::Hertz ? number + QStringLiteral(" Hz")
                                    : number + QStringLiteral(" bits");
}

QString RecordingShown(const TFieldRow &row, qint64 value)
{
    if (row.Unit == TUnit::Stereo)
        return value == 2 ? QStringLiteral("stereo") : QStringLiteral("mono");
    return WithUnit(row, QString::number(value));
}

QString DocumentShown(const TFieldRow &row, const std::optional<QString> &text)
{
    if (!text)
        return QStringLiteral("not set");
    // The raw, untrimmed text is quoted for any value that cannot be read as the unit expects.
    const QString quoted = QStringLiteral("\"%1\"").arg(*text);
    if (row.Unit == TUnit::Stereo) {
        const auto stereo = Boolean(*text);
        return !stereo ? quoted : *stereo ? QStringLiteral("stereo") : QStringLiteral("mono");
    }
    // Numeric text is shown trimmed with its unit, so " 48000 " becomes "48000 Hz". Anything else
    // is shown quoted.
    return XMLTextToDouble(*text) ? WithUnit(row, text->trimmed()) : quoted;
}

QString AttributeText(const TFieldRow &row, qint64 value)
{
    if (row.Unit == TUnit::Stereo)
        return value == 2 ? QStringLiteral("true") : QStringLiteral("false");
    return QString::number(value);
}

// The attribute's text when it states something.
std::optional<QString> Stated(const IXMLNode &element, const QString &attribute)
{
    // A null element, a missing attribute or whitespace-only text all count as unstated. Such a
    // difference does not contradict.
    if (!element || !element->HasAttribute(attribute))
        return std::nullopt;
    const QString text = element->GetAttribute(attribute).value_or(QString());
    return text.trimmed().isEmpty() ? std::nullopt : std::optional(text);
}

} // namespace

QString TRecordingDifference::Text() const
{
    QString text = QStringLiteral("document %1, recording %2").arg(Document, Recording);
    // No Value means the recording's number is above the row's Most, so the text says the
    // attribute cannot hold it.
    if (!Value)
        text += QStringLiteral(" (more than the document's %1 can hold)").arg(Attribute);
    return text;
}

std::vector<TRecordingDifference> CompareWithRecording(TXMLDocument &document,
                                                       const TRecordingFacts &facts)
{
    std::vector<TRecordingDifference> differences;
    for (const TFieldRow &row : Rows) {
        const std::optional<qint64> value = RecordingValue(row, facts);
        // A field the recording does not state, or a Stereo channel count it cannot say, is not
        // compared at all.
        if (!value)
            continue;
        // create is false, so comparing never adds elements to the document.
        const std::optional<QString> text =
            Stated(ElementOf(document, row, false), row.Attribute());
        if (text && Same(row, text->trimmed(), *value))
            continue;
        // The initialiser follows the member order of TRecordingDifference. For example, a
        // bandwidth of 3000000000 Hz exceeds IntegerMost and gets no Value, while a centre
        // frequency of any size fits Int64Most.
        differences.push_back(
            {row.Field, QString::fromUtf8(row.Name), ElementName(row), row.Attribute(), text,
             DocumentShown(row, text), RecordingShown(row, *value),
             *value <= row.Most ? std::optional(AttributeText(row, *value)) : std::nullopt});
    }
    return differences;
}

// True as soon as one difference has document text; an unstated attribute alone never contradicts.
bool Contradicts(const std::vector<TRecordingDifference> &differences)
{
    for (const TRecordingDifference &difference : differences)
        if (difference.Contradicts())
            return true;
    return false;
}

int TakeRecordingValues(TXMLDocument &document,
                        const std::vector<TRecordingDifference> &differences)
{
    int written = 0;
    for (const TRecordingDifference &difference : differences) {
        // A value the attribute cannot hold is left unwritten and is not counted.
        if (!difference.Value)
            continue;
        const TFieldRow &row = RowOf(difference.Field);
        // create is true, so missing elements on the path are added; an existing attribute is
        // overwritten.
        ElementOf(document, row, true)->SetAttribute(row.Attribute(), *difference.Value);
        ++written;
    }
    return written;
}

int FillFromRecording(TXMLDocument &document, const TRecordingFacts &facts)
{
    // The count can be smaller than the number of differences, by one for each value too large for
    // its attribute.
    return TakeRecordingValues(document, CompareWithRecording(document, facts));
}
