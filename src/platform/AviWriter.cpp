#include "platform/AviWriter.h"

#include "common/OutputFile.h"

#include <QFileDevice>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace kinetra {

using namespace Qt::StringLiterals;

namespace {

#if LIBAVFORMAT_VERSION_MAJOR >= 61
using WrittenBytes = const uint8_t*;
#else
using WrittenBytes = uint8_t*;
#endif

constexpr int kIoBufferBytes = 1 << 16;
// What the closing index may still need besides the frames: the idx1 list, OpenDML indexes and
// the header patches write 16 + 8 bytes per frame at most, plus a few fixed chunks.
constexpr qint64 kClosingBytes = 1 << 16;
constexpr qint64 kClosingBytesPerFrame = 32;
// Room is reserved in steps of this, so that the disk is asked rarely.
constexpr qint64 kReserveStep = 8 << 20;

struct EncoderTraits {
    const char* name;
    const char* description;
    int widthMultiple;
    int heightMultiple;
    bool lossless;
};

// Cinepak needs multiples of 4; uncompressed rows are padded to 4 bytes in AVI files, which 24-bit
// pixels meet at widths that are multiples of 4. Motion JPEG keeps full chroma (4:4:4), which any
// size takes.
constexpr EncoderTraits kEncoders[] = {
    {"mjpeg", "Motion JPEG (fast, small files)", 1, 1, false},
    {"cinepak", "Cinepak (very slow: under one frame a second at 857 x 600)", 4, 4, false},
    {"ffv1", "FFV1 (lossless)", 1, 1, true},
    {"rawvideo", "Uncompressed (lossless, very large files)", 4, 1, true},
};

// The generic names FFmpeg turns into the INFO list's four-letter tags.
// The generic names of INFO tags and their four-character ids.
constexpr std::pair<const char*, const char*> kInfoNames[] = {
    {"title", "INAM"},   {"comment", "ICMT"}, {"artist", "IART"},   {"copyright", "ICOP"},
    {"date", "ICRD"},    {"genre", "IGNR"},   {"language", "ILNG"}, {"album", "IPRD"},
    {"track", "IPRT"},   {"encoder", "ISFT"}, {"software", "ISFT"}, {"encoded_by", "ITCH"},
    {"timecode", "ISMP"}};
// The ids FFmpeg's AVI writer stores.
constexpr const char* kInfoIds[] = {
    "IARL", "IART", "IAS1", "IAS2", "IAS3", "IAS4", "IAS5", "IAS6", "IAS7", "IAS8", "IAS9", "ICMS",
    "ICMT", "ICOP", "ICRD", "ICRP", "IDIM", "IDPI", "IENG", "IGNR", "IKEY", "ILGT", "ILNG", "IMED",
    "INAM", "IPLT", "IPRD", "IPRT", "ITRK", "ISBJ", "ISFT", "ISHP", "ISMP", "ISRC", "ISRF", "ITCH"};

QString averrorText(int averror) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(averror, text, sizeof text);
    return QString::fromUtf8(text);
}

int roundUp(int value, int multiple) {
    return (value + multiple - 1) / multiple * multiple;
}

AVPixelFormat pixelFormatFor(const QString& encoder) {
    // Full chroma: with 4:2:0, a line one pixel wide shares its colour with its neighbours, and
    // thin red lines and texts on white came out green.
    if (encoder == u"mjpeg")
        return AV_PIX_FMT_YUVJ444P;
    if (encoder == u"cinepak")
        return AV_PIX_FMT_RGB24;
    if (encoder == u"ffv1")
        return AV_PIX_FMT_BGR0; // the picture's own layout: nothing lost
    return AV_PIX_FMT_BGR24;    // BI_RGB rows
}

// The four-character id of an INFO tag given by id or by name; empty when an AVI file cannot
// carry it.
QByteArray infoKey(const QString& key) {
    const QByteArray id = key.toUpper().toLatin1();
    for (const char* known : kInfoIds)
        if (id == known)
            return id;
    const QByteArray name = key.toLower().toLatin1();
    for (const auto& [generic, known] : kInfoNames)
        if (name == generic)
            return known;
    return {};
}

// Full-range BT.601 (JPEG) luma and chroma in 16-bit fixed point. Pure red rounds to a red
// difference of 256, which must stay 255: wrapped to 0 it turned red into green.
constexpr int kRounding = 1 << 15;
inline uint8_t saturated(int fixedPoint) {
    return uint8_t(std::clamp(fixedPoint >> 16, 0, 255));
}
inline uint8_t luma(QRgb p) {
    return saturated(19595 * qRed(p) + 38470 * qGreen(p) + 7471 * qBlue(p) + kRounding);
}
inline uint8_t blueDifference(QRgb p) {
    return saturated((128 << 16) + kRounding - 11059 * qRed(p) - 21709 * qGreen(p) +
                     32768 * qBlue(p));
}
inline uint8_t redDifference(QRgb p) {
    return saturated((128 << 16) + kRounding + 32768 * qRed(p) - 27439 * qGreen(p) -
                     5329 * qBlue(p));
}

// The picture as JPEG's 4:4:4 planes of `frame`. Written out because swscale takes as long for it
// as the encoder for the whole frame.
void toJpegPlanes(const QImage& picture, AVFrame& frame) {
    const int w = std::min(picture.width(), frame.width);
    for (int y = 0; y < std::min(picture.height(), frame.height); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        uint8_t* planes[3];
        for (int k = 0; k < 3; ++k)
            planes[k] = frame.data[k] + qsizetype(y) * frame.linesize[k];
        for (int x = 0; x < w; ++x) {
            planes[0][x] = luma(row[x]);
            planes[1][x] = blueDifference(row[x]);
            planes[2][x] = redDifference(row[x]);
        }
    }
}

} // namespace

std::vector<TAviEncoder> AviEncoders() {
    std::vector<TAviEncoder> encoders;
    for (const EncoderTraits& kind : kEncoders)
        if (avcodec_find_encoder_by_name(kind.name))
            encoders.push_back({QString::fromLatin1(kind.name),
                                QString::fromLatin1(kind.description), kind.widthMultiple,
                                kind.heightMultiple, kind.lossless});
    return encoders;
}

const TAviEncoder* FindAviEncoder(const QString& name) {
    static const std::vector<TAviEncoder> encoders = AviEncoders();
    for (const TAviEncoder& encoder : encoders)
        if (encoder.Name == name)
            return &encoder;
    return nullptr;
}

struct TAviWriter::Impl {
    QString path;
    std::unique_ptr<OutputFile> file;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVIOContext* io = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    QSize pictureSize;
    QSize frameSize;
    QImage padded;               // the picture on a black frame-sized ground, when the sizes differ
    qint64 position = 0;         // of the muxer in the file
    qint64 dataEnd = 0;          // bytes the muxer has written
    qint64 reservedEnd = 0;      // bytes allocated on the disk
    std::atomic<int> frames = 0; // in the file
    int framesSent = 0;          // to the encoder
    bool started = false;        // the header is written

    // The worker converts, encodes and writes the pictures handed over while the caller draws
    // the next one.
    std::thread worker;
    std::mutex mutex;
    std::condition_variable wake; // for the worker: a picture came, or stop
    std::condition_variable done; // for the caller: a picture was written, or failed
    std::deque<QImage> pending;
    bool busy = false;     // the worker is at a picture
    bool stopping = false; // the worker is to end, dropping what is pending
    QString failure;       // why a picture failed; no further picture is taken then

    ~Impl() { release(); }

    void stopWorker() {
        if (!worker.joinable())
            return;
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        worker.join();
    }

    void release() {
        stopWorker();
        started = false;
        sws_freeContext(scaler);
        scaler = nullptr;
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format) {
            format->pb = nullptr;
            avformat_free_context(format);
            format = nullptr;
        }
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        file.reset();
    }

    QFileDevice& device() { return static_cast<QFileDevice&>(file->device()); }

    static int write(void* opaque, WrittenBytes bytes, int size) {
        Impl& self = *static_cast<Impl*>(opaque);
        if (self.device().write(reinterpret_cast<const char*>(bytes), size) != size)
            return AVERROR(EIO);
        self.position += size;
        self.dataEnd = std::max(self.dataEnd, self.position);
        return size;
    }

    static int64_t seek(void* opaque, int64_t offset, int whence) {
        Impl& self = *static_cast<Impl*>(opaque);
        const int origin = whence & ~AVSEEK_FORCE;
        if (origin == AVSEEK_SIZE)
            return self.dataEnd;
        const qint64 target = origin == SEEK_SET   ? offset
                              : origin == SEEK_CUR ? self.position + offset
                              : origin == SEEK_END ? self.dataEnd + offset
                                                   : -1;
        if (target < 0 || !self.device().seek(target))
            return AVERROR(EIO);
        self.position = target;
        return target;
    }

    // Allocates the disk space up to `end`; 0 or the error number.
    int reserve(qint64 end) {
        if (end <= reservedEnd)
            return 0;
        const int fd = device().handle();
        // A generous step first; at the edge of a full disk exactly what is needed.
        for (const qint64 wanted : {std::max(end, reservedEnd + kReserveStep), end}) {
            const int error = ::posix_fallocate(fd, reservedEnd, wanted - reservedEnd);
            if (error == 0) {
                reservedEnd = wanted;
                return 0;
            }
            if (wanted == end)
                return error;
        }
        return 0;
    }

    qint64 closingBytes(int frameCount) const {
        return kClosingBytes + kClosingBytesPerFrame * frameCount;
    }
};

TAviWriter::TAviWriter() = default;

TAviWriter::~TAviWriter() {
    Discard();
}

bool TAviWriter::IsOpen() const {
    return m && m->started;
}

int TAviWriter::FramesWritten() const {
    return m ? m->frames.load() : 0;
}

QSize TAviWriter::FrameSize() const {
    return m ? m->frameSize : QSize();
}

bool TAviWriter::fail(const QString& reason) {
    m_error = (m ? m->path + u": "_s : QString()) + reason;
    return false;
}

bool TAviWriter::fail(const QString& reason, int averror) {
    return fail(reason + u": "_s + averrorText(averror));
}

bool TAviWriter::Open(const QString& path, const QString& encoder, QSize pictureSize,
                      int framesPerSecond, const TAviMetadata& metadata) {
    Discard();
    m = std::make_unique<Impl>();
    m->path = path;
    m_error.clear();
    m->started = start(encoder, pictureSize, framesPerSecond, metadata);
    if (!m->started)
        m->release();
    return m->started;
}

bool TAviWriter::start(const QString& encoder, QSize pictureSize, int framesPerSecond,
                       const TAviMetadata& metadata) {
    const TAviEncoder* traits = FindAviEncoder(encoder);
    if (!traits)
        return fail(u"no video encoder \"%1\" is available"_s.arg(encoder));
    if (pictureSize.isEmpty() || framesPerSecond < 1)
        return fail(u"no picture to record"_s);
    for (const auto& [key, value] : metadata)
        if (infoKey(key).isEmpty())
            return fail(u"\"%1\" cannot be stored in the INFO list of an AVI file"_s.arg(key));
    m->pictureSize = pictureSize;
    m->frameSize = QSize(roundUp(pictureSize.width(), traits->WidthMultiple),
                         roundUp(pictureSize.height(), traits->HeightMultiple));
    if (m->frameSize != pictureSize) {
        m->padded = QImage(m->frameSize, QImage::Format_RGB32);
        m->padded.fill(Qt::black);
    }

    const AVCodec* codec = avcodec_find_encoder_by_name(encoder.toLatin1().constData());
    m->codec = avcodec_alloc_context3(codec);
    m->frame = av_frame_alloc();
    m->packet = av_packet_alloc();
    if (!m->codec || !m->frame || !m->packet)
        return fail(u"out of memory"_s);
    AVCodecContext& c = *m->codec;
    c.width = m->frameSize.width();
    c.height = m->frameSize.height();
    c.pix_fmt = pixelFormatFor(encoder);
    c.time_base = AVRational{1, framesPerSecond};
    c.framerate = AVRational{framesPerSecond, 1};
    c.gop_size = framesPerSecond; // a key frame every second
    c.sample_aspect_ratio = AVRational{1, 1};
    if (encoder == u"mjpeg") {
        // Fixed high quality; the lines and texts of the picture blur at coarser steps.
        c.flags |= AV_CODEC_FLAG_QSCALE;
        c.global_quality = FF_QP2LAMBDA * 2;
        c.color_range = AVCOL_RANGE_JPEG;
    }
    // Slice threads only: frame threads would hold frames back, and a failed write could then no
    // longer say which frames the file holds.
    c.thread_type = FF_THREAD_SLICE;
    c.thread_count = 0;
    if (const int error = avcodec_open2(m->codec, codec, nullptr); error < 0)
        return fail(u"the encoder %1 cannot start"_s.arg(encoder), error);

    m->frame->format = c.pix_fmt;
    m->frame->width = c.width;
    m->frame->height = c.height;
    if (const int error = av_frame_get_buffer(m->frame, 0); error < 0)
        return fail(u"out of memory"_s, error);
    if (c.pix_fmt != AV_PIX_FMT_YUVJ444P) {
        m->scaler = sws_getContext(c.width, c.height, AV_PIX_FMT_BGR0, c.width, c.height, c.pix_fmt,
                                   SWS_POINT, nullptr, nullptr, nullptr);
        if (!m->scaler)
            return fail(u"no conversion to the encoder's pixels"_s);
    }

    if (const int error = avformat_alloc_output_context2(&m->format, nullptr, "avi", nullptr);
        error < 0)
        return fail(u"the AVI writer cannot start"_s, error);
    m->stream = avformat_new_stream(m->format, nullptr);
    if (!m->stream)
        return fail(u"out of memory"_s);
    if (const int error = avcodec_parameters_from_context(m->stream->codecpar, m->codec); error < 0)
        return fail(u"the stream cannot be described"_s, error);
    m->stream->time_base = c.time_base;
    m->stream->avg_frame_rate = c.framerate;

    m->file = std::make_unique<OutputFile>(m->path);
    if (!m->file->open()) {
        m_error = m->file->error();
        return false;
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    m->io = buffer ? avio_alloc_context(buffer, kIoBufferBytes, 1, m.get(), nullptr, Impl::write,
                                        Impl::seek)
                   : nullptr;
    if (!m->io) {
        av_free(buffer);
        return fail(u"out of memory"_s);
    }
    m->format->pb = m->io;
    if (const int error = avformat_init_output(m->format, nullptr); error < 0)
        return fail(u"the AVI file cannot start"_s, error);
    // After the muxer's own "encoder" tag, so that the caller's takes its place.
    for (const auto& [key, value] : metadata)
        av_dict_set(&m->format->metadata, infoKey(key).constData(), value.toUtf8().constData(), 0);
    if (const int error = avformat_write_header(m->format, nullptr); error < 0)
        return fail(u"the AVI header cannot be written"_s, error);
    if (const int error = m->reserve(avio_tell(m->io) + m->closingBytes(0)); error != 0)
        return fail(u"no room on the disk: "_s + QString::fromLocal8Bit(std::strerror(error)));
    m->worker = std::thread([this] { work(); });
    return true;
}

bool TAviWriter::WriteFrame(const QImage& picture) {
    if (!IsOpen())
        return fail(u"no file is open"_s);
    if (picture.size() != m->pictureSize)
        return fail(u"the picture changed its size during the recording"_s);
    std::unique_lock lock(m->mutex);
    // One picture in the works and one waiting: drawing stays at most one frame ahead.
    m->done.wait(lock, [this] { return !m->failure.isEmpty() || m->pending.empty(); });
    if (!m->failure.isEmpty()) {
        m_error = m->failure;
        return false;
    }
    m->pending.push_back(picture);
    m->wake.notify_one();
    return true;
}

bool TAviWriter::Flush() {
    if (!IsOpen())
        return true;
    std::unique_lock lock(m->mutex);
    m->done.wait(lock,
                 [this] { return !m->failure.isEmpty() || (m->pending.empty() && !m->busy); });
    if (m->failure.isEmpty())
        return true;
    m_error = m->failure;
    return false;
}

void TAviWriter::work() {
    while (true) {
        QImage picture;
        {
            std::unique_lock lock(m->mutex);
            m->wake.wait(lock, [this] { return m->stopping || !m->pending.empty(); });
            if (m->stopping)
                return;
            picture = std::move(m->pending.front());
            m->pending.pop_front();
            m->busy = true;
        }
        const QString error = encode(picture);
        {
            const std::lock_guard lock(m->mutex);
            m->busy = false;
            if (!error.isEmpty()) {
                m->failure = m->path + u": "_s + error;
                m->pending.clear();
            }
        }
        m->done.notify_all();
        if (!error.isEmpty())
            return;
    }
}

QString TAviWriter::encode(const QImage& picture) {
    QImage source =
        picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
            ? picture
            : picture.convertToFormat(QImage::Format_RGB32);
    if (!m->padded.isNull()) {
        const qsizetype rowBytes = qsizetype(source.width()) * 4;
        for (int y = 0; y < source.height(); ++y)
            std::memcpy(m->padded.scanLine(y), source.constScanLine(y), size_t(rowBytes));
        source = m->padded;
    }
    if (const int error = av_frame_make_writable(m->frame); error < 0)
        return u"out of memory: "_s + averrorText(error);
    if (m->scaler) {
        const uint8_t* planes[] = {source.constBits()};
        const int strides[] = {int(source.bytesPerLine())};
        sws_scale(m->scaler, planes, strides, 0, source.height(), m->frame->data,
                  m->frame->linesize);
    } else {
        toJpegPlanes(source, *m->frame);
    }
    m->frame->pts = m->framesSent++;
    if (const int error = avcodec_send_frame(m->codec, m->frame); error < 0)
        return u"frame %1 cannot be encoded: %2"_s.arg(m->framesSent).arg(averrorText(error));
    return writePackets();
}

QString TAviWriter::writePackets() {
    while (true) {
        const int received = avcodec_receive_packet(m->codec, m->packet);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return {};
        const int frame = m->frames + 1;
        if (received < 0)
            return u"frame %1 cannot be encoded: %2"_s.arg(frame).arg(averrorText(received));
        // The chunk header and the padding byte besides the packet, and the closing index.
        const qint64 end = avio_tell(m->io) + m->packet->size + 9 + m->closingBytes(frame);
        if (const int error = m->reserve(end); error != 0) {
            av_packet_unref(m->packet);
            return u"frame %1 cannot be written: %2"_s.arg(frame).arg(
                QString::fromLocal8Bit(std::strerror(error)));
        }
        av_packet_rescale_ts(m->packet, m->codec->time_base, m->stream->time_base);
        m->packet->stream_index = m->stream->index;
        if (const int error = av_interleaved_write_frame(m->format, m->packet); error < 0)
            return u"frame %1 cannot be written: %2"_s.arg(frame).arg(averrorText(error));
        ++m->frames;
    }
}

bool TAviWriter::Close() {
    if (!IsOpen())
        return true;
    // The pictures handed over are written first; one that fails ends the video before it.
    // Nothing is left in the encoder: with slice threads alone every frame it took is written.
    Flush();
    m->stopWorker();
    bool closed = true;
    if (const int error = av_write_trailer(m->format); error < 0)
        closed = fail(u"the AVI index cannot be written"_s, error);
    avio_flush(m->io);
    if (closed && m->io->error < 0)
        closed = fail(u"the AVI file cannot be written"_s, m->io->error);
    // The room reserved beyond the end goes back.
    if (closed && !m->device().resize(m->dataEnd))
        closed = fail(u"the file cannot be cut to its length: "_s + m->device().errorString());
    if (closed && !m->file->commit()) {
        m_error = m->file->error();
        closed = false;
    }
    m->release();
    return closed;
}

void TAviWriter::Discard() {
    if (m)
        m->release();
}

} // namespace kinetra
