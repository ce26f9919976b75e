#include "cli/CliApp.h"

#include "common/Version.h"
#include "film/ExtDataLibrary.h"
#include "film/FilmParameterLibrary.h"
#include "platform/SettingsStore.h"

#include <QGuiApplication>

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

void printError(const char* text) {
    std::fprintf(stderr, "kinetra-cli: %s\n", text);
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
        printError(qPrintable(QStringLiteral("unknown command \"%1\"").arg(name)));
        printUsage();
        return 2;
    }
    try {
        return found->second.run(arguments);
    } catch (const UsageError& e) {
        printError(e.what());
        printUsage();
        return 2;
    } catch (const std::exception& e) {
        printError(e.what());
        return 1;
    }
}

} // namespace kinetra
