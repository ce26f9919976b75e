#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kinetra {

class TLargeBuffer;

// Reads the fixed-size records of a film file front to back in large blocks on a thread of its
// own, one block ahead of the caller: a pass over a long film then costs about what reading the
// file costs, whatever the caller does with each block meanwhile. Reads the open file by its
// handle at explicit offsets, so the owner's file position is left alone; nothing else may use
// the handle for reading while the stream lives. Destroying the stream stops and joins the thread.
class TRecordStream {
public:
    // The memory of the two blocks the stream reads into, made on first use; kept by the owner
    // between streams, so that a stream does not have to touch fresh memory first.
    using Buffers = std::unique_ptr<TLargeBuffer>;

    // Records of `recordBytes` bytes (a multiple of 4) from `offset` to the last whole one
    // before `end`.
    TRecordStream(int handle, std::int64_t offset, std::int64_t recordBytes, std::int64_t end,
                  Buffers& buffers);
    ~TRecordStream();
    TRecordStream(const TRecordStream&) = delete;
    TRecordStream& operator=(const TRecordStream&) = delete;

    // The next run of whole records as singles in host order, valid until the next call, and
    // their count; null with count 0 after the last. False in `whole` when the file ended before
    // the records it held when the stream began (it was cut short meanwhile).
    const float* Next(std::int64_t& count, bool& whole);

private:
    struct Block {
        float* Singles = nullptr;
        std::int64_t Records = 0;
        bool Filled = false;
    };
    void readAhead();
    bool readBlock(Block& block, std::int64_t offset, std::int64_t records) const;

    int m_handle;
    std::int64_t m_recordBytes;
    std::int64_t m_blockRecords;
    std::size_t m_blockSingles;
    std::int64_t m_offset; // of the next block to read
    std::int64_t m_end;    // past the last whole record
    Block m_blocks[2];
    int m_handed = -1; // block the caller holds
    int m_nextToHand = 0;
    bool m_stop = false;
    bool m_cut = false; // a block came back short
    bool m_done = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_reader;
};

} // namespace kinetra
