// Reads PDF files the way people and scripts do, with the poppler tools pdftotext and
// pdftoppm (scripts/deps.sh installs them as poppler-utils for the tests).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace pdftools
{

// True when both tools are installed.
inline bool Available()
{
    for (const char *tool : {"pdftotext", "pdftoppm"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    return true;
}

// The tool's standard output; throws std::runtime_error when it fails.
inline QByteArray Run(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw std::runtime_error((tool + QStringLiteral(" failed: ") +
                                  QString::fromLocal8Bit(process.readAllStandardError()))
                                     .toStdString());
    return process.readAllStandardOutput();
}

// The text in the order it was drawn (pdftotext -raw): one line per line of the sheet.
inline QString Text(const QString &pdf)
{
    return QString::fromUtf8(
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")}));
}

struct TWord {
    QString Text;
    int Page = 0; // from 0
    double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
};

struct TPage {
    double Width = 0, Height = 0; // points
};

// Every word with its box (points from the page's top left), and the pages' sizes.
inline std::vector<TWord> Words(const QString &pdf, std::vector<TPage> *pages = nullptr)
{
    const QString html = QString::fromUtf8(
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    static const QRegularExpression item(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|<word xMin=\"([\\d.]+)\" "
                       "yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<TWord> words;
    int page = -1;
    for (auto it = item.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) {
            ++page;
            if (pages)
                pages->push_back({m.captured(1).toDouble(), m.captured(2).toDouble()});
            continue;
        }
        QString text = m.captured(7);
        text.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        words.push_back({text, page, m.captured(3).toDouble(), m.captured(4).toDouble(),
                         m.captured(5).toDouble(), m.captured(6).toDouble()});
    }
    return words;
}

// The page (from 1) rendered at dpi.
inline QImage Page(const QString &pdf, int page, int dpi)
{
    const QByteArray ppm =
        Run(QStringLiteral("pdftoppm"),
            {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
             QString::number(page), QStringLiteral("-r"), QString::number(dpi), pdf});
    return QImage::fromData(ppm, "PPM");
}

} // namespace pdftools

// Skips the current test, saying why, when the poppler tools are missing.
#define ORVANE_REQUIRE_PDF_TOOLS()                                                                 \
    do {                                                                                           \
        if (!pdftools::Available())                                                                \
            GTEST_SKIP() << "pdftotext or pdftoppm not found (scripts/deps.sh test installs "      \
                            "poppler-utils)";                                                      \
    } while (0)
