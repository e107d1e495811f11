// orvane-screenshots [--dark] DIR: renders every page of the main window, loaded with the
// default document, to PNG files in DIR (created when missing); with --dark under a dark
// palette, as a dark desktop theme gives it. Runs headless unless QT_QPA_PLATFORM says
// otherwise; the screen and scale are the platform's (QT_QPA_PLATFORM=offscreen:configfile=…,
// QT_SCALE_FACTOR). Exit status 0 when every picture was written, 1 when one could not be,
// 2 on wrong usage.
#include "about/TfrmAbout.h"
#include "app/TLogPage.h"
#include "app/TLogger.h"
#include "app/TLoggerEventLogOutputHandler.h"
#include "app/TfrmOrvane.h"
#include "session/IUserDialogs.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace
{

// No one is there to answer: every message is printed and answered as if closed.
class TUnattendedDialogs : public IUserDialogs
{
public:
    TModalResult MessageDlg(const QString &text, TMsgDlgButtons buttons, TMsgDlgType) override
    {
        std::fprintf(stderr, "orvane-screenshots: message: %s\n", qPrintable(text));
        return buttons == TMsgDlgButtons::OK ? TModalResult::OK : TModalResult::Cancel;
    }
    QString OpenFileName(const TFileDialogSpec &) override { return {}; }
    QString SaveFileName(const TFileDialogSpec &) override { return {}; }
    std::optional<TPrintTarget> PrintDialog(const QPageLayout &) override { return {}; }
    bool PageSetupDialog(QPageLayout &) override { return false; }
};

bool Save(const QPixmap &picture, const QDir &dir, const QString &name)
{
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    if (picture.save(path, "PNG")) {
        std::printf("%s\n", qPrintable(path));
        return true;
    }
    std::fprintf(stderr, "orvane-screenshots: %s: cannot be written\n", qPrintable(path));
    return false;
}

// A dark theme's palette, on the Fusion style that follows it.
void UseDarkPalette()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette dark;
    const QColor window(45, 45, 48), base(30, 30, 30), text(235, 235, 235);
    for (const auto &[role, colour] : {std::pair{QPalette::Window, window},
                                       {QPalette::WindowText, text},
                                       {QPalette::Base, base},
                                       {QPalette::AlternateBase, window},
                                       {QPalette::Text, text},
                                       {QPalette::Button, QColor(60, 60, 64)},
                                       {QPalette::ButtonText, text},
                                       {QPalette::ToolTipBase, base},
                                       {QPalette::ToolTipText, text},
                                       {QPalette::Highlight, QColor(42, 130, 218)},
                                       {QPalette::HighlightedText, QColor(Qt::white)}})
        dark.setColor(role, colour);
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    QApplication::setPalette(dark);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool dark = argc == 3 && qstrcmp(argv[1], "--dark") == 0;
    if (argc != 2 && !dark) {
        std::fprintf(stderr, "usage: orvane-screenshots [--dark] DIR\n");
        return 2;
    }
    if (dark)
        UseDarkPalette();
    QDir dir(QString::fromLocal8Bit(argv[argc - 1]));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "orvane-screenshots: %s: cannot create the folder\n", argv[argc - 1]);
        return 1;
    }

    // A settings store of its own, so the user's last SML file plays no part.
    QTemporaryDir settingsDir;
    TfrmOrvane window(std::make_unique<TUnattendedDialogs>(),
                      settingsDir.filePath(QStringLiteral("Orvane.conf")));
    window.show();
    QApplication::processEvents();
    // Logging on, so the Log page shows its first lines; none of them go to the system log.
    Logger().FindOutputHandlerClass<TLoggerEventLogOutputHandler>()->Active = false;
    window.findChild<TLogPage *>(QStringLiteral("tsLog"))->btnStartLoggingClick();

    bool allWritten = true;
    auto *pages = window.findChild<QTabWidget *>(QStringLiteral("pcOrvane"));
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        QApplication::processEvents();
        allWritten &= Save(window.grab(), dir, pages->widget(i)->objectName());
    }

    // The About box, filled from this program's version data.
    TfrmAbout frmAbout(&window);
    frmAbout.ShowVersion();
    QApplication::processEvents();
    allWritten &= Save(frmAbout.grab(), dir, QStringLiteral("frmAbout"));
    return allWritten ? 0 : 1;
}
