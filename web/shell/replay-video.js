// Replay videos made in the page (web/ReplayVideo.cpp hands over the frames): H.264 through
// WebCodecs into an MP4 file where the browser has a VideoEncoder for it, with the sound as AAC,
// or Opus where it has no AAC encoder; otherwise a WebM file from MediaRecorder, which records
// in real time. The finished file is shared through the Web Share API where the browser can share
// files (from the player's next press, which the share needs), else downloaded.
Module.replayVideo = (function () {
  var SAMPLE_RATE = 48000;
  var job = null;  // the video being made
  var api = {
    // The last finished video: { blob, name, type } (the browser test reads it back).
    last: null,
  };

  function fail(why) {
    if (!job) return;
    job.state = 2;
    job.message = String(why && why.message ? why.message : why);
    console.warn('replay video: ' + job.message);
  }

  // ---- MP4: the boxes of one H.264 track and one sound track, samples in one mdat. ----
  function concat(parts) {
    var n = 0, i;
    for (i = 0; i < parts.length; ++i) n += parts[i].length;
    var out = new Uint8Array(n), at = 0;
    for (i = 0; i < parts.length; ++i) { out.set(parts[i], at); at += parts[i].length; }
    return out;
  }
  function u8(v) { return new Uint8Array([v & 255]); }
  function u16(v) { return new Uint8Array([(v >> 8) & 255, v & 255]); }
  function u32(v) { return new Uint8Array([(v >>> 24) & 255, (v >> 16) & 255, (v >> 8) & 255, v & 255]); }
  function ascii(s) { var a = new Uint8Array(s.length); for (var i = 0; i < s.length; ++i) a[i] = s.charCodeAt(i); return a; }
  function zeros(n) { return new Uint8Array(n); }
  function box(type) {
    var body = concat(Array.prototype.slice.call(arguments, 1));
    return concat([u32(body.length + 8), ascii(type), body]);
  }
  function fullBox(type, version, flags) {
    var rest = Array.prototype.slice.call(arguments, 3);
    return box.apply(null, [type, u8(version), new Uint8Array([(flags >> 16) & 255, (flags >> 8) & 255, flags & 255])].concat(rest));
  }
  var MATRIX = concat([u32(0x10000), u32(0), u32(0), u32(0), u32(0x10000), u32(0), u32(0), u32(0), u32(0x40000000)]);
  // An MPEG-4 descriptor: tag, one length byte (all of ours are short), body.
  function descriptor(tag, body) { return concat([u8(tag), u8(body.length), body]); }

  function sampleTable(entry, samples, offsets, keys) {
    // Durations as runs of equal ones.
    var runs = [], i;
    for (i = 0; i < samples.length; ++i) {
      var d = samples[i].duration;
      if (runs.length && runs[runs.length - 1][1] === d) ++runs[runs.length - 1][0];
      else runs.push([1, d]);
    }
    var stts = [u32(runs.length)];
    runs.forEach(function (r) { stts.push(u32(r[0]), u32(r[1])); });
    var stsz = [u32(0), u32(samples.length)];
    samples.forEach(function (s) { stsz.push(u32(s.data.length)); });
    var stco = [u32(offsets.length)];
    offsets.forEach(function (o) { stco.push(u32(o)); });
    var parts = [fullBox('stsd', 0, 0, u32(1), entry), fullBox.apply(null, ['stts', 0, 0].concat(stts))];
    if (keys) {
      var stss = [];
      samples.forEach(function (s, n) { if (s.key) stss.push(u32(n + 1)); });
      parts.push(fullBox.apply(null, ['stss', 0, 0, u32(stss.length)].concat(stss)));
    }
    parts.push(fullBox('stsc', 0, 0, u32(1), u32(1), u32(1), u32(1)));
    parts.push(fullBox.apply(null, ['stsz', 0, 0].concat(stsz)));
    parts.push(fullBox.apply(null, ['stco', 0, 0].concat(stco)));
    return box.apply(null, ['stbl'].concat(parts));
  }
  function track(id, handler, name, timescale, duration, movieMs, header, entry, samples, offsets, w, h) {
    var video = handler === 'vide';
    var tkhd = fullBox('tkhd', 0, 3, u32(0), u32(0), u32(id), u32(0), u32(movieMs), zeros(8), u16(0), u16(0),
                       u16(video ? 0 : 0x0100), u16(0), MATRIX, u32((w || 0) * 65536), u32((h || 0) * 65536));
    var mdhd = fullBox('mdhd', 0, 0, u32(0), u32(0), u32(timescale), u32(duration), u16(0x55c4), u16(0));
    var hdlr = fullBox('hdlr', 0, 0, u32(0), ascii(handler), zeros(12), ascii(name + '\0'));
    var dinf = box('dinf', fullBox('dref', 0, 0, u32(1), fullBox('url ', 0, 1)));
    var minf = box('minf', header, dinf, sampleTable(entry, samples, offsets, video));
    return box('trak', tkhd, box('mdia', mdhd, hdlr, minf));
  }
  function mp4(v, a) {
    var videoScale = 90000, audioScale = SAMPLE_RATE;
    var vs = v.chunks.map(function (c) { return { data: c.data, duration: Math.round(videoScale / v.fps), key: c.key }; });
    var as = a ? a.chunks.map(function (c) { return { data: c.data, duration: Math.max(1, Math.round(c.duration * audioScale / 1e6)) }; }) : [];
    var vDur = vs.reduce(function (n, s) { return n + s.duration; }, 0);
    var aDur = as.reduce(function (n, s) { return n + s.duration; }, 0);
    var movieMs = Math.round(Math.max(vDur / videoScale, aDur / audioScale) * 1000);
    var avc1 = box('avc1', zeros(6), u16(1), u16(0), u16(0), zeros(12), u16(v.width), u16(v.height),
                   u32(0x00480000), u32(0x00480000), u32(0), u16(1), zeros(32), u16(0x18), u16(0xffff),
                   box('avcC', v.description));
    var audioEntry = null;
    if (a) {
      var common = [zeros(6), u16(1), zeros(8), u16(2), u16(16), u16(0), u16(0), u32(SAMPLE_RATE * 65536)];
      if (a.codec === 'aac') {
        var dcd = descriptor(4, concat([u8(0x40), u8(0x15), zeros(3), u32(a.bitrate), u32(a.bitrate),
                                        descriptor(5, a.description)]));
        var es = descriptor(3, concat([u16(0), u8(0), dcd, descriptor(6, u8(2))]));
        audioEntry = box.apply(null, ['mp4a'].concat(common, [fullBox('esds', 0, 0, es)]));
      } else {
        var dOps = box('dOps', u8(0), u8(2), u16(a.preSkip), u32(SAMPLE_RATE), u16(0), u8(0));
        audioEntry = box.apply(null, ['Opus'].concat(common, [dOps]));
      }
    }
    function build(base) {
      var at = base, vo = [], ao = [];
      vs.forEach(function (s) { vo.push(at); at += s.data.length; });
      as.forEach(function (s) { ao.push(at); at += s.data.length; });
      var mvhd = fullBox('mvhd', 0, 0, u32(0), u32(0), u32(1000), u32(movieMs), u32(0x10000), u16(0x0100),
                         zeros(10), MATRIX, zeros(24), u32(a ? 3 : 2));
      var traks = [track(1, 'vide', 'VideoHandler', videoScale, vDur, movieMs, fullBox('vmhd', 0, 1, zeros(8)),
                         avc1, vs, vo, v.width, v.height)];
      if (a) traks.push(track(2, 'soun', 'SoundHandler', audioScale, aDur, movieMs, fullBox('smhd', 0, 0, zeros(4)),
                              audioEntry, as, ao));
      return box.apply(null, ['moov', mvhd].concat(traks));
    }
    var ftyp = box('ftyp', ascii('isom'), u32(512), ascii('isomiso2avc1mp41'));
    var payload = concat(vs.map(function (s) { return s.data; }).concat(as.map(function (s) { return s.data; })));
    var mdatHeader = 8;
    // The moov's size does not depend on the offsets it holds: build once to measure, once for real.
    var moov = build(0);
    moov = build(ftyp.length + moov.length + mdatHeader);
    return new Blob([ftyp, moov, u32(payload.length + 8), ascii('mdat'), payload], { type: 'video/mp4' });
  }

  // ---- WebCodecs: H.264 (+ AAC or Opus) into MP4. ----
  async function startCodecs(w, h, fps) {
    if (typeof VideoEncoder === 'undefined' || typeof VideoFrame === 'undefined') return false;
    var bitrate = Math.round(w * h * 3);
    var codec = null;
    var codecs = ['avc1.640028', 'avc1.4d0028', 'avc1.42001f'];
    for (var i = 0; i < codecs.length && !codec; ++i) {
      var c = { codec: codecs[i], width: w, height: h, bitrate: bitrate, framerate: fps, avc: { format: 'avc' } };
      try { if ((await VideoEncoder.isConfigSupported(c)).supported) codec = c; } catch (e) { /* next */ }
    }
    if (!codec) return false;
    var v = { width: w, height: h, fps: fps, chunks: [], description: null };
    job.video = v;
    job.videoEncoder = new VideoEncoder({
      output: function (chunk, meta) {
        if (meta && meta.decoderConfig && meta.decoderConfig.description && !v.description)
          v.description = new Uint8Array(meta.decoderConfig.description.slice(0));
        var data = new Uint8Array(chunk.byteLength);
        chunk.copyTo(data);
        v.chunks.push({ data: data, key: chunk.type === 'key' });
      },
      error: fail,
    });
    job.videoEncoder.configure(codec);
    if (typeof AudioEncoder !== 'undefined') {
      var options = [['aac', 'mp4a.40.2'], ['opus', 'opus']];
      for (var k = 0; k < options.length && !job.audio; ++k) {
        var ac = { codec: options[k][1], sampleRate: SAMPLE_RATE, numberOfChannels: 2, bitrate: 128000 };
        try { if (!(await AudioEncoder.isConfigSupported(ac)).supported) continue; } catch (e) { continue; }
        var a = { codec: options[k][0], bitrate: 128000, chunks: [], description: null, preSkip: 312 };
        job.audio = a;
        job.audioEncoder = new AudioEncoder({
          output: function (chunk, meta) {
            if (meta && meta.decoderConfig && meta.decoderConfig.description && !a.description)
              a.description = new Uint8Array(meta.decoderConfig.description.slice(0));
            var data = new Uint8Array(chunk.byteLength);
            chunk.copyTo(data);
            a.chunks.push({ data: data, duration: chunk.duration || 1024 * 1e6 / SAMPLE_RATE });
          },
          error: fail,
        });
        job.audioEncoder.configure(ac);
      }
    }
    job.kind = 'mp4';
    return true;
  }

  // ---- MediaRecorder: WebM in real time from a canvas and the sound played into a stream. ----
  function startRecorder(w, h, fps) {
    if (typeof MediaRecorder === 'undefined') return false;
    var types = ['video/webm;codecs=vp9,opus', 'video/webm;codecs=vp8,opus', 'video/webm'];
    var type = types.find(function (t) { return MediaRecorder.isTypeSupported(t); });
    if (!type) return false;
    var canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    var stream = canvas.captureStream(0);
    var audio = new AudioContext({ sampleRate: SAMPLE_RATE });
    var destination = audio.createMediaStreamDestination();
    destination.stream.getAudioTracks().forEach(function (t) { stream.addTrack(t); });
    var recorder = new MediaRecorder(stream, { mimeType: type, videoBitsPerSecond: w * h * 3 });
    var parts = [];
    recorder.ondataavailable = function (e) { if (e.data.size) parts.push(e.data); };
    job.kind = 'webm';
    job.type = type.split(';')[0];
    job.recorder = { recorder: recorder, parts: parts, canvas: canvas, context: canvas.getContext('2d'),
                     track: stream.getVideoTracks()[0], audio: audio, destination: destination,
                     start: performance.now(), audioAt: audio.currentTime + 0.1 };
    recorder.start(500);
    return true;
  }

  // Starts a video of `w` x `h` at `fps`; its frames may follow at once (the first ones wait).
  api.start = function (w, h, fps, forceRecorder) {
    job = { state: 0, message: '', width: w, height: h, fps: fps, given: 0, samples: 0, ready: false,
            kind: null, pending: [] };
    var mine = job;
    (forceRecorder ? Promise.resolve(false) : startCodecs(w, h, fps)).then(function (ok) {
      if (mine !== job) return;
      if (!ok && !startRecorder(w, h, fps)) return fail('this browser cannot make videos');
      job.ready = true;
    }).catch(fail);
    return 1;
  };

  // How many frames the page may hand over now: a few while the encoder keeps up, the ones due
  // by the clock while a recorder records in real time.
  api.wants = function () {
    if (!job || job.state !== 0 || !job.ready) return 0;
    if (job.kind === 'mp4') return job.videoEncoder.encodeQueueSize < 3 ? 3 : 0;
    var due = Math.floor((performance.now() - job.recorder.start) / 1000 * job.fps) + 1;
    return Math.max(0, Math.min(due - job.given, 2));
  };

  // One frame: RGBA rows top first at `pixels`, and its sound, `frames` interleaved stereo float
  // frames at `sound` (pointers into the game's memory; copied here).
  api.frame = function (pixels, sound, frames) {
    if (!job || job.state !== 0) return;
    var w = job.width, h = job.height, n = job.given++;
    var rgba = HEAPU8.slice(pixels, pixels + w * h * 4);
    var pcm = HEAPF32.slice(sound >> 2, (sound >> 2) + frames * 2);
    try {
      if (job.kind === 'mp4') {
        var frame = new VideoFrame(rgba, { format: 'RGBA', codedWidth: w, codedHeight: h,
                                           timestamp: Math.round(n * 1e6 / job.fps), duration: Math.round(1e6 / job.fps) });
        job.videoEncoder.encode(frame, { keyFrame: n % (job.fps * 2) === 0 });
        frame.close();
        if (job.audioEncoder && frames > 0) {
          var data = new AudioData({ format: 'f32', sampleRate: SAMPLE_RATE, numberOfFrames: frames, numberOfChannels: 2,
                                     timestamp: Math.round(job.samples * 1e6 / SAMPLE_RATE), data: pcm });
          job.audioEncoder.encode(data);
          data.close();
        }
      } else {
        var r = job.recorder;
        r.context.putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer), w, h), 0, 0);
        r.track.requestFrame();
        if (frames > 0) {
          var buffer = r.audio.createBuffer(2, frames, SAMPLE_RATE);
          var left = buffer.getChannelData(0), right = buffer.getChannelData(1);
          for (var i = 0; i < frames; ++i) { left[i] = pcm[2 * i]; right[i] = pcm[2 * i + 1]; }
          var source = r.audio.createBufferSource();
          source.buffer = buffer;
          source.connect(r.destination);
          r.audioAt = Math.max(r.audioAt, r.audio.currentTime);
          source.start(r.audioAt);
          r.audioAt += frames / SAMPLE_RATE;
        }
      }
      job.samples += frames;
    } catch (e) {
      fail(e);
    }
  };

  function finished(blob, type) {
    var ext = type === 'video/mp4' ? 'mp4' : 'webm';
    var stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
    api.last = { blob: blob, name: 'replay-' + stamp + '.' + ext, type: type };
    job.state = 1;
    job.message = api.last.name;
    if (!api.canShare()) api.download();
  }

  // Every frame is in: the file is made (asynchronously; state() says when).
  api.finish = function () {
    if (!job || job.state !== 0) return;
    var mine = job;
    if (job.kind === 'mp4') {
      var flushes = [job.videoEncoder.flush()];
      if (job.audioEncoder) flushes.push(job.audioEncoder.flush());
      Promise.all(flushes).then(function () {
        if (mine !== job) return;
        if (!job.video.description) return fail('the encoder gave no H.264 set-up');
        if (job.audio && !job.audio.chunks.length) job.audio = null;
        if (job.audio && job.audio.codec === 'aac' && !job.audio.description) job.audio = null;
        var blob = mp4(job.video, job.audio);
        job.videoEncoder.close();
        if (job.audioEncoder) job.audioEncoder.close();
        finished(blob, 'video/mp4');
      }).catch(fail);
    } else {
      var r = job.recorder;
      // The recorder stops once the last sound has played into it.
      var wait = Math.max(0, (r.audioAt - r.audio.currentTime) * 1000) + 200;
      setTimeout(function () {
        r.recorder.onstop = function () {
          if (mine !== job) return;
          r.audio.close();
          finished(new Blob(r.parts, { type: job.type }), job.type);
        };
        r.recorder.stop();
      }, wait);
    }
  };

  // 0 while the video is being made, 1 done, 2 failed (message() says why), -1 none.
  api.state = function () { return job ? job.state : -1; };
  api.message = function () { return job ? job.message : ''; };
  api.kind = function () { return job && job.kind ? job.kind : ''; };
  api.canShare = function () {
    if (!api.last || !navigator.canShare) return false;
    try {
      return navigator.canShare({ files: [new File([api.last.blob], api.last.name, { type: api.last.type })] });
    } catch (e) {
      return false;
    }
  };
  // Shares the last video (called from the player's press: sharing needs it).
  api.share = function () {
    if (!api.last) return;
    var file = new File([api.last.blob], api.last.name, { type: api.last.type });
    navigator.share({ files: [file], title: 'Ragdoll replay' }).catch(function (e) {
      if (e && e.name === 'AbortError') return;  // the player closed the sheet
      console.warn('replay video: sharing failed (' + e + '); downloading it');
      api.download();
    });
  };
  api.download = function () {
    if (!api.last) return;
    var a = document.createElement('a');
    a.href = URL.createObjectURL(api.last.blob);
    a.download = api.last.name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 60000);
  };
  return api;
})();
