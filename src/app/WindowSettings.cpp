/*
 * Reads and writes the main window's settings through QSettings, either the per-user native store
 * or an INI file at a given path. Reading takes the recent files, size and maximised flag from
 * whatever store exists. It then takes Left, Top and SMLFile in that order, and resets those three
 * to their defaults at the first one that is missing or of the wrong kind. Writing stores every
 * value at once and syncs. File names that are not UTF-8 go in as their native bytes and come back
 * through PathFromNative. Each function opens its own QSettings, so each one reads the store as it
 * is on disk at that moment.
 */
#include "app/WindowSettings.h"

#include "io/NativePath.h"

#include <QFileInfo>
#include <QSettings>

#include <cstdio>
#include <memory>

namespace
{

const QString KeyLeft = QStringLiteral("Left");
const QString KeyTop = QStringLiteral("Top");
const QString KeySMLFile = QStringLiteral("SMLFile");
const QString KeyRecentFiles = QStringLiteral("RecentFiles");
const QString KeyWidth = QStringLiteral("Width");
const QString KeyHeight = QStringLiteral("Height");
const QString KeyMaximized = QStringLiteral("Maximized");

// An empty name selects the per-user store by organisation and application name; any other name is
// taken as the path of an INI file.
std::unique_ptr<QSettings> OpenSettings(const QString &file)
{
    if (file.isEmpty())
        return std::make_unique<QSettings>(QStringLiteral("KOVA Net"), QStringLiteral("Orvane"));
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

// A stored 32-bit integer; nothing when the value is missing or not an integer.
std::optional<int> ReadInteger(const QSettings &settings, const QString &key)
{
    const QVariant value = settings.value(key);
    // An INI value with an unquoted comma reads back as a QStringList, which is refused before any
    // conversion. A value of " 42 " trims to 42, while "4x" fails toInt and gives nothing.
    if (!value.isValid() || value.typeId() == QMetaType::QStringList)
        return std::nullopt;
    bool ok = false;
    const int n = value.toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// A file name as the store keeps it: text, or the name's bytes when they are not UTF-8,
// so that every name comes back whole.
QVariant StoredPath(const QString &path)
{
    return HasEscapedBytes(path) ? QVariant(NativePath(path)) : QVariant(path);
}

// A stored file name: empty when missing, nothing when the value is of another kind.
std::optional<QString> ReadPath(const QVariant &value)
{
    if (!value.isValid())
        return QString();
    // A QByteArray marks a name that StoredPath kept as raw bytes.
    if (value.typeId() == QMetaType::QByteArray)
        return PathFromNative(value.toByteArray());
    // Any other kind, such as a list, gives nothing, which makes ReadWindowSettings reset the
    // store.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// The stored file names of a list (one name alone is stored as a single value).
QStringList ReadPaths(const QVariant &value)
{
    // A single stored name comes back as a plain value, so it is wrapped in a one-item list for
    // the same loop. A missing key is one invalid item that reads as empty and is dropped, which
    // leaves an empty list.
    const bool list =
        value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList;
    QStringList paths;
    for (const QVariant &item : list ? value.toList() : QVariantList{value})
        if (const std::optional<QString> path = ReadPath(item); path && !path->isEmpty())
            paths << *path;
    return paths;
}

} // namespace

TStoredWindow ReadWindowSettings(const QString &file)
{
    TStoredWindow stored;
    const std::unique_ptr<QSettings> KOVANetReg = OpenSettings(file);
    // Returning here leaves every optional empty and writes nothing back.
    if (!QFileInfo::exists(KOVANetReg->fileName()) || KOVANetReg->status() != QSettings::NoError)
        return stored;
    stored.RecentFiles = ReadPaths(KOVANetReg->value(KeyRecentFiles));
    const std::optional<int> width = ReadInteger(*KOVANetReg, KeyWidth);
    const std::optional<int> height = ReadInteger(*KOVANetReg, KeyHeight);
    // Both dimensions must be present and positive, so a stored 800 by 0 gives no size at all.
    if (width && height && *width > 0 && *height > 0)
        stored.Size = QSize(*width, *height);
    // Anything but the exact text "true", including a missing value, reads as not maximised.
    stored.Maximized = KOVANetReg->value(KeyMaximized).toString() == QStringLiteral("true");
    // The reset writes all three defaults and syncs. It then returns what was read so far, and the
    // fields after the failing one stay empty.
    const auto resetStore = [&KOVANetReg, &stored] {
        KOVANetReg->setValue(KeyLeft, 10);
        KOVANetReg->setValue(KeyTop, 100);
        KOVANetReg->setValue(KeySMLFile, QString());
        KOVANetReg->sync();
        return stored;
    };
    // Each assignment keeps the value it read, so a store with a good Left and a missing Top still
    // returns that Left.
    if (!(stored.Left = ReadInteger(*KOVANetReg, KeyLeft)))
        return resetStore();
    if (!(stored.Top = ReadInteger(*KOVANetReg, KeyTop)))
        return resetStore();
    if (!(stored.SMLFile = ReadPath(KOVANetReg->value(KeySMLFile))))
        return resetStore();
    return stored;
}

void WriteWindowSettings(const QString &file, const TWindowState &window, const QString &smlFile,
                         const QStringList &recentFiles)
{
    const std::unique_ptr<QSettings> KOVANetReg = OpenSettings(file);
    KOVANetReg->setValue(KeyLeft, window.Position.x());
    KOVANetReg->setValue(KeyTop, window.Position.y());
    KOVANetReg->setValue(KeyWidth, window.Size.width());
    KOVANetReg->setValue(KeyHeight, window.Size.height());
    KOVANetReg->setValue(KeyMaximized, window.Maximized);
    KOVANetReg->setValue(KeySMLFile, StoredPath(smlFile));
    // Plain text as long as every name is UTF-8.
    QVariantList recent;
    // The mixed QVariantList is stored only when at least one name needs raw bytes.
    bool bytes = false;
    for (const QString &file : recentFiles) {
        recent << StoredPath(file);
        bytes = bytes || HasEscapedBytes(file);
    }
    KOVANetReg->setValue(KeyRecentFiles, bytes ? QVariant(recent) : QVariant(recentFiles));
    KOVANetReg->sync();
    // The status is checked after sync, because sync is where the write to disk happens.
    if (KOVANetReg->status() != QSettings::NoError)
        std::fprintf(stderr, "Orvane: the settings could not be written to %s\n",
                     qPrintable(KOVANetReg->fileName()));
}

QStringList ReadRecentFiles(const QString &file)
{
    const std::unique_ptr<QSettings> KOVANetReg = OpenSettings(file);
    return ReadPaths(KOVANetReg->value(KeyRecentFiles));
}

QString WindowSettingsFileName(const QString &file)
{
    return OpenSettings(file)->fileName();
}
