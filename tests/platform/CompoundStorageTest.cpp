/*
 * Writes compound files through StorageContext and checks them two ways: with libgsf alone, which
 * shows the stored bytes independently, and with the class's own reader. Sections nest like
 * folders, and values go to and come from the section open at that moment, so the order of
 * CreateSection, OpenSection and CloseSection decides each path. Commit has to come before the
 * file is read back. Further tests cover duplicate names, nesting too deep, and files that cannot
 * be written or read.
 */
#include "platform/CompoundStorage.h"

#include "platform/StorageErrors.h"

#include "QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include <gtest/gtest.h>

using namespace kinetra;
using namespace Qt::StringLiterals;

namespace {

// Reads "a/b/c" of a compound file with libgsf alone; "<missing>" when a part is not there.
QByteArray ReadWithGsf(const QString& fileName, const QString& path) {
    gsf_init();
    GsfInput* source = gsf_input_stdio_new(QFile::encodeName(fileName).constData(), nullptr);
    if (!source)
        return "<no file>";
    GsfInfile* root = gsf_infile_msole_new(source, nullptr);
    // The root keeps its own reference to the source, so this one can go whether or not the root
    // was made.
    g_object_unref(source);
    if (!root)
        return "<not a compound file>";
    GsfInput* node = GSF_INPUT(root);
    for (const QString& part : path.split(u'/')) {
        GsfInput* child = GSF_IS_INFILE(node) ? gsf_infile_child_by_name(GSF_INFILE(node),
                                                                         part.toUtf8().constData())
                                              : nullptr;
        // node holds the one reference owned here. The parent is released before the child is
        // tested, so the early return and the next round both stay balanced.
        g_object_unref(node);
        if (!child)
            return "<missing>";
        node = child;
    }
    const gsf_off_t size = gsf_input_size(node);
    QByteArray bytes(qsizetype(size), '\0');
    if (size > 0)
        gsf_input_read(node, size_t(size), reinterpret_cast<guint8*>(bytes.data()));
    g_object_unref(node);
    return bytes;
}

class CompoundStorageTest : public ::testing::Test {
protected:
    // Stands before m_file because members are initialised in the order of declaration and the
    // path is built from the folder.
    QTemporaryDir m_dir;
    QString m_file = m_dir.filePath(u"Projekt & Wand.tvo"_s);
};

TEST_F(CompoundStorageTest, SectionsAndValuesReadBackWithLibgsf) {
    auto storage = StorageContext::Create(m_file);
    storage->WriteText(u"Version"_s, u"5.0"_s);
    storage->CreateSection(u"Component"_s, false);
    storage->WriteText(u"Name"_s, u"Außenwand & Putz"_s);
    storage->WriteInteger(u"Count"_s, -42);
    storage->CreateSection(u"Layer1"_s, false);
    // Rounded to four significant digits, then written with six decimals: 0.123456 becomes 0.1235
    // and is stored as "0.123500".
    storage->WriteReal(u"Thickness"_s, 0.123456, 4, 6);
    storage->WriteReal(u"Lambda"_s, 1234.5678, 15, 2);
    EXPECT_EQ(storage->Depth(), 2);
    storage->CloseSection();
    storage->CloseSection();
    storage->CloseSection(); // nothing at the root
    EXPECT_EQ(storage->Depth(), 0);
    storage->CreateSection(u"Empty"_s, false);
    storage->Commit();

    // ß is stored as the single byte DF. The literal is split after it because the e that follows
    // would be read as another hex digit.
    const struct {
        QString path;
        QByteArray bytes;
    } expected[] = {
        {u"Version"_s, "5.0"},
        {u"Component/Name"_s, "Au\xDF"
                              "enwand & Putz"},
        {u"Component/Count"_s, "-42"},
        {u"Component/Layer1/Thickness"_s, "0.123500"},
        {u"Component/Layer1/Lambda"_s, "1234.57"},
        {u"Component/Missing"_s, "<missing>"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(ReadWithGsf(m_file, e.path), e.bytes) << e.path.toStdString();

    auto reader = StorageContext::Open(m_file);
    reader->OpenSection(u"Component"_s);
    EXPECT_EQ(reader->ReadText(u"Name"_s), u"Außenwand & Putz"_s);
    reader->OpenSection(u"Layer1"_s);
    // The stream holds the 8 bytes "0.123500": reading 3 and then 5 uses them up, so one more byte
    // must throw.
    reader->OpenStream(u"Thickness"_s);
    EXPECT_EQ(reader->Read(3), "0.1");
    EXPECT_EQ(reader->Read(5), "23500");
    EXPECT_THROW(reader->Read(1), EFileRead);
    reader->CloseSection();
    EXPECT_EQ(reader->ReadText(u"Count"_s), u"-42"_s);
    reader->CloseSection();
    reader->OpenSection(u"Empty"_s);
}

TEST_F(CompoundStorageTest, ReplacingASection) {
    auto storage = StorageContext::Create(m_file);
    storage->CreateSection(u"Climate"_s, false);
    storage->WriteText(u"Old"_s, u"1"_s);
    storage->CloseSection();
    try {
        // Names are compared without regard to case, so "climate" meets the existing "Climate";
        // with false the call refuses to replace it.
        storage->CreateSection(u"climate"_s, false);
        FAIL() << "a second section of the same name";
    } catch (const ECreateStorage& error) {
        EXPECT_EQ(error.text(),
                  u"Section \"climate\"\n in file \""_s + m_file + u"\"\n could not be created."_s);
    }
    // With true the old section gives way to an empty one, so Old must be gone afterwards.
    storage->CreateSection(u"Climate"_s, true);
    storage->WriteText(u"New"_s, u"2"_s);
    storage->CloseSection();
    storage->Commit();
    EXPECT_EQ(ReadWithGsf(m_file, u"Climate/New"_s), "2");
    EXPECT_EQ(ReadWithGsf(m_file, u"Climate/Old"_s), "<missing>");
}

TEST_F(CompoundStorageTest, Errors) {
    auto storage = StorageContext::Create(m_file);
    storage->WriteText(u"Value"_s, u"1"_s);
    EXPECT_THROW(storage->WriteText(u"Value"_s, u"2"_s), EFileWrite);
    for (int depth = 0; depth < StorageContext::kMaxDepth; ++depth)
        storage->CreateSection(u"S%1"_s.arg(depth), false);
    EXPECT_THROW(storage->CreateSection(u"Deeper"_s, false), ECreateStorage);

    // Create succeeds although the folder is missing; the error comes only at Commit.
    auto unwritable = StorageContext::Create(m_dir.filePath(u"no folder/file.tvo"_s));
    try {
        unwritable->Commit();
        FAIL() << "a file in a missing folder";
    } catch (const EFileWrite& error) {
        EXPECT_EQ(error.text(), u"An error occurred during writing to file: \n\""_s +
                                    m_dir.filePath(u"no folder/file.tvo"_s) + u"\"."_s);
    }

    QFile plain(m_file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a compound file");
    plain.close();
    // A file with other content and a file that does not exist give the same exception type.
    EXPECT_THROW(StorageContext::Open(m_file), EFileRead);
    EXPECT_THROW(StorageContext::Open(m_file + u"x"_s), EFileRead);
}

} // namespace
