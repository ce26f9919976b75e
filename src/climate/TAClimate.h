#pragma once

#include "climate/ClimateText.h"
#include "climate/TBClimate.h"

namespace kinetra {

// Text climate with keyed columns (".TAC"): a header with the location and a line of
// tab-separated column names, then one tab-separated record per line. Columns, checks and
// operations are those of the binary ".TBC" files.
class TTAClimate : public TTBClimate {
public:
    TTAClimate(const QString& fileName, const ClimateSettings& settings);

    bool AtEnd() override { return m_text.atEnd(); }
    void Rewind() override;

protected:
    void OpenFile() override;
    void ReadHeader() override;
    void ReadColumns() override;

private:
    ClimateText m_text;
    std::vector<QByteArrayView> m_fields; // of the record being read, one a column
};

} // namespace kinetra
