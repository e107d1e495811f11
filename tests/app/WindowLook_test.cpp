// Nothing clipped, distorted or lost on the desktop: the status panels show their whole
// texts, the preview keeps a picture's proportions, the file groups stay readable under a
// dark palette, and message boxes appear over the window.
#include "app/TQtUserDialogs.h"
#include "app/TfrmOrvane.h"
#include "media/JpgTagging.h"
#include "support/Controls.h"
#include "support/StationFiles.h"
#include "support/TScriptedDialogs.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

using testsupport::writeFile;

namespace
{

// The status panels' widths at design.
constexpr std::array<int, 6> DesignWidths{50, 150, 50, 250, 50, 150};

class WindowLook : public ::testing::Test
{
protected:
    WindowLook()
    {
        auto dialogs = std::make_unique<TScriptedDialogs>();
        script = dialogs.get();
        window = std::make_unique<TfrmOrvane>(std::move(dialogs), dir.filePath("Orvane.conf"));
    }
    ~WindowLook() override { EXPECT_TRUE(script->Finished()); }

    QTemporaryDir dir;
    TScriptedDialogs *script = nullptr;
    std::unique_ptr<TfrmOrvane> window;
};

// The contrast ratio of two colours (1 to 21) as accessibility guides define it.
double Contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

TEST_F(WindowLook, StatusPanelsKeepTheirRowsAndShowEveryTextAtEveryWidth)
{
    // States the window goes through, as its panels read then; the window as wide as it
    // starts, and narrower (a small screen): panels that do not fit in one row go on in
    // a second one. The rows stay as they are whatever the texts; a text too wide for its
    // place is shortened in the middle and shows whole as tooltip.
    window->show();
    const struct {
        const char *State;
        QString Texts[6];
    } states[] = {
        {"default document",
         {"Stat:", "SML is Active", "Hint:", " Open an existing SML file", "Event", ""}},
        {"recording without document",
         {"Stat:", "Doc Now Open", "Hint:", " Truncated Wav file name and location", "Event",
          "...\\2024/hit-0042.wav No SML"}},
        {"picture saved",
         {"Stat:", "Doc about to close", "File Does Not Exist so creating",
          " Tag and save to new location", "Event", "... JPG save complete"}},
        {"saving",
         {"Stat:", "... SaveAs working...", "Hint:", "", "Event", "Saving WAV file 100%"}},
    };
    for (const int width : {768, 620, 480}) {
        window->resize(width, window->height());
        int barHeight = -1;
        for (const auto &state : states) {
            SCOPED_TRACE(QStringLiteral("%1 px, %2").arg(width).arg(state.State).toStdString());
            for (int i = 0; i < 6; ++i)
                window->SetStatusPanel(i, state.Texts[i]);
            // The bar grows by a row, then the window lays it out.
            for (int round = 0; round < 3; ++round)
                QApplication::processEvents();
            const QStatusBar *bar = window->statusBar();
            EXPECT_TRUE(window->rect().contains(bar->geometry()));
            if (barHeight < 0)
                barHeight = bar->height();
            EXPECT_EQ(bar->height(), barHeight);
            for (int i = 0; i < 6; ++i) {
                SCOPED_TRACE(i);
                const auto *panel =
                    Ctl<QLabel>(*window, QStringLiteral("pnlStatus%1").arg(i).toLatin1());
                const double text = QFontMetricsF(panel->font()).horizontalAdvance(panel->text());
                EXPECT_EQ(window->StatusPanel(i), state.Texts[i]);
                EXPECT_GE(panel->contentsRect().width(), std::ceil(text));
                if (panel->text() != state.Texts[i]) {
                    EXPECT_TRUE(panel->text().contains(QChar(0x2026)))
                        << panel->text().toStdString();
                    EXPECT_EQ(panel->toolTip(), state.Texts[i]);
                }
                EXPECT_GE(panel->width(), DesignWidths[size_t(i)]);
                EXPECT_TRUE(bar->rect().contains(
                    panel->geometry().translated(panel->parentWidget()->mapTo(bar, QPoint(0, 0)))));
            }
        }
    }
}

TEST_F(WindowLook, ThePreviewKeepsAPicturesProportions)
{
    QImage wide(64, 16, QImage::Format_RGB888);
    wide.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(wide.save(&buffer, "JPG"));
    const QString jpg = dir.filePath(QStringLiteral("wide.jpg"));
    writeFile(jpg, bytes);
    window->OpenFiles({jpg});
    const auto *preview = Ctl<QLabel>(*window, "JvImage1");
    const QPixmap shown = preview->pixmap();
    ASSERT_FALSE(shown.isNull());
    const QSizeF size = shown.deviceIndependentSize();
    EXPECT_NEAR(size.width() / size.height(), 4.0, 0.1);
    EXPECT_LE(size.width(), preview->contentsRect().width());
    EXPECT_GE(size.width(), preview->contentsRect().width() - 1) << "as large as it fits";
}

TEST(WindowPalette, TheFileGroupsStayReadableUnderADarkPalette)
{
    const QPalette before = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(235, 235, 235));
    dark.setColor(QPalette::Button, QColor(60, 60, 64));
    dark.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    QApplication::setPalette(dark);
    {
        QTemporaryDir dir;
        TfrmOrvane window(std::make_unique<TScriptedDialogs>(), dir.filePath("Orvane.conf"));
        const auto readable = [&window](const char *state) {
            for (const char *name : {"gbSML", "gbWavFile", "gbJPGFile"}) {
                SCOPED_TRACE(std::string(state) + " " + name);
                const auto *group = Ctl<QGroupBox>(window, name);
                const QPalette palette = group->palette();
                EXPECT_GE(Contrast(palette.color(QPalette::Window),
                                   palette.color(QPalette::Active, QPalette::WindowText)),
                          4.5);
                // The labels on it, the indicator lights' captions among them.
                for (const QLabel *label : group->findChildren<QLabel *>())
                    EXPECT_GE(Contrast(palette.color(QPalette::Window),
                                       label->palette().color(QPalette::WindowText)),
                              4.5)
                        << label->text().toStdString();
            }
        };
        readable("document open");
        window.Session().Close();
        readable("document closed");
    }
    QApplication::setPalette(before);
}

TEST(WindowDialogs, AMessageBoxAppearsOverTheWindowWhenTheProgramIsNotActive)
{
    // As while a file dropped from the file manager is opened: the program is not active.
    QTemporaryDir dir;
    TfrmOrvane window(std::make_unique<TScriptedDialogs>(), dir.filePath("Orvane.conf"));
    window.move(300, 200);
    window.show();
    QApplication::processEvents();
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    QWidget *parent = nullptr;
    QRect shownAt;
    QTimer::singleShot(0, [&parent, &shownAt] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        parent = box->parentWidget();
        shownAt = box->frameGeometry();
        box->done(QMessageBox::Ok);
    });
    TQtUserDialogs dialogs;
    EXPECT_EQ(dialogs.MessageDlg(QStringLiteral("Opened."), TMsgDlgButtons::OK), TModalResult::OK);
    EXPECT_EQ(parent, &window);
    EXPECT_LE((shownAt.center() - window.frameGeometry().center()).manhattanLength(), 40)
        << "centred on the window";
}
