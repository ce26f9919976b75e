#include "picture/LargeImage.h"

#include <gtest/gtest.h>

using namespace kinetra;

// Laid out as QImage lays out its own pixels, writable, and alive as long as any copy is.
TEST(LargeImage, LaidOutLikeQImageAndOwnedByItsCopies) {
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_RGB888, QImage::Format_Grayscale8}) {
        SCOPED_TRACE(int(format));
        const QSize size(301, 7);
        QImage copy;
        {
            QImage image = NewLargeImage(size, format);
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.bytesPerLine(), QImage(size, format).bytesPerLine());
            const uchar* pixels = image.constBits();
            image.fill(Qt::white);
            image.setPixelColor(300, 6, Qt::black);
            EXPECT_EQ(image.constBits(), pixels); // written in place, not copied
            copy = image;
        }
        EXPECT_EQ(copy.pixelColor(300, 6), QColor(Qt::black));
        EXPECT_EQ(copy.pixelColor(0, 0), QColor(Qt::white));
    }
    EXPECT_TRUE(NewLargeImage(QSize(0, 5), QImage::Format_RGB32).isNull());
}
