#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace kinetra {

// A structured-storage (OLE2 compound) file, written and read through libgsf: sections
// (sub-storages) nested below the root, each holding named streams. Writing builds the sections
// in memory and Commit lays out the file, so that a section can still be replaced until then.
// Every failure throws EFileRead, EFileWrite or ECreateStorage with a text naming the file.
class StorageContext {
public:
    // Up to this many sections below the root may be open at once.
    static constexpr int kMaxDepth = 10;

    // A new, empty file to write (written by Commit).
    static std::unique_ptr<StorageContext> Create(const QString& fileName);
    // An existing file to read. Throws EFileRead when it is missing or not a compound file.
    static std::unique_ptr<StorageContext> Open(const QString& fileName);
    ~StorageContext();
    StorageContext(const StorageContext&) = delete;
    StorageContext& operator=(const StorageContext&) = delete;

    const QString& FileName() const { return m_fileName; }
    // Open sections below the root.
    int Depth() const;

    // Writing. A new section below the current one becomes current; an existing one of that
    // name is replaced with `replace`, else ECreateStorage.
    void CreateSection(const QString& name, bool replace);
    // Back to the parent section; nothing at the root.
    void CloseSection();
    // A new stream of the current section holding the value as text without terminator: texts
    // in Windows-1252, integers in decimal, reals in fixed-point notation rounded to `precision`
    // significant digits with `digits` decimals. A stream of that name already there: EFileWrite.
    void WriteText(const QString& name, const QString& value);
    void WriteInteger(const QString& name, long long value);
    void WriteReal(const QString& name, double value, int precision, int digits);
    // Writes the file. EFileWrite when it cannot be written.
    void Commit();

    // Reading. Makes an existing section below the current one current.
    void OpenSection(const QString& name);
    // Makes a stream of the current section the one Read reads from.
    void OpenStream(const QString& name);
    // The next n bytes of the current stream; EFileRead when there are fewer.
    QByteArray Read(long long n);
    // The whole stream of the current section as text.
    QString ReadText(const QString& name);

private:
    struct Node;
    struct Reader;
    explicit StorageContext(const QString& fileName);
    Node& current() const;
    Node& addNode(const QString& name, bool isSection);

    QString m_fileName;
    std::unique_ptr<Node> m_root;
    std::vector<Node*> m_sections; // open sections below the root when writing
    std::unique_ptr<Reader> m_reader;
};

} // namespace kinetra
