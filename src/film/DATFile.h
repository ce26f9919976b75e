#pragma once

#include "film/DATBCFile.h"
#include "film/DATResFile.h"
#include "film/FilmDataSource.h"

#include <QStringView>

#include <array>
#include <memory>

namespace kinetra {

// File names of a result folder, found without regard to case when the exact name is missing.
inline constexpr QStringView kDATConstructionFile = u"Construction.tmi";
inline constexpr QStringView kDATMaterialsFile = u"Materials.txt";
inline constexpr QStringView kDATTemperatureFile = u"Pointte1.dat";
inline constexpr QStringView kDATHumidityFile = u"Pointrh1.dat";
inline constexpr QStringView kDATMoistureFile = u"Pointmc1.dat";
inline constexpr QStringView kDATCondensateFile = u"Condensate.dat";
inline constexpr QStringView kDATHeatFluxFile = u"RadThru.dat";
inline constexpr QStringView kDATExteriorClimateFile = u"Climate_Ext.tmi";
inline constexpr QStringView kDATInteriorClimateFile = u"Climate_Int.tmi";
// The name a result folder's film carries in place of a file name.
inline constexpr QStringView kDATFilmName = u"TAVO-Membrane-Results";

// A film assembled from the folder of plain-text result tables of a membrane calculation, opened
// by any ".dat" file in it. All tables are read into memory at opening; a step converts one line
// of each table. Throws EDATError (with a text naming the file) when the folder cannot be opened,
// and from First, Next, Previous and SeekDate when a line of a table is damaged; the film then
// stays at the step it showed before.
class TDATFile : public TFilmDataSource {
public:
    TDATFile(TFilmOwner* owner, const QString& fileName);
    ~TDATFile() override;

    void ReadStep() override;
    bool AtLimit(bool backward) override;
    // Moves to the whole hour of `date` (clamped into the film's dates); false, and the film
    // unchanged, when the temperature table has no line for it.
    bool SeekDate(double date) override;
    void First() override;
    void Next() override;
    void Previous() override;
    // The result tables grow line by line while the calculation runs: the film holds the hours
    // every table has whole. Replaced when a table was cut or begins anew, or the construction
    // changed.
    TFilmGrowth Refresh() override;
    double LastStepHours() override { return TotalHours; }

    QStringList SourceFiles() const override { return TableFiles(m_folder); }
    // The tables of the result folder `folder`: the temperature table first (it opens the film),
    // then the construction, the materials and the other tables in a fixed order.
    static QStringList TableFiles(const QString& folder);

    // The folder the tables are read from.
    const QString& Folder() const { return m_folder; }

private:
    void readConstruction();
    void readMaterials();
    void computeGeometry();
    std::array<TDATResFile*, 7> tables() const;
    // Moves every table with `move`, then loads the step; on an error every table returns to
    // where it stood and the error propagates.
    template <typename Move> void moveAndRead(Move move);
    // Every table at step k, loaded.
    void moveTo(int k);
    QByteArray constructionBytes() const;

    QString m_folder;
    double m_totalDepth = 0;   // cm
    QByteArray m_construction; // the construction file as opened
    std::unique_ptr<TDATResFile> m_temperature;
    std::unique_ptr<TDATResFile> m_humidity;
    std::unique_ptr<TDATResFile> m_moisture;
    std::unique_ptr<TDATResFile> m_condensate;
    std::unique_ptr<TDATResFile> m_heatFlux;
    std::unique_ptr<TDATBCFile> m_exterior;
    std::unique_ptr<TDATBCFile> m_interior;
    std::vector<float> m_step; // the step being loaded, swapped into Values when complete
};

} // namespace kinetra
