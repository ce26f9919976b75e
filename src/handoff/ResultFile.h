#pragma once

#include <QFile>
#include <QString>

#include <optional>
#include <vector>

namespace kinetra {

// A result channel of the calculation project: which quantity, where it lies in a record and how
// it is scaled.
struct TResultChannel {
    int Kind = 0;
    int SubKind = 0;
    qint64 Offset = 0; // bytes within a record
    bool Scaled = false;
    double Scale = 1;
};

// A temporary result file of a calculation ("V" time steps, "P" profiles): the length byte 5,
// "@TAVO", the calculation stamp as a double, then records of 4-byte singles.
class TResultFile {
public:
    // Kind letter, "_", case number and ".tmp" in the calculation's save folder.
    static QString FileName(const QString& saveFolder, QChar kind, int caseNumber);
    // The file exists and the project reports records for it.
    static bool Available(const QString& path, int recordCount);

    // Opens and checks the file against the project's stamp (within 0.0001). Empty when it is
    // accepted; otherwise the message to show ("No calculation results available.", the read
    // error with the file name, or "Result file could not be opened").
    std::optional<QString> Open(const QString& path, int recordCount, double calculationStamp);

    // The channel's value in records 0 ... count - 1 (at r × record length + offset), scaled, or
    // divided by 100 for the profile file's time; stops at the end of the file. Closes the file.
    std::vector<double> ReadChannel(const TResultChannel& channel, qint64 recordLength, int count,
                                    bool hundredths = false);

private:
    QFile m_file;
};

} // namespace kinetra
