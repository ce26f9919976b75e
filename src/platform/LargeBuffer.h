#pragma once

#include <cstddef>

namespace kinetra {

// Uninitialised memory for one large array (hundreds of megabytes for the values of a long
// period), mapped on its own and offered to the kernel for huge pages: touching it the first
// time then costs a few faults per megabyte instead of hundreds. Falls back to the heap where
// the mapping is refused.
class TLargeBuffer {
public:
    explicit TLargeBuffer(std::size_t bytes);
    ~TLargeBuffer();
    TLargeBuffer(const TLargeBuffer&) = delete;
    TLargeBuffer& operator=(const TLargeBuffer&) = delete;

    void* Data() const { return m_data; }
    std::size_t Size() const { return m_bytes; }

private:
    std::size_t m_bytes;
    void* m_mapping = nullptr; // the whole mapping, when mapped
    std::size_t m_mapped = 0;
    void* m_data = nullptr;
};

} // namespace kinetra
