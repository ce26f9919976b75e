#pragma once

#include "film/FilmDataSource.h"
#include "film/Reader1D.h"

#include <memory>

namespace kinetra {

// A FID film ("TAVO-Film.Document", ".fid", also ".tmp") as a film data source. The file stays
// open read-only while the source lives; one step record is read at a time.
class TFIDFile : public TFilmDataSource {
public:
    // Opens the film. A film that cannot be read leaves Valid false and the reason in
    // OpenError(); nothing is thrown.
    TFIDFile(TFilmOwner* owner, const QString& fileName);
    ~TFIDFile() override;

    void ReadStep() override;
    bool AtLimit(bool backward) override;
    bool SeekDate(double date) override;
    void First() override;
    void Next() override;
    void Previous() override;
    int GoToStep(int step) override;
    void ScanForward(const RecordRun& visit) override;
    TFilmGrowth Refresh() override;
    double LastStepHours() override;
    bool StatesItsEnd() const override { return true; }

    // The reader's text.
    QString OpenError() const override { return m_openError; }
    // Index of the step in Values (0 is the first record); -1 before any step was read.
    int CurrentStep() const;
    // The reader, or null when the film could not be opened.
    TReader1D* Reader() const { return m_reader.get(); }

private:
    void describeGeometry();
    // The header's dates, title and location.
    void takeHeaderTexts();

    std::unique_ptr<TReader1D> m_reader;
    QString m_openError;
};

} // namespace kinetra
