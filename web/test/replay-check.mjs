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
    return {
      container: out.format.format_name,
      seconds: +out.format.duration,
      streams: out.streams.map(s => ({ type: s.codec_type, codec: s.codec_name, width: s.width, height: s.height,
                                       sampleRate: +s.sample_rate || undefined, channels: s.channels })),
      by: 'ffprobe',
    };
  }
  // An MP4's boxes: the sample entries name the codecs, mvhd gives the length.
  const bytes = fs.readFileSync(file);
  const text = bytes.toString('latin1');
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

  // The video, made in the page.
  const savingFrom = Date.now();
  await tap(s.replay.buttons['Save video']);
  s = await waitFor(page, 'the video under way', s => s.replay?.exporting && s.replay.progress > 0.1, 60);
  await shot('replay-saving.jpg');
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
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'ragdoll-replay-')), video.name);
  fs.writeFileSync(file, Buffer.from(video.data, 'base64'));
  const p = probe(file);
  const pictures = p.streams.filter(x => x.type === 'video'), sounds = p.streams.filter(x => x.type === 'audio');
  log(`video ${video.name} (${video.type}, ${(fs.statSync(file).size / 1024).toFixed(0)} KiB) made in ${savingSeconds.toFixed(1)} s; ` +
      `read by ${p.by}: ${p.container}, ${p.seconds.toFixed(2)} s, ${p.streams.map(x => `${x.type} ${x.codec}` +
      (x.width ? ` ${x.width}x${x.height}` : '') + (x.sampleRate ? ` ${x.sampleRate} Hz ${x.channels} ch` : '')).join(', ')}`);
  const mp4 = video.type === 'video/mp4';
  if (mp4 ? !/mp4/.test(p.container) : !/webm|matroska/.test(p.container)) await fail(`the ${video.type} file is a ${p.container}`);
  if (pictures.length !== 1 || (mp4 && pictures[0].codec !== 'h264')) await fail(`the video's pictures: ${JSON.stringify(pictures)}`);
  if (sounds.length !== 1) await fail(`the video carries no sound track: ${JSON.stringify(p.streams)}`);
  if (!(p.seconds > 3)) await fail(`the video lasts ${p.seconds} s`);
  fs.rmSync(path.dirname(file), { recursive: true, force: true });

  await tap(s.replay.buttons.Back);
  s = await waitFor(page, 'the game after the replay', s => !s.replay, 10);
  if (!s.replayButton) await fail('after the replay the untouched level lost its replay button');
  log('replay checked: back in level 2 with its replay still offered');
}
