// Station documents and recordings the window and session tests write and read back.
#pragma once

#include "sml/GeneratedSML.h"
#include "sml/KOVA_SML.h"

#include "support/RiffBytes.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The default document with TargetName set to target, as file bytes.
inline QByteArray StationDocument(const QString &target)
{
    QByteArray bytes = GeneratedSML();
    bytes.replace(R"(TargetName="String")", "TargetName=\"" + target.toUtf8() + "\"");
    return bytes;
}

// A small recording without a station document: 8-bit mono, 100 samples.
inline QByteArray SmallRecording()
{
    return riffbytes::Riff("WAVE",
                           {{"fmt ", riffbytes::Fmt8BitMono}, {"data", QByteArray(100, '\x80')}});
}

// The same recording in a 64-bit form ("RF64" or "BW64"): its sizes in a "ds64" chunk.
inline QByteArray SmallWideRecording(const QByteArray &form)
{
    std::vector<riffbytes::Chunk> chunks = {{"fmt ", riffbytes::Fmt8BitMono},
                                            {"data", QByteArray(100, '\x80')}};
    return riffbytes::Wide(form, chunks, {"data"}, 100);
}

// The attribute's text on a child of the title block in an SML file; empty when absent.
inline QString AttributeIn(const QString &file, const QString &element, const QString &attribute)
{
    TXMLDocument doc;
    doc.LoadFromFile(file);
    const IXMLNode title =
        doc.DocumentElement()->ChildNodes()->FindNode(QStringLiteral("TitleBlock"));
    const IXMLNode found = title ? title->ChildNodes()->FindNode(element) : IXMLNode();
    return found ? found->GetAttribute(attribute).value_or(QString()) : QString();
}
