#include "app/TQtUserDialogs.h"

#include "app/PrintDialogs.h"
#include "app/ScreenFit.h"

#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QStringList>

namespace
{

const QString ProgramTitle = QStringLiteral("Orvane");

QMessageBox::StandardButtons StandardButtons(TMsgDlgButtons buttons)
{
    switch (buttons) {
    case TMsgDlgButtons::OK:
        return QMessageBox::Ok;
    case TMsgDlgButtons::YesCancel:
        return QMessageBox::Yes | QMessageBox::Cancel;
    case TMsgDlgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case TMsgDlgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon StandardIcon(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::None:
        return QMessageBox::NoIcon;
    case TMsgDlgType::Information:
        return QMessageBox::Information;
    case TMsgDlgType::Warning:
        return QMessageBox::Warning;
    case TMsgDlgType::Error:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// Sets up a file dialog from the program's description of it.
void Prepare(QFileDialog &dialog, const TFileDialogSpec &spec)
{
    if (!spec.Title.isEmpty())
        dialog.setWindowTitle(spec.Title);
    dialog.setNameFilter(QtFileFilter(spec.Filter));
    dialog.setDefaultSuffix(spec.DefaultExt);
    if (!spec.InitialDir.isEmpty())
        dialog.setDirectory(spec.InitialDir);
    if (!spec.FileName.isEmpty())
        dialog.selectFile(spec.FileName);
}

// The window a dialog belongs to and is centred on: the program's active window, else its
// main window (the program is not active while a file dropped from another one is opened,
// nor before its window is first shown). None: the dialog is centred on the screen.
QWidget *DialogOwner()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(window) && window->isVisible())
            return window;
    return nullptr;
}

QString Run(QFileDialog &dialog)
{
    FitToScreen(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

} // namespace

QString QtFileFilter(const QString &filter)
{
    if (filter.isEmpty())
        return {};
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt reads the patterns from the last parenthesised group of the text.
        filters << (description.endsWith(QLatin1Char(')'))
                        ? description
                        : description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    if (parts.size() % 2 == 1)
        filters << parts.last();
    return filters.join(QStringLiteral(";;"));
}

TModalResult TQtUserDialogs::MessageDlg(const QString &text, TMsgDlgButtons buttons,
                                        TMsgDlgType type)
{
    QMessageBox box(StandardIcon(type), ProgramTitle, text, StandardButtons(buttons),
                    DialogOwner());
    // Messages quote file names and document text: show them as they are.
    box.setTextFormat(Qt::PlainText);
    switch (box.exec()) {
    case QMessageBox::Ok:
        return TModalResult::OK;
    case QMessageBox::Yes:
        return TModalResult::Yes;
    case QMessageBox::No:
        return TModalResult::No;
    default:
        return buttons == TMsgDlgButtons::OK ? TModalResult::OK : TModalResult::Cancel;
    }
}

QString TQtUserDialogs::OpenFileName(const TFileDialogSpec &spec)
{
    QFileDialog dialog(DialogOwner());
    Prepare(dialog, spec);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return Run(dialog);
}

QString TQtUserDialogs::SaveFileName(const TFileDialogSpec &spec)
{
    QFileDialog dialog(DialogOwner());
    Prepare(dialog, spec);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    return Run(dialog);
}

std::optional<TPrintTarget> TQtUserDialogs::PrintDialog(const QPageLayout &layout)
{
    return RunPrintDialog(layout, DialogOwner());
}

bool TQtUserDialogs::PageSetupDialog(QPageLayout &layout)
{
    return RunPageSetupDialog(layout, DialogOwner());
}
