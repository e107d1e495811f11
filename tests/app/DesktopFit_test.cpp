// The window on the screens operators have: a laptop's 1366 by 768 at 100 to 200 %, a full
// HD screen at 200 %, a larger desktop font. It starts wholly on its screen, every control
// of every page can be reached, the desktop's font applies, the status panels show their
// texts whole and the block diagram is drawn in the screen's own pixels. Each case runs the
// window in a child process of this test, with its own screen (Qt's offscreen platform
// takes a screen configuration) and scale.
#include "about/TfrmAbout.h"
#include "app/TBlockDiagramView.h"
#include "app/TQtUserDialogs.h"
#include "app/TfrmOrvane.h"
#include "editor/TNumericEntry.h"
#include "sheet/TBlockDiagram.h"
#include "support/Controls.h"
#include "support/StationFiles.h"
#include "support/TScriptedDialogs.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>

namespace
{

struct TScreen {
    const char *Name;
    int Width, Height; // in the screen's pixels
    const char *Scale; // QT_SCALE_FACTOR
    int FontPoints;    // the desktop's font size; 0: the platform's
};

void PrintTo(const TScreen &screen, std::ostream *os)
{
    *os << screen.Name;
}

const TScreen Screens[] = {
    {"laptop_100", 1366, 768, "1", 0},   {"laptop_125", 1366, 768, "1.25", 0},
    {"laptop_150", 1366, 768, "1.5", 0}, {"laptop_200", 1366, 768, "2", 0},
    {"fullhd_200", 1920, 1080, "2", 0},  {"laptop_large_font", 1366, 768, "1", 14},
};

const char *const ChildVariable = "ORVANE_DESKTOP_FIT_CHILD";

class DesktopFit : public ::testing::TestWithParam<TScreen>
{
protected:
    // True in the test process, once it has run this test again in a child on its screen
    // (the child's failures are the test's): the body then has nothing more to do.
    bool RanInChild()
    {
        if (qEnvironmentVariableIsSet(ChildVariable))
            return false;
        RunInChild();
        return true;
    }
    // The window on a settings file of its own in the scratch folder, shown.
    std::unique_ptr<TfrmOrvane> ShowWindow()
    {
        auto window = std::make_unique<TfrmOrvane>(std::make_unique<TScriptedDialogs>(),
                                                   dir.filePath("Orvane.conf"));
        window->show();
        return window;
    }
    // In the test process: runs this test again in a child on its screen, and fails with
    // the child's report when the child fails.
    void RunInChild()
    {
        const QTemporaryDir screens;
        const QString config = screens.filePath(QStringLiteral("screen.json"));
        testsupport::writeFile(config,
                               QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, )"
                                              R"("width": %1, "height": %2, "logicalDpi": 96, )"
                                              R"("logicalBaseDpi": 96, "dpr": 1}]})")
                                   .arg(GetParam().Width)
                                   .arg(GetParam().Height)
                                   .toUtf8());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                           QStringLiteral("offscreen:configfile=") + config);
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QLatin1String(GetParam().Scale));
        environment.insert(QLatin1String(ChildVariable), QStringLiteral("1"));
        const ::testing::TestInfo &test = *::testing::UnitTest::GetInstance()->current_test_info();
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=%1.%2")
                         .arg(QLatin1String(test.test_suite_name()), QLatin1String(test.name()))});
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    }

    // The test's scratch folder: the window's settings and the files it opens.
    QTemporaryDir dir;
};

// Scrolls the page's scroll area (if it has one) to part of control (the whole control when
// not given); true when that part is then wholly in sight within the window.
bool Reachable(QWidget &window, QWidget &page, QWidget &control, QRect part = {})
{
    if (part.isNull())
        part = control.rect();
    QRect seen = page.rect();
    QWidget *seenIn = &page;
    for (QWidget *w = control.parentWidget(); w; w = w == &page ? nullptr : w->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            // The whole part, not only a text field's cursor.
            const QPoint centre = control.mapTo(scroll->widget(), part.center());
            scroll->ensureVisible(centre.x(), centre.y(), part.width() / 2 + 1,
                                  part.height() / 2 + 1);
            seen = scroll->viewport()->rect();
            seenIn = scroll->viewport();
            break;
        }
    }
    QApplication::processEvents();
    const QRect shown(control.mapTo(&window, part.topLeft()), part.size());
    const QRect room(seenIn->mapTo(&window, seen.topLeft()), seen.size());
    return room.contains(shown) && window.rect().contains(shown);
}

// Whether a number field shows its whole text: no digit cut at either edge.
bool TextFits(const QLineEdit &field)
{
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.lineWidth =
        field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field)
                         : 0;
    const QRect contents = field.style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, &field)
                               .marginsRemoved(field.textMargins());
    // The line edit keeps two pixels on each side of its text.
    return QFontMetricsF(field.font()).horizontalAdvance(field.text()) <=
           contents.width() - 4 + 0.5;
}

// Whether a button's or label's caption fits where the style draws it.
bool CaptionFits(const QWidget &control)
{
    const auto textWidth = [&control](QString text) {
        text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        return QFontMetricsF(control.font()).horizontalAdvance(text);
    };
    if (const auto *label = qobject_cast<const QLabel *>(&control))
        return label->text().isEmpty() || label->wordWrap() ||
               textWidth(label->text()) <= label->contentsRect().width() + 0.5;
    const auto *button = qobject_cast<const QAbstractButton *>(&control);
    if (!button || button->text().isEmpty())
        return true;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QStyle::SubElement contents =
        qobject_cast<const QCheckBox *>(button)      ? QStyle::SE_CheckBoxContents
        : qobject_cast<const QRadioButton *>(button) ? QStyle::SE_RadioButtonContents
                                                     : QStyle::SE_PushButtonContents;
    const QRect room = button->style()->subElementRect(contents, &option, button);
    return textWidth(button->text()) <= room.width() + 0.5;
}

// Each status panel inside the bar, showing its whole text, or a text shortened in the middle
// that fits, with the whole text as tooltip.
void ExpectPanelsReadable(TfrmOrvane &window)
{
    const QStatusBar &bar = *window.statusBar();
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const auto &panel = *Ctl<QLabel>(window, QStringLiteral("pnlStatus%1").arg(i).toLatin1());
        const QString whole = window.StatusPanel(i);
        EXPECT_GE(panel.contentsRect().width(),
                  std::ceil(QFontMetricsF(panel.font()).horizontalAdvance(panel.text())));
        if (panel.text() != whole) {
            EXPECT_TRUE(panel.text().contains(QChar(0x2026))) << panel.text().toStdString();
            EXPECT_EQ(panel.toolTip(), whole);
        }
        EXPECT_TRUE(bar.rect().contains(QRect(panel.mapTo(&bar, QPoint(0, 0)), panel.size())));
    }
}

// The dialog wholly on the screen's free area, each of its buttons with it.
void ExpectOnScreen(const QWidget &dialog)
{
    const QRect room = dialog.screen()->availableGeometry();
    EXPECT_TRUE(room.contains(dialog.frameGeometry()))
        << dialog.metaObject()->className() << " at " << dialog.frameGeometry().x() << ","
        << dialog.frameGeometry().y() << " " << dialog.frameGeometry().width() << "x"
        << dialog.frameGeometry().height() << " on " << room.width() << "x" << room.height();
    for (const QAbstractButton *button : dialog.findChildren<QAbstractButton *>()) {
        if (button->isVisibleTo(&dialog)) {
            EXPECT_TRUE(room.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
                << dialog.metaObject()->className() << " " << button->text().toStdString();
        }
    }
}

// Runs a modal dialog through open, checks where it appears and closes it.
void ExpectModalOnScreen(const std::function<void()> &open)
{
    bool seen = false;
    QTimer::singleShot(0, [&seen] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        seen = true;
        ExpectOnScreen(*dialog);
        dialog->close();
    });
    open();
    EXPECT_TRUE(seen);
}

} // namespace

TEST_P(DesktopFit, EveryDialogFitsTheScreen)
{
    if (RanInChild())
        return;
    const auto opened = ShowWindow();
    TfrmOrvane &window = *opened;
    QApplication::processEvents();

    // Help / "Manual", its Close button in sight.
    window.mnuManualClick();
    QApplication::processEvents();
    auto &manual = *Ctl<QDialog>(window, "frmManual");
    ExpectOnScreen(manual);
    // Its lines whole, with no sideways scrolling, wherever the screen has the room.
    const QScrollBar &sideways = *Ctl<QPlainTextEdit>(manual, "moManual")->horizontalScrollBar();
    if (manual.frameGeometry().width() < manual.screen()->availableGeometry().width() - 20) {
        EXPECT_EQ(sideways.maximum(), 0) << manual.width();
    }

    // The file dialogs and a message box, as the program shows them.
    TQtUserDialogs dialogs;
    const TFileDialogSpec spec{QStringLiteral("Save SML As"),
                               QStringLiteral("SML Files (*.sml)|*.sml"), QStringLiteral("sml"),
                               dir.path(), QStringLiteral("station.sml")};
    ExpectModalOnScreen([&dialogs, &spec] { dialogs.SaveFileName(spec); });
    ExpectModalOnScreen([&dialogs, &spec] { dialogs.OpenFileName(spec); });
    ExpectModalOnScreen([&dialogs] {
        dialogs.MessageDlg(QStringLiteral("The SML file has changed on disk. Reload it?"),
                           TMsgDlgButtons::YesNoCancel);
    });
}

TEST_P(DesktopFit, AltAndAMenusAccessKeyOpensThatMenuAtOnce)
{
    if (RanInChild())
        return;
    const auto opened = ShowWindow();
    TfrmOrvane &window = *opened;
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // A document and a recording are open, so the WAV File menu and the Save button are
    // enabled, and the focus is on a page.
    const QString sml = dir.filePath(QStringLiteral("station.sml"));
    testsupport::writeFile(sml, StationDocument(QStringLiteral("Vega")));
    const QString wav = dir.filePath(QStringLiteral("hit.wav"));
    testsupport::writeFile(wav, SmallRecording());
    window.OpenFiles({sml, wav});
    ASSERT_TRUE(Ctl<QWidget>(window, "btnSMLSave")->isEnabled());
    Ctl<QWidget>(window, "edWAVFileName")->setFocus();
    QApplication::processEvents();
    const struct {
        Qt::Key Key;
        const char *Menu;
    } keys[] = {{Qt::Key_S, "mnuSMLFile"}, {Qt::Key_W, "mnuWAVFile"}};
    for (const auto &key : keys) {
        SCOPED_TRACE(key.Menu);
        auto *menu = Ctl<QMenu>(window, key.Menu);
        ASSERT_TRUE(menu->menuAction()->isEnabled());
        QTest::keyClick(QApplication::focusWidget(), key.Key, Qt::AltModifier);
        QApplication::processEvents();
        EXPECT_TRUE(menu->isVisible())
            << "focus on " << QApplication::focusWidget()->objectName().toStdString();
        menu->close();
        QApplication::processEvents();
    }
}

TEST_P(DesktopFit, AMaximisedWindowComesBackMaximisedOverItsNormalPlace)
{
    if (RanInChild())
        return;
    QSize normal;
    {
        const auto opened = ShowWindow();
        TfrmOrvane &window = *opened;
        QApplication::processEvents();
        normal = window.size();
        window.showMaximized();
        QApplication::processEvents();
        ASSERT_TRUE(window.isMaximized());
        ASSERT_NE(window.size(), normal);
        window.close();
    }
    const QSettings stored(dir.filePath("Orvane.conf"), QSettings::IniFormat);
    EXPECT_EQ(QSize(stored.value("Width").toInt(), stored.value("Height").toInt()), normal);
    EXPECT_TRUE(stored.value("Maximized").toBool());

    const auto opened = ShowWindow();
    TfrmOrvane &window = *opened;
    QApplication::processEvents();
    EXPECT_TRUE(window.isMaximized());
    // Back to normal, it has the size it had before it was maximised.
    window.showNormal();
    QApplication::processEvents();
    EXPECT_EQ(window.size(), normal);
    EXPECT_TRUE(window.screen()->availableGeometry().contains(window.frameGeometry()));
}

TEST_P(DesktopFit, TheAboutBoxIsCentredOnTheWindow)
{
    if (RanInChild())
        return;
    const auto opened = ShowWindow();
    TfrmOrvane &window = *opened;
    QApplication::processEvents();
    TfrmAbout about(&window);
    // Wherever the window is: first where it opened, then moved.
    for (const QPoint moved : {QPoint(), QPoint(-20, 10)}) {
        window.move(window.pos() + moved);
        QApplication::processEvents();
        about.ShowVersion();
        QApplication::processEvents();
        ExpectOnScreen(about);
        EXPECT_LE(
            (about.frameGeometry().center() - window.frameGeometry().center()).manhattanLength(),
            40)
            << "about at " << about.frameGeometry().x() << "," << about.frameGeometry().y();
        about.OKButtonClick();
    }
}

TEST_P(DesktopFit, TheWindowFitsItsScreenAndEveryControlCanBeReached)
{
    if (RanInChild())
        return;
    QScreen &screen = *QGuiApplication::primaryScreen();
    const double scale = QString::fromLatin1(GetParam().Scale).toDouble();
    ASSERT_EQ(screen.geometry().width(), std::lround(GetParam().Width / scale));

    if (GetParam().FontPoints > 0) {
        QFont desktop = QApplication::font();
        desktop.setPointSize(GetParam().FontPoints);
        QApplication::setFont(desktop);
    }

    // The first start, on the screen the window opens on.
    const auto opened = ShowWindow();
    TfrmOrvane &window = *opened;
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents();
    EXPECT_TRUE(screen.availableGeometry().contains(window.frameGeometry()))
        << "window at " << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
        << window.frameGeometry().width() << "x" << window.frameGeometry().height();

    // The desktop's font, in the menus and the window alike.
    EXPECT_EQ(QFontInfo(window.font()).pixelSize(), QFontInfo(QApplication::font()).pixelSize());
    EXPECT_EQ(QFontInfo(window.menuBar()->font()).pixelSize(),
              QFontInfo(Ctl<QLabel>(window, "lblTarget")->font()).pixelSize());

    // Every control of every page, the file buttons among them.
    auto &pages = *Ctl<QTabWidget>(window, "pcOrvane");
    for (int i = 0; i < pages.count(); ++i) {
        pages.setCurrentIndex(i);
        QApplication::processEvents();
        QWidget &page = *pages.widget(i);
        SCOPED_TRACE(page.objectName().toStdString());
        QList<QWidget *> controls;
        for (QWidget *w : page.findChildren<QWidget *>())
            if ((qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) ||
                 qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QPlainTextEdit *>(w)) &&
                w->isVisibleTo(&page))
                controls << w;
        EXPECT_FALSE(controls.isEmpty() && page.objectName() != "tsPrototypeBlockDiagram");
        for (QWidget *control : controls)
            EXPECT_TRUE(Reachable(window, page, *control)) << control->objectName().toStdString();
        // Every number field shows its whole value (the default document's largest ones too).
        for (const TNumericEntry *field : page.findChildren<TNumericEntry *>()) {
            if (field->isVisibleTo(&page)) {
                EXPECT_TRUE(TextFits(*field))
                    << field->objectName().toStdString() << " " << field->text().toStdString();
            }
        }
        // No caption cut.
        for (QWidget *w : page.findChildren<QWidget *>()) {
            if (w->isVisibleTo(&page)) {
                EXPECT_TRUE(CaptionFits(*w))
                    << w->objectName().toStdString() << " " << w->metaObject()->className();
            }
        }
    }

    // The whole block diagram, every corner of it, by scrolling the page.
    {
        auto &page = *Ctl<QWidget>(window, "tsPrototypeBlockDiagram");
        pages.setCurrentWidget(&page);
        QApplication::processEvents();
        QWidget &diagram = *Ctl<QWidget>(window, "imgBlockDiagram");
        const QRect box = diagram.rect();
        for (const QPoint corner :
             {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
            EXPECT_TRUE(Reachable(window, page, diagram, QRect(corner, QSize(1, 1))))
                << "block diagram corner " << corner.x() << "," << corner.y();
        // The box gives way only down to the drawing's right edge.
        EXPECT_GE(box.width(), TBlockDiagramView::DrawingWidth);
        EXPECT_EQ(box.height(), TBlockDiagramView::BoxSize.height());
    }

    // Opening a recording moves nothing: the status bar keeps its rows, the pages their room.
    pages.setCurrentIndex(0);
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents();
    const QStatusBar &bar = *window.statusBar();
    const QRect barBefore = bar.geometry();
    const QRect pagesBefore = pages.geometry();
    const QString folder = dir.filePath(QStringLiteral("rec/2024"));
    ASSERT_TRUE(QDir().mkpath(folder));
    testsupport::writeFile(folder + QStringLiteral("/hit-0042.wav"), SmallRecording());
    window.OpenFiles({folder + QStringLiteral("/hit-0042.wav")});
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents();
    EXPECT_EQ(bar.geometry(), barBefore) << window.StatusPanel(5).toStdString();
    EXPECT_EQ(pages.geometry(), pagesBefore);
    ExpectPanelsReadable(window);

    // The texts the panels get in use: each whole, or shortened with its whole text as
    // tooltip, and still no row more.
    const QString texts[] = {"Stat:",
                             "Doc about to close",
                             "File Does Not Exist so creating",
                             " Truncated Wav file name and location",
                             "Event",
                             "...\\2024/hit-0042.wav No SML"};
    for (int i = 0; i < 6; ++i)
        window.SetStatusPanel(i, texts[i]);
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents();
    EXPECT_TRUE(window.rect().contains(bar.geometry()));
    EXPECT_EQ(bar.geometry(), barBefore);
    ExpectPanelsReadable(window);
    // The fixed captions are never shortened.
    for (const int i : {0, 4})
        EXPECT_EQ(Ctl<QLabel>(window, QStringLiteral("pnlStatus%1").arg(i).toLatin1())->text(),
                  texts[i]);

    // The block diagram in the screen's own pixels: the page shows what the drawing gives
    // at this scale, not a picture of logical pixels enlarged.
    pages.setCurrentWidget(Ctl<QWidget>(window, "tsPrototypeBlockDiagram"));
    QApplication::processEvents();
    QWidget &diagram = *Ctl<QWidget>(window, "imgBlockDiagram");
    const QImage shown = diagram.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_DOUBLE_EQ(shown.devicePixelRatio(), diagram.devicePixelRatioF());
    QImage drawn(
        (QSizeF(TBlockDiagram::Width, TBlockDiagram::Height) * shown.devicePixelRatio()).toSize(),
        QImage::Format_RGB32);
    drawn.setDevicePixelRatio(shown.devicePixelRatio());
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        TBlockDiagram::Paint(painter, QRectF(0, 0, TBlockDiagram::Width, TBlockDiagram::Height));
    }
    ASSERT_GT(shown.width(), 100);
    int different = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            different += shown.pixel(x, y) != drawn.pixel(x, y);
    EXPECT_LT(different, shown.width() * shown.height() / 1000)
        << "of " << shown.width() << "x" << shown.height();
}

INSTANTIATE_TEST_SUITE_P(Screens, DesktopFit, ::testing::ValuesIn(Screens),
                         [](const ::testing::TestParamInfo<TScreen> &info) {
                             return std::string(info.param.Name);
                         });
