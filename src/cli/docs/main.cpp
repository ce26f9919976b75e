// kinetra-cli-docs OUTDIR: writes the manual pages of kinetra and kinetra-cli and the bash and
// zsh completion of both from the help the programs print, so that they never disagree. Run by
// the build; it loads every module of kinetra-cli, whose commands register on loading.

#include "cli/CliApp.h"
#include "common/Version.h"
#include "common/ViewerHelp.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>

using namespace kinetra;

namespace {

// Goes unchanged into a grep expression for bash and a glob group for zsh, so it may hold only
// plain words separated by bars.
const QString kFilmPattern = QStringLiteral("fid|fex|tmp|dat");

// roff text: backslashes escaped, a leading dot or quote made harmless, hyphens as minus signs.
QString roff(QString text) {
    // Backslashes must be replaced first, because the second replacement adds new ones: "a-b"
    // becomes "a\-b", whereas the reverse order would turn it into "a\e-b".
    text.replace(u'\\', QStringLiteral("\\e")).replace(u'-', QStringLiteral("\\-"));
    // roff takes a line that begins with a dot or an apostrophe as a request. Only the first
    // character of the text is checked here, so callers should pass text without line breaks.
    if (text.startsWith(u'.') || text.startsWith(u'\''))
        text.prepend(QStringLiteral("\\&"));
    return text;
}

// The date field of .TH stays empty, so the page depends only on the help and the version and not
// on the day of the build.
QString manHeader(const QString& name, const QString& what) {
    return QStringLiteral(".TH %1 1 \"\" \"Kinetra %2\" \"User Commands\"\n.SH NAME\n%3 \\- %4\n")
        .arg(name.toUpper(), VersionText(), name, what);
}

QString viewerManual() {
    const ViewerHelp& help = TheViewerHelp();
    QString page = manHeader(QStringLiteral("kinetra"),
                             QStringLiteral("viewer of heat and moisture simulation films"));
    page += QStringLiteral(".SH SYNOPSIS\n.B kinetra\n%1\n").arg(roff(help.usage));
    page += QStringLiteral(".SH DESCRIPTION\n%1\n.SH OPTIONS\n").arg(roff(help.summary));
    // .TP takes the next line as the tag and the line after it as the indented text, so each
    // option needs exactly these three lines.
    for (const auto& [name, what] : help.options)
        page += QStringLiteral(".TP\n.B %1\n%2\n").arg(roff(name), roff(what));
    page += QStringLiteral(".SH SEE ALSO\n.BR kinetra\\-cli (1)\n");
    return page;
}

QString cliManual() {
    QString page = manHeader(QStringLiteral("kinetra-cli"),
                             QStringLiteral("the jobs of the Kinetra viewer without a display"));
    page += QStringLiteral(".SH SYNOPSIS\n.B kinetra\\-cli\n\\fICOMMAND\\fR \\fIARGUMENTS\\fR...\n"
                           ".br\n.B kinetra\\-cli\n\\-\\-version | \\-\\-help\n");
    // The program's help without its usage lines, as paragraphs.
    const QString help = CliProgramHelp();
    // Paragraphs are separated by blank lines and counted from 0, so this takes the second one,
    // right after the usage. simplified() then joins its lines into one, as roff() expects.
    const QString intro = help.section(QStringLiteral("\n\n"), 1, 1);
    page += QStringLiteral(".SH DESCRIPTION\n%1\n").arg(roff(intro.simplified()));
    page += QStringLiteral(".SH COMMANDS\n");
    for (const CliCommand* command : CliCommands()) {
        // The heading is a quoted argument, which a quote in the usage would end early, so it is
        // written as \(dq. This happens after roff(), which would otherwise escape the backslash
        // of that sequence.
        page += QStringLiteral(".SS \"%1 %2\"\n%3\n")
                    .arg(roff(command->name),
                         roff(command->usage).replace(u'"', QStringLiteral("\\(dq")),
                         roff(command->summary));
        for (const CliOption& option : command->options)
            page += QStringLiteral(".TP\n.B %1\n%2\n").arg(roff(option.name), roff(option.text));
    }
    page += QStringLiteral(".SH OPTIONS OF EVERY COMMAND\n");
    for (const CliOption& option : CommonCliOptions())
        page += QStringLiteral(".TP\n.B %1\n%2\n").arg(roff(option.name), roff(option.text));
    page += QStringLiteral(".TP\n.B \\-\\-\nthe words after it are films, even when they begin "
                           "with \\-\n");
    page +=
        QStringLiteral(".SH EXIT STATUS\n0 on success, 1 on an error (one line on stderr naming "
                       "the file and the reason; with several films, 1 when any failed), 2 on "
                       "a usage error.\n.SH SEE ALSO\n.BR kinetra (1)\n");
    return page;
}

// What a value of an option completes to: choices, files of some extensions, folders or nothing.
struct ValueCompletion {
    QStringList choices;
    QString extensions; // "png|svg", "*" for any file, empty for none
    bool folders = false;
};

ValueCompletion valueCompletion(const CliOption& option) {
    const QString placeholder = option.Placeholder();
    // The cases run from the most to the least specific: declared choices win over whatever can be
    // read from the placeholder.
    if (!option.choices.isEmpty())
        return {option.choices, {}, false};
    // A placeholder such as "inside|outside" is itself the list of choices. One with a dot names
    // file extensions and is left to the search below.
    if (placeholder.contains(u'|') && !placeholder.contains(u'.'))
        return {placeholder.split(u'|'), {}, false};
    // "OUT.png|.svg" yields png and svg, joined again as "png|svg", the form both shells take. The
    // pattern matches lower-case letters only.
    static const QRegularExpression extension(QStringLiteral("\\.([a-z]+)"));
    QStringList extensions;
    for (const QRegularExpressionMatch& m : extension.globalMatch(placeholder))
        extensions << m.captured(1);
    if (!extensions.isEmpty())
        return {{}, extensions.join(u'|'), false};
    if (option.Word() == u"--kfg")
        return {{}, QStringLiteral("kfg"), false};
    if (placeholder == u"OUT" || placeholder == u"FILE")
        return {{}, QStringLiteral("*"), false};
    // Any other placeholder, a step number K for example, has no candidates, and a switch has no
    // value to complete.
    return {};
}

// What the positional arguments of a command complete to.
ValueCompletion argumentCompletion(const CliCommand& command) {
    // The choice goes by the name of the command. A command not listed here gets film files, so
    // one that takes something else needs its own case.
    if (command.name == u"demo")
        return {{}, {}, true};
    if (command.name == u"climate")
        return {{}, QStringLiteral("try|dat|wet|kli|iwc|epw|tbc|tac"), false};
    if (command.name == u"redo")
        return {{}, QStringLiteral("png|svg|pdf"), false};
    return {{}, kFilmPattern, false};
}

QString bashWords(const ValueCompletion& completion) {
    // The words stand in single quotes, separated by spaces, so a choice may contain neither a
    // quote nor a space. The line relies on $cur, which the surrounding shell function sets.
    if (!completion.choices.isEmpty())
        return QStringLiteral("COMPREPLY=($(compgen -W '%1' -- \"$cur\"))")
            .arg(completion.choices.join(u' '));
    if (completion.folders)
        return QStringLiteral("COMPREPLY=($(compgen -d -- \"$cur\"))");
    // Has to come before the general test for extensions, which "*" would also pass and then reach
    // grep as a pattern.
    if (completion.extensions == u"*")
        return QStringLiteral("COMPREPLY=($(compgen -f -- \"$cur\"))");
    if (!completion.extensions.isEmpty())
        return QStringLiteral("_kinetra_files '%1'").arg(completion.extensions);
    return QStringLiteral("COMPREPLY=()");
}

// Collects three tables of shell cases while walking the commands: values by command and previous
// word, option words by command, and positional arguments by command. The script tries them in
// this order, after the command name itself.
QString bashCompletion() {
    QStringList names{QStringLiteral("--help"), QStringLiteral("--version")};
    for (const CliCommand* command : CliCommands())
        names << command->name;
    QString values;
    QString options;
    QString arguments;
    for (const CliCommand* command : CliCommands()) {
        QStringList words{QStringLiteral("--help"), QStringLiteral("--quiet"),
                          QStringLiteral("--verbose")};
        for (const CliOption& option : command->options) {
            // An entry without an option word has nothing to offer as a flag; what stands in such
            // a place is covered by argumentCompletion.
            if (option.Word().isEmpty())
                continue;
            words << option.Word();
            // The long form of -o is added by hand, here and in the case pattern below, so that
            // both spellings complete alike.
            if (option.Word() == u"-o")
                words << QStringLiteral("--output");
            // A switch takes no value. It is offered as a word but gets no case of its own.
            if (option.Placeholder().isEmpty())
                continue;
            // The key joins the command and the word before the cursor, such as "values --align".
            // The return in its case keeps the script from going on to the option and argument
            // tables once a value is due.
            QString cases = QStringLiteral("\"%1 %2\"").arg(command->name, option.Word());
            if (option.Word() == u"-o")
                cases += QStringLiteral("|\"%1 --output\"").arg(command->name);
            values += QStringLiteral("    %1) %2; return ;;\n")
                          .arg(cases, bashWords(valueCompletion(option)));
        }
        options +=
            QStringLiteral("        %1) words='%2' ;;\n").arg(command->name, words.join(u' '));
        arguments += QStringLiteral("    %1) %2 ;;\n")
                         .arg(command->name, bashWords(argumentCompletion(*command)));
    }
    // All five markers are filled by one arg call, which does not look again at the text it has
    // inserted. In a chain of calls, a percent sign and digit coming from a help text would be
    // taken for a marker.
    return QStringLiteral(
               "# bash completion of kinetra-cli and kinetra, written from their help by the "
               "build.\n\n"
               "# Folders and the files whose extension (any case) is one of the |-separated "
               "list.\n"
               "_kinetra_files() {\n"
               "    local IFS=$'\\n'\n"
               "    COMPREPLY=($(compgen -d -- \"$cur\") $(compgen -f -- \"$cur\" | grep -iE "
               "\"\\.($1)\\$\"))\n"
               "}\n\n"
               "_kinetra_cli() {\n"
               "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} words\n"
               "    if ((COMP_CWORD == 1)); then\n"
               "        COMPREPLY=($(compgen -W '%1' -- \"$cur\"))\n"
               "        return\n"
               "    fi\n"
               "    case \"${COMP_WORDS[1]} $prev\" in\n%2    esac\n"
               "    if [[ $cur == -* ]]; then\n"
               "        case ${COMP_WORDS[1]} in\n%3        esac\n"
               "        COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
               "        return\n"
               "    fi\n"
               "    case ${COMP_WORDS[1]} in\n%4    esac\n"
               "}\n"
               "complete -o filenames -F _kinetra_cli kinetra-cli\n\n"
               "_kinetra() {\n"
               "    local cur=${COMP_WORDS[COMP_CWORD]}\n"
               "    _kinetra_files '%5'\n"
               "}\n"
               "complete -o filenames -F _kinetra kinetra\n")
        .arg(names.join(u' '), values, options, arguments, kFilmPattern);
}

// A text for zsh's descriptions: its first sentence, at most about 70 characters, without the
// characters _arguments reads.
QString zshText(const QString& text) {
    constexpr qsizetype kWidth = 70;
    QString first = text.section(QStringLiteral(". "), 0, 0);
    // Cuts at the last space at or before position 70, so no word is split. Without such a space
    // the index is -1, for which left() returns the whole text.
    if (first.size() > kWidth)
        first = first.left(first.lastIndexOf(u' ', kWidth)) + QStringLiteral("...");
    // Brackets and colons separate the parts of a specification, and a single quote would end the
    // shell string around it. Each becomes a space, and simplified() closes the gaps: "a [b]: c"
    // ends as "a b c".
    static const QRegularExpression special(QStringLiteral("[\\[\\]:'\\\\]"));
    return first.replace(special, QStringLiteral(" ")).simplified();
}

QString zshAction(const ValueCompletion& completion) {
    if (!completion.choices.isEmpty())
        return QStringLiteral("(%1)").arg(completion.choices.join(u' '));
    if (completion.folders)
        return QStringLiteral("_files -/");
    if (completion.extensions == u"*")
        return QStringLiteral("_files");
    // In the pattern (#i) ignores case, and (-.) admits plain files, links to them included.
    if (!completion.extensions.isEmpty())
        return QStringLiteral("_files -g \"*.(#i)(%1)(-.)\"").arg(completion.extensions);
    // The single space tells _arguments that a value belongs here although none can be suggested.
    // An empty string would not say the same.
    return QStringLiteral(" ");
}

QString zshCompletion() {
    QString commands;
    QString cases;
    for (const CliCommand* command : CliCommands()) {
        commands +=
            QStringLiteral("        '%1:%2'\n").arg(command->name, zshText(command->summary));
        // The list in parentheses names what is no longer offered once the option is there: after
        // --help everything else, after -q its long form too.
        QStringList specs{QStringLiteral("'(- *)'{-h,--help}'[print the help]'"),
                          QStringLiteral("'(-q --quiet)'{-q,--quiet}'[no progress]'"),
                          QStringLiteral("'(-v --verbose)'{-v,--verbose}'[progress and timings]'")};
        for (const CliOption& option : command->options) {
            const QString word = option.Word();
            if (word.isEmpty())
                continue;
            // Opens a single quote that is closed when the spec is added to the list. The braces
            // of -o stand outside the quote, since the shell has to expand them into two specs. A
            // finished one reads '--align[...]:inside|outside:(inside outside)'.
            QString spec = (word == u"-o" ? QStringLiteral("{-o,--output}'") : u'\'' + word) +
                           QStringLiteral("[%1]").arg(zshText(option.text));
            if (!option.Placeholder().isEmpty())
                spec += QStringLiteral(":%1:%2").arg(zshText(option.Placeholder()),
                                                     zshAction(valueCompletion(option)));
            specs << spec + u'\'';
        }
        specs << QStringLiteral("'*:argument:%1'").arg(zshAction(argumentCompletion(*command)));
        // A backslash and line break join the specs, so that they all reach one call of
        // _arguments.
        cases += QStringLiteral("        %1)\n            _arguments -s \\\n                %2\n"
                                "            ;;\n")
                     .arg(command->name, specs.join(QStringLiteral(" \\\n                ")));
    }
    // The second word completes to a command name. For later words the script drops the program
    // name and lowers CURRENT to match, so that _arguments sees the command in first place, where
    // it expects the program.
    return QStringLiteral("#compdef kinetra-cli kinetra\n"
                          "# zsh completion of kinetra-cli and kinetra, written from their help by "
                          "the build.\n\n"
                          "if [[ $service == kinetra ]]; then\n"
                          "    _files -g \"*.(#i)(%1)(-.)\"\n"
                          "    return\n"
                          "fi\n"
                          "if (( CURRENT == 2 )); then\n"
                          "    local -a commands\n"
                          "    commands=(\n%2    )\n"
                          "    _describe -t commands command commands\n"
                          "    _arguments '--help[print the help]' '--version[print the version]'\n"
                          "    return\n"
                          "fi\n"
                          "shift words\n"
                          "(( CURRENT-- ))\n"
                          "case $words[1] in\n%3esac\n")
        .arg(kFilmPattern, commands, cases);
}

bool write(const QString& path, const QString& text) {
    QFile file(path);
    // The comparison counts UTF-8 bytes, not characters, as write() does; a short write or its -1
    // on failure ends in the same message.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(text.toUtf8()) != text.toUtf8().size()) {
        std::fprintf(stderr, "kinetra-cli-docs: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Status 2 marks wrong usage and 1 a failure, as the exit statuses in the manual page of
    // kinetra-cli do.
    if (argc != 2) {
        std::fprintf(stderr, "usage: kinetra-cli-docs OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    try {
        // Must run before a page is built: the commands register on loading, and until then
        // CliCommands() would lack them.
        LoadAllCliModules();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kinetra-cli-docs: %s\n", e.what());
        return 1;
    }
    // Creates OUTDIR as well, since man1 lies inside it; a folder that already exists counts as
    // success.
    if (!QDir().mkpath(out.filePath(QStringLiteral("man1"))))
        return 1;
    // The chain stops at the first file that fails. Files written before it stay, those after it
    // are not attempted, and the status is 1.
    const bool written =
        write(out.filePath(QStringLiteral("man1/kinetra.1")), viewerManual()) &&
        write(out.filePath(QStringLiteral("man1/kinetra-cli.1")), cliManual()) &&
        write(out.filePath(QStringLiteral("kinetra-cli.bash")), bashCompletion()) &&
        write(out.filePath(QStringLiteral("_kinetra-cli")), zshCompletion());
    return written ? 0 : 1;
}
