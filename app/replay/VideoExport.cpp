/*
 * Turns bottom-up RGBA pictures and interleaved stereo floats into an MP4 through FFmpeg. Open
 * sets up the encoders, the file and the scaler; Add and AddAudio then feed them in any mix, and
 * Close drains the encoders and writes the trailer. Both tracks share one packet and one muxer,
 * and Encode is the single path from an encoder to the file. Times are counted, not measured:
 * pictures by frame number, sound by sample number. Without a successful Close the file has no
 * trailer, since destruction just releases the resources.
 */
#include "app/replay/VideoExport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <thread>
#include <vector>

namespace desktop {

namespace {
// The buffer starts zeroed, so the result is a terminated string even for a code FFmpeg has no
// text for.
std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}
}  // namespace

// Owns the FFmpeg objects of one export, so dropping it at any point of a half-done Open releases
// what exists so far. The streams belong to `format`, which is why Track frees its codec and frame
// but not its stream.
struct VideoExport::Impl {
    // One encoder and its stream.
    struct Track {
        AVCodecContext* codec = nullptr;
        AVStream* stream = nullptr;
        AVFrame* frame = nullptr;
        ~Track() {
            av_frame_free(&frame);
            avcodec_free_context(&codec);
        }
    };
    AVFormatContext* format = nullptr;
    Track video, audio;
    SwsContext* scale = nullptr;
    AVPacket* packet = nullptr;
    int sourceWidth = 0, sourceHeight = 0;
    // Times of the next picture and the next sound frame, in units of each encoder's time base
    // (1/fps and 1/kSampleRate).
    int64_t next = 0, nextSample = 0;
    std::vector<float> pending;  // interleaved sound not yet a whole encoder frame
    // Add, AddAudio and Close refuse to work until this is set, because packets and a trailer may
    // only follow a header.
    bool headerWritten = false;

    ~Impl() {
        if (scale) sws_freeContext(scale);
        av_packet_free(&packet);
        if (format) {
            // The file handle was opened separately by avio_open, so freeing the format context
            // would not close it.
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
    // Sends `f` (null: flush) and writes every packet the encoder has ready.
    engine::Result<void> Encode(Track& t, AVFrame* f) {
        int rc = avcodec_send_frame(t.codec, f);
        if (rc < 0)
            return engine::Result<void>::Fail("the encoder refused a frame: " + AvError(rc));
        // One frame in does not mean one packet out: the encoder may hold frames back and later
        // release several, so drain it until it asks for more input (EAGAIN) or, after a flush,
        // reports its end (EOF). Both count as success.
        for (;;) {
            rc = avcodec_receive_packet(t.codec, packet);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return engine::Result<void>::Ok();
            if (rc < 0) return engine::Result<void>::Fail("encoding failed: " + AvError(rc));
            // The muxer may replace the stream's time base when the header is written. If 1/30
            // became 1/15360, picture 3 would go from time 3 to 1536.
            av_packet_rescale_ts(packet, t.codec->time_base, t.stream->time_base);
            packet->stream_index = t.stream->index;
            // This call takes over the packet's data and leaves the packet blank, so the same one
            // can be used for the next round.
            rc = av_interleaved_write_frame(format, packet);
            if (rc < 0)
                return engine::Result<void>::Fail("writing the video failed: " + AvError(rc));
        }
    }
    // Encodes the first `samples` frames of `pending` (fewer than a whole encoder frame only at
    // the end) as one audio frame.
    engine::Result<void> EncodeAudio(int samples) {
        AVFrame* f = audio.frame;
        // The encoder may still hold a reference to the buffer of the previous frame; this gives
        // the frame a fresh one in that case, so writing cannot alter sound already sent.
        int rc = av_frame_make_writable(f);
        if (rc < 0) return engine::Result<void>::Fail(AvError(rc));
        f->nb_samples = samples;
        // The sample format is planar: one plane for each channel, while `pending` alternates left
        // and right.
        auto* left = reinterpret_cast<float*>(f->data[0]);
        auto* right = reinterpret_cast<float*>(f->data[1]);
        for (int i = 0; i < samples; ++i) {
            left[i] = pending[static_cast<size_t>(i) * 2];
            right[i] = pending[static_cast<size_t>(i) * 2 + 1];
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(samples) * 2);
        // The time is the count of samples sent before this frame: 0, 1024, 2048 and so on with
        // frames of 1024.
        f->pts = nextSample;
        nextSample += samples;
        return Encode(audio, f);
    }
};

VideoExport::VideoExport() = default;
VideoExport::~VideoExport() = default;

engine::Result<void> VideoExport::Open(const std::filesystem::path& path, int sourceWidth,
                                       int sourceHeight, VideoSettings settings) {
    // A new Impl drops whatever an earlier Open left behind.
    impl_ = std::make_unique<Impl>();
    Impl& m = *impl_;
    m.sourceWidth = sourceWidth;
    m.sourceHeight = sourceHeight;
    // Clearing the lowest bit rounds an odd size down, 721 to 720, since 4:2:0 colour covers
    // blocks of 2x2 pixels. The check below sees the rounded size.
    settings.width &= ~1;
    settings.height &= ~1;
    if (settings.width < 16 || settings.height < 16 || sourceWidth < 1 || sourceHeight < 1)
        return engine::Result<void>::Fail("the video size is too small");
    if (settings.fps < 1)
        return engine::Result<void>::Fail("the video needs at least one frame a second");
    const std::string file = path.string();
    int rc = avformat_alloc_output_context2(&m.format, nullptr, "mp4", file.c_str());
    if (rc < 0 || !m.format)
        return engine::Result<void>::Fail("cannot make an MP4 file: " + AvError(rc));
    // libx264 when FFmpeg has it, else whichever H.264 encoder it has.
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec) return engine::Result<void>::Fail("this FFmpeg has no H.264 encoder");
    encoder_ = codec->name;
    m.packet = av_packet_alloc();
    m.video.stream = avformat_new_stream(m.format, nullptr);
    m.video.codec = avcodec_alloc_context3(codec);
    m.video.frame = av_frame_alloc();
    if (!m.video.stream || !m.video.codec || !m.video.frame || !m.packet)
        return engine::Result<void>::Fail("out of memory for the video");
    AVCodecContext* v = m.video.codec;
    v->width = settings.width;
    v->height = settings.height;
    v->time_base = {1, settings.fps};
    v->framerate = {settings.fps, 1};
    v->pix_fmt = AV_PIX_FMT_YUV420P;
    // The default for 720x1280 is 720 * 1280 * 3 = 2764800 bits a second. The product is taken in
    // 64 bits so a large size cannot overflow an int.
    v->bit_rate = settings.bitrate > 0 ? settings.bitrate
                                       : static_cast<int64_t>(settings.width) * settings.height * 3;
    // At most two seconds between key frames, which keeps seeking in the video quick.
    v->gop_size = settings.fps * 2;
    // Frame threads: the encoder keeps up with the drawing instead of the other way round.
    v->thread_count = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    // MP4 keeps the codec's setup data in the file header rather than in the packets. The flag has
    // to be set before avcodec_open2, which produces that data.
    if (m.format->oformat->flags & AVFMT_GLOBALHEADER) v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // "veryfast": a replay of flat colours loses little to the slower presets, and the export
    // must not keep the player waiting longer than the replay lasts.
    if (encoder_ == "libx264") av_opt_set(v->priv_data, "preset", "veryfast", 0);
    if ((rc = avcodec_open2(v, codec, nullptr)) < 0)
        return engine::Result<void>::Fail("cannot start the " + encoder_ +
                                          " encoder: " + AvError(rc));
    // Copied after the encoder is open, so the stream also gets the setup data made while opening.
    if ((rc = avcodec_parameters_from_context(m.video.stream->codecpar, v)) < 0)
        return engine::Result<void>::Fail(AvError(rc));
    m.video.stream->time_base = v->time_base;

    if (settings.audioBitrate > 0) {
        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!aac) return engine::Result<void>::Fail("this FFmpeg has no AAC encoder");
        m.audio.stream = avformat_new_stream(m.format, nullptr);
        m.audio.codec = avcodec_alloc_context3(aac);
        m.audio.frame = av_frame_alloc();
        if (!m.audio.stream || !m.audio.codec || !m.audio.frame)
            return engine::Result<void>::Fail("out of memory for the sound");
        AVCodecContext* a = m.audio.codec;
        a->sample_fmt = AV_SAMPLE_FMT_FLTP;
        a->sample_rate = kSampleRate;
        a->bit_rate = settings.audioBitrate;
        av_channel_layout_default(&a->ch_layout, 2);
        a->time_base = {1, kSampleRate};
        if (m.format->oformat->flags & AVFMT_GLOBALHEADER) a->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if ((rc = avcodec_open2(a, aac, nullptr)) < 0)
            return engine::Result<void>::Fail("cannot start the AAC encoder: " + AvError(rc));
        if ((rc = avcodec_parameters_from_context(m.audio.stream->codecpar, a)) < 0)
            return engine::Result<void>::Fail(AvError(rc));
        m.audio.stream->time_base = a->time_base;
        AVFrame* f = m.audio.frame;
        f->format = a->sample_fmt;
        f->sample_rate = a->sample_rate;
        // A frame size of 0 means the encoder takes any length; 1024 is used then. This length is
        // the unit in which AddAudio cuts the sound.
        f->nb_samples = a->frame_size > 0 ? a->frame_size : 1024;
        if ((rc = av_channel_layout_copy(&f->ch_layout, &a->ch_layout)) < 0)
            return engine::Result<void>::Fail(AvError(rc));
        if ((rc = av_frame_get_buffer(f, 0)) < 0) return engine::Result<void>::Fail(AvError(rc));
        m.pending.reserve(static_cast<size_t>(f->nb_samples) * 4 + kSampleRate / 5);
    }

    // The file is created this late so that a missing or refused encoder leaves no empty file
    // behind. The header comes after both streams are described, as it records them.
    if ((rc = avio_open(&m.format->pb, file.c_str(), AVIO_FLAG_WRITE)) < 0)
        return engine::Result<void>::Fail("cannot write " + file + ": " + AvError(rc));
    if ((rc = avformat_write_header(m.format, nullptr)) < 0)
        return engine::Result<void>::Fail("cannot write the MP4 header: " + AvError(rc));
    m.headerWritten = true;
    m.video.frame->format = v->pix_fmt;
    m.video.frame->width = settings.width;
    m.video.frame->height = settings.height;
    if ((rc = av_frame_get_buffer(m.video.frame, 0)) < 0)
        return engine::Result<void>::Fail(AvError(rc));
    // With equal sizes just the colour format changes, so the cheapest filter will do; otherwise
    // the area filter averages source pixels, which suits shrinking.
    m.scale = sws_getContext(
        sourceWidth, sourceHeight, AV_PIX_FMT_RGBA, settings.width, settings.height,
        AV_PIX_FMT_YUV420P,
        sourceWidth == settings.width && sourceHeight == settings.height ? SWS_POINT : SWS_AREA,
        nullptr, nullptr, nullptr);
    if (!m.scale) return engine::Result<void>::Fail("cannot scale the frames to the video's size");
    return engine::Result<void>::Ok();
}

engine::Result<void> VideoExport::Add(const unsigned char* rgba) {
    if (!impl_ || !impl_->headerWritten) return engine::Result<void>::Fail("the video is not open");
    Impl& m = *impl_;
    int rc = av_frame_make_writable(m.video.frame);
    if (rc < 0) return engine::Result<void>::Fail(AvError(rc));
    // The rows come bottom first: start at the last one and step backwards.
    const int stride = m.sourceWidth * 4;
    // For a 720x1280 source the stride is 2880 bytes and the start is 2880 * 1279 = 3683520 bytes
    // in, at the top row of the picture. The negative stride flips the image without a copy.
    const uint8_t* src[1] = {rgba +
                             static_cast<size_t>(stride) * static_cast<size_t>(m.sourceHeight - 1)};
    const int strides[1] = {-stride};
    sws_scale(m.scale, src, strides, 0, m.sourceHeight, m.video.frame->data,
              m.video.frame->linesize);
    m.video.frame->pts = m.next++;
    return m.Encode(m.video, m.video.frame);
}

engine::Result<void> VideoExport::AddAudio(const float* samples, int frames) {
    if (!impl_ || !impl_->headerWritten) return engine::Result<void>::Fail("the video is not open");
    Impl& m = *impl_;
    // Without a sound track the samples are accepted and dropped, so callers need not check the
    // settings.
    if (!m.audio.codec || frames <= 0) return engine::Result<void>::Ok();
    m.pending.insert(m.pending.end(), samples, samples + static_cast<ptrdiff_t>(frames) * 2);
    const int whole = m.audio.frame->nb_samples;
    // Leftovers wait for the next call. With frames of 1024, adding 1600 encodes one and keeps
    // 576; another 1600 makes 2176, which encodes two and keeps 128.
    while (static_cast<int>(m.pending.size() / 2) >= whole)
        if (engine::Result<void> r = m.EncodeAudio(whole); !r) return r;
    return engine::Result<void>::Ok();
}

engine::Result<void> VideoExport::Close() {
    if (!impl_ || !impl_->headerWritten) return engine::Result<void>::Fail("the video is not open");
    Impl& m = *impl_;
    // A null frame flushes: the encoder hands out the pictures it held back. After this it takes
    // no more input.
    engine::Result<void> r = m.Encode(m.video, nullptr);
    if (r && m.audio.codec) {
        // The remainder is shorter than a whole encoder frame, which is allowed for the last one
        // only, so it must go before the flush.
        if (!m.pending.empty()) r = m.EncodeAudio(static_cast<int>(m.pending.size() / 2));
        if (r) r = m.Encode(m.audio, nullptr);
    }
    // Written even when flushing failed, and before the reset that closes the file. The earlier
    // error is the one reported, and later calls find no open video.
    const int rc = av_write_trailer(m.format);
    impl_.reset();
    if (!r) return r;
    if (rc < 0) return engine::Result<void>::Fail("cannot finish the MP4 file: " + AvError(rc));
    return engine::Result<void>::Ok();
}

}  // namespace desktop
