#include "app/replay/VideoExport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "app/gl/Gl.h"

namespace desktop {

namespace {
std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}
}  // namespace

struct VideoExport::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    SwsContext* scale = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int sourceWidth = 0, sourceHeight = 0;
    int64_t next = 0;
    bool headerWritten = false;

    ~Impl() {
        if (scale) sws_freeContext(scale);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
    // Sends `f` (null: flush) and writes every packet the encoder has ready.
    engine::Result<void> Encode(AVFrame* f) {
        int rc = avcodec_send_frame(codec, f);
        if (rc < 0)
            return engine::Result<void>::Fail("the encoder refused a frame: " + AvError(rc));
        for (;;) {
            rc = avcodec_receive_packet(codec, packet);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return engine::Result<void>::Ok();
            if (rc < 0) return engine::Result<void>::Fail("encoding failed: " + AvError(rc));
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            rc = av_interleaved_write_frame(format, packet);
            if (rc < 0)
                return engine::Result<void>::Fail("writing the video failed: " + AvError(rc));
        }
    }
};

VideoExport::VideoExport() = default;
VideoExport::~VideoExport() = default;

engine::Result<void> VideoExport::Open(const std::filesystem::path& path, int sourceWidth,
                                       int sourceHeight, VideoSettings settings) {
    impl_ = std::make_unique<Impl>();
    Impl& m = *impl_;
    m.sourceWidth = sourceWidth;
    m.sourceHeight = sourceHeight;
    settings.width &= ~1;
    settings.height &= ~1;
    if (settings.width < 16 || settings.height < 16 || sourceWidth < 1 || sourceHeight < 1)
        return engine::Result<void>::Fail("the video size is too small");
    const std::string file = path.string();
    int rc = avformat_alloc_output_context2(&m.format, nullptr, "mp4", file.c_str());
    if (rc < 0 || !m.format)
        return engine::Result<void>::Fail("cannot make an MP4 file: " + AvError(rc));
    // libx264 when FFmpeg has it, else whichever H.264 encoder it has.
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec) return engine::Result<void>::Fail("this FFmpeg has no H.264 encoder");
    encoder_ = codec->name;
    m.stream = avformat_new_stream(m.format, nullptr);
    m.codec = avcodec_alloc_context3(codec);
    m.frame = av_frame_alloc();
    m.packet = av_packet_alloc();
    if (!m.stream || !m.codec || !m.frame || !m.packet)
        return engine::Result<void>::Fail("out of memory for the video");
    m.codec->width = settings.width;
    m.codec->height = settings.height;
    m.codec->time_base = {1, settings.fps};
    m.codec->framerate = {settings.fps, 1};
    m.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    m.codec->bit_rate = settings.bitrate;
    m.codec->gop_size = settings.fps * 2;
    if (m.format->oformat->flags & AVFMT_GLOBALHEADER)
        m.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (encoder_ == "libx264") av_opt_set(m.codec->priv_data, "preset", "medium", 0);
    if ((rc = avcodec_open2(m.codec, codec, nullptr)) < 0)
        return engine::Result<void>::Fail("cannot start the " + encoder_ +
                                          " encoder: " + AvError(rc));
    if ((rc = avcodec_parameters_from_context(m.stream->codecpar, m.codec)) < 0)
        return engine::Result<void>::Fail(AvError(rc));
    m.stream->time_base = m.codec->time_base;
    if ((rc = avio_open(&m.format->pb, file.c_str(), AVIO_FLAG_WRITE)) < 0)
        return engine::Result<void>::Fail("cannot write " + file + ": " + AvError(rc));
    if ((rc = avformat_write_header(m.format, nullptr)) < 0)
        return engine::Result<void>::Fail("cannot write the MP4 header: " + AvError(rc));
    m.headerWritten = true;
    m.frame->format = m.codec->pix_fmt;
    m.frame->width = settings.width;
    m.frame->height = settings.height;
    if ((rc = av_frame_get_buffer(m.frame, 0)) < 0) return engine::Result<void>::Fail(AvError(rc));
    m.scale =
        sws_getContext(sourceWidth, sourceHeight, AV_PIX_FMT_RGBA, settings.width, settings.height,
                       AV_PIX_FMT_YUV420P, SWS_AREA, nullptr, nullptr, nullptr);
    if (!m.scale) return engine::Result<void>::Fail("cannot scale the frames to the video's size");
    return engine::Result<void>::Ok();
}

engine::Result<void> VideoExport::Add(const unsigned char* rgba) {
    if (!impl_ || !impl_->headerWritten) return engine::Result<void>::Fail("the video is not open");
    Impl& m = *impl_;
    int rc = av_frame_make_writable(m.frame);
    if (rc < 0) return engine::Result<void>::Fail(AvError(rc));
    // The rows come bottom first: start at the last one and step backwards.
    const int stride = m.sourceWidth * 4;
    const uint8_t* src[1] = {rgba +
                             static_cast<size_t>(stride) * static_cast<size_t>(m.sourceHeight - 1)};
    const int strides[1] = {-stride};
    sws_scale(m.scale, src, strides, 0, m.sourceHeight, m.frame->data, m.frame->linesize);
    m.frame->pts = m.next++;
    return m.Encode(m.frame);
}

engine::Result<void> VideoExport::Close() {
    if (!impl_ || !impl_->headerWritten) return engine::Result<void>::Fail("the video is not open");
    engine::Result<void> r = impl_->Encode(nullptr);
    const int rc = av_write_trailer(impl_->format);
    impl_.reset();
    if (!r) return r;
    if (rc < 0) return engine::Result<void>::Fail("cannot finish the MP4 file: " + AvError(rc));
    return engine::Result<void>::Ok();
}

void ReadWindowPixels(int width, int height, unsigned char* out) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
}

}  // namespace desktop
