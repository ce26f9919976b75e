#include "cli/CliApp.h"

#include "common/Version.h"
#include "film/ExtDataLibrary.h"
#include "film/FilmParameterLibrary.h"
#include "platform/RuntimeFolder.h"
#include "platform/SettingsStore.h"

#include <QGuiApplication>
#include <QRegularExpression>

#include <cstdio>
#include <map>

namespace kinetra {

namespace {

std::map<QString, CliCommand>& commands() {
    static std::map<QString, CliCommand> registry;
    return registry;
}

void printUsage() {
    QString text = QStringLiteral("usage: kinetra-cli --version\n");
    for (const auto& [name, command] : commands())
        text += QStringLiteral("       kinetra-cli %1 %2\n").arg(name, command.usage);
    std::fputs(text.toLocal8Bit().constData(), stderr);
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
    // The optional run-time libraries: FEX films and measured data.
    LoadFilmParameterLibrary(SettingsStore());
    LoadExtDataLibrary();
    const auto found = commands().find(name);
    if (found == commands().end()) {
        printError(QStringLiteral("unknown command \"%1\"").arg(name));
        printUsage();
        return 2;
    }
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
