// The film-parameter library: reads the parameter block at the end of a FEX film (layout in
// docs/filmparameter-library.md) and answers the viewer's questions about it by number.

#include "film/FilmParameterAbi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#define KFP_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr char kMagic[4] = {'K', 'F', 'P', 'B'};
constexpr std::uint32_t kVersion = 1;
constexpr int kFirstScaleText = 10;
constexpr int kScaleTextCount = 13; // numbers 10 .. 22
// Centres are read in chunks so that a block lying about its count costs no more memory than
// the bytes it really holds.
constexpr std::int64_t kCentreChunk = 4096;

struct Layer {
    std::string name;
    double thickness = 0;
    std::int32_t elementCount = 0;
    double bulkDensity = 0;
    std::int32_t colour = 0;
};

// The default values double as the empty state: before the first load and after a failed one, the
// queries answer with zeros and empty strings.
struct Block {
    std::map<int, std::string> texts;
    std::int32_t elementCount = 0;
    std::int32_t ipUnits = 0;
    double heatFluxScale = 0;
    double moistureFluxScale = 0;
    double startDate = 0;
    std::vector<Layer> layers;
    std::vector<float> centres;
};

// The one block that all exported functions share. Each FPLoad replaces it, which ends the life of
// the pointers that FPGetStr and FPGetLayer gave out before.
Block g_block;
std::string g_error;

// Stores only the pointer, so the reason must be a string literal or something else that outlives
// the throw.
struct Failure {
    const char* reason;
};

// Pulls the data through the caller's read function, forwards only. As there is no seeking,
// readBlock has to read each field in the order it is stored.
class Reader {
public:
    Reader(KFP_ReadFunction read, void* context)
        : m_read(read)
        , m_context(context) {}

    // The read function may deliver less than was asked for, so the loop goes on until everything
    // is there: 8 bytes may arrive as 5 and then 3. A count of zero, a negative one or one above
    // the request ends the load with an error.
    void bytes(void* buffer, std::int64_t size) {
        auto* out = static_cast<char*>(buffer);
        while (size > 0) {
            const std::int64_t got = m_read(m_context, out, size);
            if (got <= 0 || got > size)
                throw Failure{"the parameter block is truncated"};
            out += got;
            size -= got;
        }
    }
    // Reads what is there, up to `size` bytes; the count read.
    std::int64_t some(void* buffer, std::int64_t size) {
        auto* out = static_cast<char*>(buffer);
        std::int64_t total = 0;
        while (total < size) {
            const std::int64_t got = m_read(m_context, out + total, size - total);
            if (got <= 0 || got > size - total)
                break;
            total += got;
        }
        return total;
    }
    // T must be 2, 4 or 8 bytes wide, because the last branch copies 2 bytes for every other size.
    template <typename T> T number() {
        unsigned char raw[sizeof(T)];
        bytes(raw, sizeof(T));
        // The block is little-endian like the rest of the film.
        std::uint64_t bits = 0;
        // Shifting makes the result independent of the byte order of the machine: the bytes 01 02
        // become 0x0201 everywhere.
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bits |= std::uint64_t(raw[i]) << (8 * i);
        T value;
        if constexpr (sizeof(T) == 8) {
            // Copying the bit pattern serves integers and floating-point types alike, without the
            // aliasing trouble of a pointer cast.
            std::memcpy(&value, &bits, 8);
        } else if constexpr (sizeof(T) == 4) {
            const std::uint32_t b = std::uint32_t(bits);
            std::memcpy(&value, &b, 4);
        } else {
            const std::uint16_t b = std::uint16_t(bits);
            std::memcpy(&value, &b, 2);
        }
        return value;
    }
    // A text is stored as a 16-bit length followed by that many bytes without a terminator, which
    // limits it to 65535 bytes. A length of 0 gives an empty string and calls the read function no
    // further.
    std::string text() {
        const std::uint16_t length = number<std::uint16_t>();
        std::string result(length, '\0');
        bytes(result.data(), length);
        return result;
    }

private:
    KFP_ReadFunction m_read;
    void* m_context;
};

// Fills a local Block and returns it only when all checks have passed; any failure throws, so
// FPLoad never stores a half-read block.
Block readBlock(Reader& in) {
    char magic[4];
    in.bytes(magic, 4);
    if (std::memcmp(magic, kMagic, 4) != 0)
        throw Failure{"the parameter block has no identification"};
    if (in.number<std::uint32_t>() != kVersion)
        throw Failure{"the parameter block has an unknown version"};
    Block block;
    // The keys are the numbers FPGetStr is asked for. Number 0 stays out of the map, because it
    // stands for the error text there.
    block.texts[1] = in.text();
    for (int i = 0; i < kScaleTextCount; ++i)
        block.texts[kFirstScaleText + i] = in.text();
    block.elementCount = in.number<std::int32_t>();
    block.ipUnits = in.number<std::int32_t>();
    block.heatFluxScale = in.number<double>();
    block.moistureFluxScale = in.number<double>();
    block.startDate = in.number<double>();
    const std::int32_t layerCount = in.number<std::int32_t>();
    if (block.elementCount < 1)
        throw Failure{"the parameter block has no grid elements"};
    if (layerCount < 1)
        throw Failure{"the parameter block has no layers"};
    if (block.ipUnits != 0 && block.ipUnits != 1)
        throw Failure{"the parameter block has an invalid unit flag"};
    if (!std::isfinite(block.startDate))
        throw Failure{"the parameter block has an invalid start date"};
    // 64 bits wide, so that adding one more 32-bit count cannot overflow before the comparison
    // with the grid.
    std::int64_t elementSum = 0;
    // No memory is reserved for layerCount. A false count runs into the end of the data or, as
    // each layer holds at least one element, into the check of the sum.
    for (std::int32_t k = 0; k < layerCount; ++k) {
        Layer layer;
        layer.name = in.text();
        layer.thickness = in.number<double>();
        layer.elementCount = in.number<std::int32_t>();
        layer.bulkDensity = in.number<double>();
        layer.colour = in.number<std::int32_t>();
        // The negated comparison also turns away NaN, for which every ordering test is false.
        if (layer.elementCount < 1 || !(layer.thickness >= 0) || !std::isfinite(layer.thickness))
            throw Failure{"the parameter block has an invalid layer"};
        elementSum += layer.elementCount;
        if (elementSum > block.elementCount)
            throw Failure{"the layers hold more elements than the grid"};
        block.layers.push_back(std::move(layer));
    }
    if (elementSum != block.elementCount)
        throw Failure{"the layers do not add up to the grid's element count"};
    while (std::int64_t(block.centres.size()) < block.elementCount) {
        // For 10000 elements the rounds ask for 4096, 4096 and 1808 centres.
        const std::int64_t want = std::min<std::int64_t>(
            kCentreChunk, block.elementCount - std::int64_t(block.centres.size()));
        std::vector<unsigned char> raw(want * 4);
        if (in.some(raw.data(), want * 4) != want * 4)
            throw Failure{"the parameter block is truncated"};
        for (std::int64_t i = 0; i < want; ++i) {
            const std::uint32_t bits =
                std::uint32_t(raw[4 * i]) | std::uint32_t(raw[4 * i + 1]) << 8 |
                std::uint32_t(raw[4 * i + 2]) << 16 | std::uint32_t(raw[4 * i + 3]) << 24;
            float centre;
            std::memcpy(&centre, &bits, 4);
            // The comparison is with the last stored centre, so the order also holds from one
            // chunk to the next. NaN would pass it and is therefore caught by isfinite first.
            if (!std::isfinite(centre) ||
                (!block.centres.empty() && centre <= block.centres.back()))
                throw Failure{"the element centres do not increase"};
            block.centres.push_back(centre);
        }
    }
    return block;
}

} // namespace

// Returns 0 on success and -1 on failure, with the reason then available as text number 0. The old
// contents go first, even when no read function is given, so the values of the previous film
// cannot be taken for those of the new one.
KFP_EXPORT std::int32_t FPLoad(KFP_ReadFunction read, void* context) {
    g_block = Block();
    g_error.clear();
    if (!read) {
        g_error = "no film file was given";
        return -1;
    }
    try {
        Reader in(read, context);
        g_block = readBlock(in);
        return 0;
    } catch (const Failure& failure) {
        g_error = failure.reason;
    } catch (const std::exception&) {
        // Failure does not derive from std::exception, so this branch takes library errors such as
        // running out of memory, and keeps them from crossing the C interface.
        g_error = "the parameter block cannot be read";
    }
    g_block = Block();
    return -1;
}

// The pointer refers to the stored string and is valid until the next FPLoad. An unknown number
// gives an empty string, not null.
KFP_EXPORT const char* FPGetStr(std::int32_t number) {
    if (number == 0)
        return g_error.c_str();
    const auto found = g_block.texts.find(number);
    return found == g_block.texts.end() ? "" : found->second.c_str();
}

// An unknown number gives 0, which a caller cannot tell from a stored 0.
KFP_EXPORT double FPGetDouble(std::int32_t number) {
    switch (number) {
    case 34:
        return g_block.heatFluxScale;
    case 35:
        return g_block.moistureFluxScale;
    case 38:
        return g_block.startDate;
    default:
        return 0;
    }
}

// After a successful load the answer for 27 is at least 1 and the one for 45 is 0 or 1, since
// readBlock refuses anything else.
KFP_EXPORT std::int32_t FPGetInt(std::int32_t number) {
    switch (number) {
    case 27:
        return g_block.elementCount;
    case 45:
        return g_block.ipUnits;
    default:
        return 0;
    }
}

// 0 means that no block is loaded, as readBlock accepts none without layers.
KFP_EXPORT std::int32_t FPGetLayerCount() {
    return std::int32_t(g_block.layers.size());
}

// Returns 0 with the outputs filled, or -1 with the outputs untouched when the index is out of
// range. Null outputs are skipped, and the name is valid until the next FPLoad.
KFP_EXPORT std::int32_t FPGetLayer(std::int32_t index, const char** name, double* thickness,
                                   std::int32_t* elementCount, double* bulkDensity,
                                   std::int32_t* colour) {
    if (index < 0 || index >= std::int32_t(g_block.layers.size()))
        return -1;
    const Layer& layer = g_block.layers[index];
    if (name)
        *name = layer.name.c_str();
    if (thickness)
        *thickness = layer.thickness;
    if (elementCount)
        *elementCount = layer.elementCount;
    if (bulkDensity)
        *bulkDensity = layer.bulkDensity;
    if (colour)
        *colour = layer.colour;
    return 0;
}

// highIndex is the last index of the array, so 99 offers room for 100 centres. Copies as many as
// fit and returns their number: with 40 centres loaded that is 40, and the other 60 places keep
// their contents.
KFP_EXPORT std::int32_t FPSetXCenterVector(float* centres, std::int32_t highIndex) {
    if (!centres || highIndex < 0)
        return 0;
    const std::int32_t count =
        std::min<std::int32_t>(highIndex + 1, std::int32_t(g_block.centres.size()));
    std::copy(g_block.centres.begin(), g_block.centres.begin() + count, centres);
    return count;
}
