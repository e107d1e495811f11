// What an open recording says about itself, in the window: the panel at the foot of the
// Receiver page (with and without recorder chunks, the differences marked, every value
// whole and the page's groups where they were at 100 % scale), and the WAV menu's command
// that takes the recording's values after the operator has seen them.
#include "app/TRecordingPanel.h"
#include "app/TfrmOrvane.h"
#include "editor/TNumericEntry.h"
#include "editor/TReceiverPage.h"
#include "media/RecordingBytes.h"
#include "support/Controls.h"
#include "support/TScriptedDialogs.h"
#include "support/TestSupport.h"

#include "support/RiffBytes.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>

#include <map>
#include <memory>

using namespace recordingbytes;

namespace
{

// A recording of 44100 samples/s, 16 bits, two channels, with the recorder chunks given.
QByteArray Recording(const std::vector<riffbytes::Chunk> &recorder)
{
    std::vector<riffbytes::Chunk> chunks = {{"fmt ", Fmt(1, 2, 44100, 16)}};
    chunks.insert(chunks.end(), recorder.begin(), recorder.end());
    chunks.push_back({"data", riffbytes::Pattern(64)});
    return riffbytes::Riff("WAVE", chunks);
}

class RecordingPanelInWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto dialogs = std::make_unique<TScriptedDialogs>();
        script = dialogs.get();
        window = std::make_unique<TfrmOrvane>(std::move(dialogs),
                                              dir.filePath(QStringLiteral("Orvane.conf")));
        // As the program shows it, on the Receiver page.
        window->show();
        Ctl<QTabWidget>(*window, "pcOrvane")->setCurrentIndex(2);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        EXPECT_TRUE(script->Finished()) << "a scripted answer was never asked for";
        window.reset();
    }

    // Opens the recording through the WAV menu.
    void Open(const QByteArray &bytes)
    {
        const QString path = dir.filePath(QStringLiteral("night.wav"));
        testsupport::writeFile(path, bytes);
        script->ChooseOpen(path);
        Ctl<QAction>(*window, "mnuOpenWAV")->trigger();
        QApplication::processEvents();
    }
    TRecordingPanel &Panel() const { return *Ctl<TRecordingPanel>(*window, "pnlRecording"); }
    TReceiverPage &Page() const { return *window->findChild<TReceiverPage *>(); }
    QAction &TakeCommand() const { return *Ctl<QAction>(*window, "mnuTakeRecordingValues"); }
    double SampleRateShown() const
    {
        return Ctl<TNumericEntry>(*window, "nsA_To_DSamplingRate")->Value();
    }
    // Where the page's groups are, by name.
    std::map<QString, QRect> GroupPlaces() const
    {
        std::map<QString, QRect> places;
        for (const QGroupBox *group : Page().findChildren<QGroupBox *>())
            places[group->objectName()] = group->geometry();
        return places;
    }
    // The row as shown (caption, then the six values).
    QStringList Row(int row) const
    {
        QStringList texts;
        for (int column = 0; column <= 6; ++column)
            texts << Panel().CellText(row, column);
        return texts;
    }

    QTemporaryDir dir;
    TScriptedDialogs *script = nullptr;
    std::unique_ptr<TfrmOrvane> window;
};

} // namespace

TEST_F(RecordingPanelInWindow, ShowsWhatTheRecordingSaysWithTheDifferencesMarked)
{
    EXPECT_FALSE(Panel().isVisible()) << "no recording, no panel";
    const std::map<QString, QRect> before = GroupPlaces();

    Open(Recording({{"auxi", Auxi(1420405751, 2000000)}}));
    ASSERT_TRUE(Panel().isVisible());
    EXPECT_EQ(Row(0),
              (QStringList{"night.wav", "44100 samples/s", "16 bits", "2 channels",
                           "centre 1420405751 Hz", "bandwidth 2000000 Hz", "2026-12-13 04:05:06"}));
    // The default document states 0 Hz, 0 bits, stereo, 2147483647 Hz and 0 Hz.
    EXPECT_EQ(Row(1), (QStringList{"document", "0 Hz", "0 bits", "", "2147483647 Hz", "0 Hz", ""}));
    for (int column = 1; column <= 6; ++column) {
        SCOPED_TRACE(column);
        const bool differs = column != 3 && column != 6;
        EXPECT_EQ(Panel().CellDiffers(0, column), differs);
        EXPECT_EQ(Panel().CellDiffers(1, column), differs);
    }
    EXPECT_EQ(Ctl<QLabel>(Panel(), "lblRecordingCell01")->toolTip(),
              QStringLiteral("sample rate: document 0 Hz, recording 44100 Hz"));

    // At 100 % scale every value is shown whole, the groups keep their places, and the page
    // needs no more room than it has.
    for (const QLabel *cell : Panel().findChildren<QLabel *>(QRegularExpression("Cell0")))
        EXPECT_FALSE(cell->text().contains(QChar(0x2026))) << cell->text().toStdString();
    EXPECT_EQ(GroupPlaces(), before);
    EXPECT_LE(Page().minimumSizeHint().height(), Page().height());
    EXPECT_TRUE(Page().rect().contains(Panel().geometry()));
    for (const auto &[name, place] : before)
        EXPECT_FALSE(place.intersects(Panel().geometry())) << name.toStdString();
}

TEST_F(RecordingPanelInWindow, ARecordingWithoutRecorderChunksSaysWhatItLacks)
{
    Open(Recording({}));
    EXPECT_EQ(Row(0), (QStringList{"night.wav", "44100 samples/s", "16 bits", "2 channels",
                                   "no centre frequency", "no bandwidth", "no start time"}));
    EXPECT_EQ(Row(1), (QStringList{"document", "0 Hz", "0 bits", "", "", "", ""}));
    EXPECT_TRUE(Ctl<QLabel>(Panel(), "lblRecordingCell00")
                    ->toolTip()
                    .contains(QStringLiteral("no \"auxi\" or \"rcvr\" chunk")));
    EXPECT_TRUE(Ctl<QLabel>(Panel(), "lblRecordingCell04")->property("missing").toBool());
    EXPECT_FALSE(Panel().CellDiffers(0, 4));
}

TEST_F(RecordingPanelInWindow, TheValuesAreTakenOnlyAfterTheOperatorSaidYes)
{
    EXPECT_FALSE(TakeCommand().isEnabled());
    Open(Recording({{"auxi", Auxi(1420405751, 2000000)}}));
    ASSERT_TRUE(TakeCommand().isEnabled());
    const QString before = window->Session().Document().SaveToXML();

    script->Answer(TModalResult::Cancel);
    TakeCommand().trigger();
    EXPECT_TRUE(script->Messages().back().startsWith(
        QStringLiteral("Take these values from night.wav into the document?")));
    EXPECT_EQ(window->Session().Document().SaveToXML(), before);
    EXPECT_EQ(SampleRateShown(), 0.0);
    EXPECT_TRUE(Panel().CellDiffers(0, 1));

    script->Answer(TModalResult::Yes);
    TakeCommand().trigger();
    EXPECT_EQ(SampleRateShown(), 44100.0);
    EXPECT_EQ(Ctl<TNumericEntry>(*window, "neCenterFrequency")->Value(), 1420405751.0);
    EXPECT_FALSE(Panel().CellDiffers(0, 1));
    EXPECT_EQ(Ctl<QLabel>(Panel(), "lblRecordingSummary")->text(),
              QStringLiteral("the document agrees"));
    EXPECT_FALSE(TakeCommand().isEnabled());

    // The document counts as changed: closing asks, and Cancel keeps the window.
    script->Answer(TModalResult::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(script->Messages().back(), QStringLiteral("Save changes to <default>?"));
}
