/*
 * Paints a titled table with its provenance lines on one landscape A4 page and returns the PDF
 * from memory. The title and the provenance are placed first, because their heights decide how
 * much room the table gets. The table is then measured at full size, and one scale factor shrinks
 * its texts, boxes and frames together until it fits. Measuring and drawing share the painter's
 * current font, so each font must be set before its text is measured.
 */
#include "export/TableReport.h"

#include "common/Version.h"
#include "export/ExportProvenance.h"
#include "film/FilmDataSourceFactory.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace kinetra {

using namespace Qt::StringLiterals;

namespace {

constexpr int kResolution = 300; // dots per inch
constexpr int kPadding = 12;     // dots around a cell's text
constexpr int kTitlePoints = 14;
constexpr int kTablePoints = 8;
constexpr int kProvenancePoints = 7;

struct Layout {
    std::vector<int> widths;  // per column
    std::vector<int> heights; // per line: the header, then the rows
    int width = 0;
    int height = 0;
};

// The huge rectangle keeps the page from limiting the result, and without a word wrap flag only
// line breaks in the text start a new line.
QRect textBox(const QFontMetrics& metrics, const QString& text) {
    return metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, text);
}

// A column is as wide as its widest text and a line as high as its tallest, padding included: a
// text of 100 by 40 dots needs a cell of 124 by 64. Cells beyond the last header are not measured.
Layout layoutOf(const QStringList& headers,
                const std::vector<std::vector<TTableReport::Cell>>& rows,
                const QFontMetrics& metrics) {
    Layout layout;
    layout.widths.assign(std::size_t(headers.size()), 0);
    auto measure = [&](const QStringList& line) {
        int height = 0;
        for (qsizetype c = 0; c < line.size() && c < headers.size(); ++c) {
            const QRect box = textBox(metrics, line[c]);
            layout.widths[std::size_t(c)] =
                std::max(layout.widths[std::size_t(c)], box.width() + 2 * kPadding);
            height = std::max(height, box.height() + 2 * kPadding);
        }
        layout.heights.push_back(height);
    };
    measure(headers);
    for (const auto& row : rows) {
        QStringList texts;
        for (const TTableReport::Cell& cell : row)
            texts << cell.Text;
        measure(texts);
    }
    for (int w : layout.widths)
        layout.width += w;
    for (int h : layout.heights)
        layout.height += h;
    return layout;
}

// Walks the columns, not the cells, so a short row still gets its empty framed boxes and surplus
// cells are left out. A cell's own background wins over the header's grey.
void drawLine(QPainter& painter, const Layout& layout, std::size_t line, int top,
              const std::vector<TTableReport::Cell>& cells, bool header) {
    int left = 0;
    const int height = layout.heights[line];
    for (std::size_t c = 0; c < layout.widths.size(); ++c) {
        const QRect box(left, top, layout.widths[c], height);
        if (c < cells.size() && cells[c].Background.isValid())
            painter.fillRect(box, cells[c].Background);
        else if (header)
            painter.fillRect(box, QColor(230, 230, 230));
        painter.drawRect(box);
        if (c < cells.size())
            painter.drawText(box.adjusted(kPadding, kPadding, -kPadding, -kPadding),
                             Qt::AlignLeft | Qt::AlignTop, cells[c].Text);
        left += layout.widths[c];
    }
}

} // namespace

QByteArray TTableReport::Pdf() const {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer and painter live in this inner block because the PDF is complete only once
        // painting has ended; the buffer is read after both are gone.
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
        writer.setTitle(Title);
        writer.setCreator(u"Kinetra "_s + VersionText());
        QPainter painter(&writer);
        // The area inside the margins, in dots: about 273 by 186 mm, or 3224 by 2197 dots at 300
        // dpi.
        const QRect page = painter.viewport();

        QFont font = painter.font();
        font.setPointSize(kTitlePoints);
        font.setBold(true);
        painter.setFont(font);
        const QRect title = textBox(painter.fontMetrics(), Title);
        painter.drawText(QRect(0, 0, page.width(), title.height()), Qt::AlignLeft, Title);

        font.setBold(false);
        font.setPointSize(kProvenancePoints);
        painter.setFont(font);
        const QString provenance = Provenance.join(u'\n');
        const int provenanceHeight = textBox(painter.fontMetrics(), provenance).height();
        painter.drawText(QRect(0, page.height() - provenanceHeight, page.width(), provenanceHeight),
                         Qt::AlignLeft | Qt::AlignBottom, provenance);

        font.setPointSize(kTablePoints);
        painter.setFont(font);
        const Layout layout = layoutOf(Headers, Rows, painter.fontMetrics());
        const int top = title.height() + 2 * kPadding;
        const int room = page.height() - provenanceHeight - 2 * kPadding - top;
        // The limit of 1.0 keeps a small table from being enlarged, and the added dot leaves room
        // for the right and bottom frame lines. With a page 3224 dots wide, a table of 6447 gives
        // 3224 / 6448 = 0.5.
        const double scale = std::min({1.0, double(page.width()) / std::max(1, layout.width + 1),
                                       double(room) / std::max(1, layout.height + 1)});
        // Moving before scaling keeps the offset below the title in unscaled page dots.
        painter.translate(0, top);
        painter.scale(scale, scale);
        painter.setPen(QPen(Qt::black, 1));
        std::vector<Cell> header;
        for (const QString& text : Headers)
            header.push_back({text, {}});
        int y = 0;
        drawLine(painter, layout, 0, y, header, true);
        y += layout.heights[0];
        for (std::size_t r = 0; r < Rows.size(); ++r) {
            // Height 0 belongs to the header, so row r uses entry r + 1.
            drawLine(painter, layout, r + 1, y, Rows[r], false);
            y += layout.heights[r + 1];
        }
    }
    return buffer.data();
}

QStringList TTableReport::FilmProvenance(const QString& path) {
    qint64 size = 0;
    // Runs before the list is built because it also receives the size printed there.
    const QString sha = FilesSha256(FilmSourceFiles(path), size);
    return {u"Software: Kinetra "_s + VersionText(),
            u"Film: "_s + QFileInfo(path).absoluteFilePath(),
            u"Film-Size: "_s + QString::number(size), u"Film-SHA256: "_s + sha};
}

} // namespace kinetra
