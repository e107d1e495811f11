// What `show` found about one file, and its two renderings: indented JSON and lines for
// people. A recording's chunk list is kept apart from the other facts and written entry
// by entry, so that a list as long as a load allows takes little memory to show.
#pragma once

#include "media/WavTagging.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

class TTagConsole;

struct TShownFile {
    QString FileName;  // as given
    QJsonObject Facts; // every fact but the chunk list
    std::optional<std::vector<TWavChunkEntry>> Chunks;
};

// Standard output in pieces of some KiB: many small writes without holding the whole.
class TShowOutput
{
public:
    explicit TShowOutput(TTagConsole &console) : FConsole(console) {}
    ~TShowOutput() { Flush(); }
    TShowOutput(const TShowOutput &) = delete;
    TShowOutput &operator=(const TShowOutput &) = delete;

    // Bytes as they are.
    void Add(const QByteArray &bytes);
    // Text as UTF-8, file names in it as the bytes they are.
    void Add(const QString &text);
    void Flush();

private:
    TTagConsole &FConsole;
    QByteArray FPending;
};

// Writes the file as an element of the indented JSON array that `show --json` prints
// (first: no separator before it); the chunk list is the object's last member.
void WriteShownJson(TShowOutput &out, const TShownFile &file, bool first);

// Writes the file's facts as lines for people, its name first.
void WriteShownText(TShowOutput &out, const TShownFile &file);
