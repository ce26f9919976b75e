#pragma once

#include <QWidget>

namespace kinetra {

// The artwork of the about box, drawn by code: a wall's cross-section in its layers with a
// temperature and a humidity profile across it, on a night-blue ground.
class TAboutPicture : public QWidget {
    Q_OBJECT
public:
    explicit TAboutPicture(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kinetra
