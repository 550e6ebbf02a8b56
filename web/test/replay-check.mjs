// The browser test's replay part, run right after a level was won by touch: the won level's
// replay waits on the next level's HUD, opens from its button, scrubs under a finger, changes
// speed, jumps to a second before a death from its mark, turns the free camera, and saves a video
// made in the page, which is read back here (container and streams, by ffprobe when the machine
// has it, else from the file's own boxes) and must last more than 3 s. Screenshots go to shotDir.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// What a video holds: its container, its streams' kinds and codecs, its length in seconds.
function probe(file) {
  let ffprobe = null;
  try {
    ffprobe = execFileSync('sh', ['-c', 'command -v ffprobe']).toString().trim();
  } catch { /* none on this machine */ }
  if (ffprobe) {
    const out = JSON.parse(execFileSync(ffprobe, ['-v', 'error', '-show_entries',
      'format=format_name,duration:stream=codec_type,codec_name,width,height,sample_rate,channels',
      '-of', 'json', file]).toString());
    let seconds = +out.format.duration;
    if (!(seconds > 0)) {
      // A recorder's WebM is written as it goes and says no length: its last packet's end does.
      const packets = JSON.parse(execFileSync(ffprobe, ['-v', 'error', '-show_entries', 'packet=pts_time,duration_time',
        '-of', 'json', file], { maxBuffer: 64 << 20 }).toString()).packets;
      seconds = Math.max(0, ...packets.map(p => (+p.pts_time || 0) + (+p.duration_time || 0)));
    }
    return {
      container: out.format.format_name,
      seconds,
      streams: out.streams.map(s => ({ type: s.codec_type, codec: s.codec_name, width: s.width, height: s.height,
                                       sampleRate: +s.sample_rate || undefined, channels: s.channels })),
      by: 'ffprobe',
    };
  }
  const bytes = fs.readFileSync(file);
  const text = bytes.toString('latin1');
  if (bytes.readUInt32BE(0) === 0x1a45dfa3) {
    // A WebM (EBML): its tracks' codec ids name the streams; the length is measured in the page.
    const streams = [];
    if (/V_VP[89]/.test(text)) streams.push({ type: 'video', codec: text.includes('V_VP9') ? 'vp9' : 'vp8' });
    if (text.includes('A_OPUS')) streams.push({ type: 'audio', codec: 'opus' });
    return { container: text.includes('webm') ? 'webm' : 'matroska', seconds: NaN, streams, by: 'its EBML header' };
  }
  // An MP4's boxes: the sample entries name the codecs, mvhd gives the length.
  const streams = [];
  if (text.includes('avc1')) streams.push({ type: 'video', codec: 'h264' });
  if (text.includes('mp4a')) streams.push({ type: 'audio', codec: 'aac' });
  if (text.includes('Opus')) streams.push({ type: 'audio', codec: 'opus' });
  const mvhd = text.indexOf('mvhd');
  const seconds = mvhd > 0 ? bytes.readUInt32BE(mvhd + 20) / bytes.readUInt32BE(mvhd + 16) : 0;
  return { container: text.slice(4, 8) === 'ftyp' ? 'mp4' : 'unknown', seconds, streams, by: 'its boxes' };
}

export async function checkReplay({ page, state, waitFor, fail, log, sleep, nextFrame, shotDir }) {
  const shot = name => page.screenshot({ path: path.join(shotDir, name), type: 'jpeg', quality: 85 });
  const tap = async at => {
    await page.touchscreen.tap(at[0], at[1]);
    await nextFrame(page);
    await nextFrame(page);
  };
  const near = (a, b, within) => Math.abs(a - b) <= within;

  let s = await waitFor(page, 'the won level\'s replay on the next level\'s HUD',
                        s => s.level === 2 && s.scene === 2 && s.replayButton, 30);
  await tap(s.replayButton);
  s = await waitFor(page, 'replay mode open', s => s.replay, 10);
  let r = s.replay;
  if (r.deaths.length < 1) await fail(`the replay shows no death: ${JSON.stringify(r)}`);
  if (r.duration < 3) await fail(`the replay lasts ${r.duration} s`);
  log(`replay open: ${r.duration.toFixed(1)} s, deaths at ${r.deaths.map(d => d.toFixed(2)).join(', ')} s`);
  await sleep(500);
  await shot('replay-open.jpg');

  // The slowest speed, so the clock barely moves between a press and the reading.
  await tap(r.buttons['0.25x']);
  s = await state(page);
  if (s.replay.speed !== 0.25) await fail(`0.25x gave speed ${s.replay.speed}`);

  // Scrubbing: a finger down a quarter along the bar, dragged to three quarters.
  const along = f => [r.scrubStart[0] + (r.scrubEnd[0] - r.scrubStart[0]) * f, r.scrubStart[1]];
  const t = page.touchscreen;
  const from = along(0.25), to = along(0.75);
  await t.touchStart(from[0], from[1]);
  await nextFrame(page);
  s = await state(page);
  if (!near(s.replay.time, r.duration * 0.25, 0.5)) await fail(`a press a quarter along the bar put the replay at ${s.replay.time} s of ${r.duration}`);
  for (let i = 1; i <= 6; ++i) {
    await t.touchMove(from[0] + (to[0] - from[0]) * i / 6, from[1]);
    await nextFrame(page);
  }
  await t.touchEnd();
  await nextFrame(page);
  s = await state(page);
  if (!near(s.replay.time, r.duration * 0.75, 0.5)) await fail(`dragging to three quarters put the replay at ${s.replay.time} s of ${r.duration}`);
  log(`scrubbed to ${s.replay.time.toFixed(2)} s`);

  // The last death's mark: a second before it.
  const mark = s.replay.marks[s.replay.marks.length - 1];
  const death = s.replay.deaths[s.replay.deaths.length - 1];
  await tap(mark);
  s = await state(page);
  if (!near(s.replay.time, Math.max(death - 1, 0), 0.3)) await fail(`the death mark at ${death} s put the replay at ${s.replay.time} s, not a second before`);
  log(`the death mark jumped to ${s.replay.time.toFixed(2)} s (death at ${death.toFixed(2)} s)`);
  await shot('replay-death-mark.jpg');

  // The free camera: a drag across the picture.
  await t.touchStart(195, 300);
  for (let i = 1; i <= 8; ++i) {
    await t.touchMove(195 + i * 15, 300 + i * 4);
    await nextFrame(page);
  }
  await t.touchEnd();
  await nextFrame(page);
  s = await state(page);
  if (!s.replay.free) await fail('a drag across the replay did not turn the free camera');
  await sleep(300);
  await shot('replay-free-camera.jpg');
  await tap(s.replay.buttons['Level camera']);
  await tap(s.replay.buttons['1x']);

  s = await saveVideo({ page, state, waitFor, fail, log, shot, tap, s, kind: 'mp4' });

  await tap(s.replay.buttons.Back);
  s = await waitFor(page, 'the game after the replay', s => !s.replay, 10);
  if (!s.replayButton) await fail('after the replay the untouched level lost its replay button');
  log('replay checked: back in level 2 with its replay still offered');
}

// Saves the open replay as a video from its button, reads the file back from the page and checks
// it: the container the browser's way of making it gives (MP4 from WebCodecs, else WebM from
// MediaRecorder), one picture stream, a sound track, more than 3 s. Returns the game's state
// with the video's length (videoSeconds).
async function saveVideo({ page, waitFor, fail, log, shot, tap, s, kind }) {
  const savingFrom = Date.now();
  await tap(s.replay.buttons['Save video']);
  s = await waitFor(page, 'the video under way', s => s.replay?.exporting && s.replay.progress > 0.1, 60);
  if (shot) await shot('replay-saving.jpg');
  s = await waitFor(page, 'the video made', s => s.replay && !s.replay.exporting, 300);
  const savingSeconds = (Date.now() - savingFrom) / 1000;
  if (!/^Video (saved|ready)/.test(s.replay.message)) await fail(`the video was not made: "${s.replay.message}"`);
  const video = await page.evaluate(async () => {
    const last = Module.replayVideo.last;
    if (!last) return null;
    const bytes = new Uint8Array(await last.blob.arrayBuffer());
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return { name: last.name, type: last.type, kind: Module.replayVideo.kind(), data: btoa(text) };
  });
  if (!video) await fail('the page kept no video');
  if (video.kind !== kind) await fail(`the video was made as ${video.kind}, not ${kind}`);
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'ragdoll-replay-')), video.name);
  fs.writeFileSync(file, Buffer.from(video.data, 'base64'));
  const p = probe(file);
  const played = kind === 'webm' ? await playInPage(page) : null;
  if (played && !(p.seconds > 0)) p.seconds = played.seconds;
  const pictures = p.streams.filter(x => x.type === 'video'), sounds = p.streams.filter(x => x.type === 'audio');
  log(`video ${video.name} (${video.type}, ${(fs.statSync(file).size / 1024).toFixed(0)} KiB) made in ${savingSeconds.toFixed(1)} s; ` +
      `read by ${p.by}: ${p.container}, ${p.seconds.toFixed(2)} s, ${p.streams.map(x => `${x.type} ${x.codec}` +
      (x.width ? ` ${x.width}x${x.height}` : '') + (x.sampleRate ? ` ${x.sampleRate} Hz ${x.channels} ch` : '')).join(', ')}` +
      (played ? `; the page played it: ${played.width}x${played.height}, ${played.seconds.toFixed(2)} s long, played past ${played.reached.toFixed(2)} s` : ''));
  const mp4 = video.type === 'video/mp4';
  if (mp4 !== (kind === 'mp4')) await fail(`a ${kind} video came as ${video.type}`);
  if (mp4 ? !/mp4/.test(p.container) : !/webm|matroska/.test(p.container)) await fail(`the ${video.type} file is a ${p.container}`);
  if (!mp4 && !/\.webm$/.test(video.name)) await fail(`the WebM video is named ${video.name}`);
  if (pictures.length !== 1 || (mp4 && pictures[0].codec !== 'h264') || (!mp4 && !/^vp[89]$/.test(pictures[0].codec)))
    await fail(`the video's pictures: ${JSON.stringify(pictures)}`);
  if (sounds.length !== 1) await fail(`the video carries no sound track: ${JSON.stringify(p.streams)}`);
  if (!(p.seconds > 3)) await fail(`the video lasts ${p.seconds} s`);
  if (played && !(played.width > 0 && played.seconds > 3 && played.reached > 3))
    await fail(`the page could not play the video past 3 s: ${JSON.stringify(played)}`);
  fs.rmSync(path.dirname(file), { recursive: true, force: true });
  return { ...s, videoSeconds: p.seconds };
}

// The last video played back in the page by a <video> element: its picture size, its length (a
// recorder's WebM tells it once sought to the end) and how far it played.
function playInPage(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const v = document.createElement('video');
    v.muted = true;
    v.src = URL.createObjectURL(Module.replayVideo.last.blob);
    const timer = setTimeout(() => reject(new Error(`no playback within 60 s (at ${v.currentTime} s, ready ${v.readyState})`)), 60000);
    const done = result => { clearTimeout(timer); URL.revokeObjectURL(v.src); v.remove(); resolve(result); };
    v.onerror = () => { clearTimeout(timer); reject(new Error('the video element cannot read it: ' + (v.error && v.error.message))); };
    v.addEventListener('loadedmetadata', () => {
      v.currentTime = 1e6;  // to the end: the length is known from there
      v.addEventListener('seeked', () => {
        const seconds = v.duration;
        v.currentTime = Math.max(0, seconds - 1.5);
        v.addEventListener('seeked', () => {
          v.playbackRate = 2;
          v.ontimeupdate = () => {
            if (v.currentTime > 3 && v.currentTime >= seconds - 1) done({ width: v.videoWidth, height: v.videoHeight, seconds, reached: v.currentTime });
          };
          v.onended = () => done({ width: v.videoWidth, height: v.videoHeight, seconds, reached: v.currentTime });
          v.play().catch(e => { clearTimeout(timer); reject(e); });
        }, { once: true });
      }, { once: true });
    }, { once: true });
    document.body.appendChild(v);
  }));
}

// A browser without WebCodecs (the page was opened with VideoEncoder hidden): the replay's video
// comes from MediaRecorder as a WebM, and goes to the share sheet where the browser can share
// files (the page's share is counted here, as Chromium has no sheet to show).
export async function checkVideoFallback({ page, waitFor, fail, log, nextFrame }) {
  const tap = async at => {
    await page.touchscreen.tap(at[0], at[1]);
    await nextFrame(page);
    await nextFrame(page);
  };
  let s = await waitFor(page, 'the won level\'s replay on the next level\'s HUD', s => s.scene === 2 && s.replayButton, 30);
  await tap(s.replayButton);
  s = await waitFor(page, 'replay mode open', s => s.replay, 10);
  if (await page.evaluate(() => typeof VideoEncoder !== 'undefined')) await fail('the page still has a VideoEncoder');
  const replaySeconds = s.replay.duration;
  s = await saveVideo({ page, waitFor, fail, log, tap, s, kind: 'webm' });
  // Recorded in real time from the replay's start to its end: the whole replay, and longer where
  // the machine draws it slower than 30 frames a second while recording (a recorder takes frames
  // as they come).
  const made = s.videoSeconds;
  if (!(made > replaySeconds - 1.5)) await fail(`the WebM lasts ${made} s for a replay of ${replaySeconds} s`);
  log(`the WebM lasts ${made.toFixed(2)} s for a replay of ${replaySeconds.toFixed(2)} s`);
  if (s.replay.message !== 'Video ready: tap Save video to share it')
    await fail(`with sharing there, the finished video says "${s.replay.message}"`);
  await tap(s.replay.buttons['Save video']);
  const shared = await page.waitForFunction(() => window.ragdollShared.length > 0 && window.ragdollShared, { timeout: 10000 })
    .then(h => h.jsonValue()).catch(() => null);
  if (!shared || shared.length !== 1) await fail(`the second press shared ${JSON.stringify(shared)}, not the one video`);
  const [file] = shared[0].files;
  if (file.type !== 'video/webm' || !/^replay-.*\.webm$/.test(file.name) || file.size < 10000)
    await fail(`the shared file: ${JSON.stringify(file)}`);
  if (await page.evaluate(() => window.ragdollDownloads)) await fail('the video was downloaded as well as shared');
  log(`WebM fallback: ${file.name} (${(file.size / 1024).toFixed(0)} KiB) handed to the share sheet ("${shared[0].title}")`);
}
