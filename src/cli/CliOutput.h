#pragma once

#include "cli/CliApp.h"
#include "cli/CliRecord.h"

#include <QByteArray>

#include <functional>

namespace kinetra {

enum class CliFormat { Text, Json, Jsonl, Csv };

// Where and how the commands that read films write their records: --format json|jsonl|csv
// (--json and --csv for short) and -o FILE ("-" or none: standard output).
struct CliOutputOptions {
    CliFormat format = CliFormat::Text;
    QString output;

    bool Machine() const { return format != CliFormat::Text; }
    bool ToStdout() const { return output.isEmpty() || output == u"-"; }
};

// Reads the output options. UsageError for an unknown format or two different ones. Without a
// format, -o stays the command's own (an .asc or picture file) and `output` is empty.
CliOutputOptions ParseOutputOptions(const TCliArguments& arguments);
// The same for a command whose only output is its records or its text: -o writes the text too.
CliOutputOptions ParseTextOutputOptions(const TCliArguments& arguments);

// The help line of FILM... of the commands that read films, and the usage words of the output
// options.
CliOption FilmsArgumentHelp();
QString OutputUsage();

// `options` followed by the help lines of --format, --json, --csv and -o; `ownOutput` describes
// what -o writes without a format (empty: nothing of its own).
std::vector<CliOption> WithOutputOptions(std::vector<CliOption> options,
                                         const QString& ownOutput = {});

// What a job made of one film: its record and, for the text format, the text for people.
struct CliFilmResult {
    TCliRecord record;
    QByteArray text;
};
using CliFilmJob = std::function<CliFilmResult(const QString& film)>;

// The films of the positional arguments: a quoted pattern with * ? [ that names no file is
// expanded in its folder (sorted; a pattern that matches nothing stays, and its film fails).
// UsageError when none is given.
QStringList CliFilms(const TCliArguments& arguments);

// Runs `job` on every film, in order, and writes the records: JSON (the record of a single film,
// else an array with one record per film), JSON lines (one per film), CSV (CsvTable) or the
// jobs' texts (headed by the film's name when there are several). A film whose job fails gets a
// record with "Film" and "Error" and a line on stderr, and the others go on; returns 1 when any
// failed. A usage error stops everything. With -v, the time each film took goes to stderr.
int RunForEachFilm(const TCliArguments& arguments, const CliOutputOptions& output,
                   const CliFilmJob& job);

// Writes `bytes` to -o FILE whole (or to standard output). CliError naming the file.
void WriteCliOutput(const QString& output, const QByteArray& bytes);

// Before any work: CliError naming `output` when no file can be written there (its folder is
// missing or refuses a new file, or it is a folder). "-" (standard output) passes.
void RequireWritableOutput(const QString& output);

// The bytes of an .asc file, which our writers make in Windows-1252, in the encoding --encoding
// names (windows-1252, the default, or utf-8); UsageError for any other.
QByteArray AscBytes(const TCliArguments& arguments, const QByteArray& windows1252);
// The help line of --encoding.
CliOption EncodingHelp();

// With --json, the record of what a command that writes a file made goes to standard output.
void PrintWrittenRecord(const TCliArguments& arguments, const TCliRecord& record);
// The help line of that --json; `keys` lists the record's keys.
CliOption WrittenRecordHelp(const QString& keys);

// The label of a job's progress: the command and the film.
QString CliProgressLabel(const TCliArguments& arguments, const QString& film);

} // namespace kinetra
