// zellora-mzt: makes, lists, checks and previews mosaic packages without a display.
#include "app/command_line.h"
#include "tools/mzt_commands.h"
#include "tools/mzt_thumbnail.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>
#include <optional>

namespace {

// The help text printed by --help and -h. The grid range 2 to 26 and the scale form in tenths are
// the same limits that parseMakeOptions enforces.
const char kUsage[] = R"(Usage: zellora-mzt make PICTURE OUT.mzt [--grid N] [--shape square|rect] [--scale S] [--at X,Y] [--bmp]
  or:  zellora-mzt info PACKAGE
  or:  zellora-mzt check PACKAGE
  or:  zellora-mzt thumbnail PACKAGE OUT.png [--size N]
  or:  zellora-mzt --help | --version

make   cuts PICTURE (.bmp, .jpg, .jpeg, .png or .gif) into a mosaic package as the editor does:
       --grid N       N x N tiles, 2 to 26 (default 4)
       --shape S      square cells (default) or rect: cells in the picture's proportions
       --scale S      the net's share of the picture, 0.1 to 1.0 in tenths (default 0.5)
       --at X,Y       the net's top-left corner in the picture (default 0,0); the net is moved
                      back inside the picture where it would stick out
       --bmp          BMP tiles instead of JPEG (quality 90)
       An existing OUT.mzt is replaced only once the new package is complete.
info   prints the description and every entry: compressed and uncompressed size, CRC-32, name.
check  reads the package with the game's own checks; prints why a package is unsound.
thumbnail
       writes the mosaic's finished picture, put together from its tiles, as a PNG file
       that fits into N x N pixels (--size, 1 to 1024, default 256; never enlarged), as
       file managers show it; a package that check would refuse gives no picture.

Exit status: 0 done (check: the package is sound), 1 failed (the reason is printed on
standard error), 2 wrong arguments.
)";

// Writes the reason, then a pointer to --help, on standard error. It returns kMztUsage so that
// every caller can return its result directly as the exit status.
int usageError(QTextStream& err, const QString& reason) {
    err << "zellora-mzt: " << reason << Qt::endl << "Try 'zellora-mzt --help'." << Qt::endl;
    return kMztUsage;
}

// Gives the value only when QString::toInt accepts the whole text, so a sign such as "-3" parses.
// Range checks are left to the callers.
std::optional<int> wholeNumber(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// "0.1" to "1.0" (or "1"), whole tenths only.
std::optional<int> scaleInTenths(const QString& text) {
    // Accepts ".5", "0.5", "0.50", "1", "1." and "1.0"; refuses "0.05", "0.0" and "1.5". Group 2
    // holds the single tenths digit of the first branch and is empty only when the "1" branch
    // matched.
    static const QRegularExpression form(QStringLiteral("^(0?\\.([1-9])0*|1(\\.0*)?)$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // For example, "0.30" captures "3" and gives 3 tenths, while "1.0" captures nothing and gives
    // 10.
    return match.captured(2).isEmpty() ? 10 : match.captured(2).toInt();
}

// Fills the options from the words after "make PICTURE OUT"; the error text, or empty.
QString parseMakeOptions(const QStringList& words, MakeOptions& options) {
    // --bmp is the only option without a value; every other word takes the word after it as its
    // value. A repeated option overrides its earlier value.
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words[i];
        if (word == QLatin1String("--bmp")) {
            options.bmp = true;
            continue;
        }
        // A last word with nothing after it is reported as an option missing its value if it
        // starts with "--", otherwise as a stray argument. So an unknown "--foo" at the end reads
        // as "needs a value".
        if (i + 1 >= words.size())
            return word.startsWith(QLatin1String("--"))
                       ? QStringLiteral("%1 needs a value").arg(word)
                       : QStringLiteral("unexpected argument '%1'").arg(word);
        // The pre-increment consumes the value, so the next pass starts at the following option.
        const QString& value = words[++i];
        if (word == QLatin1String("--grid")) {
            const auto grid = wholeNumber(value);
            if (!grid || *grid < 2 || *grid > 26)
                return QStringLiteral("--grid takes 2 to 26, not '%1'").arg(value);
            options.grid = *grid;
        } else if (word == QLatin1String("--shape")) {
            if (value != QLatin1String("square") && value != QLatin1String("rect"))
                return QStringLiteral("--shape takes square or rect, not '%1'").arg(value);
            // Square gives 1 and rect gives 0; MakeCommand passes this code as the first field of
            // NetPARAM.
            options.shape = value == QLatin1String("square") ? 1 : 0;
        } else if (word == QLatin1String("--scale")) {
            const auto tenths = scaleInTenths(value);
            if (!tenths)
                return QStringLiteral("--scale takes 0.1 to 1.0 in tenths, not '%1'").arg(value);
            options.scaleTenths = *tenths;
        } else if (word == QLatin1String("--at")) {
            // For example, "10,20" splits into two parts and gives QPoint(10, 20). "10" or "1,2,3"
            // fail the part count and get the error. Negative numbers pass here, and the net is
            // later moved back inside the picture.
            const QStringList parts = value.split(QLatin1Char(','));
            const auto x = parts.size() == 2 ? wholeNumber(parts[0]) : std::nullopt;
            const auto y = parts.size() == 2 ? wholeNumber(parts[1]) : std::nullopt;
            if (!x || !y)
                return QStringLiteral("--at takes X,Y in pixels, not '%1'").arg(value);
            options.at = QPoint(*x, *y);
        } else {
            return QStringLiteral("unknown option '%1'").arg(word);
        }
    }
    return {};
}

int thumbnail(const QStringList& words, QTextStream& out, QTextStream& err) {
    // Only two forms are accepted, "PACKAGE OUT" or "PACKAGE OUT --size N", so --size must come
    // third.
    if (words.size() != 2 && !(words.size() == 4 && words[2] == QLatin1String("--size")))
        return usageError(err, QStringLiteral("thumbnail takes a package, a PNG file name and "
                                              "--size N"));
    ThumbnailOptions options;
    options.package = words[0];
    options.output = words[1];
    // Without --size, options.size keeps whatever ThumbnailOptions starts with.
    if (words.size() == 4) {
        const auto size = wholeNumber(words[3]);
        if (!size || *size < kMinThumbnailSize || *size > kMaxThumbnailSize)
            return usageError(err, QStringLiteral("--size takes %1 to %2, not '%3'")
                                       .arg(kMinThumbnailSize)
                                       .arg(kMaxThumbnailSize)
                                       .arg(words[3]));
        options.size = *size;
    }
    return ThumbnailCommand(options, out, err);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // mid(1) drops the program's own name, so words[0] is the command.
    const QStringList words = application.arguments().mid(1);
    if (words.isEmpty())
        return usageError(err, QStringLiteral("a command is missing"));

    const QString& command = words[0];
    // Help and version are recognised only as the first word. Elsewhere, such as after make's
    // picture and package, "--help" is parsed as an option and refused.
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        out << kUsage;
        return kMztOk;
    }
    if (command == QLatin1String("--version")) {
        out << VersionText(QStringLiteral("zellora-mzt"));
        return kMztOk;
    }
    if (command == QLatin1String("thumbnail"))
        return thumbnail(words.mid(1), out, err);
    if (command == QLatin1String("make")) {
        // The picture and output name are positional and come before any option; only words from
        // the fourth on reach parseMakeOptions.
        if (words.size() < 3)
            return usageError(err, QStringLiteral("make needs a picture and a package name"));
        MakeOptions options;
        options.picture = words[1];
        options.output = words[2];
        const QString error = parseMakeOptions(words.mid(3), options);
        if (!error.isEmpty())
            return usageError(err, error);
        return MakeCommand(options, out, err);
    }
    // Info and check share the check for exactly one package argument, and the command name is put
    // into the error text.
    if (command == QLatin1String("info") || command == QLatin1String("check")) {
        if (words.size() != 2)
            return usageError(err, QStringLiteral("%1 takes one package").arg(command));
        return command == QLatin1String("info") ? InfoCommand(words[1], out, err)
                                                : CheckCommand(words[1], out, err);
    }
    return usageError(err, QStringLiteral("unknown command '%1'").arg(command));
}
