// Times the RIFF container on one recording; the figures are printed, never checked.
//   riff_bench make FILE MIB [rf64|near|near-placeholder] [sparse]
//                               write a WAV with MIB mebibytes of audio and an old tag:
//                               RIFF, RF64 (sizes in "ds64"), or RIFF just under 4 GiB
//                               (MIB ignored) that a tag pushes past the limit, with or
//                               without the "JUNK" placeholder; sparse: the audio is a hole
//   riff_bench load FILE        load the chunk list
//   riff_bench save FILE OUT    load, replace the tag, save to OUT
//   riff_bench inplace FILE     load, replace the tag, save onto FILE
#include "Riff/TRiffRW.h"

#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace
{

void Append(QFile &f, const QByteArray &bytes)
{
    if (f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the recording");
}

QByteArray LE32(quint32 v)
{
    return QByteArray(reinterpret_cast<const char *>(&v), 4);
}

QByteArray LE64(quint64 v)
{
    return QByteArray(reinterpret_cast<const char *>(&v), 8);
}

void Make(const QString &path, qint64 mib, const char *form, bool sparse)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot create the recording");
    const QByteArray fmt = QByteArray::fromHex("0100020044ac000010b1020004001000");
    const QByteArray tag = "<KOVA_Station>old tag</KOVA_Station>";
    const bool rf64 = !std::strcmp(form, "rf64");
    const bool near = !std::strncmp(form, "near", 4);
    const QByteArray junk =
        !std::strcmp(form, "near-placeholder") ? "JUNK" + LE32(28) + QByteArray(28, '\0') : "";
    // Just under 4 GiB: the old tag and about 100 bytes more fit, a bigger tag does not.
    // Even, so that the tag follows the audio without a pad byte.
    const qint64 audio =
        near ? (0xFFFFFFFFLL - 4 - junk.size() - 24 - 8 - 8 - tag.size() - 100) & ~qint64(1)
             : mib << 20;
    const qint64 body = 4 + junk.size() + 8 + fmt.size() + 8 + audio + 8 + tag.size();
    if (rf64)
        Append(f, "RF64" + LE32(0xFFFFFFFF) + "WAVE" + "ds64" + LE32(28) +
                      LE64(quint64(body + 36)) + LE64(quint64(audio)) + LE64(quint64(audio / 4)) +
                      LE32(0) + "fmt " + LE32(fmt.size()) + fmt + "data" + LE32(0xFFFFFFFF));
    else
        Append(f, "RIFF" + LE32(quint32(body)) + "WAVE" + junk + "fmt " + LE32(fmt.size()) + fmt +
                      "data" + LE32(quint32(audio)));
    if (sparse) {
        if (!f.resize(f.pos() + audio) || !f.seek(f.size()))
            throw std::runtime_error("cannot grow the recording");
    } else {
        QByteArray block(4 << 20, '\0');
        for (int i = 0; i < block.size(); ++i)
            block[i] = char(i * 7 + i / 4096);
        for (qint64 done = 0; done < audio; done += block.size())
            Append(f, block.left(int(std::min<qint64>(block.size(), audio - done))));
    }
    Append(f, "SML " + LE32(tag.size()) + tag);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: riff_bench make|load|save|inplace FILE [OUT|MIB [FORM "
                             "[sparse]]]\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[2]);
    const char *mode = argv[1];
    const auto start = std::chrono::steady_clock::now();
    try {
        if (!std::strcmp(mode, "make")) {
            Make(file, argc > 3 ? std::atoll(argv[3]) : 1024, argc > 4 ? argv[4] : "riff",
                 argc > 5 && !std::strcmp(argv[5], "sparse"));
        } else {
            const IRiffRW riff = CreateRiffRW();
            riff->LoadFromFile(file);
            if (std::strcmp(mode, "load") != 0) {
                // Bigger than the old tag by more than 100 bytes: it pushes a recording made
                // just under 4 GiB past the limit.
                riff->ReplaceChunk("SML ", "<KOVA_Station>a new tag for the recording, with the "
                                           "station's description of the night's hit in it, which "
                                           "is longer than the old one was</KOVA_Station>");
                riff->SaveToFile(!std::strcmp(mode, "save") && argc > 3
                                     ? QString::fromLocal8Bit(argv[3])
                                     : file);
            }
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "riff_bench: %s\n", e.what());
        return 1;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-8s %10.1f ms\n", mode, ms);
    return 0;
}
