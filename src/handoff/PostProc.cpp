/*
 * Carries out what the analysis programs have in common: reading their descriptions, naming and
 * writing the hand-off files, and starting the program. ExecuteOnFilm is the main path: it removes
 * old files, opens the film, collects one data line per step, asks for the XML lines and passes
 * both to WriteAndStart. Problems found on the way are shown through the owner, whose temporary
 * folder and process id determine the file names.
 */
#include "handoff/PostProc.h"

#include "common/FileLookup.h"
#include "common/IniFile.h"
#include "common/PropTrans.h"
#include "handoff/HandOffFilm.h"
#include "handoff/HandOffText.h"
#include "handoff/PostProcs.h"
#include "handoff/ToolLauncher.h"
#include "platform/StorageErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kinetra {

using namespace Qt::StringLiterals;

namespace {

bool StartsWithT(const QString& value) {
    return value.toLower().startsWith(u't');
}

// Names in a description may be relative to its folder and use either separator.
QString PathInFolder(const QString& folder, const QString& name) {
    return name.isEmpty() ? name : QDir(folder).filePath(FromAnySeparators(name));
}

} // namespace

TPostProc::TPostProc(TPostProcs& owner)
    : m_owner(owner) {}

TPostProc::~TPostProc() = default;

bool TPostProc::IsAvailable() const {
    return !Name.isEmpty() && QFileInfo(ExeName).isFile() && Enabled;
}

void TPostProc::ReadDescription(int number, const std::function<int(const QString&)>& addIcon) {
    const QString section = u"ID_"_s + QString::number(number);
    const QString folder = m_owner.PostProcFolder;
    IniFile ini;
    ini.load(FindFileIgnoringCase(folder, section + u".ini"_s));
    auto read = [&](const QString& key) { return ini.value(section, key, QString()); };
    Name = read(u"Name"_s);
    ExeName = PathInFolder(folder, read(u"ExeName"_s));
    // An empty host key leaves the entry disabled, whatever the description says.
    const QString hostKey = TPostProcs::HostKey(m_owner.HostIndex);
    Enabled = !hostKey.isEmpty() && StartsWithT(read(hostKey));
    // The keys below are read only for an available entry; otherwise their members keep the values
    // they had.
    if (!IsAvailable())
        return;
    if (ReadsAreaSelection())
        AreaSelection = StartsWithT(read(u"AreaSelection"_s));
    WindowClassName = read(u"WindowClassName"_s);
    const QString icon = PathInFolder(folder, read(u"Icon"_s));
    if (addIcon && !icon.isEmpty() && QFileInfo(icon).isFile())
        ImageIndex = addIcon(icon);
}

// The process id keeps two running instances from sharing a file, while repeated runs of one tool
// in the same process reuse the name.
QString TPostProc::DataFileName() const {
    return m_owner.TempFolder + FilePrefix() + m_owner.ProcessIdText + u".txt"_s;
}

QString TPostProc::XmlFileName() const {
    return m_owner.TempFolder + FilePrefix() + m_owner.ProcessIdText + u".xml"_s;
}

QString TPostProc::CaseID(int caseNumber) const {
    return m_owner.ProcessIdText + u'_' + QString::number(caseNumber);
}

void TPostProc::DeleteHandOffFiles() const {
    QFile::remove(XmlFileName());
    QFile::remove(DataFileName());
}

QStringList TPostProc::XmlHead(const QString& root) const {
    return {u"<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>"_s,
            u"<%1 version=\"1.0\">"_s.arg(root),
            u"<DataFileName>"_s + EscapeXmlText(QFileInfo(DataFileName()).fileName()) +
                u"</DataFileName>"_s};
}

// The empty string returned for a super user is dropped by WriteAndStart, so the XML then lacks
// this element.
QString TPostProc::DeleteAfterLoadLine() const {
    return m_owner.SuperUser ? QString() : u"<DeleteAfterLoad>true</DeleteAfterLoad>"_s;
}

QString TPostProc::XmlElement(const QString& tag, const QString& text) {
    return u'<' + tag + u'>' + EscapeXmlText(text) + u"</"_s + tag + u'>';
}

// Surrounding blanks are allowed. With 5 elements, 0 to 4 pass; 5 and -1 are refused with a
// message.
std::optional<int> TPostProc::ElementParameter(const QString& text, int elementCount) const {
    bool isInteger = false;
    const int element = text.trimmed().toInt(&isInteger);
    if (!isInteger) {
        m_owner.ShowErrorText(FormatTranslated(u"'%s' is not a valid integer value"_s, {text}));
        return std::nullopt;
    }
    if (element < 0 || element >= elementCount) {
        m_owner.ShowErrorText(
            FormatTranslated(u"Element %d does not exist in this film."_s, {element}));
        return std::nullopt;
    }
    return element;
}

void TPostProc::StartProgram(const QString& file, const QString& action,
                             const QString& caseId) const {
    const QStringList arguments{file, u"/Action="_s + action, u"/CaseID="_s + caseId};
    // StartTool gives back a text only when there is something to report.
    if (const auto message = StartTool(ExeName, arguments))
        m_owner.ShowErrorText(*message);
}

void TPostProc::ExecuteOnFilm(const QString& filmFileName, const QString& action, int caseNumber,
                              const Preparation& prepare, const Description& describe) {
    // Deleting first means that a run that stops early leaves no files of the previous pick, and
    // WriteHandOffFile needs the paths free because it opens them as new files.
    DeleteHandOffFiles();
    if (!QFileInfo(filmFileName).isFile()) {
        m_owner.ShowNoResults();
        return;
    }
    try {
        QStringList data;
        QStringList xml;
        {
            // The inner block closes the film before any file is written or the program starts;
            // only the collected lines outlive it.
            const std::unique_ptr<THandOffFilm> film = m_owner.OpenFilm(filmFileName);
            if (!film)
                return;
            const std::optional<StepLine> line = prepare(*film);
            if (!line)
                return;
            TFilmDataSource& source = *film->Source;
            // Puts the source back at the first step, wherever the preparation left it.
            source.First();
            for (int step = 0; step <= source.LastStep; ++step) {
                // A false result from Progress cancels silently, before anything has been written.
                if (m_owner.Progress && !m_owner.Progress(step, source.LastStep))
                    return;
                data << (*line)(source);
                // LastStep is an index, not a count: with LastStep 2 the loop makes three lines
                // and calls Next twice.
                if (step < source.LastStep)
                    source.Next();
            }
            xml = describe(*film);
        }
        WriteAndStart(data, xml, action, CaseID(caseNumber));
    } catch (const std::exception& error) {
        m_owner.ShowErrorText(QString::fromStdString(error.what()));
    }
}

void TPostProc::WriteAndStart(const QStringList& data, QStringList xml, const QString& action,
                              const QString& caseId) const {
    // Optional elements arrive as empty strings and would otherwise become blank lines.
    xml.removeAll(QString());
    try {
        // Both files must be complete before the start, since the program receives the XML file
        // and finds the data file through the name in it.
        WriteHandOffFile(DataFileName(), EncodeDataLines(data));
        WriteHandOffFile(XmlFileName(), EncodeXmlLines(xml));
    } catch (const EStorage& error) {
        m_owner.ShowErrorText(error.text());
        return;
    }
    StartProgram(XmlFileName(), action, caseId);
}

} // namespace kinetra
