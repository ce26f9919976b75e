/*
 * Runs the window that pictures one quantity of a film over time and depth. Draw turns the input
 * fields into a request, opens the film, builds the map and sets a watcher on the source it read.
 * The watcher's news comes back through a zero-delay timer into grow, which extends the shown map,
 * or into Draw, which starts afresh. Export writes the map on the view without reading the fields
 * again. Draw, grow and Export hand the errors they catch to fail.
 */
#include "tools/FormTimeDepthMap.h"

#include "common/FilmCalendar.h"
#include "common/FilmDisplay.h"
#include "common/NumberFormat.h"
#include "common/ProgressSink.h"
#include "common/PropTrans.h"
#include "common/TAVOTranslator.h"
#include "export/ExportProvenance.h"
#include "export/MapExport.h"
#include "film/FilmDataSourceFactory.h"
#include "film/FilmWatcher.h"
#include "film/HeadlessFilmOwner.h"
#include "tools/TimeDepthMapView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

namespace kinetra {

namespace {

QLineEdit* lineEdit(QWidget* parent, const char* name, const QString& placeholder) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setPlaceholderText(placeholder);
    return edit;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* push = new QPushButton(caption, parent);
    push->setObjectName(QString::fromLatin1(name));
    return push;
}

} // namespace

// Sets up the window but leaves reading the film to Draw. `progress` is kept by reference and used
// by each Draw, so it must outlive the window.
TFormTimeDepthMap::TFormTimeDepthMap(QWidget* parent, TMapFilm film, bool absoluteYears,
                                     bool siUnits, TProgressSink& progress)
    : QWidget(parent, Qt::Tool)
    , m_film(std::move(film))
    , m_absoluteYears(absoluteYears)
    , m_siUnits(siUnits)
    , m_progress(progress) {
    setObjectName(QStringLiteral("FormTimeDepthMap"));
    setWindowTitle(QStringLiteral("Time-Depth Map"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_quantity = new QComboBox(this);
    m_quantity->setObjectName(QStringLiteral("cbxQuantity"));
    // In the order of TMapQuantity.
    m_quantity->addItems({QStringLiteral("Temperature"), QStringLiteral("Rel. Humidity"),
                          QStringLiteral("Water Content")});
    // These two take indices 3 and 4. Draw casts the index straight to TMapQuantity, so new
    // entries must keep to the enum's order.
    if (!m_film.Minus.isEmpty())
        m_quantity->addItems({QStringLiteral("Vapor Pressure"), QStringLiteral("Dewpoint")});
    m_from = lineEdit(this, "edtFrom", QStringLiteral("film start"));
    m_to = lineEdit(this, "edtTo", QStringLiteral("film end"));
    m_contours = lineEdit(this, "edtContours", QStringLiteral("e.g. 80, 95"));
    auto* draw = button(this, "btnDraw", QStringLiteral("Draw"));
    auto* exportMap = button(this, "btnExport", QStringLiteral("Export..."));
    m_view = new TTimeDepthMapView(this);
    m_view->setObjectName(QStringLiteral("pbxMap"));

    auto* choices = new QHBoxLayout;
    for (const auto& [caption, widget] :
         {std::pair<QString, QWidget*>{QStringLiteral("Quantity"), m_quantity},
          {QStringLiteral("From"), m_from},
          {QStringLiteral("To"), m_to},
          {QStringLiteral("Contours"), m_contours}}) {
        choices->addWidget(new QLabel(caption, this));
        choices->addWidget(widget);
    }
    choices->addWidget(draw);
    choices->addWidget(exportMap);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(m_view, 1);
    resize(1000, 660);

    connect(draw, &QPushButton::clicked, this, &TFormTimeDepthMap::Draw);
    connect(exportMap, &QPushButton::clicked, this, &TFormTimeDepthMap::Export);
    m_view->OnHover = [this](double date, double depth, double value) {
        showPoint(date, depth, value);
    };
    m_view->OnLeave = [this] {
        if (OnPointInfo)
            OnPointInfo(QString(), QString(), QString());
    };
    m_view->OnPick = [this](double date) {
        if (OnJump)
            OnJump(date);
    };
    // Playback draws on the GUI thread between its frames; the line catches up within a fifth
    // of a second.
    auto* follow = new QTimer(this);
    connect(follow, &QTimer::timeout, this, &TFormTimeDepthMap::FollowCurrentDate);
    follow->start(200);
    (new TTAVOTranslator(this))->ownerCreated();
}

// Defined here, where the types behind the unique_ptr members are complete. The members are
// destroyed in reverse order of declaration: watcher, source, owner.
TFormTimeDepthMap::~TFormTimeDepthMap() = default;

void TFormTimeDepthMap::FollowCurrentDate() {
    if (CurrentDate)
        m_view->SetCurrentDate(CurrentDate());
}

// A blank field gives `fallback`. Text that is no date throws with that text and the translated
// reason, which Draw catches.
double TFormTimeDepthMap::parseDate(const QLineEdit& edit, double fallback) const {
    const QString text = edit.text().trimmed();
    if (text.isEmpty())
        return fallback;
    QString error;
    const std::optional<double> date = ParseUserFilmDate(text, error);
    if (!date)
        throw std::runtime_error(TranslateText(QStringLiteral("\"%1\": %2"))
                                     .arg(text, TranslateText(error))
                                     .toStdString());
    return *date;
}

// Works on locals until the map is built, so a bad date, a bad contour or an unreadable film
// leaves the previous map, source and watcher in place.
void TFormTimeDepthMap::Draw() {
    try {
        TTimeDepthMapRequest request;
        request.Quantity = TMapQuantity(m_quantity->currentIndex());
        request.From = parseDate(*m_from, 0);
        request.To = parseDate(*m_to, request.To);
        request.SIUnits = m_siUnits;
        request.Width = m_view->width();
        request.Height = m_view->height();
        // Commas separate values and cannot be decimal marks: "80,5" gives 80 and 5. "80,,95"
        // gives 80 and 95, but "80, ,95" is refused, because its blank part is not empty when
        // split.
        for (const QString& part : m_contours->text().split(u',', Qt::SkipEmptyParts)) {
            bool ok = false;
            const double v = part.trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(v))
                throw std::runtime_error(TranslateText(QStringLiteral("\"%1\" is no contour value"))
                                             .arg(part.trimmed())
                                             .toStdString());
            request.Contours.push_back(v);
        }
        // Declared before the source, which is given its address, so that an exception destroys
        // the source first.
        auto owner = std::make_unique<THeadlessFilmOwner>(m_absoluteYears, m_siUnits);
        std::unique_ptr<TFilmDataSource> source = openFilm(*owner);
        m_progress.SetTask(windowTitle());
        m_view->SetMap(TTimeDepthMap::Build(*source, request, m_progress));
        // The old watcher goes before the source it was made on, and the old source before its
        // owner, so none outlives what it was made with.
        m_watcher.reset();
        m_source = std::move(source);
        m_owner = std::move(owner);
        m_watcher = std::make_unique<TFilmWatcher>(*m_source);
        // Later: the watcher is still at work when it tells.
        m_watcher->OnChange = [this](TFilmGrowth growth) {
            // Draw replaces m_watcher, so calling it directly would destroy the watcher inside its
            // own callback. With `this` as context, a pending call is dropped if the window is
            // deleted first. News other than Grown draws the map anew.
            QTimer::singleShot(0, this,
                               growth == TFilmGrowth::Grown ? &TFormTimeDepthMap::grow
                                                            : &TFormTimeDepthMap::Draw);
        };
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
    }
}

void TFormTimeDepthMap::grow() {
    if (!m_view->Map() || !m_source)
        return;
    // Append works on a copy, so a throw or a refusal partway leaves the shown map as it was.
    TTimeDepthMap map = *m_view->Map();
    try {
        if (map.Append(*m_source)) {
            m_view->SetMap(std::move(map));
            return;
        }
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
        return;
    }
    // A map of the whole film shows the whole film; a period asked for stays as it is.
    if (m_from->text().trimmed().isEmpty() && m_to->text().trimmed().isEmpty())
        Draw();
}

void TFormTimeDepthMap::Export() {
    if (!m_view->Map() || !AskExportPath)
        return;
    const QString path = AskExportPath();
    if (path.isEmpty())
        return;
    try {
        const TTimeDepthMap& map = *m_view->Map();
        TExportProvenance provenance;
        if (m_film.Minus.isEmpty()) {
            provenance = TExportProvenance::OfMap(map, m_film.Path, m_absoluteYears);
        } else {
            // The provenance of a difference comes from a TFilmDifference, so the films are opened
            // again for this call. The static_cast relies on openFilm taking its difference branch
            // whenever Minus is set.
            THeadlessFilmOwner owner(m_absoluteYears, m_siUnits);
            const std::unique_ptr<TFilmDataSource> source = openFilm(owner);
            provenance = TExportProvenance::OfMap(map, static_cast<const TFilmDifference&>(*source),
                                                  m_absoluteYears);
        }
        ExportTimeDepthMap(map, path, &provenance);
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
    }
}

// `owner` is handed to the source by address, so callers keep it alive for as long as the source.
std::unique_ptr<TFilmDataSource> TFormTimeDepthMap::openFilm(TFilmOwner& owner) const {
    if (!m_film.Minus.isEmpty())
        return TFilmDifference::Open(&owner, m_film.Path, m_film.Minus, m_film.Pairing);
    std::unique_ptr<TFilmDataSource> source = CreateFilmDataSource(&owner, m_film.Path);
    if (!source || !source->Valid)
        throw std::runtime_error(TranslateText(QStringLiteral("%1: the film cannot be read"))
                                     .arg(m_film.Path)
                                     .toStdString());
    return source;
}

// Needs a map on the view. `value` is shown as it comes, since the map was built with m_siUnits;
// the depth arrives in centimetres and is converted here to match the unit written after it.
void TFormTimeDepthMap::showPoint(double date, double depth, double value) {
    if (!OnPointInfo)
        return;
    const TTimeDepthMap& map = *m_view->Map();
    const QString position =
        FormatFilmDateTime(date, m_absoluteYears) + QStringLiteral(", ") +
        FormatGeneral(FilmToDisplay(kQuantityLengthCm, m_siUnits, false, depth), 4) +
        (m_siUnits ? QStringLiteral(" cm") : QStringLiteral(" in"));
    OnPointInfo(map.Caption(), position, FormatGeneral(value, 3) + u' ' + map.UnitLabel());
}

// Without OnError the message is dropped.
void TFormTimeDepthMap::fail(const QString& text) {
    if (OnError)
        OnError(text);
}

} // namespace kinetra
