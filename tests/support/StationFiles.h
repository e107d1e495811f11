// Station documents and recordings the window and session tests write and read back.
#pragma once

#include "sml/GeneratedSML.h"
#include "sml/KOVA_SML.h"

#include <QByteArray>
#include <QString>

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
    return QByteArray::fromHex("52494646") + QByteArray("\x88\0\0\0WAVEfmt \x10\0\0\0", 16) +
           QByteArray::fromHex("01000100401f0000401f000001000800") +
           QByteArray("data\x64\0\0\0", 8) + QByteArray(100, '\x80');
}

// The same recording in a 64-bit form ("RF64" or "BW64"): its sizes in a "ds64" chunk.
inline QByteArray SmallWideRecording(const QByteArray &form)
{
    const auto le = [](quint64 value, int width) {
        QByteArray out;
        for (int i = 0; i < width; ++i)
            out += char((value >> (8 * i)) & 0xFF);
        return out;
    };
    const QByteArray ds64 = le(4 + 36 + 24 + 108, 8) + le(100, 8) + le(100, 8) + le(0, 4);
    return form + le(0xFFFFFFFF, 4) + "WAVE" + "ds64" + le(28, 4) + ds64 + "fmt " + le(16, 4) +
           QByteArray::fromHex("01000100401f0000401f000001000800") + "data" + le(0xFFFFFFFF, 4) +
           QByteArray(100, '\x80');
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
