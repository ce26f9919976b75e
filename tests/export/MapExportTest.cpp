/*
 * Checks the vector exports of a time-depth map built from a small film in memory. The film goes
 * through TTimeDepthMap::Build once, and the same map is then exported as SVG and PDF, with the
 * format following from the file's suffix. The SVG is parsed to show that the field is a single
 * image and the labels are real text; the PDF is only checked for its signature and page count.
 */
#include "export/MapExport.h"

#include "common/ProgressSink.h"
#include "picture/TimeDepthMap.h"

#include "MemoryFilm.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace kinetra;
using kinetra::test::MemoryFilm;

namespace {

// A render of 2 cm over 8 cm of brick, a day of hourly steps warming from -5 °C outside.
std::unique_ptr<MemoryFilm> wall() {
    auto film = std::make_unique<MemoryFilm>();
    film->SetLayers({{QStringLiteral("Render"), 2, 2}, {QStringLiteral("Brick"), 8, 8}});
    for (int s = 0; s < 24; ++s) {
        std::vector<float>& v = film->AddStep(s);
        for (int j = 0; j < 10; ++j) {
            // Element 0 warms from -5 to -2.3 °C and element 9 from 4 to 6.3 °C, so 0 °C lies
            // inside the wall at all steps and the contour asked for below exists.
            v[kFilmHeaderSlots + 3 * j] = float(j - 5 + s / 10.0);
            v[kFilmHeaderSlots + 3 * j + 1] = 10;
            v[kFilmHeaderSlots + 3 * j + 2] = 50;
        }
    }
    film->Open(36892, 23); // 2001-01-01 00:00
    return film;
}

} // namespace

TEST(MapExport, VectorExportsHoldTheFieldAsOneImageAndTheRestAsTexts) {
    auto source = wall();
    TTimeDepthMapRequest request;
    request.Contours = {0};
    TSilentProgress progress;
    const TTimeDepthMap map = TTimeDepthMap::Build(*source, request, progress);

    QTemporaryDir dir;
    const QString svg = dir.filePath(QStringLiteral("map.svg"));
    ExportTimeDepthMap(map, svg, nullptr);
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList texts;
    int images = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"image")
            ++images;
        // readElementText accepts plain text only: a child element inside a text sets the reader's
        // error, which ends the loop and fails the check after it.
        if (xml.name() == u"text")
            texts << xml.readElementText().simplified();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(images, 1);
    for (const QString& text :
         {QStringLiteral("Render"), QStringLiteral("Brick"), QStringLiteral("cm"),
          QStringLiteral("Temperature [°C]"), QStringLiteral("°C"), QStringLiteral("2001-01-01")})
        EXPECT_TRUE(texts.contains(text))
            << text.toStdString() << " in " << texts.join(u'|').toStdString();

    const QString pdf = dir.filePath(QStringLiteral("map.pdf"));
    ExportTimeDepthMap(map, pdf, nullptr);
    QFile pdfFile(pdf);
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    const QString bytes = QString::fromLatin1(pdfFile.readAll());
    EXPECT_TRUE(bytes.startsWith(QStringLiteral("%PDF-")));
    // The \\b keeps the page tree's /Type /Pages from being counted as a page.
    EXPECT_EQ(bytes.count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))), 1);

    // A suffix that is not among the supported formats must throw.
    EXPECT_THROW(ExportTimeDepthMap(map, dir.filePath(QStringLiteral("map.jpg")), nullptr),
                 std::runtime_error);
}
