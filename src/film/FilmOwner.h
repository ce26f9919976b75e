#pragma once

#include <QString>

namespace kinetra {

// What a film data source needs of the object that owns it (the film canvas): its display settings
// a place for the film title the file carries, and word of a seek by date.
class TFilmOwner {
public:
    virtual ~TFilmOwner() = default;
    virtual bool AbsoluteYears() const = 0;
    virtual bool SIUnits() const = 0;
    virtual void SetTitle(const QString& title) = 0;
    // A seek by date moved the film; whatever shows the commands refreshes them.
    virtual void DateSought() = 0;
};

} // namespace kinetra
