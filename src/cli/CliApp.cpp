#include "cli/CliApp.h"

#include "common/Version.h"
#include "film/ExtDataLibrary.h"
#include "film/FilmParameterLibrary.h"
#include "platform/RuntimeFolder.h"
#include "platform/SettingsStore.h"

#include <QGuiApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <map>

namespace kinetra {

namespace {

std::map<QString, CliCommand>& commands() {
    static std::map<QString, CliCommand> registry;
    return registry;
}

constexpr qsizetype kHelpWidth = 79;
constexpr qsizetype kOptionColumn = 28;

// `text` broken into lines of at most kHelpWidth characters, each after `indent` blanks; the
// first line continues `lead` when it fits in the indent.
QString wrapped(const QString& lead, const QString& text, qsizetype indent) {
    QString out;
    QString line = lead.size() < indent ? lead.leftJustified(indent) : lead;
    if (lead.size() >= indent && !lead.isEmpty()) {
        out += line + u'\n';
        line = QString(indent, u' ');
    }
    bool empty = true;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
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

QString usageText() {
    QString text = QStringLiteral("usage: kinetra-cli --version | --help\n");
    for (const auto& [name, command] : commands())
        text += QStringLiteral("       kinetra-cli %1 %2\n").arg(name, command.usage);
    return text;
}

void printUsage() {
    const QString text =
        usageText() + QStringLiteral("\"kinetra-cli COMMAND --help\" describes every option.\n");
    std::fputs(text.toLocal8Bit().constData(), stderr);
}

void printText(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stdout);
}

QString programHelp() {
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
    text += QStringLiteral("\nCommands:\n");
    for (const auto& [name, command] : commands()) {
        text += QStringLiteral("  %1 %2\n").arg(name, command.usage);
        text += wrapped({}, command.summary, 6);
    }
    text += u'\n';
    text += wrapped({},
                    QStringLiteral("Exit code 0 on success, 1 on an error (one line on stderr "
                                   "naming the file and the reason), 2 on a usage error."),
                    0);
    return text;
}

QString commandHelp(const CliCommand& command) {
    QString text = QStringLiteral("usage: kinetra-cli %1 %2\n\n").arg(command.name, command.usage);
    text += wrapped({}, command.summary, 0);
    if (!command.options.empty())
        text += u'\n';
    for (const CliOption& option : command.options)
        text += wrapped(QStringLiteral("  ") + option.name, option.text, kOptionColumn);
    return text;
}

bool isHelp(const QString& word) {
    return word == u"--help" || word == u"-h";
}

// Errors are one line: readers' messages may come in several.
void printError(const QString& text) {
    static const QRegularExpression lineBreaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    const QString line = text.trimmed().replace(lineBreaks, QStringLiteral(" "));
    std::fprintf(stderr, "kinetra-cli: %s\n", line.toLocal8Bit().constData());
}

// Qt and what it drives (libpng through the image writers) speak through this. Their warnings
// are no business of the user of a finished job; anything worse is one line like our own errors.
void handleQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        printError(message);
}

} // namespace

CliCommandRegistration::CliCommandRegistration(CliCommand command) {
    const QString name = command.name;
    commands().emplace(name, std::move(command));
}

CliOption FilmArgumentHelp() {
    return {QStringLiteral("FILM"), QStringLiteral("the film: a .fid or .fex file, a .tmp export, "
                                                   "or any .dat table of a result folder")};
}

int RunCli(int argc, char** argv) {
    // The film picture renders with QPainter on a QImage: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    RuntimeFolder::provide();
    qInstallMessageHandler(handleQtMessage);
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty()) {
        printUsage();
        return 2;
    }
    const QString name = arguments.takeFirst();
    if (name == u"--version") {
        std::printf("%s\n", VersionText().toLatin1().constData());
        return 0;
    }
    if (isHelp(name)) {
        printText(programHelp());
        return 0;
    }
    const auto found = commands().find(name);
    if (found == commands().end()) {
        printError(QStringLiteral("unknown command \"%1\"").arg(name));
        printUsage();
        return 2;
    }
    if (std::any_of(arguments.begin(), arguments.end(), isHelp)) {
        printText(commandHelp(found->second));
        return 0;
    }
    // The optional run-time libraries: FEX films and measured data.
    LoadFilmParameterLibrary(SettingsStore());
    LoadExtDataLibrary();
    try {
        return found->second.run(arguments);
    } catch (const UsageError& e) {
        printError(QString::fromUtf8(e.what()));
        printUsage();
        return 2;
    } catch (const std::exception& e) {
        printError(QString::fromUtf8(e.what()));
        return 1;
    }
}

} // namespace kinetra
