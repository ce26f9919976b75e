/*
 * Takes the output options of a command, runs its job film by film and writes the results as text,
 * JSON, JSON lines or CSV. ParseOutputOptions settles format and target and tests the target
 * before any film is read. RunForEachFilm then expands the film arguments and passes each result,
 * or a record of the failure, to a RecordWriter. The writer sends what it can straight to standard
 * output, but gathers output for a file and writes it in finish(), which therefore has to follow
 * the last add().
 */
#include "cli/CliOutput.h"

#include "common/OutputFile.h"
#include "common/TextCodec.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

namespace kinetra {

namespace {

// A record's JSON between two texts, written into one buffer: a ten-year course is megabytes.
QByteArray jsonText(const char* before, const TCliRecord& record, const char* after) {
    QByteArray out(before);
    record.AppendJson(out);
    out += after;
    return out;
}

CliFormat formatNamed(const QString& name) {
    if (name == u"json")
        return CliFormat::Json;
    if (name == u"jsonl")
        return CliFormat::Jsonl;
    if (name == u"csv")
        return CliFormat::Csv;
    throw UsageError(QStringLiteral("--format %1: expected json, jsonl or csv").arg(name));
}

void writeStdout(const QByteArray& bytes) {
    // Written by length, not as a C string, and flushed at once, so a program reading from a pipe
    // gets the records as they are made.
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

bool isPattern(const QString& word) {
    return word.contains(u'*') || word.contains(u'?') || word.contains(u'[');
}

QStringList expanded(const QString& word) {
    // The existence test comes first so that a film really named "run[1].fid" is opened and not
    // taken for a pattern.
    if (!isPattern(word) || QFileInfo::exists(word))
        return {word};
    const QFileInfo info(word);
    const QDir folder = info.dir();
    // Only the last part of the path is matched; the folder before it is taken literally.
    const QStringList names = folder.entryList(
        {info.fileName()}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // The unmatched word goes on as a film name, so its failure is reported under the text the
    // user typed.
    if (names.isEmpty())
        return {word};
    QStringList films;
    const QString prefix = word.left(word.size() - info.fileName().size());
    for (const QString& name : names)
        films << prefix + name;
    return films;
}

// Collects the results and writes each as soon as the format allows.
class RecordWriter {
public:
    RecordWriter(const CliOutputOptions& output, qsizetype films)
        : m_output(output)
        , m_films(films) {}

    // The separators depend on m_films, the number of films known beforehand, and m_count, those
    // added so far. Three films as JSON give "[", ",\n" and ",\n" before their records, and
    // finish() adds "]\n". Failed films have to be added too, or the count and the array would not
    // match the arguments.
    void add(const QString& film, CliFilmResult result) {
        switch (m_output.format) {
        case CliFormat::Text:
            if (m_films > 1)
                put((m_count > 0 ? "\n==> " : "==> ") + film.toUtf8() + " <==\n");
            put(result.text);
            break;
        case CliFormat::Json:
            if (m_films > 1)
                putRecord(m_count == 0 ? "[" : ",\n", result.record, "");
            else
                putRecord("", result.record, "\n");
            break;
        case CliFormat::Jsonl:
            putRecord("", result.record, "\n");
            break;
        case CliFormat::Csv:
            // Kept until finish(), because the CSV header needs the columns of all records, and a
            // later film may bring new ones.
            m_records.push_back(std::move(result.record));
            break;
        }
        ++m_count;
    }

    // Call once, after the last add(). A file is touched only here, so a run stopped by an
    // exception leaves an earlier output as it was.
    void finish() {
        if (m_output.format == CliFormat::Json && m_films > 1)
            put(m_count == 0 ? "[]\n" : "]\n");
        if (m_output.format == CliFormat::Csv)
            put(CsvTable(m_records));
        if (!m_output.ToStdout())
            WriteCliOutput(m_output.output, m_bytes);
    }

private:
    // A record for standard output is written as it is made, so a long table never sits whole
    // in memory; a file is written whole or not at all.
    void putRecord(const char* before, const TCliRecord& record, const char* after) {
        if (!m_output.ToStdout()) {
            put(jsonText(before, record, after));
            return;
        }
        QByteArray out(before);
        // The callback has to empty the buffer: AppendJson goes on appending to it and would
        // otherwise hand over the same bytes again. What is left after the last flush is written
        // below together with `after`.
        record.AppendJson(out, [](QByteArray& bytes) {
            writeStdout(bytes);
            bytes.resize(0);
        });
        out += after;
        writeStdout(out);
    }

    void put(const QByteArray& bytes) {
        if (m_output.ToStdout())
            writeStdout(bytes);
        else
            m_bytes += bytes;
    }

    // Held by reference, so the options must outlive the writer.
    const CliOutputOptions& m_output;
    qsizetype m_films;
    int m_count = 0;
    QByteArray m_bytes;
    std::vector<TCliRecord> m_records;
};

} // namespace

CliOutputOptions ParseOutputOptions(const TCliArguments& arguments) {
    CliOutputOptions options;
    std::optional<CliFormat> format;
    // Naming one format twice is accepted (--format json --json); two different ones (--json
    // --csv) are an error.
    const auto choose = [&](CliFormat chosen, const QString& word) {
        if (format && *format != chosen)
            throw UsageError(QStringLiteral("%1 contradicts the format given before").arg(word));
        format = chosen;
    };
    if (const std::optional<QString> name = arguments.Value(QStringLiteral("--format")))
        choose(formatNamed(*name), QStringLiteral("--format ") + *name);
    if (arguments.Has(QStringLiteral("--json")))
        choose(CliFormat::Json, QStringLiteral("--json"));
    if (arguments.Has(QStringLiteral("--csv")))
        choose(CliFormat::Csv, QStringLiteral("--csv"));
    // Without a format `output` stays empty even if -o was given, so ToStdout() is true and the
    // command has to read its own -o.
    if (format) {
        options.format = *format;
        options.output = arguments.Value(QStringLiteral("-o")).value_or(QString());
        if (!options.ToStdout())
            RequireWritableOutput(options.output);
    }
    return options;
}

CliOutputOptions ParseTextOutputOptions(const TCliArguments& arguments) {
    CliOutputOptions options = ParseOutputOptions(arguments);
    // With a format, ParseOutputOptions has already read and tested -o; only the text case is left
    // to do.
    if (!options.Machine()) {
        options.output = arguments.Value(QStringLiteral("-o")).value_or(QString());
        if (!options.ToStdout())
            RequireWritableOutput(options.output);
    }
    return options;
}

CliOption FilmsArgumentHelp() {
    return {QStringLiteral("FILM..."),
            QStringLiteral("one or more films: .fid or .fex files, .tmp exports, or any .dat "
                           "table of a result folder; a quoted pattern (\"study/*.fid\") is "
                           "expanded; a film that fails gets a record with its \"Error\" and "
                           "the others go on")};
}

QString OutputUsage() {
    return QStringLiteral("[--format json|jsonl|csv | --json | --csv] [-o OUT]");
}

std::vector<CliOption> WithOutputOptions(std::vector<CliOption> options, const QString& ownOutput) {
    options.push_back(
        {QStringLiteral("--format json|jsonl|csv"),
         QStringLiteral("the records as one JSON document (a film's record, or an array of "
                        "them for several films), as JSON lines (one line per film, for joining "
                        "the output of many calls) or as CSV (a header, then one line per film "
                        "and row; nested names joined by \".\"); dates ISO 8601 on the film "
                        "calendar, with days since 1899-12-30 under the name + \"Serial\""),
         {QStringLiteral("json"), QStringLiteral("jsonl"), QStringLiteral("csv")}});
    options.push_back({QStringLiteral("--json"), QStringLiteral("the same as --format json")});
    options.push_back({QStringLiteral("--csv"), QStringLiteral("the same as --format csv")});
    options.push_back(
        {QStringLiteral("-o OUT"),
         (ownOutput.isEmpty() ? QString() : ownOutput + QStringLiteral("; with a format, ")) +
             QStringLiteral("the file the records are written to, whole or not at all (\"-\": "
                            "standard output, the default)")});
    return options;
}

// Films keep the order of the arguments, and one matched by two words is listed twice. Since
// expanded() returns at least the word itself, the list is empty only when there are no positional
// arguments.
QStringList CliFilms(const TCliArguments& arguments) {
    QStringList films;
    for (const QString& word : arguments.Positional())
        films << expanded(word);
    if (films.isEmpty())
        throw UsageError(QStringLiteral("no film given"));
    return films;
}

int RunForEachFilm(const TCliArguments& arguments, const CliOutputOptions& output,
                   const CliFilmJob& job) {
    const QStringList films = CliFilms(arguments);
    // Needs the count after expansion: one pattern may stand for many films, and the count decides
    // between a single JSON record and an array.
    RecordWriter writer(output, films.size());
    int exitCode = 0;
    for (const QString& film : films) {
        QElapsedTimer timer;
        timer.start();
        CliFilmResult result;
        try {
            result = job(film);
        } catch (const UsageError&) {
            throw;
        } catch (const std::exception& e) {
            // Line breaks and runs of spaces become single spaces, so each failure takes one line
            // on stderr.
            QString text = QString::fromUtf8(e.what()).simplified();
            std::fprintf(stderr, "kinetra-cli: %s\n", text.toUtf8().constData());
            // The assignment from job() did not happen, so the record is still empty here and ends
            // up with just these two keys; the text stays empty as well.
            result.record.Set(QStringLiteral("Film"), film);
            result.record.Set(QStringLiteral("Error"), text);
            exitCode = 1;
        }
        // Measured for failed films too, and before writer.add(), so the time of writing is not
        // included.
        if (CurrentCliVerbosity() == CliVerbosity::Verbose)
            std::fprintf(stderr, "kinetra-cli %s %s: %.3f s\n",
                         arguments.Command().toUtf8().constData(), film.toUtf8().constData(),
                         double(timer.nsecsElapsed()) / 1e9);
        writer.add(film, std::move(result));
    }
    writer.finish();
    return exitCode;
}

void WriteCliOutput(const QString& output, const QByteArray& bytes) {
    if (output.isEmpty() || output == u"-") {
        writeStdout(bytes);
        return;
    }
    // Tested again although the options were checked at the start: the folder may have changed
    // while the films were read, and some callers may not have checked.
    RequireWritableOutput(output);
    QString error;
    if (!OutputFile::write(output, bytes, error))
        throw CliError(error);
}

// An empty name is not treated as standard output here; the callers above rule it out with
// ToStdout() or a test of their own.
void RequireWritableOutput(const QString& output) {
    if (output == u"-")
        return;
    const QFileInfo info(output);
    if (!QFileInfo(info.absolutePath()).isDir())
        throw CliError(QStringLiteral("%1: the folder does not exist").arg(output));
    if (info.isDir())
        throw CliError(QStringLiteral("%1: is a folder, not a file").arg(output));
    // Outputs are written to a new file beside the target and renamed over it: try that here.
    QTemporaryFile probe(info.absolutePath() + QStringLiteral("/.kinetra-XXXXXX"));
    // open() creates a file under a unique name and the destructor removes it on return, so
    // neither the target nor the folder's contents are changed by the test.
    if (!probe.open())
        throw CliError(
            QStringLiteral("%1: cannot be written there (%2)").arg(output, probe.errorString()));
}

QByteArray AscBytes(const TCliArguments& arguments, const QByteArray& windows1252) {
    const QString encoding =
        arguments.Value(QStringLiteral("--encoding")).value_or(QStringLiteral("windows-1252"));
    // Goes through Unicode, so characters beyond ASCII grow: the degree sign, byte B0, becomes C2
    // B0. Names of encodings are compared without regard to case.
    if (encoding.compare(u"utf-8", Qt::CaseInsensitive) == 0)
        return DecodeWindows1252(windows1252).toUtf8();
    if (encoding.compare(u"windows-1252", Qt::CaseInsensitive) != 0)
        throw UsageError(
            QStringLiteral("--encoding %1: expected windows-1252 or utf-8").arg(encoding));
    return windows1252;
}

CliOption EncodingHelp() {
    return {QStringLiteral("--encoding windows-1252|utf-8"),
            QStringLiteral("the text encoding of the .asc file (default windows-1252, as the "
                           "viewer writes it)"),
            {QStringLiteral("windows-1252"), QStringLiteral("utf-8")}};
}

void PrintWrittenRecord(const TCliArguments& arguments, const TCliRecord& record) {
    // Goes to standard output whatever -o says, since -o names the file that the record describes.
    if (arguments.Has(QStringLiteral("--json")))
        writeStdout(record.Json() + '\n');
}

CliOption WrittenRecordHelp(const QString& keys) {
    return {QStringLiteral("--json"),
            QStringLiteral("print one JSON object of what was written: ") + keys};
}

QString CliProgressLabel(const TCliArguments& arguments, const QString& film) {
    return arguments.Command() + u' ' + film;
}

} // namespace kinetra
