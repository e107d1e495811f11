// Document model benchmark: prints figures, asserts nothing.
//   1. load of the default document plus reading every typed item;
//   2. FormatXMLData of a 1 MB document;
//   3. 150 typed attribute writes on the default document while a listener re-renders the
//      text list and re-formats it after every change (the raw XML page during a save).
#include "sml/EVariantError.h"
#include "sml/FormatXMLData.h"
#include "sml/KOVA_SML.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace
{

// What one pass over the typed items collects.
struct TVisit {
    double sink = 0;                            // keeps the reads from being optimised away
    int items = 0;                              // typed items read
    int failures = 0;                           // conversion failures (items without a value)
    std::vector<std::function<void()>> writers; // one typed write per attribute item
};

// Declares one visit overload for each class that KOVA_TYPED_CLASSES lists, so that the
// definitions below can call visit on a child node of any typed class, whatever order they are
// defined in.
#define BENCH_DECLARE(Name) void visit(const IXML##Name &node, TVisit &v);
KOVA_TYPED_CLASSES(BENCH_DECLARE)

template <class F> void readValue(TVisit &v, F &&get)
{
    ++v.items;
    try {
        v.sink += double(get());
    } catch (const EVariantError &) {
        ++v.failures;
    }
}

// Picks the expansion by the item's Kind through token pasting: BENCH_ITEM(P, Integer, X) becomes
// BENCH_ITEM_Integer(P, X). P is passed along but not used.
#define BENCH_ITEM(P, Kind, Name) BENCH_ITEM_##Kind(P, Name)
// A child node is visited with the same TVisit, so one call on the root collects the counts and
// writers of the whole tree.
#define BENCH_ITEM_Node(P, Name) visit(node->Get_##Name(), v);
// Text items are only read. They record no writer, so the timed writes touch only String, Integer,
// Int64, Boolean and Single items.
#define BENCH_ITEM_Text(P, Name)                                                                   \
    ++v.items;                                                                                     \
    v.sink += node->Get_##Name().size();
#define BENCH_ITEM_String(P, Name)                                                                 \
    ++v.items;                                                                                     \
    v.sink += node->Get_##Name().size();                                                           \
    v.writers.push_back([node] { node->Set_##Name(QStringLiteral("bench")); });
#define BENCH_ITEM_Integer(P, Name)                                                                \
    readValue(v, [&] { return node->Get_##Name(); });                                              \
    v.writers.push_back([node] { node->Set_##Name(7); });
#define BENCH_ITEM_Int64(P, Name)                                                                  \
    readValue(v, [&] { return node->Get_##Name(); });                                              \
    v.writers.push_back([node] { node->Set_##Name(7000000000LL); });
#define BENCH_ITEM_Boolean(P, Name)                                                                \
    readValue(v, [&] { return node->Get_##Name(); });                                              \
    v.writers.push_back([node] { node->Set_##Name(true); });
#define BENCH_ITEM_Single(P, Name)                                                                 \
    readValue(v, [&] { return node->Get_##Name(); });                                              \
    v.writers.push_back([node] { node->Set_##Name(3.14159f); });

// Each visit body expands the class's Name##_ITEMS list, so items are read, and their writers
// pushed, in list order.
#define BENCH_DEFINE(Name)                                                                         \
    void visit(const IXML##Name &node, TVisit &v)                                                  \
    {                                                                                              \
        Name##_ITEMS(BENCH_ITEM, Name)                                                             \
    }
KOVA_TYPED_CLASSES(BENCH_DEFINE)

const TXMLDocOptions windowOptions = StationDocumentOptions;

// Only the calling thread's CPU time is measured, so work done on other threads is left out of the
// cpu figure.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Runs f `runs` times and prints the median wall-clock and CPU time of one run in
// milliseconds (CPU time stays meaningful when other work shares the machine).
void measure(const char *label, int runs, const std::function<void()> &f)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        // The CPU clock starts after the wall timer and is read again before the wall time is
        // taken, so the wall figure also holds the cost of the two CPU clock reads.
        const double cpuStart = threadCpuMs();
        f();
        cpu.push_back(threadCpuMs() - cpuStart);
        wall.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // Wall and CPU times are sorted separately, so the two medians may come from different runs.
    // Index size/2 of 20 sorted runs is element 10, the upper of the two middle values.
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("%-64s wall %8.3f ms   cpu %8.3f ms   (median of %d)\n", label,
                wall[wall.size() / 2], cpu[cpu.size() / 2], runs);
}

QString megabyteDocument()
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><KOVA_Station>");
    int i = 0;
    // Elements are appended until the text reaches 1024*1024 UTF-16 units, so the result can pass
    // that size by up to one Scan element.
    while (xml.size() < 1024 * 1024) {
        xml +=
            QStringLiteral("<Scan ID=\"%1\" Frequency=\"1420405751.768\" Falsified=\"false\">"
                           "<Target Name=\"Target %1\" HitID=\"%1\"/><Note>hit %1</Note>"
                           "<Receiver><Tuning Frequency=\"1420.4\" Bandwidth=\"2.5\"/></Receiver>"
                           "</Scan>")
                .arg(i++);
    }
    return xml + QStringLiteral("</KOVA_Station>");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::printf("Document model benchmark (figures only)\n");

    // This pass runs once, outside any timing, to print what the timed passes work on. Its
    // document is destroyed at the end of the block.
    TVisit check;
    {
        TXMLDocument doc(windowOptions);
        LoadGeneratedSML(doc);
        visit(GetKOVA_Station(doc), check);
        std::printf("default document: %d bytes, %d typed items, %d of them absent (reading "
                    "adds them empty), %s after reading\n",
                    int(GeneratedSML().size()), check.items, check.failures,
                    doc.Modified() ? "modified" : "unmodified");
    }

    measure("load default document + read every typed item", 200, [] {
        TXMLDocument doc(windowOptions);
        LoadGeneratedSML(doc);
        TVisit v;
        visit(GetKOVA_Station(doc), v);
    });

    const QString big = megabyteDocument();
    QString formatted;
    // The result is kept outside the lambda so that its size can be printed after the runs.
    measure("FormatXMLData of a 1 MB document", 10, [&] { formatted = FormatXMLData(big); });
    std::printf("  (%d characters in, %d out)\n", int(big.size()), int(formatted.size()));

    measure("150 typed writes, listener re-renders text list + FormatXMLData", 20, [] {
        // A fresh document is loaded and visited inside each run, so this figure also holds the
        // load and the visit.
        TXMLDocument doc(windowOptions);
        LoadGeneratedSML(doc);
        TVisit v;
        visit(GetKOVA_Station(doc), v);
        QString page;
        // The listener is set after the visit, so anything the reads change does not call it. Only
        // the writes below re-format the page.
        doc.AfterNodeChange = [&](const IXMLNode &, TNodeChange) {
            page = FormatXMLData(doc.XML().join(QStringLiteral("\r\n")));
        };
        // The writers are cycled by index modulo their count: with 60 writers, writers 0 to 59 run
        // twice and then 0 to 29 once more.
        for (int i = 0; i < 150; ++i)
            v.writers[size_t(i) % v.writers.size()]();
    });
    return 0;
}
