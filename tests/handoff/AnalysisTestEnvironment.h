#pragma once

#include "ArgvRecorder.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kinetra::test {

// A post-processor folder and a user data folder inside a temporary folder whose name holds
// blanks, quotes, "&", "<", "$(...)" and non-ASCII letters, so that every path passed on has to
// arrive intact.
class AnalysisTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_root = m_dir.filePath(QStringLiteral("Ärger \"q\" & <x> $(touch pwned) 'é'"));
        m_postProcFolder = m_root + QStringLiteral("/PostProc/");
        ASSERT_TRUE(QDir().mkpath(m_postProcFolder));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_root + QStringLiteral("/data")));
    }

    SettingsStore store() const {
        const QString machine = m_dir.filePath(QStringLiteral("machine.ini"));
        QFile file(machine);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[Software\\ORB-Software]\nDirPostProc=" + m_postProcFolder.toUtf8() + "\n");
        file.close();
        return SettingsStore(machine, m_dir.filePath(QStringLiteral("user.ini")));
    }

    void writeFile(const QString& path, const QByteArray& bytes,
                   QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner) const {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        file.setPermissions(permissions);
    }

    // An argument recorder (see ArgvRecorder.h) in the awkward folder.
    QString writeRecorder(const QString& name) const {
        return WriteArgvRecorder(m_root + u'/' + name);
    }

    // "ID_<n>.ini" with the given key lines in section "ID_<n>".
    void writeDescription(int n, const QByteArray& lines) const {
        writeFile(m_postProcFolder + QStringLiteral("ID_%1.ini").arg(n),
                  "[ID_" + QByteArray::number(n) + "]\n" + lines);
    }

    QTemporaryDir m_dir;
    QString m_root;
    QString m_postProcFolder;
};

} // namespace kinetra::test
