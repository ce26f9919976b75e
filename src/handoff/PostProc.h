#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kinetra {

class TFilmDataSource;
class TPostProcs;
struct THandOffFilm;

// One result-analysis program (post-processor), described by an ini file of the post-processor
// folder. Execute writes its hand-off files into the owner's temporary folder and starts it.
class TPostProc {
public:
    // The owner is the list that holds this entry; it outlives it.
    explicit TPostProc(TPostProcs& owner);
    virtual ~TPostProc();
    TPostProc(const TPostProc&) = delete;
    TPostProc& operator=(const TPostProc&) = delete;

    QString Name;    // menu caption and button hint; empty until read
    QString ExeName; // full path of the program
    QString WindowClassName;
    int ImageIndex = -1;        // icon in the main window's image list; -1 none
    bool AreaSelection = false; // works on a range of elements
    bool Enabled = false;       // enabled for this host program

    // Hands the case over and starts the program. `parameters` are "key=value" lines of the
    // pick (none: the tool chooses); problems end in a message through the owner, never throw.
    virtual void Execute(int caseNumber, const QString& action,
                         const std::optional<QStringList>& parameters,
                         const QString& filmFileName) = 0;
    // A name, an existing program and enabled.
    bool IsAvailable() const;

    // Reads section "ID_<number>" of the file "ID_<number>.ini" in the owner's post-processor
    // folder; `addIcon` appends an icon file to the image list and returns its index.
    void ReadDescription(int number, const std::function<int(const QString&)>& addIcon);

    // The hand-off files: temporary folder, prefix, process id, ".txt" and ".xml".
    QString DataFileName() const;
    QString XmlFileName() const;

protected:
    virtual QString FilePrefix() const = 0;
    virtual bool ReadsAreaSelection() const { return false; }

    TPostProcs& Owner() const { return m_owner; }
    // Process id, "_", case number.
    QString CaseID(int caseNumber) const;
    void DeleteHandOffFiles() const;
    // The lines before the tool's own XML lines: declaration, root element, data file name.
    QStringList XmlHead(const QString& root) const;
    QString DeleteAfterLoadLine() const;
    // "<Tag>escaped text</Tag>"
    static QString XmlElement(const QString& tag, const QString& text);
    // An element index of the parameters, checked against the film; nothing after a message.
    std::optional<int> ElementParameter(const QString& text, int elementCount) const;
    // Writes the data lines and the XML lines (empty ones left out), then starts the program
    // with the XML file; a file that cannot be written is shown and nothing is started.
    void WriteAndStart(const QStringList& data, QStringList xml, const QString& action,
                       const QString& caseId) const;
    // Starts ExeName with the file, "/Action=" and "/CaseID=" arguments.
    void StartProgram(const QString& file, const QString& action, const QString& caseId) const;

    // What the film tools share: check and open the film; `prepare` checks the film and gives
    // the data line of one step (nothing: it has shown why it stops); the data file gets one
    // line per step, `describe` gives the XML lines; both files are written, the program starts.
    using StepLine = std::function<QString(const TFilmDataSource&)>;
    using Preparation = std::function<std::optional<StepLine>(const THandOffFilm&)>;
    using Description = std::function<QStringList(const THandOffFilm&)>;
    void ExecuteOnFilm(const QString& filmFileName, const QString& action, int caseNumber,
                       const Preparation& prepare, const Description& describe);

private:
    TPostProcs& m_owner;
};

} // namespace kinetra
