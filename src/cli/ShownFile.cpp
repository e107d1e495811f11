/*
 * Renders a TShownFile either as one element of an indented JSON array or as indented lines for
 * people. Both forms go through TShowOutput, which collects pieces and hands them to the console
 * once 64 KiB is pending or on Flush. The text form reads back the Facts keys set by the show
 * command and prints the head facts first, then the chunk list, then the tail facts. Values from a
 * file go through Printable and file names through LineName, so control characters appear as
 * escapes.
 */
#include "cli/ShownFile.h"

#include "cli/TTagConsole.h"

#include "io/NativePath.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace
{

// Written out once this much is pending.
constexpr qsizetype FlushAt = 64 * 1024;

// A value as it goes into a line: read from the file, so its control characters escaped.
QString text(const QJsonObject &o, const char *key)
{
    return Printable(o.value(QLatin1String(key)).toString());
}
// A file name as it goes into a line.
QString name(const QJsonObject &o, const char *key)
{
    return LineName(o.value(QLatin1String(key)).toString());
}

QString number(const QJsonObject &o, const char *key)
{
    // Converting to qint64 prints whole numbers with no fraction or exponent, such as 44100; an
    // absent key gives 0.
    return QString::number(static_cast<qint64>(o.value(QLatin1String(key)).toDouble()));
}

// "recording: 44100 Hz, 16 bits, 2 channels; from "auxi": centre frequency ..." and a line
// per note and per difference.
QString recordingText(const QJsonObject &o)
{
    const QJsonObject r = o.value(QLatin1String("recording")).toObject();
    const auto item = [&r](const char *key, const QString &form) {
        // An item adds one formatted piece only when its key is present, so an absent value leaves
        // nothing behind.
        return r.contains(QLatin1String(key)) ? QStringList{form.arg(number(r, key))}
                                              : QStringList();
    };
    QStringList format = item("sampleRate", QStringLiteral("%1 Hz")) +
                         item("bitsPerSample", QStringLiteral("%1 bits")) +
                         item("channels", QStringLiteral("%1 channels"));
    QStringList tuning = item("centerFrequency", QStringLiteral("centre frequency %1 Hz")) +
                         item("bandwidth", QStringLiteral("bandwidth %1 Hz"));
    if (r.contains(QLatin1String("startTime")))
        tuning << QStringLiteral("start %1").arg(text(r, "startTime"));
    QStringList parts;
    if (!format.isEmpty())
        parts << format.join(QStringLiteral(", "));
    // The tuning values are prefixed with the name of the chunk they were read from.
    if (!tuning.isEmpty())
        parts << QStringLiteral("from \"%1\": ").arg(text(r, "tuningChunk")) +
                     tuning.join(QStringLiteral(", "));
    // When neither group has a value, the line says "gives no values" instead of being left empty.
    QString s = QStringLiteral("  recording: %1\n")
                    .arg(parts.isEmpty() ? QStringLiteral("gives no values")
                                         : parts.join(QStringLiteral("; ")));
    for (const QJsonValue &note : r.value(QLatin1String("notes")).toArray())
        s += QStringLiteral("  recording note: %1\n").arg(Printable(note.toString()));
    for (const QJsonValue &d : o.value(QLatin1String("differences")).toArray())
        s += QStringLiteral("  differs from the recording: %1: %2\n")
                 .arg(text(d.toObject(), "name"), text(d.toObject(), "text"));
    return s;
}

// The facts before the chunk list, for people; the file's name as given.
QString headText(const QJsonObject &o, const QString &fileName)
{
    QString s = LineName(fileName) + QLatin1Char('\n');
    s += QStringLiteral("  kind: %1\n").arg(text(o, "kind"));
    // An error replaces all the document facts, since show may have stopped before setting them.
    if (o.contains(QLatin1String("error"))) {
        s += QStringLiteral("  error: %1\n").arg(text(o, "error"));
    } else if (!o.value(QLatin1String("hasSml")).toBool()) {
        s += QStringLiteral("  SML document: none\n");
    } else {
        s += QStringLiteral("  SML document: %1 bytes, %2\n")
                 .arg(number(o, "smlBytes"),
                      o.value(QLatin1String("smlLoads")).toBool()
                          ? QStringLiteral("loads")
                          : QStringLiteral("does not load: ") + text(o, "smlError"));
        if (o.value(QLatin1String("smlLoads")).toBool()) {
            s += QStringLiteral("  target: %1\n").arg(text(o, "targetName"));
            s += QStringLiteral("  created: %1 %2\n")
                     .arg(text(o, "createdDate"), text(o, "createdTime"));
            s += QStringLiteral("  SML file: %1\n  WAV file: %2\n  JPG file: %3\n")
                     .arg(name(o, "smlFile"), name(o, "wavFile"), name(o, "jpgFile"));
        }
    }
    // Only describeWav sets "form", so this line appears just for recordings.
    if (o.contains(QLatin1String("form")))
        s += QStringLiteral("  form: %1\n").arg(text(o, "form"));
    return s;
}

// The facts after the chunk list, for people.
QString tailText(const QJsonObject &o)
{
    QString s;
    // Notices, receiver values and recording facts are WAV facts, so all of them sit under the
    // same "form" test.
    if (o.contains(QLatin1String("form"))) {
        for (const QJsonValue &n : o.value(QLatin1String("notices")).toArray())
            s += QStringLiteral("  noticed: %1\n").arg(text(n.toObject(), "text"));
        for (const QJsonValue &r : o.value(QLatin1String("receiver")).toArray()) {
            QStringList values;
            const QJsonObject fields = r.toObject().value(QLatin1String("values")).toObject();
            for (auto it = fields.begin(); it != fields.end(); ++it)
                values << QStringLiteral("%1 %2").arg(
                    it.key(), it.value().isDouble() ? QString::number(qint64(it.value().toDouble()))
                                                    : Printable(it.value().toString()));
            s += QStringLiteral("  receiver (\"%1\"): %2\n")
                     .arg(text(r.toObject(), "id"), values.join(QStringLiteral(", ")));
        }
        if (o.contains(QLatin1String("recording")))
            s += recordingText(o);
    }
    // Only a JPG has commentSegments; the segment is named only when documentSegment is a number
    // rather than null.
    if (o.contains(QLatin1String("commentSegments"))) {
        const QJsonValue segment = o.value(QLatin1String("documentSegment"));
        s += QStringLiteral("  comment segments: %1%2\n")
                 .arg(number(o, "commentSegments"),
                      segment.isDouble()
                          ? QStringLiteral(", document in segment %1").arg(segment.toInt())
                          : QString());
    }
    return s;
}

// Every line of json (without its last line break) behind spaces more blanks.
QByteArray indented(const QByteArray &json, int spaces)
{
    const QByteArray blanks(spaces, ' ');
    // For example, "{\n}" indented by 4 becomes "    {\n    }"; a trailing line break would leave
    // stray blanks, so callers chop it first.
    QByteArray out = blanks + json;
    out.replace("\n", "\n" + blanks);
    return out;
}

QByteArray chunkJson(const TWavChunkEntry &chunk)
{
    const QJsonObject entry{{QStringLiteral("id"), chunk.Id.Display()},
                            {QStringLiteral("offset"), static_cast<double>(chunk.Offset)},
                            {QStringLiteral("size"), static_cast<double>(chunk.Size)}};
    // chopped(1) drops the closing line break that Indented adds, so the caller places the
    // separators.
    return QJsonDocument(entry).toJson(QJsonDocument::Indented).chopped(1);
}

} // namespace

void TShowOutput::Add(const QByteArray &bytes)
{
    // Pending bytes build up until they reach FlushAt, so at most about 64 KiB plus one piece is
    // held.
    FPending += bytes;
    if (FPending.size() >= FlushAt)
        Flush();
}

void TShowOutput::Add(const QString &text)
{
    Add(NativePath(text));
}

void TShowOutput::Flush()
{
    if (!FPending.isEmpty())
        FConsole.Out(FPending);
    FPending.clear();
}

void WriteShownJson(TShowOutput &out, const TShownFile &file, bool first)
{
    // A separator goes before every element but the first, which keeps the array valid JSON
    // without a trailing comma.
    out.Add(QByteArray(first ? "" : ",\n"));
    // "{\n    ...\n}\n": the members at four blanks, eight once the object is an element.
    const QByteArray facts = QJsonDocument(file.Facts).toJson(QJsonDocument::Indented);
    if (!file.Chunks) {
        // Without chunks, the whole object is written after its final line break is chopped.
        out.Add(indented(facts.chopped(1), 4));
        return;
    }
    // chopped(3) removes the closing "\n}\n" so the chunks member can go inside the object. "{\n
    // \"a\": 1\n}\n" becomes "    {\n        \"a\": 1", which the ",\n        \"chunks\"" line
    // continues at the same depth.
    out.Add(indented(facts.chopped(3), 4));
    out.Add(QByteArray(",\n        \"chunks\": ["));
    const char *separator = "\n";
    for (const TWavChunkEntry &chunk : *file.Chunks) {
        out.Add(QByteArray(separator));
        // Chunk objects sit at 12 blanks, so their members land at 16, inside the array opened at
        // 8.
        out.Add(indented(chunkJson(chunk), 12));
        separator = ",\n";
    }
    // Closes the array and the object with no trailing line break; the next separator or the final
    // "\n]\n" supplies it.
    out.Add(QByteArray("\n        ]\n    }"));
}

void WriteShownText(TShowOutput &out, const TShownFile &file)
{
    out.Add(headText(file.Facts, file.FileName));
    if (file.Chunks) {
        out.Add(QStringLiteral("  chunks:\n"));
        for (const TWavChunkEntry &chunk : *file.Chunks)
            out.Add(QStringLiteral("    \"%1\" at %2, %3 bytes\n")
                        .arg(chunk.Id.Display())
                        .arg(chunk.Offset)
                        .arg(chunk.Size));
    }
    out.Add(tailText(file.Facts));
}
