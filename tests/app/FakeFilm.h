#pragma once

#include "app/DocumentFilm.h"

#include "MemoryFilm.h"

#include <QFile>
#include <QStringList>

#include <memory>

namespace kinetra::test {

// A document film over an in-memory film: the picture is a plain colour, settings files are
// recorded (a file whose name contains "bad" fails to load; saving writes the file, or fails
// naming it when FailSaving is set).
class FakeFilm : public TDocumentFilm {
public:
    FakeFilm(const QString& fileName, int steps) {
        m_source.FileName = fileName;
        m_source.SetLayers({{QStringLiteral("Brick"), 10, 4}});
        for (int i = 0; i < steps; ++i)
            m_source.AddStep(i);
        m_source.Open(40000, steps - 1);
    }
    void ShowStep(bool, TFilmMove move) override {
        if (move == TFilmMove::Forward)
            m_source.Next();
        else if (move == TFilmMove::Backward)
            m_source.Previous();
    }
    void ResetToStart() override { m_source.First(); }
    TFilmDataSource* FilmSource() override { return &m_source; }
    const QImage& Picture() const override { return m_picture; }
    void Resize(int width, int height) override {
        m_picture = QImage(width, height, QImage::Format_RGB32);
        m_picture.fill(Qt::darkCyan);
    }
    void MouseDown(Qt::MouseButton, int, int) override {}
    void MouseMove(int, int) override {}
    void MouseUp(Qt::MouseButton, int, int) override {}
    void CancelPicking() override { ++CancelledPicks; }
    std::optional<TPostProcPick> PickForAnalysis(bool range) override {
        PickedRanges << range;
        return NextPick;
    }
    QString Title() const override { return QStringLiteral("Film title"); }
    void LoadFilmProperties(const QString& path) override {
        PropertiesTried << path;
        if (path.contains(QStringLiteral("bad")))
            throw std::runtime_error("cannot read");
    }

    void SaveFilmProperties(const QString& path) const override {
        if (FailSaving)
            throw std::runtime_error("cannot write " + path.toStdString());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot open " + path.toStdString());
        file.write("settings");
        PropertiesSaved << path;
    }

    int Step() const { return m_source.Position - 1; }
    MemoryFilm& Source() { return m_source; }

    QStringList PropertiesTried;
    mutable QStringList PropertiesSaved;
    bool FailSaving = false;
    int CancelledPicks = 0;
    std::optional<TPostProcPick> NextPick; // what the next analysis pick gives
    QList<bool> PickedRanges;              // the kind of every analysis pick asked for

private:
    MemoryFilm m_source;
    QImage m_picture;
};

} // namespace kinetra::test
