#include "common/AppendInParts.h"

#include <gtest/gtest.h>

#include <string>

using namespace kinetra;

// Whatever the split, the parts join to the items in order, each once, after what `out` held.
TEST(AppendInParts, JoinsThePartsInOrder) { // #32
    for (const std::size_t count : {0, 1, 9'999, 20'000, 20'001, 100'003}) {
        QByteArray out("head:");
        AppendInParts(out, count, 10'000,
                      [](std::size_t first, std::size_t last, QByteArray& part) {
                          for (std::size_t k = first; k < last; ++k)
                              part += QByteArray::number(qulonglong(k)) + ' ';
                      });
        std::string expected = "head:";
        for (std::size_t k = 0; k < count; ++k)
            expected += std::to_string(k) + ' ';
        EXPECT_EQ(out.toStdString(), expected) << count << " items";
    }
}
