/*
 * Builds a compound file from an in-memory tree of named nodes, or walks an existing one through
 * libgsf. A context works in one mode for life: Create gives it a root node, Open gives it a
 * reader, and each operation checks for the one it needs and throws otherwise. Writing adds nodes
 * below the innermost open section, and nothing reaches the disk before Commit walks the tree from
 * the root. Reading keeps a stack of open sections plus one current stream, which OpenStream must
 * set before Read.
 */
#include "platform/CompoundStorage.h"

#include "common/TextCodec.h"
#include "platform/StorageErrors.h"

#include <QFile>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <cmath>

namespace kinetra {

namespace {

// Releases a GObject reference when it goes.
template <typename T> struct GRef {
    T* object = nullptr;
    explicit GRef(T* o = nullptr)
        : object(o) {}
    GRef(GRef&& other) noexcept
        : object(std::exchange(other.object, nullptr)) {}
    // Swapping hands the old object to `other`, which releases it when it is destroyed, so
    // assigning an empty GRef drops the reference held here.
    GRef& operator=(GRef&& other) noexcept {
        std::swap(object, other.object);
        return *this;
    }
    ~GRef() {
        if (object)
            g_object_unref(object);
    }
};

void InitGsf() {
    // A function-local static runs its initializer once, on the first call, so both Open and
    // Commit can call this freely.
    static const bool done = (gsf_init(), true);
    (void)done;
}

// `value` rounded to `precision` significant digits, written with `digits` decimals.
QString FixedText(double value, int precision, int digits) {
    // Zero has no logarithm, and infinities and NaN cannot be scaled, so these go unrounded to the
    // formatting below.
    if (value != 0 && std::isfinite(value) && precision > 0) {
        // The count of digits before the decimal point: 1234.5 gives 4. With precision 3 the scale
        // is then 0.1, 123.45 rounds to 123, and the value becomes 1230, written as "1230.0" with
        // one decimal.
        const int exponent = int(std::floor(std::log10(std::fabs(value)))) + 1;
        const double scale = std::pow(10.0, precision - exponent);
        value = std::round(value * scale) / scale;
    }
    return QString::number(value, 'f', std::max(digits, 0));
}

} // namespace

struct StorageContext::Node {
    QString Name;
    bool IsSection = false;
    QByteArray Data;
    std::vector<std::unique_ptr<Node>> Children;

    // Looks only at direct children and ignores case, so "Data" and "DATA" count as the same name.
    Node* find(const QString& name) {
        for (const auto& child : Children)
            if (child->Name.compare(name, Qt::CaseInsensitive) == 0)
                return child.get();
        return nullptr;
    }
    // Frees the node with its whole subtree, so no pointer to any of it may remain in m_sections.
    // CreateSection keeps to this by removing only children of the innermost open section.
    void remove(const Node* node) {
        std::erase_if(Children, [node](const auto& child) { return child.get() == node; });
    }
    // Writes the children of this section below `parent`; false on a failure.
    bool writeChildren(GsfOutfile* parent) const {
        // A failed write or close is remembered while the remaining children are still visited;
        // only a child that cannot be created ends the loop at once. The calls stand left of `&&
        // ok` so that they run even after an earlier failure.
        bool ok = true;
        for (const auto& child : Children) {
            GRef<GsfOutput> out(
                gsf_outfile_new_child(parent, child->Name.toUtf8().constData(), child->IsSection));
            if (!out.object)
                return false;
            if (child->IsSection)
                ok = child->writeChildren(GSF_OUTFILE(out.object)) && ok;
            else if (!child->Data.isEmpty())
                ok = gsf_output_write(out.object, size_t(child->Data.size()),
                                      reinterpret_cast<const guint8*>(child->Data.constData())) &&
                     ok;
            ok = gsf_output_close(out.object) && ok;
        }
        return ok;
    }
};

// Members are destroyed in reverse order, so the stream and the sections are released before the
// source they were opened from.
struct StorageContext::Reader {
    GRef<GsfInput> Source;
    std::vector<GRef<GsfInfile>> Sections; // the root first
    GRef<GsfInput> Stream;
};

StorageContext::StorageContext(const QString& fileName)
    : m_fileName(fileName) {}

StorageContext::~StorageContext() = default;

std::unique_ptr<StorageContext> StorageContext::Create(const QString& fileName) {
    std::unique_ptr<StorageContext> context(new StorageContext(fileName));
    context->m_root = std::make_unique<Node>();
    context->m_root->IsSection = true;
    return context;
}

std::unique_ptr<StorageContext> StorageContext::Open(const QString& fileName) {
    InitGsf();
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<StorageContext> context(new StorageContext(fileName));
    auto reader = std::make_unique<Reader>();
    reader->Source =
        GRef<GsfInput>(gsf_input_stdio_new(QFile::encodeName(fileName).constData(), nullptr));
    if (!reader->Source.object)
        throw EFileRead(fileName);
    GsfInfile* root = gsf_infile_msole_new(reader->Source.object, nullptr);
    if (!root)
        throw EFileRead(fileName);
    reader->Sections.emplace_back(root);
    context->m_reader = std::move(reader);
    return context;
}

int StorageContext::Depth() const {
    // The reader's stack includes the root, hence the minus one; m_sections holds no root.
    return m_reader ? int(m_reader->Sections.size()) - 1 : int(m_sections.size());
}

StorageContext::Node& StorageContext::current() const {
    // Only Create makes a root, so every write on a context opened for reading ends here with
    // EFileWrite.
    if (!m_root)
        throw EFileWrite(m_fileName);
    return m_sections.empty() ? *m_root : *m_sections.back();
}

StorageContext::Node& StorageContext::addNode(const QString& name, bool isSection) {
    Node& parent = current();
    auto node = std::make_unique<Node>();
    node->Name = name;
    node->IsSection = isSection;
    // The vector may move its pointers as it grows, but the nodes stay where they are, which keeps
    // the raw pointers in m_sections valid.
    parent.Children.push_back(std::move(node));
    return *parent.Children.back();
}

void StorageContext::CreateSection(const QString& name, bool replace) {
    // The depth is tested before the new section is added: the tenth opens at depth 9, an eleventh
    // is refused.
    if (!m_root || name.isEmpty() || Depth() >= kMaxDepth)
        throw ECreateStorage(name, m_fileName);
    if (Node* existing = current().find(name)) {
        // A stream of that name is refused even with `replace`; only a section can give way to a
        // new one.
        if (!replace || !existing->IsSection)
            throw ECreateStorage(name, m_fileName);
        current().remove(existing);
    }
    m_sections.push_back(&addNode(name, true));
}

void StorageContext::CloseSection() {
    if (m_reader) {
        if (m_reader->Sections.size() > 1)
            m_reader->Sections.pop_back();
        // Closing drops the current stream too, even at the root, so Read needs a new OpenStream
        // afterwards.
        m_reader->Stream = GRef<GsfInput>();
    } else if (!m_sections.empty()) {
        m_sections.pop_back();
    }
}

void StorageContext::WriteText(const QString& name, const QString& value) {
    // Duplicates are refused before a node is added, so a failed call leaves the tree unchanged.
    if (name.isEmpty() || current().find(name))
        throw EFileWrite(m_fileName);
    addNode(name, false).Data = EncodeWindows1252(value);
}

void StorageContext::WriteInteger(const QString& name, long long value) {
    WriteText(name, QString::number(value));
}

void StorageContext::WriteReal(const QString& name, double value, int precision, int digits) {
    WriteText(name, FixedText(value, precision, digits));
}

// Starts from the root node, so sections still open are written as well and need not be closed
// first.
void StorageContext::Commit() {
    InitGsf();
    if (!m_root)
        throw EFileWrite(m_fileName);
    GRef<GsfOutput> sink(gsf_output_stdio_new(QFile::encodeName(m_fileName).constData(), nullptr));
    if (!sink.object)
        throw EFileWrite(m_fileName);
    GRef<GsfOutfile> root(gsf_outfile_msole_new(sink.object));
    // After a failed child the root is still closed, and the failure is kept in `ok` until the
    // throw below.
    bool ok = root.object && m_root->writeChildren(root.object);
    // Closing the compound file closes its sink too.
    ok = root.object && gsf_output_close(GSF_OUTPUT(root.object)) && ok;
    if (!ok)
        throw EFileWrite(m_fileName);
}

void StorageContext::OpenSection(const QString& name) {
    if (!m_reader || Depth() >= kMaxDepth)
        throw EFileRead(m_fileName);
    GsfInput* child =
        gsf_infile_child_by_name(m_reader->Sections.back().object, name.toUtf8().constData());
    // libgsf can present a stream as an infile too; a negative child count marks it as one, so it
    // is not accepted as a section.
    if (!child || !GSF_IS_INFILE(child) || gsf_infile_num_children(GSF_INFILE(child)) < 0) {
        // No GRef owns the child yet, so it must be released by hand before throwing.
        if (child)
            g_object_unref(child);
        throw EFileRead(m_fileName);
    }
    m_reader->Sections.emplace_back(GSF_INFILE(child));
}

void StorageContext::OpenStream(const QString& name) {
    if (!m_reader)
        throw EFileRead(m_fileName);
    GsfInput* child =
        gsf_infile_child_by_name(m_reader->Sections.back().object, name.toUtf8().constData());
    if (!child)
        throw EFileRead(m_fileName);
    // Ownership passes to the reader before the check below, so the throw does not leak the child.
    m_reader->Stream = GRef<GsfInput>(child);
    if (GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0)
        throw EFileRead(m_fileName);
}

QByteArray StorageContext::Read(long long n) {
    // Comparing with what remains before allocating means that too large a count fails without
    // reserving memory for it.
    if (!m_reader || !m_reader->Stream.object || n < 0 ||
        gsf_input_remaining(m_reader->Stream.object) < n)
        throw EFileRead(m_fileName);
    QByteArray bytes(qsizetype(n), Qt::Uninitialized);
    // A count of zero, as for an empty stream, skips the read and returns an empty array.
    if (n > 0 && !gsf_input_read(m_reader->Stream.object, size_t(n),
                                 reinterpret_cast<guint8*>(bytes.data())))
        throw EFileRead(m_fileName);
    return bytes;
}

QString StorageContext::ReadText(const QString& name) {
    // The stream is freshly opened at its start, so its full size is also what remains. It stays
    // current afterwards, read to its end.
    OpenStream(name);
    return DecodeWindows1252(Read(gsf_input_size(m_reader->Stream.object)));
}

} // namespace kinetra
