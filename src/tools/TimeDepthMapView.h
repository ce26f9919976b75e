#pragma once

#include "picture/TimeDepthMap.h"

#include <QWidget>

#include <functional>

namespace kinetra {

// Shows a time-depth map at its pixel size; reports the point under the mouse and clicks on the
// plot as the map's date, depth and value.
class TTimeDepthMapView : public QWidget {
public:
    explicit TTimeDepthMapView(QWidget* parent = nullptr);

    void SetMap(TTimeDepthMap map);
    const TTimeDepthMap* Map() const { return m_hasMap ? &m_map : nullptr; }
    // The film's current date, marked as a line across the plot (0: none).
    void SetCurrentDate(double date);
    // The column of that line; -1 when it is not on the plot.
    int CurrentDateColumn() const;

    // Over the plot: date, depth (cm) and value there.
    std::function<void(double date, double depth, double value)> OnHover;
    // Off the plot.
    std::function<void()> OnLeave;
    // A left click on the plot: the date of the column.
    std::function<void(double date)> OnPick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TTimeDepthMap m_map;
    bool m_hasMap = false;
    double m_currentDate = 0;
};

} // namespace kinetra
