/*
 * Runs the command line: it finds the command, parses its options, sets up Qt and turns exceptions
 * into exit codes. Commands register themselves in a shared map while their module loads; the
 * drawing and video modules are loaded only when a name is not found yet or the full help is
 * wanted. Parsing is driven by the option descriptions that also produce the help text. Qt's
 * application object is created late, so help and usage errors come without it.
 */
#include "cli/CliApp.h"

#include "common/Version.h"
#include "platform/RuntimeFolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <map>

#include <dlfcn.h>

namespace kinetra {

namespace {

// A static inside a function exists from its first use, so registration objects in other source
// files can reach it whatever the order of static initialisation. The map also sorts the commands
// for the help, and its entries stay in place when later modules add more, which keeps pointers to
// commands valid.
std::map<QString, CliCommand>& commands() {
    static std::map<QString, CliCommand> registry;
    return registry;
}

// Written once by RunCli after parsing and before the command runs; until then it reads Normal.
CliVerbosity s_verbosity = CliVerbosity::Normal;

std::unique_ptr<QCoreApplication> makeCoreApplication(int& argc, char** argv) {
    return std::make_unique<QCoreApplication>(argc, argv);
}

// Read only after findCommand has loaded the modules a command needs, so a maker set by such a
// module while it loads takes effect.
CliApplicationMaker s_applicationMaker = makeCoreApplication;

// The modules beside this one, in the order their commands are looked for: drawing, then video
// (which needs drawing).
const char* const kModules[] = {"libkinetra-cli-draw.so", "libkinetra-cli-video.so"};

QString moduleFolder() {
    // Asks the dynamic linker which file holds a function of this library. The modules are
    // therefore found beside this library and not beside the running program or in the current
    // folder.
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&makeCoreApplication), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

// Loads the next module not loaded yet; false when all are.
bool loadNextModule() {
    // Advanced before the load is tried, so each module gets one attempt, in list order, for the
    // life of the process.
    static std::size_t loaded = 0;
    if (loaded >= std::size(kModules))
        return false;
    const QString path = moduleFolder() + u'/' + QLatin1StringView(kModules[loaded++]);
    // The module's static registrations run inside dlopen, so its commands are in the registry on
    // return. RTLD_GLOBAL lets the video module use symbols of the drawing module loaded before
    // it. The handle is not kept: modules stay loaded because the registry holds pointers to their
    // functions.
    if (!::dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_GLOBAL))
        throw CliError(
            QStringLiteral("cannot load %1: %2").arg(path, QString::fromLocal8Bit(::dlerror())));
    return true;
}

// Looks the name up again after each module, so a command of this library, such as assess, loads
// none of them. An unknown name ends with both loaded, which lets the caller's suggestion cover
// their commands too.
const CliCommand* findCommand(const QString& name) {
    for (;;) {
        const auto found = commands().find(name);
        if (found != commands().end())
            return &found->second;
        if (!loadNextModule())
            return nullptr;
    }
}

constexpr qsizetype kHelpWidth = 79;
constexpr qsizetype kOptionColumn = 28;

// `text` broken into lines of at most kHelpWidth characters, each after `indent` blanks; the
// first line continues `lead` when it fits in the indent.
QString wrapped(const QString& lead, const QString& text, qsizetype indent) {
    QString out;
    QString line = lead.size() < indent ? lead.leftJustified(indent) : lead;
    // A lead that fills the indent gets a line of its own and the text starts below it; in a
    // column of 28 that is a lead of 28 characters or more. The test for emptiness avoids a blank
    // first line when both indent and lead are empty.
    if (lead.size() >= indent && !lead.isEmpty()) {
        out += line + u'\n';
        line = QString(indent, u' ');
    }
    bool empty = true;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        // A line of 70 characters takes a word of 8, since 70 + 1 + 8 = 79, but not one of 9. The
        // check on `empty` puts a word longer than the width on its own line instead of emitting
        // blank lines before it.
        if (!empty && line.size() + 1 + word.size() > kHelpWidth) {
            out += line + u'\n';
            line = QString(indent, u' ');
            empty = true;
        }
        line += (empty ? QString() : QStringLiteral(" ")) + word;
        empty = false;
    }
    return out + line + u'\n';
}

// Writes UTF-8 whatever the locale, so the degree signs in help texts come out as the same bytes
// everywhere.
void printText(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
}

// Errors are one line: readers' messages may come in several.
QString oneLine(const QString& text) {
    // A line break goes together with the blanks around it: "cannot read \r\n  header" becomes
    // "cannot read header". Trimming first keeps a trailing break from leaving a blank at the end.
    static const QRegularExpression lineBreaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    return text.trimmed().replace(lineBreaks, QStringLiteral(" "));
}

void printError(const QString& text) {
    std::fprintf(stderr, "kinetra-cli: %s\n", oneLine(text).toUtf8().constData());
}

// Removes a leading "assess: " from the text, since the name is put in front again below. The
// result reads: assess: no FILM given; see "kinetra-cli assess --help". An empty command points to
// the general help.
void printUsageError(const QString& command, QString text) {
    if (text.startsWith(command + QStringLiteral(": ")))
        text = text.mid(command.size() + 2);
    const QString help = command.isEmpty() ? QStringLiteral("kinetra-cli --help")
                                           : QStringLiteral("kinetra-cli %1 --help").arg(command);
    const QString who = command.isEmpty() ? QString() : command + QStringLiteral(": ");
    // The arguments are filled in by one call, so a percent sign followed by a digit in the user's
    // text is not taken for a place marker.
    printError(QStringLiteral("%1%2; see \"%3\"").arg(who, oneLine(text), help));
}

// Qt and what it drives (libpng through the image writers) speak through this. Their warnings
// are no business of the user of a finished job; anything worse is one line like our own errors.
void handleQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Debug, info and warning messages are dropped here. After a fatal message Qt still aborts the
    // program once this handler returns.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        printError(message);
}

bool isHelp(const QString& word) {
    return word == u"--help" || word == u"-h";
}

// Levenshtein distance.
int distance(const QString& a, const QString& b) {
    // One row is enough: after round i, row[j] holds the edits between the first i characters of
    // `a` and the first j of `b`. "asess" and "assess" are 1 apart.
    std::vector<int> row(std::size_t(b.size()) + 1);
    for (std::size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            // Saved before it is overwritten, because it is the diagonal neighbour of the next
            // column.
            const int above = row[std::size_t(j)];
            row[std::size_t(j)] = std::min({above + 1, row[std::size_t(j) - 1] + 1,
                                            diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

const QString kLongOutput = QStringLiteral("--output");

// Reduces long forms to the short ones under which the options are declared and stored, so Has and
// Value have to be asked for "-q", "-v" and "-o".
QString canonical(const QString& word) {
    if (word == kLongOutput)
        return QStringLiteral("-o");
    if (word == u"--quiet")
        return QStringLiteral("-q");
    if (word == u"--verbose")
        return QStringLiteral("-v");
    return word;
}

// The command's own options come first, and the parser takes the first match, so a command may
// redefine -q or -v.
std::vector<CliOption> allOptions(const CliCommand& command) {
    std::vector<CliOption> options = command.options;
    options.insert(options.end(), CommonCliOptions().begin(), CommonCliOptions().end());
    return options;
}

} // namespace

// "--decline C" gives the word "--decline" and the placeholder "C". An entry without a leading
// dash, such as FILM, gives neither: it is there for the help and can't match an option.
QString CliOption::Word() const {
    return name.startsWith(u'-') ? name.section(u' ', 0, 0) : QString();
}

QString CliOption::Placeholder() const {
    return name.startsWith(u'-') ? name.section(u' ', 1) : QString();
}

CliOption FilmArgumentHelp() {
    return {QStringLiteral("FILM"), QStringLiteral("the film: a .fid or .fex file, a .tmp export, "
                                                   "or any .dat table of a result folder")};
}

CliOption AbsoluteYearsHelp() {
    return {QStringLiteral("--absolute-years"),
            QStringLiteral("dates in the film's own years instead of the year 2001 the viewer "
                           "shows")};
}

const std::vector<CliOption>& CommonCliOptions() {
    static const std::vector<CliOption> options{
        {QStringLiteral("-q"), QStringLiteral("--quiet: no progress")},
        {QStringLiteral("-v"), QStringLiteral("--verbose: progress and the time each film took")},
    };
    return options;
}

// The name is copied first because the command is moved into the same call that needs its key. If
// a name is registered twice, emplace keeps the first.
CliCommandRegistration::CliCommandRegistration(CliCommand command) {
    const QString name = command.name;
    commands().emplace(name, std::move(command));
}

// Sorts the words into options and positional arguments by the command's option list. It checks
// only whether an option is known and has its value; what the value means is left to the command.
TCliArguments::TCliArguments(const CliCommand& command, const QStringList& words)
    : m_command(command.name) {
    const std::vector<CliOption> options = allOptions(command);
    QStringList known;
    for (const CliOption& option : options)
        if (!option.Word().isEmpty())
            known << option.Word();
    bool optionsEnded = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        QString word = words[i];
        // A lone "-" counts as positional, and so does any word after "--", even one that looks
        // like an option.
        if (optionsEnded || !word.startsWith(u'-') || word == u"-") {
            m_positional << word;
            continue;
        }
        if (word == u"--") {
            optionsEnded = true;
            continue;
        }
        std::optional<QString> attached;
        // Splits at the first "=" only, so later ones stay in the value: "--from=a=b" gives "a=b".
        // Short options have no such form; "-o=x" is looked up whole and is unknown.
        if (word.startsWith(u"--") && word.contains(u'=')) {
            attached = word.section(u'=', 1);
            word = word.section(u'=', 0, 0);
        }
        word = canonical(word);
        const auto option = std::find_if(options.begin(), options.end(),
                                         [&](const CliOption& o) { return o.Word() == word; });
        if (option == options.end()) {
            // Adds the long spelling of -o because the known words hold the short form alone;
            // otherwise a slip such as "--ouput" would get no hint towards it.
            const std::optional<QString> nearest =
                NearestWord(word, known + QStringList{kLongOutput});
            throw UsageError(
                nearest
                    ? QStringLiteral("unknown option %1 (did you mean %2?)").arg(words[i], *nearest)
                    : QStringLiteral("unknown option %1").arg(words[i]));
        }
        QString value;
        // The next word is taken as the value even if it begins with a dash, so "--decline -1"
        // reaches the command, which can then refuse the negative number with its own message.
        if (!option->Placeholder().isEmpty()) {
            if (attached)
                value = *attached;
            else if (i + 1 < words.size())
                value = words[++i];
            else
                throw UsageError(QStringLiteral("%1 needs a value").arg(word));
        } else if (attached) {
            throw UsageError(QStringLiteral("%1 takes no value").arg(word));
        }
        // Repeated options are all kept in order. Value searches from the end, so "--decline 0.5
        // --decline 0.1" yields 0.1.
        m_options.emplace_back(word, value);
    }
}

bool TCliArguments::Has(const QString& option) const {
    return std::any_of(m_options.begin(), m_options.end(),
                       [&](const auto& o) { return o.first == option; });
}

// An option without a placeholder gives an empty text when present and nullopt when absent; Has is
// the plainer question for those.
std::optional<QString> TCliArguments::Value(const QString& option) const {
    for (auto o = m_options.rbegin(); o != m_options.rend(); ++o)
        if (o->first == option)
            return o->second;
    return std::nullopt;
}

// For commands that take exactly one positional argument; the error for too many shows the second,
// as that is the first surplus one.
QString TCliArguments::Single(const QString& what) const {
    if (m_positional.isEmpty())
        throw UsageError(QStringLiteral("no %1 given").arg(what));
    if (m_positional.size() > 1)
        throw UsageError(
            QStringLiteral("more than one %1 given (\"%2\")").arg(what, m_positional[1]));
    return m_positional.front();
}

CliVerbosity CurrentCliVerbosity() {
    return s_verbosity;
}

// Holds the commands registered so far; call LoadAllCliModules first for the complete list. The
// pointers lead into the registry and stay valid as it grows.
const std::vector<const CliCommand*> CliCommands() {
    std::vector<const CliCommand*> list;
    for (const auto& [name, command] : commands())
        list.push_back(&command);
    return list;
}

void LoadAllCliModules() {
    while (loadNextModule()) {
    }
}

void SetCliApplicationMaker(CliApplicationMaker maker) {
    s_applicationMaker = maker;
}

std::optional<QString> NearestWord(const QString& word, const QStringList& candidates) {
    std::optional<QString> best;
    // Allows two edits, or a third of the word's length if that is more, and adds 1 because the
    // test below is strict. A word of 6 characters allows 2 edits and one of 12 allows 4. On a tie
    // the earlier candidate wins.
    int bestDistance = std::max<int>(2, int(word.size()) / 3) + 1;
    for (const QString& candidate : candidates) {
        const int d = distance(word, candidate);
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    return best;
}

QString CliProgramHelp() {
    QString text = QStringLiteral("usage: kinetra-cli COMMAND ARGUMENTS...\n"
                                  "       kinetra-cli COMMAND --help\n"
                                  "       kinetra-cli --version | --help\n\n");
    text += wrapped({},
                    QStringLiteral("Kinetra's command-line tool: the jobs of the viewer that "
                                   "need no display. Dates are YYYY-MM-DDThh:mm as the film shows "
                                   "them, on its calendar of 365-day years: 29 February does "
                                   "not exist there and is refused."),
                    0);
    text += QStringLiteral("\nOptions:\n");
    text += wrapped(QStringLiteral("  --version"), QStringLiteral("print the version a.b.c.d"),
                    kOptionColumn);
    text += wrapped(QStringLiteral("  --help, -h"),
                    QStringLiteral("print this help; after a command, that command's help"),
                    kOptionColumn);
    text += wrapped(QStringLiteral("  --quiet, -q"),
                    QStringLiteral("after a command: no progress on stderr"), kOptionColumn);
    text += wrapped(QStringLiteral("  --verbose, -v"),
                    QStringLiteral("after a command: progress and the time each film took"),
                    kOptionColumn);
    text += wrapped(QStringLiteral("  --"),
                    QStringLiteral("after a command: the words after it are films, even when "
                                   "they begin with \"-\""),
                    kOptionColumn);
    text += QStringLiteral("\nCommands:\n");
    // Lists what the registry holds at this moment, by name, which is why RunCli loads the modules
    // before asking for this text.
    for (const auto& [name, command] : commands()) {
        text += QStringLiteral("  %1 %2\n").arg(name, command.usage);
        text += wrapped({}, command.summary, 6);
    }
    text += u'\n';
    text += wrapped({},
                    QStringLiteral("Progress goes to stderr only when it is a terminal. Exit code "
                                   "0 on success, 1 on an error (one line on stderr naming the "
                                   "file and the reason; with several films, 1 when any failed), "
                                   "2 on a usage error."),
                    0);
    return text;
}

QString CliCommandHelp(const CliCommand& command) {
    QString text = QStringLiteral("usage: kinetra-cli %1 %2\n\n").arg(command.name, command.usage);
    text += wrapped({}, command.summary, 0);
    if (!command.options.empty())
        text += u'\n';
    // Shows the command's own options; -q and -v are described once, in the program help.
    for (const CliOption& option : command.options)
        text += wrapped(QStringLiteral("  ") + option.name, option.text, kOptionColumn);
    return text;
}

int RunCli(int argc, char** argv) {
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);
    // Declared outside the try block so that the handler for usage errors can still name the
    // command.
    QString name;
    try {
        if (words.isEmpty())
            throw UsageError(QStringLiteral("no command given"));
        name = words.takeFirst();
        if (name == u"--version") {
            std::printf("%s\n", VersionText().toLatin1().constData());
            return 0;
        }
        if (isHelp(name)) {
            LoadAllCliModules();
            printText(CliProgramHelp());
            return 0;
        }
        const CliCommand* command = findCommand(name);
        if (!command) {
            QStringList names;
            for (const CliCommand* c : CliCommands())
                names << c->name;
            const std::optional<QString> nearest = NearestWord(name, names);
            const QString text = nearest
                                     ? QStringLiteral("unknown command \"%1\" (did you mean %2?)")
                                           .arg(name, *nearest)
                                     : QStringLiteral("unknown command \"%1\"").arg(name);
            // With the name cleared, the error refers to the general help; there is no help page
            // for a command that doesn't exist.
            name.clear();
            throw UsageError(text);
        }
        // Help is looked for before the words are parsed, so it is shown even when other arguments
        // are wrong or missing. Words after "--" are excluded because they are films, and one may
        // be called "-h".
        const qsizetype end = words.indexOf(QStringLiteral("--"));
        const QStringList options = end < 0 ? words : words.mid(0, end);
        if (std::any_of(options.begin(), options.end(), isHelp)) {
            printText(CliCommandHelp(*command));
            return 0;
        }
        const TCliArguments arguments(*command, words);
        // Quiet wins when both options are given.
        s_verbosity = arguments.Has(QStringLiteral("-q"))   ? CliVerbosity::Quiet
                      : arguments.Has(QStringLiteral("-v")) ? CliVerbosity::Verbose
                                                            : CliVerbosity::Normal;
        // The film picture renders with QPainter on a QImage: no display is needed.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        RuntimeFolder::provide();
        // Installed before the application object is made, so messages from its construction pass
        // through the handler too.
        qInstallMessageHandler(handleQtMessage);
        // Held until the command has returned, since commands run with Qt's application in place.
        // Qt keeps a reference to `argc`, which as a parameter of this function outlives the
        // object.
        const std::unique_ptr<QCoreApplication> application = s_applicationMaker(argc, argv);
        return command->run(arguments);
    } catch (const UsageError& e) {
        // Exit code 2 separates a wrong call from a failed job, which ends in the handler below
        // with 1.
        printUsageError(name, QString::fromUtf8(e.what()));
        return 2;
    } catch (const std::exception& e) {
        printError(QString::fromUtf8(e.what()));
        return 1;
    }
}

} // namespace kinetra

// The entry point the small kinetra-cli program calls once it has loaded this module.
extern "C" __attribute__((visibility("default"))) int kinetra_cli_main(int argc, char** argv) {
    return kinetra::RunCli(argc, argv);
}
