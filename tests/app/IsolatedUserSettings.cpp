// The main window keeps its recent films in the user settings: the tests of this program write
// them into a folder of their own instead of the user's.
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class IsolatedUserSettings : public ::testing::Environment {
public:
    void SetUp() override {
        m_dir = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
    }
    void TearDown() override { m_dir.reset(); }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new IsolatedUserSettings);

} // namespace
