/*
 * Builds and fills the About dialog. The constructor lays out a fixed-size box whose white, raised
 * panel holds the name, version, comment, company and credit labels, an icon, a read-only
 * unwrapped memo and the OK button at design positions. ShowVersion points FVersionInfo at
 * FVersionFileName, writes each non-empty version string as a prefixed memo line and copies three
 * of them into labels, then sizes the memo and calls FitWidth. FitWidth must run after the texts
 * are set, because it measures the memo lines and the labels' adjusted widths. OK only hides the
 * box, so the same instance can be shown again.
 */
#include "about/TfrmAbout.h"

#include "about/BitnessSuffix.h"
#include "about/OrvaneIcon.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

// The box's design: client width, memo left edge and width, OK button width, and the room
// kept right of the widest content.
constexpr int DesignWidth = 273;
constexpr int MemoLeft = 1;
constexpr int DesignMemoWidth = 265;
constexpr int DesignOKWidth = 264;
constexpr int RightMargin = 7;

// Sizes are in pixels to match the pixel geometry of the design; an empty family keeps QFont's
// default family.
QFont pixelFont(int pixels, bool bold = false, bool italic = false, const QString &family = {})
{
    QFont font;
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// The text colour goes through the WindowText role of the label's own palette, and adjustSize fits
// the label to its first text.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, int left, int top,
                  const QFont &font, const QColor &colour)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->move(left, top);
    label->adjustSize();
    return label;
}

// adjustSize after each change keeps label->width() current for FitWidth; without it a longer text
// would keep the old width and be cut off.
void setLabelText(QLabel *label, const QString &text)
{
    label->setText(text);
    label->adjustSize();
}

} // namespace

// The window hints give a dialog with only a title, system menu and close button; FVersionFileName
// starts as the running executable's path.
TfrmAbout::TfrmAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FVersionFileName(QCoreApplication::applicationFilePath()), pnlAbout(new QFrame(this))
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About box:"));
    // The height stays 300: FitWidth changes only the width and passes height() back unchanged.
    setFixedSize(DesignWidth, 300);
    // No place of its own: each show centres it on the main window, kept on that screen.
    setModal(false);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(192, 220, 192));
    setPalette(background);
    setAutoFillBackground(true);

    pnlAbout->setObjectName(QStringLiteral("pnlAbout"));
    pnlAbout->setGeometry(0, 0, DesignWidth, 300);
    pnlAbout->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlAbout->setLineWidth(2);
    QPalette white = pnlAbout->palette();
    white.setColor(QPalette::Window, Qt::white);
    pnlAbout->setPalette(white);
    pnlAbout->setAutoFillBackground(true);

    lblProductName =
        makeLabel(pnlAbout, "lblProductName", QStringLiteral("lblProductName"), 8, 4,
                  pixelFont(19, false, false, QStringLiteral("Arial")), QColor(0, 0, 128));
    ProgramIcon = new QLabel(pnlAbout);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(8, 32, 74, 64);
    ProgramIcon->setScaledContents(true);
    // The icon is rendered at 120 by 120 and setScaledContents scales it to fill the 74 by 64
    // label.
    ProgramIcon->setPixmap(OrvaneIcon().pixmap(120, 120));
    lblVersion = makeLabel(pnlAbout, "lblVersion", QStringLiteral("lblVersion:"), 88, 32,
                           pixelFont(13, true), Qt::black);
    lblComments = makeLabel(pnlAbout, "lblComments", QStringLiteral("lblComments:"), 88, 58,
                            pixelFont(12, true), Qt::black);
    QFont monospaced = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    monospaced.setPixelSize(19);
    monospaced.setItalic(true);
    lblCompanyName = makeLabel(pnlAbout, "lblCompanyName", QStringLiteral("lblCompanyName"), 88, 77,
                               monospaced, Qt::black);
    lblCredit = makeLabel(pnlAbout, "lblCredit", QStringLiteral("by the Orvane crew"), 148, 102,
                          pixelFont(11, true, true), Qt::blue);

    // The placeholder text is cleared by ShowVersion. Long lines scroll sideways instead of
    // wrapping, and there is no vertical bar because ShowVersion sets the memo's height from its
    // line count.
    moInfo = new QPlainTextEdit(QStringLiteral("moInfo"), pnlAbout);
    moInfo->setObjectName(QStringLiteral("moInfo"));
    moInfo->setFont(pixelFont(11, true));
    moInfo->setGeometry(MemoLeft, 123, DesignMemoWidth, 150);
    moInfo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    moInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    moInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    moInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    moInfo->setReadOnly(true);

    OKButton = new QPushButton(QStringLiteral("OK"), pnlAbout);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(2, 276, DesignOKWidth, 18);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TfrmAbout::OKButtonClick);

    FormCreate();
}

void TfrmAbout::FormCreate()
{
    // This appends to the title set above, so a second call would add the suffix twice.
    setWindowTitle(windowTitle() + BitnessSuffix());
}

QString TfrmAbout::ShowVersion()
{
    // The file name is set again on every show, so a name changed through SetVersionFileName takes
    // effect at the next call.
    FVersionInfo.SetFileName(FVersionFileName);
    const auto value = [this](int index) { return FVersionInfo.GetStringFileInfoByIdx(index); };

    moInfo->setUpdatesEnabled(false);
    moInfo->clear();
    // lblComments is set even when the value is empty; the labels in the table below keep their
    // old text when their value is empty.
    setLabelText(lblComments, value(VersionInfoReader::Comments));

    // Each row holds a memo prefix, a version string, the label that gets the string (or null) and
    // that label's prefix. Only FileVersion keeps a prefix in its label.
    const struct {
        const char *prefix;
        VersionInfoReader::StringIndex index;
        QLabel *label;
        const char *labelPrefix;
    } lines[] = {
        {"Company: ", VersionInfoReader::CompanyName, lblCompanyName, ""},
        {"FileDescription: ", VersionInfoReader::FileDescription, nullptr, ""},
        {"FileVersion: ", VersionInfoReader::FileVersion, lblVersion, "FileVersion: "},
        {"InternalName: ", VersionInfoReader::InternalName, nullptr, ""},
        {"Copyright: ", VersionInfoReader::LegalCopyright, nullptr, ""},
        {"Trademarks: ", VersionInfoReader::LegalTrademarks, nullptr, ""},
        {"OriginalFileName: ", VersionInfoReader::OriginalFileName, nullptr, ""},
        {"ProductName: ", VersionInfoReader::ProductName, lblProductName, ""},
        {"ProductVersion: ", VersionInfoReader::ProductVersion, nullptr, ""},
        {"Comments: ", VersionInfoReader::Comments, nullptr, ""},
    };
    // Only non-empty values are counted. With 5 of them and the 11-pixel memo font, the memo
    // becomes 4*5*11+20 = 240 pixels tall, well past the 150 of the design.
    int lineCount = 0;
    for (const auto &line : lines) {
        const QString text = value(line.index);
        if (text.isEmpty())
            continue;
        moInfo->appendPlainText(QLatin1String(line.prefix) + text);
        ++lineCount;
        if (line.label != nullptr)
            setLabelText(line.label, QLatin1String(line.labelPrefix) + text);
    }
    // Four text heights per line: a tall memo is clipped by the panel, the OK button stays on top.
    moInfo->resize(moInfo->width(), 4 * lineCount * std::abs(moInfo->font().pixelSize()) + 20);
    FitWidth();
    // The taller memo now reaches over the button at 276; raise keeps OK drawn and clickable on
    // top.
    OKButton->raise();
    // Appending leaves the view at the end of the last line; show the lines from their start.
    moInfo->moveCursor(QTextCursor::Start);
    moInfo->horizontalScrollBar()->setValue(0);
    moInfo->setUpdatesEnabled(true);

    show();
    // The result is empty when the file has no FileVersion string.
    return value(VersionInfoReader::FileVersion);
}

void TfrmAbout::FitWidth()
{
    // As wide as its longest line and label (never narrower than its design): no line is
    // cut at the edge, whatever the fonts of the desktop make of them.
    const QFontMetrics memoFont(moInfo->font());
    int memoText = 0;
    for (const QString &line : moInfo->toPlainText().split(QLatin1Char('\n')))
        memoText = std::max(memoText, memoFont.horizontalAdvance(line));
    // The frame, the document's margins and the cursor around the text.
    const int memoChrome = 2 * moInfo->frameWidth() +
                           2 * static_cast<int>(std::ceil(moInfo->document()->documentMargin())) +
                           moInfo->cursorWidth() + 1;
    // The last term is the design gap right of the memo, 273-1-265 = 7 pixels. With a 300-pixel
    // line and, say, 12 pixels of chrome, the width is 1+300+12+7 = 320.
    int width = std::max(DesignWidth, MemoLeft + memoText + memoChrome +
                                          (DesignWidth - MemoLeft - DesignMemoWidth));
    // Each label's right edge plus RightMargin must also fit.
    for (const QLabel *label : {lblProductName, lblVersion, lblComments, lblCompanyName, lblCredit})
        width = std::max(width, label->x() + label->width() + RightMargin);
    setFixedSize(width, height());
    pnlAbout->resize(width, pnlAbout->height());
    // The memo and button keep their design distances from the right edge: at width 320 the memo
    // is 320-273+265 = 312 wide and OK is 311.
    moInfo->resize(width - DesignWidth + DesignMemoWidth, moInfo->height());
    OKButton->resize(width - DesignWidth + DesignOKWidth, OKButton->height());
}

void TfrmAbout::OKButtonClick()
{
    // hide rather than close: the widgets and their texts remain for the next ShowVersion.
    hide();
}
