#pragma once

#include "handoff/PostProc.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace kinetra {

class SettingsStore;
struct TProject;
class TFilmDataSource;
struct THandOffFilm;

// The result-analysis programs offered by the viewer, in menu order; entry 0 is always the
// built-in TKinetra, which is never offered. Owns its entries. Also holds what the hand-offs
// share: folders, the process id and the ways to show errors, open films and report progress.
class TPostProcs {
public:
    // Appends an icon file to the image list; its index, or -1 when it cannot be loaded.
    using IconSink = std::function<int(const QString& iconFile)>;
    // Shows an error box ("Error" caption, error icon).
    using ErrorSink = std::function<void(const QString& text)>;
    // Opens a film for a hand-off; null after it has shown why it cannot.
    using FilmOpener = std::function<std::unique_ptr<THandOffFilm>(const QString& fileName)>;
    // Called before each step written; false cancels the hand-off (nothing is started).
    using StepProgress = std::function<bool(int step, int lastStep)>;

    // Fixes ProcessIdText to the current process.
    TPostProcs();
    ~TPostProcs();
    TPostProcs(const TPostProcs&) = delete;
    TPostProcs& operator=(const TPostProcs&) = delete;

    // Discovers the programs: the folder from the machine value "DirPostProc" of
    // "Software\ORB-Software", the ini files of ID_1, ID_2 and (host 5 only) ID_50 ... ID_199.
    // Creates the temporary folder (user-only). Missing folders, files or programs are skipped.
    void Load(int hostIndex, const SettingsStore& store, const IconSink& addIcon = {});

    int Count() const { return int(m_items.size()); }
    TPostProc& Item(int index) const { return *m_items.at(std::size_t(index)); }

    // The ini key that enables a program for a host; only this program's (5) is known.
    static QString HostKey(int hostIndex);

    // The folder for the calculation's temporary results: the user's data folder, "TAVO/TAVO1D/",
    // the process id and a separator; created user-only when the name is built.
    QString SaveFolder() const;

    void ShowErrorText(const QString& text) const;
    // "No calculation results available." as an error.
    void ShowNoResults() const;

    QString PostProcFolder = QStringLiteral("/opt/ORB-Software/PostProc/");
    QString TempFolder; // per user, with a trailing separator
    int HostIndex = 0;
    QString ProcessIdText;
    // The hand-off files carry no instruction to delete them after loading.
    bool SuperUser = false;
    // The suite's install root, before "TAVO5/kinetra" of the built-in entry.
    QString InstallRoot;
    // The open calculation project (not owned); always none in the viewer, which therefore
    // reports "no calculation results" for the project-based programs.
    const TProject* CurrentProject = nullptr;

    ErrorSink ShowError;
    FilmOpener OpenFilm; // by default the film without canvas, errors shown through ShowError
    StepProgress Progress;

private:
    void addIfAvailable(std::unique_ptr<TPostProc> item, int number, const IconSink& addIcon);

    std::vector<std::unique_ptr<TPostProc>> m_items;
};

// The process-wide list, empty until loaded.
TPostProcs& PostProcs();

// Creates `path` and its missing parents, each new folder readable only by the user. False
// when it does not exist afterwards.
bool MakeUserFolder(const QString& path);

} // namespace kinetra
