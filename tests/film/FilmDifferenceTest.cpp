// A − B of two films: pairing by date and depth, and the differences the picture derives.
#include "QtPrinters.h"
#include "writers/FIDWriter.h"

#include "common/FilmCalendar.h"
#include "common/ProgressSink.h"
#include "film/DifferenceStatistics.h"
#include "film/FilmDifference.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace kinetra;

namespace {

double date(int y, int m, int d, int h = 0) {
    return EncodeDate({y, m, d, h, 0, 0, 0});
}

// The dewpoint and the vapour pressure written out again from their definitions, apart from
// the code under test: Magnus over water (T >= 0) with the film's constants.
double dewpointByHand(double t, double rh) {
    const double l = std::log(rh / 100) / 17.08 + t / (234.18 + t);
    return 234.18 * l / (1 - l);
}
double vapourPressureByHand(double t, double rh) {
    return 610.78 * std::exp(17.08 * t / (234.18 + t)) * rh / 100 / 100; // hPa
}

// A film whose header boundaries (cm) and element layers are given: the reader puts the first
// centre on surface 1 and the last on surface 2.
FIDFilm gridFilm(const std::vector<float>& boundariesCm, const std::vector<int>& layers) {
    FIDFilm film;
    for (const float b : boundariesCm)
        film.Boundaries.push_back(b / 100);
    film.ElementLayers = layers;
    for (int k = 1; k <= layers.back(); ++k) {
        FIDMaterial material;
        material.Name = QStringLiteral("Layer %1").arg(k);
        material.BulkDensity = 1000.0f * k;
        film.Materials.push_back(material);
    }
    film.StartDate = date(2001, 1, 1);
    return film;
}

// Plaster 2 cm in 2 elements, brick 6 cm in 3: a wall whose values change with depth and time.
FIDFilm wall(int steps, double hoursApart = 1) {
    FIDFilm film;
    film.SetLayers(
        {{QStringLiteral("Plaster"), 2, 2, 1200}, {QStringLiteral("Brick"), 6, 3, 1800}});
    film.StartDate = date(2001, 1, 1);
    for (int k = 0; k < steps; ++k) {
        std::vector<float>& v = film.AddStep(k * hoursApart);
        for (int i = 0; i < film.ElementCount(); ++i) {
            v[16 + 3 * i] = 5.0f + 2.0f * i + 0.5f * k;
            v[17 + 3 * i] = 20.0f + i + 0.25f * k;
            v[18 + 3 * i] = 60.0f + 3.0f * i + k;
        }
        v[kSlotAirTemperature1] = 2.0f + k;
        v[kSlotAirTemperature2] = 20.0f;
        v[kSlotHumidity1] = 80.0f;
        v[kSlotHumidity2] = 50.0f + k;
        v[16 + 3 * film.ElementCount()] = 10.0f + k; // heat flux at surface 1
    }
    film.TotalHours = (steps - 1) * hoursApart;
    return film;
}

// Every step of the difference, as ScanForward hands them.
std::vector<std::vector<float>> scanAll(TFilmDifference& film) {
    std::vector<std::vector<float>> records;
    const std::size_t width = film.Values.size();
    film.First();
    film.ScanForward([&](const float* r, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            records.emplace_back(r + i * width, r + (i + 1) * width);
        return TFilmDataSource::RunTaken{count, true};
    });
    return records;
}

class FilmDifferenceTest : public ::testing::Test {
protected:
    QString write(const FIDFilm& film, const QString& name) {
        const QString path = m_dir.filePath(name);
        WriteFIDFile(path, film);
        return path;
    }
    std::unique_ptr<TFilmDifference> difference(const FIDFilm& a, const FIDFilm& b,
                                                TDepthAlignment align = TDepthAlignment::Inside) {
        return TFilmDifference::Open(nullptr, write(a, QStringLiteral("a.fid")),
                                     write(b, QStringLiteral("b.fid")), {align, false});
    }

    QTemporaryDir m_dir;
};

TEST_F(FilmDifferenceTest, KnownOffsetGivesConstantDifferences) {
    const FIDFilm a = wall(6);
    FIDFilm b = a;
    for (std::vector<float>& v : b.Steps) {
        for (int i = 0; i < a.ElementCount(); ++i) {
            v[16 + 3 * i] -= 1.5f;
            v[17 + 3 * i] -= 2.0f;
            v[18 + 3 * i] -= 5.0f;
        }
        v[kSlotAirTemperature1] -= 1.5f;
        v[kSlotHumidity2] -= 5.0f;
        v[16 + 3 * a.ElementCount()] -= 4.0f;
    }
    const std::unique_ptr<TFilmDifference> film = difference(a, b);
    ASSERT_EQ(film->ElementCount, 5);
    EXPECT_TRUE(film->Pairing().SameGrid());
    EXPECT_TRUE(film->HasMassPercent());
    EXPECT_EQ(film->LastStep, 5);
    const auto records = scanAll(*film);
    ASSERT_EQ(records.size(), 6u);
    for (std::size_t k = 0; k < records.size(); ++k) {
        const std::vector<float>& r = records[k];
        const std::vector<float>& va = a.Steps[k];
        EXPECT_EQ(r[kSlotTime], float(k));
        for (int i = 0; i < 5; ++i) {
            const int slot = 16 + 3 * i;
            EXPECT_FLOAT_EQ(r[slot], 1.5f);
            EXPECT_FLOAT_EQ(r[slot + 1], 2.0f);
            EXPECT_FLOAT_EQ(r[slot + 2], 5.0f);
            // The difference of the dewpoints, not the dewpoint of the differences.
            const double t = va[slot];
            const double rh = va[slot + 2];
            EXPECT_NEAR(r[film->DewpointSlot(i)],
                        dewpointByHand(t, rh) - dewpointByHand(t - 1.5, rh - 5), 1e-4);
            EXPECT_NEAR(r[film->VapourPressureSlot(i)],
                        vapourPressureByHand(t, rh) - vapourPressureByHand(t - 1.5, rh - 5), 1e-4);
        }
        EXPECT_FLOAT_EQ(r[kSlotAirTemperature1], 1.5f);
        EXPECT_FLOAT_EQ(r[kSlotAirTemperature2], 0.0f);
        EXPECT_FLOAT_EQ(r[kSlotHumidity2], 5.0f);
        EXPECT_NEAR(r[film->AirVapourPressureSlot(true)],
                    vapourPressureByHand(20, va[kSlotHumidity2]) -
                        vapourPressureByHand(20, va[kSlotHumidity2] - 5),
                    1e-4);
        EXPECT_FLOAT_EQ(r[film->InterfaceSlot(0)], 4.0f);
    }
    // Mass percent of the same materials: the water content's difference over the density.
    TSilentProgress progress;
    const TDifferenceStatistics statistics =
        SummariseDifference(*film, film->StartDate, film->EndDate(), progress);
    const auto& massPercent = statistics.Elements[int(TDifferenceQuantity::MassPercent)];
    ASSERT_EQ(massPercent.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const double density = i < 2 ? 1200 : 1800;
        EXPECT_NEAR(massPercent[std::size_t(i)].Summary.Mean, 2.0 * 100 / density, 1e-6);
    }
    // Symmetric default scales reaching past the largest difference.
    EXPECT_EQ(film->TemperatureAxis.Minimum, -film->TemperatureAxis.Maximum);
    EXPECT_GE(film->TemperatureAxis.Maximum, 1.5);
    EXPECT_EQ(film->HumidityAxis.Minimum, -film->HumidityAxis.Maximum);
    EXPECT_GE(film->HumidityAxis.Maximum, 5);
}

TEST_F(FilmDifferenceTest, FilmMinusItselfIsExactlyZero) {
    const FIDFilm a = wall(30);
    const std::unique_ptr<TFilmDifference> film = difference(a, a);
    const auto records = scanAll(*film);
    ASSERT_EQ(records.size(), 30u);
    for (const std::vector<float>& r : records)
        for (std::size_t s = 1; s < r.size(); ++s)
            ASSERT_EQ(r[s], 0.0f) << "slot " << s << " of the step at " << r[0] << " h";
}

// B on a grid of its own: 4 elements with centres at 0, 3, 5 and 7 cm (surface nodes at 0 and
// 7); A: 8 elements with centres at 0, 1.5, 2.5, ..., 7.5 cm. B's temperatures are 10, 16, 13
// and 20 °C, A's 30 °C: each difference is worked out by hand from the interpolation in B.
TEST_F(FilmDifferenceTest, OtherGridIsInterpolatedWithinLayers) {
    FIDFilm a = gridFilm({0, 1, 2, 3, 4, 5, 6, 7, 8}, {1, 1, 1, 1, 1, 1, 1, 1});
    a.AddStep(0, 30);
    a.AddStep(1, 30);
    a.TotalHours = 1;
    const struct {
        const char* name;
        std::vector<int> layersOfB;
        TDepthAlignment align;
        int firstElementOfA;
        std::vector<double> expected;
    } cases[] = {
        // By depth from surface 1: A's centre 7.5 cm lies beyond B's 7 cm.
        {"one layer, outside",
         {1, 1, 1, 1},
         TDepthAlignment::Outside,
         0,
         {20, 17, 15, 14.75, 16.25, 15.25, 11.75}},
        // From surface 2: B's depth x = A's centre - 0.5 cm; A's centre 0 lies outside B.
        {"one layer, inside",
         {1, 1, 1, 1},
         TDepthAlignment::Inside,
         1,
         {18, 16, 14, 15.5, 17, 13.5, 10}},
        // B's layer boundary at 4 cm: A's centres 3.5 and 4.5 take the nearest centre of their
        // own layer (16 and 13) instead of interpolating across the boundary.
        {"two layers, outside",
         {1, 1, 2, 2},
         TDepthAlignment::Outside,
         0,
         {20, 17, 15, 14, 17, 15.25, 11.75}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FIDFilm b = gridFilm({0, 2, 4, 6, 8}, c.layersOfB);
        for (const double hours : {0.0, 1.0}) {
            std::vector<float>& v = b.AddStep(hours);
            const float temperatures[] = {10, 16, 13, 20};
            for (int e = 0; e < 4; ++e)
                v[16 + 3 * e] = temperatures[e];
        }
        b.TotalHours = 1;
        const std::unique_ptr<TFilmDifference> film = difference(a, b, c.align);
        EXPECT_FALSE(film->Pairing().SameGrid());
        EXPECT_EQ(film->Pairing().FirstElement(), c.firstElementOfA);
        ASSERT_EQ(film->ElementCount, int(c.expected.size()));
        for (int j = 0; j < film->ElementCount; ++j)
            EXPECT_DOUBLE_EQ(film->Values[16 + 3 * j], c.expected[std::size_t(j)]) << j;
        // The component shown is the part of A taken, from its first boundary: A's centres 6.5
        // (from 0) or 7.5 cm (from A's boundary at 1 cm) end it.
        EXPECT_EQ(film->Boundaries[0], 0.0f);
        EXPECT_FLOAT_EQ(film->Centres[std::size_t(film->ElementCount - 1)], 6.5f);
    }
}

// A runs hourly from 1 January 00:00 for 48 h; B starts at 12:00 and stores every 2 h for 28 h,
// so they share A's hours 12 to 40. A's temperature is its hour, B's the hour of A's clock at
// its step: the difference is 0 on B's steps and 1 an hour later.
TEST_F(FilmDifferenceTest, CommonPeriodPairsBsStepInEffect) {
    FIDFilm a = wall(0);
    for (int h = 0; h < 48; ++h)
        a.AddStep(h, float(h));
    a.TotalHours = 47;
    FIDFilm b = wall(0);
    b.StartDate = date(2001, 1, 1, 12);
    for (int h = 0; h <= 28; h += 2)
        b.AddStep(h, float(h + 12));
    b.TotalHours = 28;
    const std::unique_ptr<TFilmDifference> film = difference(a, b);
    EXPECT_EQ(film->LastStep, 28);
    EXPECT_DOUBLE_EQ(film->CurrentDate(), date(2001, 1, 1, 12));
    const auto records = scanAll(*film);
    ASSERT_EQ(records.size(), 29u);
    for (const std::vector<float>& r : records)
        EXPECT_EQ(r[16], float(int(r[kSlotTime]) % 2)) << r[kSlotTime];
    EXPECT_DOUBLE_EQ(film->CurrentDate(), date(2001, 1, 2, 16));
    EXPECT_TRUE(film->AtLimit(false));

    // Stepping and seeking meet the same steps as the scan.
    film->First();
    for (std::size_t k = 1; k < records.size(); ++k) {
        film->Next();
        ASSERT_EQ(film->Values, records[k]) << k;
    }
    for (std::size_t k = records.size() - 1; k-- > 0;) {
        film->Previous();
        ASSERT_EQ(film->Values, records[k]) << k;
    }
    EXPECT_TRUE(film->AtLimit(true));
    EXPECT_TRUE(film->SeekDate(date(2001, 1, 2, 3) + 0.5 / 24)); // 03:30: the step at 03:00
    EXPECT_EQ(film->Values, records[15]);
    EXPECT_FALSE(film->SeekDate(date(2001, 1, 1, 2))); // before the common period: its start
    EXPECT_EQ(film->Values, records[0]);
    EXPECT_EQ(film->GoToStep(20), 20);
    EXPECT_EQ(film->Values, records[20]);

    TSilentProgress progress;
    const TDifferenceStatistics statistics =
        SummariseDifference(*film, date(2001, 1, 1), date(2001, 1, 3), progress);
    EXPECT_EQ(statistics.Steps, 29);
    EXPECT_DOUBLE_EQ(statistics.From, date(2001, 1, 1, 12));
    EXPECT_DOUBLE_EQ(statistics.To, date(2001, 1, 2, 16));
    const TDifferenceSeries& t = statistics.Elements[int(TDifferenceQuantity::Temperature)].front();
    // 15 steps of 0 and 14 of 1, an hour each.
    EXPECT_EQ(t.Summary.Minimum, 0);
    EXPECT_EQ(t.Summary.Maximum, 1);
    EXPECT_DOUBLE_EQ(t.Summary.Mean, 14.0 / 29);
    EXPECT_EQ(t.Summary.P05, 0);
    EXPECT_EQ(t.Summary.P95, 1);
    EXPECT_DOUBLE_EQ(t.MinimumDate, date(2001, 1, 1, 12));
    EXPECT_DOUBLE_EQ(t.MaximumDate, date(2001, 1, 1, 13));
}

TEST_F(FilmDifferenceTest, FilmsThatCannotBeComparedAreRefused) {
    FIDFilm late = wall(5);
    late.StartDate = date(2001, 6, 1);
    EXPECT_THROW(difference(wall(5), late), std::runtime_error);
    // A component of one element shares no two centres with another.
    FIDFilm thin = gridFilm({0, 0.1f}, {1});
    thin.AddStep(0);
    thin.AddStep(1);
    thin.TotalHours = 1;
    try {
        difference(wall(2), thin);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("b.fid"))) << e.what();
    }
    EXPECT_THROW(TFilmDifference::Open(nullptr, m_dir.filePath(QStringLiteral("none.fid")),
                                       write(wall(2), QStringLiteral("b.fid")), {}),
                 std::runtime_error);
}

} // namespace
