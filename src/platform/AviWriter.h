#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace kinetra {

// A video encoder an AVI export can use.
struct TAviEncoder {
    QString Name;        // FFmpeg's encoder name ("mjpeg", "cinepak", "ffv1", "rawvideo")
    QString Description; // for the user, with the speed where it matters
    // Frames are padded (black, right and bottom) to multiples of these, in pixels.
    int WidthMultiple = 1;
    int HeightMultiple = 1;
    bool Lossless = false;
};

// The encoders we offer that this FFmpeg has, in the order offered; Motion JPEG first.
std::vector<TAviEncoder> AviEncoders();
// The encoder of that name among AviEncoders; null when there is none.
const TAviEncoder* FindAviEncoder(const QString& name);
inline constexpr char16_t kDefaultAviEncoder[] = u"mjpeg";

// Key and value pairs for the file's INFO list, in UTF-8. Keys are the four-character ids
// ("ICMT", "ISRC", ...) or the generic names "title", "comment", "artist", "copyright", "date",
// "genre", "language", "album", "track", "encoder" or "software" (ISFT), "encoded_by",
// "timecode".
using TAviMetadata = std::vector<std::pair<QString, QString>>;

// Writes one AVI video through FFmpeg's AVI muxer. The file is built under a temporary name in
// the target's folder and takes the target's place only when Close succeeds, so a failed or
// cancelled export never replaces what the target held. Room for each frame and for the closing
// index is reserved on the disk before the frame is handed to the muxer: a full disk or a
// file-size limit fails that frame and leaves a file that Close can still finish. Errors are
// texts that name the file.
class TAviWriter {
public:
    TAviWriter();
    // Discards a file still open.
    ~TAviWriter();
    TAviWriter(const TAviWriter&) = delete;
    TAviWriter& operator=(const TAviWriter&) = delete;

    // Starts the file at `path` for pictures of `pictureSize` at `framesPerSecond` (>= 1).
    // False and Error() when the encoder is unknown, a metadata key has no INFO tag, the target
    // is refused (a link, a folder) or the file cannot be started; nothing is left behind then.
    bool Open(const QString& path, const QString& encoder, QSize pictureSize, int framesPerSecond,
              const TAviMetadata& metadata = {});
    // Hands `picture` (of the size given to Open) over as the next frame, which a worker thread
    // encodes and writes while the caller goes on. False and Error() when a frame handed over
    // before could not be written: the frames before that one stay, later ones are dropped, and
    // Close can still finish the file.
    bool WriteFrame(const QImage& picture);
    // Waits until every frame handed over is written; false and Error() when one failed.
    bool Flush();
    // Writes what was handed over (up to a frame that fails), finishes the file and puts it at
    // the target. False and Error() when the file could not be finished; the target then keeps
    // what it held before. Nothing happens without an open file.
    bool Close();
    // Drops the file being written; the target keeps what it held before.
    void Discard();

    bool IsOpen() const;
    // Frames in the file so far (after Flush or Close: all that were written).
    int FramesWritten() const;
    // The frames' size: the picture padded to the encoder's multiples.
    QSize FrameSize() const;
    const QString& Error() const { return m_error; }

private:
    struct Impl;
    bool start(const QString& encoder, QSize pictureSize, int framesPerSecond,
               const TAviMetadata& metadata);
    // The worker thread's loop.
    void work();
    // Converts, encodes and writes one picture; why it failed, empty when it did not.
    QString encode(const QImage& picture);
    // Muxes the packets the encoder has ready; why that failed, empty when it did not.
    QString writePackets();
    bool fail(const QString& reason);
    bool fail(const QString& reason, int averror);

    std::unique_ptr<Impl> m;
    QString m_error;
};

} // namespace kinetra
