#pragma once

#include <QString>

namespace kinetra {

// What a film data source needs of the object that owns it (the film canvas): its display settings
// and a place for the film title the file carries.
class TFilmOwner {
public:
    virtual ~TFilmOwner() = default;
    virtual bool AbsoluteYears() const = 0;
    virtual bool SIUnits() const = 0;
    virtual void SetTitle(const QString& title) = 0;
};

} // namespace kinetra
