// Message boxes, file dialogs, the print dialog and the page setup of the program, behind
// one small interface owned by the main window. The program uses TQtUserDialogs;
// tests hand the window a scripted stand-in that answers without blocking.
//
// Example (a Yes/No/Cancel question without icon):
//   if (Dialogs().MessageDlg(text, TMsgDlgButtons::YesNoCancel) == TModalResult::Yes) ...
#pragma once

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QString>

#include <memory>
#include <optional>

// The icon of a message box.
enum class TMsgDlgType { None, Information, Warning, Error };

// The buttons of a message box.
enum class TMsgDlgButtons { OK, YesCancel, YesNo, YesNoCancel };

// The button the user chose; a box closed without a choice answers Cancel
// (an OK-only box answers OK).
enum class TModalResult { OK, Yes, No, Cancel };

// What a file dialog shows. Filter is written as pairs of description and
// pattern separated by "|", e.g. "XML Files (*.xml)|*.xml|SML Files (*.sml)|*.sml".
struct TFileDialogSpec {
    QString Title;      // empty: the platform's default title
    QString Filter;     // empty: every file
    QString DefaultExt; // appended (with a dot) to a typed name without extension; empty: none
    QString InitialDir; // folder shown first; empty: the current folder
    QString FileName;   // file name proposed in the dialog; empty: none
};

// Where the print dialog sends the pages: a printer to paint on, or, when the user prints
// into a PDF file, that file, which the program writes itself (as every file it writes).
struct TPrintTarget {
    std::unique_ptr<QPagedPaintDevice> Printer; // null when printing into File
    QString File;
    QPageLayout Layout; // the pages the user left in the dialog (for File)
};

class IUserDialogs
{
public:
    virtual ~IUserDialogs() = default;

    // Shows text in a modal message box titled with the program's title
    // ("Orvane"); returns the button chosen.
    virtual TModalResult MessageDlg(const QString &text, TMsgDlgButtons buttons,
                                    TMsgDlgType type = TMsgDlgType::None) = 0;

    // Asks for an existing file to open; returns its full path, empty when cancelled.
    virtual QString OpenFileName(const TFileDialogSpec &spec) = 0;

    // Asks for a file to write; returns its full path, empty when cancelled.
    // It never asks before replacing an existing file.
    virtual QString SaveFileName(const TFileDialogSpec &spec) = 0;

    // Shows the platform's print dialog for pages of layout; nullopt when cancelled.
    virtual std::optional<TPrintTarget> PrintDialog(const QPageLayout &layout) = 0;

    // Shows the page setup on layout, which takes what the user chose; false (layout as it
    // was) when cancelled.
    virtual bool PageSetupDialog(QPageLayout &layout) = 0;
};
