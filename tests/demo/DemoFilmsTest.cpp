// The demo films' scales and the moments scripts/run-demo renders (docs/demo-model.md, "The
// first pictures").
#include "QtPrinters.h"

#include "common/FilmCalendar.h"
#include "demo/DemoFilms.h"
#include "film/FilmDataSource.h"
#include "film/FilmDataSourceFactory.h"
#include "film/FilmParameterLibrary.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmGraph.h"
#include "picture/YAxis.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace kinetra;

namespace {

// The demo films, written once for all tests of this file.
class DemoFilms : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(s_dir->isValid());
        ASSERT_NO_THROW(WriteDemoFilms(s_dir->path()));
        // The film exports need it; the program's own build of it lies in build/lib.
        ASSERT_TRUE(LoadFilmParameterLibrary(QString()));
    }
    static void TearDownTestSuite() { s_dir.reset(); }

    static QString film(const char* name) {
        return QDir(s_dir->path()).filePath(QString::fromUtf8(name));
    }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
};

std::unique_ptr<TFilmDataSource> open(const QString& path) {
    std::unique_ptr<TFilmDataSource> source = CreateFilmDataSource(nullptr, path);
    if (!source || !source->Valid)
        ADD_FAILURE() << path.toStdString() << " does not open";
    return source;
}

// Calls `visit` at every step from the first to the last.
void forEachStep(TFilmDataSource& source, const std::function<void()>& visit) {
    source.First();
    visit();
    while (!source.AtLimit(false)) {
        source.Next();
        visit();
    }
}

struct Range {
    int first; // element
    int end;
};

Range layerElements(const TFilmDataSource& source, int layer) {
    int first = 0;
    for (int i = 0; i < layer; ++i)
        first += source.Layers[size_t(i)].ElementCount;
    return {first, first + source.Layers[size_t(layer)].ElementCount};
}

float largestWater(const TFilmDataSource& source, Range elements) {
    float largest = 0;
    for (int i = elements.first; i < elements.end; ++i)
        largest = std::max(largest, source.Values[size_t(kFilmHeaderSlots + 3 * i + 1)]);
    return largest;
}

double date(int year, int month, int day, int hour) {
    return EncodeDate({year, month, day, hour, 0, 0, 0});
}

} // namespace

// #12: the water-content scale a film is shown with (its display settings beside it, as the
// viewer loads them, else its own default) holds its values, and they use the scale instead of
// lying on its zero line.
TEST_F(DemoFilms, WaterContentScalesFitTheFilms) {
    struct Case {
        const char* film;
        const char* settings; // nullptr: none beside the film
        double maximum;       // of the scale, kg/m³
        int firstLayer;       // the layers that must lie within the scale
    };
    const Case cases[] = {
        // The render's outer millimetres go beyond the scale while rain runs down the facade.
        {"Demo Wall.fid", "Demo Wall.kfg", 150, 1},
        {"Demo Convergence.fid", "Demo Convergence.kfg", 150, 1},
        {"Demo Membrane Roof/Pointte1.dat", "Demo Membrane Roof/Pointte1.kfg", 100, 0},
        {"Demo Wall.fex", "Demo Wall.kfg", 150, 1},
        {"Demo Export.tmp", nullptr, 250, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.film);
        std::unique_ptr<TFilmCanvas> canvas = TFilmCanvas::CreateFromFile(film(c.film));
        ASSERT_TRUE(canvas && canvas->Source->Valid);
        if (c.settings) {
            ASSERT_TRUE(QFileInfo::exists(film(c.settings)));
            canvas->LoadFilmProperties(film(c.settings));
        }
        const TYAxis& axis = *canvas->MoistureGraph->LeftAxis;
        EXPECT_EQ(axis.Minimum, 0);
        EXPECT_EQ(axis.Maximum, c.maximum);
        // Five steps, as the humidity scale beside it.
        EXPECT_EQ(axis.Maximum / axis.Increment, 5);
        // A FEX film stores the same scale as its default.
        if (QFileInfo(c.film).suffix() != u"fid" && QFileInfo(c.film).suffix() != u"dat") {
            EXPECT_EQ(canvas->Source->WaterContentAxis.Maximum, c.maximum);
        }

        TFilmDataSource& source = *canvas->Source;
        const Range shown{layerElements(source, c.firstLayer).first, source.ElementCount};
        float largest = 0;
        forEachStep(source, [&] { largest = std::max(largest, largestWater(source, shown)); });
        EXPECT_LE(largest, c.maximum);
        EXPECT_GE(largest, 0.25 * c.maximum);
    }
}

// #12: each moment that scripts/run-demo renders shows what its film is about.
TEST_F(DemoFilms, TheRenderedMomentsShowEachFilmsPoint) {
    {
        SCOPED_TRACE("the wall: a cold January morning, the old plaster at its wettest");
        std::unique_ptr<TFilmDataSource> wall = open(film("Demo Wall.fid"));
        ASSERT_TRUE(wall);
        const Range plaster = layerElements(*wall, 2);
        ASSERT_EQ(wall->Layers[2].Name, QStringLiteral("Old lime plaster"));
        float wettest = 0;
        forEachStep(*wall, [&] { wettest = std::max(wettest, largestWater(*wall, plaster)); });
        ASSERT_TRUE(wall->SeekDate(date(2003, 1, 27, 6)));
        EXPECT_GE(largestWater(*wall, plaster), 0.99f * wettest);
        EXPECT_LT(wall->Values[kSlotAirTemperature1], -5);
        EXPECT_TRUE(wall->FirstElementBelowZero());
    }
    {
        SCOPED_TRACE("the convergence film: the step with the solver's figures");
        std::unique_ptr<TFilmDataSource> convergence = open(film("Demo Convergence.fid"));
        ASSERT_TRUE(convergence);
        convergence->First();
        for (int k = 0; k < 12; ++k)
            convergence->Next();
        EXPECT_TRUE(convergence->HasConvergenceInfo());
    }
    {
        SCOPED_TRACE("the roof: the condensate under the sarking at its peak");
        std::unique_ptr<TFilmDataSource> roof = open(film("Demo Membrane Roof/Pointte1.dat"));
        ASSERT_TRUE(roof);
        const auto condensate = [&] {
            return std::abs(roof->Values[size_t(roof->InterfaceSlot(1) + 1)]);
        };
        float peak = 0;
        forEachStep(*roof, [&] { peak = std::max(peak, condensate()); });
        EXPECT_GT(peak, 50);
        ASSERT_TRUE(roof->SeekDate(date(2002, 2, 15, 12)));
        EXPECT_GE(condensate(), 0.99f * peak);
    }
    {
        SCOPED_TRACE("the first winter's export: the morning after its coldest night");
        std::unique_ptr<TFilmDataSource> winter = open(film("Demo Wall.fex"));
        ASSERT_TRUE(winter);
        float coldest = 100;
        double coldestDate = 0;
        forEachStep(*winter, [&] {
            if (winter->Values[kSlotAirTemperature1] < coldest) {
                coldest = winter->Values[kSlotAirTemperature1];
                coldestDate = winter->CurrentDate();
            }
        });
        const double moment = date(2002, 1, 23, 6);
        EXPECT_EQ(std::floor(coldestDate), std::floor(moment));
        ASSERT_TRUE(winter->SeekDate(moment));
        EXPECT_LT(winter->Values[kSlotAirTemperature1], coldest + 1.5);
        // The sensors' data beside it, which the markers show.
        EXPECT_TRUE(QFileInfo::exists(film("Demo Wall.measured.csv")));
    }
    {
        SCOPED_TRACE("the week's export: rain on the facade, the render soaked");
        std::unique_ptr<TFilmDataSource> week = open(film("Demo Export.tmp"));
        ASSERT_TRUE(week);
        ASSERT_TRUE(week->SeekDate(date(2001, 12, 6, 8)));
        EXPECT_GT(week->Values[kSlotRain1], 0.1);
        EXPECT_GT(week->Values[kFilmHeaderSlots + 1], 200);
    }
}
