#pragma once

#include "climate/ClimateError.h"
#include "climate/ClimateSettings.h"
#include "writers/ClimateFileWriters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace kinetra::test {

// A temporary folder for the climate files of one test.
class ClimateFiles {
public:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(WriteBytes(path, bytes)) << path.toStdString();
        return path;
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// The days since 1899-12-30 of a date and hour, for ClimateSettings::CalculationStart.
double StartDate(int year, int month, int day, int hour = 0);

// Runs `open` and returns the EClimateError it raised; fails the test when none was raised.
EClimateError ExpectClimateError(const std::function<void()>& open);

} // namespace kinetra::test
