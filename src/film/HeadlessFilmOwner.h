#pragma once

#include "film/FilmOwner.h"

namespace kinetra {

// The owner of a film opened without a canvas (command-line jobs): fixed display settings, and
// the film title kept for whoever asks.
class THeadlessFilmOwner : public TFilmOwner {
public:
    explicit THeadlessFilmOwner(bool absoluteYears = false, bool siUnits = true)
        : m_absoluteYears(absoluteYears)
        , m_siUnits(siUnits) {}

    bool AbsoluteYears() const override { return m_absoluteYears; }
    bool SIUnits() const override { return m_siUnits; }
    void SetTitle(const QString& title) override { m_title = title; }
    void DateSought() override {}
    const QString& Title() const { return m_title; }

private:
    bool m_absoluteYears;
    bool m_siUnits;
    QString m_title;
};

} // namespace kinetra
