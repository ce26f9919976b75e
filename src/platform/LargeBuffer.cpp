#include "platform/LargeBuffer.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace kinetra {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

} // namespace

TLargeBuffer::TLargeBuffer(std::size_t bytes)
    : m_bytes(bytes) {
    // Whole huge pages, since a part of one is never given one (an image of 1.5 MB would take
    // 4 KiB faults throughout), and one more, so the array can start on a huge page's boundary.
    const std::size_t whole = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    const std::size_t mapped = whole + kHugePage;
    void* mapping =
        whole >= bytes && mapped > whole
            ? ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
            : MAP_FAILED;
    if (mapping == MAP_FAILED) {
        m_data = ::operator new(bytes == 0 ? 1 : bytes);
        return;
    }
    m_mapping = mapping;
    m_mapped = mapped;
    const auto start = reinterpret_cast<std::uintptr_t>(mapping);
    m_data = reinterpret_cast<void*>((start + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1));
    // Only a hint: without huge pages the memory works the same.
    ::madvise(m_data, whole, MADV_HUGEPAGE);
}

TLargeBuffer::~TLargeBuffer() {
    if (m_mapping)
        ::munmap(m_mapping, m_mapped);
    else
        ::operator delete(m_data);
}

} // namespace kinetra
