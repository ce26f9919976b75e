#pragma once

#include "film/FilmDataSource.h"
#include "film/ReadAhead.h"

#include <QFile>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kinetra {

class TFilmParameterLibrary;

// A FEX film: a short fixed header, fixed-size step records, and a trailing parameter block that
// the film-parameter library interprets. A companion ".fed" text file may add the location and
// the layer colours and bulk densities. The file stays open while the source lives; the read
// position is the cursor.
class TFEXFile : public TFilmDataSource {
public:
    // Opens the film. Valid stays false when the file cannot be opened or lacks the FEX
    // identification. Throws std::runtime_error naming the file when the film-parameter library
    // is absent or the film is damaged.
    TFEXFile(TFilmOwner* owner, const QString& fileName);
    TFEXFile(TFilmOwner* owner, const QString& fileName, TFilmParameterLibrary& library);
    ~TFEXFile() override;

    void ReadStep() override;
    bool AtLimit(bool backward) override;
    bool SeekDate(double date) override;
    void OpenFile() override;
    void CloseFile() override;
    void First() override;
    void Next() override;
    void Previous() override;
    int GoToStep(int step) override;
    // An export is written anew as a whole, in place or by renaming a new file over it: the new
    // file continues this film when its layout, its first step and the last step held are the
    // same. While its step records or parameter block are incomplete nothing changes.
    TFilmGrowth Refresh() override;
    double LastStepHours() override;

    std::int32_t RecordSize() const { return m_recordSize; }
    std::int32_t ParameterOffset() const { return m_parameterOffset; }

    // The companion file of a film: its folder, the file name up to its first ".", then ".fed";
    // found without regard to case when the exact name does not exist. Empty when there is none.
    static QString CompanionFileName(const QString& filmPath);

private:
    void readHeader(TFilmParameterLibrary& library);
    void readCompanionFile(std::vector<QString>& layerLines);
    void setAxes(TFilmParameterLibrary& library, bool ip);
    void reconstructBoundaries();
    float timeOfRecord(std::int64_t index);
    QByteArray recordBytes(QFile& file, std::int64_t index) const;
    // The parameter offset of the film now at FileName, when its records and parameter block are
    // whole and its layout and start are this film's; nullopt otherwise.
    std::optional<std::int32_t> parameterOffsetOfRewrite(QFile& file) const;
    [[noreturn]] void fail(const QString& reason) const;

    static constexpr std::int32_t kDataStart = 30;
    static constexpr std::int32_t kValueSize = 4;
    TFilmParameterLibrary* m_library = nullptr;
    std::int32_t m_recordSize = 0;
    std::int32_t m_parameterOffset = 0;
    QFile m_file;
    std::unique_ptr<TReadAhead> m_records; // from the first step on

    std::int64_t m_position = 0; // of the next record to read
    std::vector<float> m_record;
    QByteArray m_firstRecordBytes; // what a rewrite must still begin with
    QByteArray m_lastRecordBytes;  // and still hold at the last step held
};

} // namespace kinetra
