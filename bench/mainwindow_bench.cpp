// Times the main window's SML workflow on the default document: creating the window (settings,
// default load, show sequence), Save As (collect sequence with the raw XML page following every
// change, then the write) and Open of the saved file; then Export PDF of the station sheet, and
// Save while a recording is open (its values compared with every change of the document).
// Prints median and worst of each; runs headless unless QT_QPA_PLATFORM says otherwise.
#include "app/TfrmOrvane.h"
#include "session/IUserDialogs.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace
{

// Answers every file dialog with one fixed file (a PDF file for a PDF) and every message box
// with OK.
class TFixedDialogs : public IUserDialogs
{
public:
    explicit TFixedDialogs(QString file) : FFile(std::move(file)) {}
    TModalResult MessageDlg(const QString &text, TMsgDlgButtons, TMsgDlgType) override
    {
        std::fprintf(stderr, "mainwindow_bench: unexpected message: %s\n", qPrintable(text));
        return TModalResult::OK;
    }
    QString OpenFileName(const TFileDialogSpec &) override { return FFile; }
    QString SaveFileName(const TFileDialogSpec &spec) override
    {
        return spec.DefaultExt == QLatin1String("pdf") ? FFile + QStringLiteral(".pdf") : FFile;
    }
    std::optional<TPrintTarget> PrintDialog(const QPageLayout &) override { return {}; }
    bool PageSetupDialog(QPageLayout &) override { return false; }

private:
    QString FFile;
};

void Report(const char *what, int runs, const std::function<void()> &step)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %8.2f ms   worst %8.2f ms   (%d runs)\n", what, ms[ms.size() / 2],
                ms.back(), runs);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("Orvane.conf"));
    const QString file = dir.filePath(QStringLiteral("station.xml"));

    Report("window creation with the default document", 10,
           [&] { TfrmOrvane window(std::make_unique<TFixedDialogs>(file), settings); });

    TfrmOrvane window(std::make_unique<TFixedDialogs>(file), settings);
    // The SML group's buttons, found by their control names.
    const auto button = [&window](const char *name) {
        return window.findChild<QPushButton *>(QLatin1String(name));
    };
    Report("Save As of the default document", 20, [&] { button("btnSMLSaveAs")->click(); });
    Report("Open of the saved document", 20, [&] { button("btnOpenSMLFile")->click(); });
    Report("Save of the opened document", 20, [&] { button("btnSMLSave")->click(); });
    Report("Export PDF of the opened document", 10,
           [&] { window.findChild<QAction *>(QStringLiteral("mnuExportPDF"))->trigger(); });

    // A recording of 8000 samples/s, 8 bits, mono, without a station document.
    const QString recording = dir.filePath(QStringLiteral("night.wav"));
    QFile wav(recording);
    if (!wav.open(QIODevice::WriteOnly) ||
        wav.write(QByteArray::fromHex("524946462c00000057415645666d74201000000001000100401f0000"
                                      "401f00000100080064617461080000008080808080808080")) < 0)
        return 1;
    wav.close();
    window.OpenWAVfile(recording);
    Report("Save of the opened document, recording open", 20,
           [&] { button("btnSMLSave")->click(); });
    return 0;
}
