/*
 * Builds and owns the list of result-analysis programs and supplies what they share. Load settles
 * the folders first, then creates the entries, giving each a reference to the list; apart from the
 * built-in one, an entry is kept when it reports itself available after reading its description.
 * Entries reach folders, messages and the film opener through that reference, so the list must
 * outlive them.
 */
#include "handoff/PostProcs.h"

#include "common/FileLookup.h"
#include "common/PropTrans.h"
#include "handoff/GeneralCourse.h"
#include "handoff/HandOffFilm.h"
#include "handoff/Kinetra.h"
#include "handoff/TAVOBio.h"
#include "handoff/ThermalTransmission.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kinetra {

using namespace Qt::StringLiterals;

namespace {

constexpr int kKinetraHost = 5;

QString UserDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString WithSeparator(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

std::unique_ptr<THandOffFilm> OpenFilmShowingErrors(const TPostProcs& owner,
                                                    const QString& fileName) {
    try {
        return OpenHandOffFilm(fileName);
    } catch (const std::exception& error) {
        owner.ShowErrorText(QString::fromStdString(error.what()));
    }
    return nullptr;
}

} // namespace

bool MakeUserFolder(const QString& path) {
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    QStringList missing;
    // Walks up to the nearest existing ancestor, collecting parents before children: with just /a
    // present, /a/b/c gives /a/b, then /a/b/c.
    for (QString folder = absolute; !QFileInfo::exists(folder); folder = QFileInfo(folder).path()) {
        missing.prepend(folder);
        // The root is its own parent, so without this stop the walk would not end there.
        if (folder == QFileInfo(folder).path())
            break;
    }
    for (const QString& folder : missing) {
        if (!QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            break;
    }
    // Judges the result by what is on disk, not by mkdir: an existing folder gives true, a plain
    // file of that name false.
    return QFileInfo(absolute).isDir();
}

TPostProcs::TPostProcs()
    : ProcessIdText(QString::number(QCoreApplication::applicationPid())) {
    // Captures this, which stays valid because the list cannot be copied. ShowError is looked up
    // when an error occurs, so it may be set later.
    OpenFilm = [this](const QString& fileName) { return OpenFilmShowingErrors(*this, fileName); };
}

TPostProcs::~TPostProcs() {
    // Destroys the entries last to first while the members they refer to still exist.
    while (!m_items.empty())
        m_items.pop_back();
}

QString TPostProcs::HostKey(int hostIndex) {
    return hostIndex == kKinetraHost ? u"forKinetra"_s : QString();
}

void TPostProcs::Load(int hostIndex, const SettingsStore& store, const IconSink& addIcon) {
    HostIndex = hostIndex;
    TempFolder = UserDataFolder() + u"/TAVO/Temp/"_s;
    MakeUserFolder(TempFolder);
    const QString folder =
        store.readMachineString(u"Software\\ORB-Software"_s, u"DirPostProc"_s).value_or(QString());
    if (!folder.isEmpty())
        PostProcFolder = WithSeparator(FromAnySeparators(folder));

    // Added first and without an availability check, which keeps index 0 reserved for it.
    m_items.push_back(std::make_unique<TKinetra>(*this));
    addIfAvailable(std::make_unique<TThermalTransmission>(*this), 1, addIcon);
    addIfAvailable(std::make_unique<TTAVOBio>(*this), 2, addIcon);
    if (hostIndex != kKinetraHost)
        return;
    for (int n = 50; n <= 199; ++n)
        addIfAvailable(std::make_unique<TGeneralCourse>(*this), n, addIcon);
}

void TPostProcs::addIfAvailable(std::unique_ptr<TPostProc> item, int number,
                                const IconSink& addIcon) {
    item->ReadDescription(number, addIcon);
    // An entry that is not moved into the list is destroyed on return.
    if (item->IsAvailable())
        m_items.push_back(std::move(item));
}

QString TPostProcs::SaveFolder() const {
    const QString folder = UserDataFolder() + u"/TAVO/TAVO1D/"_s + ProcessIdText + u'/';
    MakeUserFolder(folder);
    return folder;
}

void TPostProcs::ShowErrorText(const QString& text) const {
    if (ShowError)
        ShowError(text);
}

void TPostProcs::ShowNoResults() const {
    ShowErrorText(TranslateText(u"No calculation results available."_s));
}

TPostProcs& PostProcs() {
    static TPostProcs list;
    return list;
}

} // namespace kinetra
