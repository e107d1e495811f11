/*
 * Turns the orvane-tag argument list into a TTagOptions and supplies the help texts. Parse reads
 * the command word first, because which options are accepted depends on it. It then walks the
 * remaining arguments once, sorting each into a file or an option; valueOf fetches an option's
 * value and may consume the next argument by advancing the shared index. Checks that tie options
 * to each other and to the file count run only after the walk. Every refusal goes through usage,
 * which throws EUsageError, so Parse never returns a half-checked result.
 */
#include "cli/TTagOptions.h"

namespace
{

using TCommand = TTagOptions::TCommand;

// Every refusal of the command line ends here: the message travels in the exception and the caller
// decides the exit status. Being [[noreturn]] lets branches such as Parse's unknown-command case
// end without setting Command.
[[noreturn]] void usage(const QString &text)
{
    // std::runtime_error takes a std::string, and toStdString gives UTF-8, which main turns back
    // with QString::fromUtf8.
    throw EUsageError(text.toStdString());
}

// Takes the value of an option given as "--name VALUE" or "--name=VALUE".
// The option's value, inline ("--output=x") or the next argument; an empty one is refused
// (an empty output name would otherwise mean "in place").
QString valueOf(const QStringList &arguments, int &i, const QString &name, const QString &inline_)
{
    // A null inline_ means the argument had no "=" (Parse passes QString() then), so the value
    // must be the next argument. "--sml=" gives an empty but non-null string, which skips this
    // test and is refused below. Example: ["embed", "--sml"] with i = 1 gives i + 1 = 2 >= size 2,
    // so it is refused.
    if (inline_.isNull() && i + 1 >= arguments.size())
        usage(QStringLiteral("option %1 needs a value").arg(name));
    // ++i moves the caller's index past the value, so Parse's loop does not read it again as a
    // file or an option.
    const QString value = inline_.isNull() ? arguments[++i] : inline_;
    // This catches both "--sml=" and "--sml ''".
    if (value.isEmpty())
        usage(QStringLiteral("option %1 needs a value, not an empty one").arg(name));
    return value;
}

} // namespace

// Each option given twice keeps its later value, because every branch assigns and none refuses a
// repeat.
TTagOptions TTagOptions::Parse(const QStringList &arguments)
{
    // Command starts as Help (the member default), so the help branch below only has to set
    // HelpTopic.
    TTagOptions options;
    if (arguments.isEmpty())
        usage(QStringLiteral("no command given"));
    // The command must come first: "--json show x" is refused as the unknown command "--json".
    const QString command = arguments.first();
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("help")) {
        // value(1) is an empty string when no topic follows, which gives the general help.
        // TagHelpText also gives the general help for an unknown topic.
        options.HelpTopic = arguments.value(1);
        return options;
    }
    // --version returns at once, so anything after it is neither checked nor refused.
    if (command == QLatin1String("--version")) {
        options.Command = TCommand::Version;
        return options;
    }
    // Only these five words name a runnable command; usage throws for any other, so
    // options.Command is set whenever the loop below runs.
    if (command == QLatin1String("show"))
        options.Command = TCommand::Show;
    else if (command == QLatin1String("extract"))
        options.Command = TCommand::Extract;
    else if (command == QLatin1String("embed"))
        options.Command = TCommand::Embed;
    else if (command == QLatin1String("sheet"))
        options.Command = TCommand::Sheet;
    else if (command == QLatin1String("check"))
        options.Command = TCommand::Check;
    else
        usage(QStringLiteral("unknown command \"%1\"").arg(command));

    // Commands that write a file of their own (show and check only read).
    const bool writes = options.Command != TCommand::Show && options.Command != TCommand::Check;
    // This becomes true at "--". From then on every argument is a file name, even one that starts
    // with "-".
    bool filesOnly = false;
    // Files and options may be mixed in any order; each argument is classified on its own.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // A lone "-" and any argument not starting with '-' are file names.
        if (filesOnly || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            options.Files << argument;
            continue;
        }
        // The split is at the first '=' only. "--output=a=b" gives the name "--output" and the
        // value "a=b", and "-o=x" works like "-o x".
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? argument : argument.left(equals);
        const QString inline_ = equals < 0 ? QString() : argument.mid(equals + 1);
        // Only the arguments after this one are forced to be files; those already read keep their
        // classification.
        if (name == QLatin1String("--")) {
            filesOnly = true;
        } else if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
            // "COMMAND --help" becomes help on that command. Returning at once means later
            // arguments, even invalid ones, are not checked.
            options.HelpTopic = command;
            options.Command = TCommand::Help;
            return options;
        } else if (name == QLatin1String("--json") && options.Command == TCommand::Show) {
            options.Json = true;
        } else if (name == QLatin1String("--sml") && options.Command == TCommand::Embed) {
            options.Sml = valueOf(arguments, i, name, inline_);
        } else if ((name == QLatin1String("-o") || name == QLatin1String("--output")) && writes) {
            // writes is true for extract, embed and sheet, so -o and --break-links belong to those
            // three commands.
            options.Output = valueOf(arguments, i, name, inline_);
        } else if (name == QLatin1String("--break-links") && writes) {
            options.BreakLinks = true;
        } else if (name == QLatin1String("--fill-from-recording") &&
                   options.Command == TCommand::Embed) {
            options.FillFromRecording = true;
        } else if (name == QLatin1String("--page") && options.Command == TCommand::Sheet) {
            // The value is lower-cased before the check, so "A4" and "LETTER" pass and are stored
            // as "a4" and "letter".
            options.Page = valueOf(arguments, i, name, inline_).toLower();
            if (options.Page != QLatin1String("a4") && options.Page != QLatin1String("letter"))
                usage(QStringLiteral("--page takes a4 or letter, not \"%1\"").arg(options.Page));
        } else if (name == QLatin1String("--even-if-recording") &&
                   options.Command == TCommand::Embed) {
            options.EvenIfRecording = true;
        } else if (name == QLatin1String("--output-dir") && options.Command == TCommand::Embed) {
            options.OutputDir = valueOf(arguments, i, name, inline_);
        } else {
            // The message quotes the whole argument, including any "=value".
            usage(QStringLiteral("unknown option \"%1\" for %2").arg(argument, command));
        }
    }

    // Every command that gets this far needs at least one file; help and version have already
    // returned.
    if (options.Files.isEmpty())
        usage(QStringLiteral("%1: no FILE given").arg(command));
    // extract and sheet read exactly one document, so both two files and zero files are refused;
    // zero is already refused above.
    if ((options.Command == TCommand::Extract || options.Command == TCommand::Sheet) &&
        options.Files.size() != 1)
        usage(QStringLiteral("%1 takes exactly one FILE").arg(command));
    // sheet has no default destination, unlike extract, which writes to standard output when -o is
    // absent.
    if (options.Command == TCommand::Sheet && options.Output.isEmpty())
        usage(QStringLiteral("sheet needs -o OUT.pdf"));
    if (options.Command == TCommand::Embed) {
        // Without --sml there is no document to embed, so embed cannot run.
        if (options.Sml.isEmpty())
            usage(QStringLiteral("embed needs --sml DOC"));
        // An output file and an output directory would name two destinations for the same result.
        if (!options.Output.isEmpty() && !options.OutputDir.isEmpty())
            usage(QStringLiteral("-o and --output-dir cannot be combined"));
        // A single OUT cannot receive several tagged files. For example, "embed --sml d a.wav
        // b.wav -o x" is refused here.
        if (!options.Output.isEmpty() && options.Files.size() != 1)
            usage(QStringLiteral("-o takes exactly one FILE; use --output-dir for several"));
    }
    return options;
}

// The name is matched by plain string comparison, so an empty or unknown command (and "--version")
// falls through to the general text at the end.
QString TagHelpText(const QString &command)
{
    if (command == QLatin1String("show"))
        return QStringLiteral(
            "Usage: orvane-tag show [--json] FILE...\n"
            "For each WAV or JPG file (told by its content): whether it carries an SML\n"
            "document, its size, whether it loads, its target, creation date and time and\n"
            "recorded file names; for a WAV its chunks and what the load noticed, for a JPG\n"
            "its comment segments and which one holds the document. A WAV also shows what\n"
            "the recording says about itself (sample rate, bits per sample and channels from\n"
            "\"fmt \", centre frequency, bandwidth and start time from \"auxi\" or \"rcvr\") and\n"
            "where its SML document says otherwise.\n"
            "  --json   one JSON array with one object per file\n");
    if (command == QLatin1String("extract"))
        return QStringLiteral(
            "Usage: orvane-tag extract FILE [-o OUT] [--break-links]\n"
            "Writes the SML document embedded in FILE as UTF-8 text to standard output,\n"
            "or to OUT (never FILE itself). Exit status 3 when FILE carries no SML document.\n"
            "  --break-links   replace an OUT that has other names (hard links) with a new\n"
            "                  file under this name; the other names keep the old contents\n");
    if (command == QLatin1String("embed"))
        return QStringLiteral(
            "Usage: orvane-tag embed --sml DOC FILE... [-o OUT | --output-dir DIR]\n"
            "                        [--fill-from-recording] [--break-links]\n"
            "                        [--even-if-recording]\n"
            "Tags each WAV or JPG FILE with the SML document DOC: in place by default,\n"
            "into OUT (one FILE only) or into DIR under the same file name. The title\n"
            "block's Files element records DOC and the written file. DOC must load as an\n"
            "SML document, else nothing is touched. An output is never DOC or another\n"
            "FILE. A file another program changes while it is tagged is left as it is; a\n"
            "file another orvane-tag is tagging is waited for a few seconds, then refused.\n"
            "  --fill-from-recording\n"
            "                  the copy of DOC embedded into each WAV says what that\n"
            "                  recording says about itself: A_To_D SamplingRate,\n"
            "                  EncodingBits and Stereo from \"fmt \", Tuning CenterFrequency\n"
            "                  and Receiver Bandwidth from \"auxi\" or \"rcvr\". A value the\n"
            "                  recording does not give, or the document cannot hold, stays as\n"
            "                  DOC has it (show lists them). DOC itself is not changed; JPG\n"
            "                  pictures carry no such values and get DOC as it is\n"
            "  --break-links   a JPG (or a WAV that cannot be tagged in place) with other\n"
            "                  names (hard links) is replaced by a new file under this\n"
            "                  name, the other names keeping the old contents; without it\n"
            "                  such a file is refused\n"
            "  --even-if-recording   tag a WAV in place although it ends with its audio\n"
            "                  and was written in the last 2 seconds or is open for\n"
            "                  writing in another program (without it such a file may\n"
            "                  still be recording and is refused)\n");
    if (command == QLatin1String("sheet"))
        return QStringLiteral(
            "Usage: orvane-tag sheet FILE -o OUT.pdf [--page a4|letter] [--break-links]\n"
            "Writes the station data sheet of the SML document in FILE (an SML file, or the\n"
            "document embedded in a WAV or JPG file, told by its content) as a PDF file: the\n"
            "target, the observation, the station, the antenna and receiver chains with the\n"
            "parts the document holds, the file names and the block diagram. Needs no\n"
            "display. Exit status 3 when a WAV or JPG FILE carries no SML document.\n"
            "  --page          a4 (the default) or letter\n"
            "  --break-links   replace an OUT that has other names (hard links) with a new\n"
            "                  file under this name\n");
    if (command == QLatin1String("check"))
        return QStringLiteral(
            "Usage: orvane-tag check FILE...\n"
            "Checks that the SML document embedded in each WAV recording describes it: its\n"
            "A_To_D SamplingRate, EncodingBits and Stereo against \"fmt \", its Tuning\n"
            "CenterFrequency and Receiver Bandwidth against \"auxi\" or \"rcvr\". Prints one\n"
            "line \"FILE: what differs\" for each file whose document states another value\n"
            "than its recording, and nothing for the others: a document that leaves a value\n"
            "out, a recording that does not give one, a WAV without SML document and a JPG\n"
            "picture (it has no recording values) pass. Exit status 1 when a file contradicts\n"
            "its recording or cannot be read, else 0.\n");
    // The exit statuses listed here match the ones main and the Run functions return: 2 for an
    // EUsageError, and 3 from extract and sheet.
    return QStringLiteral(
        "Usage: orvane-tag COMMAND [OPTIONS] FILE...\n"
        "Reads and writes the station's SML document in WAV recordings and JPG pictures.\n"
        "\n"
        "Commands:\n"
        "  show [--json] FILE...                          what each file carries\n"
        "  extract FILE [-o OUT]                          write the embedded document\n"
        "  embed --sml DOC FILE... [-o OUT | --output-dir DIR]   tag files with DOC\n"
        "  sheet FILE -o OUT.pdf [--page a4|letter]       the station data sheet as PDF\n"
        "  check FILE...                                  documents that contradict their\n"
        "                                                 recordings\n"
        "\n"
        "File names that are not UTF-8 work as they are; show --json gives them as\n"
        "\"file\" (bad bytes as U+FFFD) and \"fileBytes\" (every byte, %XX-escaped).\n"
        "\n"
        "  --help      this text (COMMAND --help: help on one command)\n"
        "  --version   the program version\n"
        "\n"
        "Exit status: 0 all went well, 1 at least one file failed (or, for check,\n"
        "contradicts its recording), 2 wrong usage, 3 extract or sheet found no SML\n"
        "document.\n");
}
