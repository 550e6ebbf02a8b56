// The browser test: headless Chromium plays the web build with touch events the way a phone
// would. It grabs a limb of the ragdoll, lifts and flings it until the ragdoll dies and the level
// completes, reloads the page and finds the next level kept in IndexedDB, and saves screenshots.
// Any console error, page error or WebGL complaint fails it. Given the address of a development
// server (ragdoll_services, with this page's origin allowed), the page talks to it: the test
// checks that the configuration it serves is the one in force and that the analytics batches
// reach its collector.
//
//   node web/test/browser-test.mjs http://127.0.0.1:8080/ SCREENSHOT_DIR [SERVICES_URL]    (DPR=3 for full density)
import puppeteer from 'puppeteer-core';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { checkReplay } from './replay-check.mjs';

const [url, shotDir = '/tmp', servicesUrl] = process.argv.slice(2);
if (!url) {
  console.error('usage: browser-test.mjs URL [SCREENSHOT_DIR] [SERVICES_URL]');
  process.exit(2);
}
const pageUrl = servicesUrl ? `${url}?services-url=${encodeURIComponent(servicesUrl)}` : url;
const chromium = process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'])
  .toString().trim();
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'ragdoll-web-test-'));
const problems = [];
const log = (...a) => console.log('browser-test:', ...a);
const sleep = ms => new Promise(r => setTimeout(r, ms));
// The phone's screen in CSS pixels, drawn at DPR device pixels per CSS pixel (1 by default; 3, a
// phone's real density, draws nine times the pixels, slow under software WebGL on few cores).
const dpr = +(process.env.DPR || 1);

const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  userDataDir: profile,  // fresh: no saved progress before the test
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])],
});

async function openPage() {
  const page = await browser.newPage();
  page.on('console', m => {
    const text = m.text();
    if (m.type() === 'error' || /GL_INVALID|WebGL: /.test(text)) problems.push(`console.${m.type()}: ${text}`);
    if (process.env.VERBOSE) console.log(`  console.${m.type()}: ${text}`);
  });
  page.on('pageerror', e => problems.push('page error: ' + e.message));
  page.on('requestfailed', r => problems.push('request failed: ' + r.url()));
  await page.emulate({
    viewport: { width: 390, height: 844, deviceScaleFactor: dpr, isMobile: true, hasTouch: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 14) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156 Mobile Safari/537.36',
  });
  return page;
}

// The game's own report (web/main.cpp), once its first frame is drawn; null before.
const state = page => page
  .evaluate(() => (window.ragdollFirstFrameMs !== undefined ? JSON.parse(UTF8ToString(Module._web_state())) : null))
  .catch(() => null);  // the page is between documents (a reload)

async function waitFor(page, what, test, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const s = await state(page);
    if (s && test(s)) return s;
    if (problems.length) await fail(problems.join('\n'));
    if (Date.now() > end) await fail(`${what}: not within ${seconds} s; last state ${JSON.stringify(s)}`);
    await sleep(100);
  }
}

async function fail(message) {
  console.error('browser-test: FAILED: ' + message);
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
  process.exit(1);
}

// Resolves after the page's next animation frame, when the game runs one frame of its own: each
// finger move is seen by its own game frame however slowly the machine draws.
const nextFrame = page => page.evaluate(() => new Promise(r => requestAnimationFrame(() => r())));

// A JSON answer of the development server, asked from here (no origin, as a tool asks).
async function serverJson(route) {
  const reply = await fetch(servicesUrl + route);
  if (!reply.ok) await fail(`${route}: the development server answered ${reply.status}`);
  return reply.json();
}

// Polls the collector until `test` holds for its counts; returns them.
async function waitForCollector(what, test, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const counts = await serverJson('/analytics/counts');
    if (test(counts)) return counts;
    if (problems.length) await fail(problems.join('\n'));
    if (Date.now() > end) await fail(`${what}: not within ${seconds} s; the collector holds ${JSON.stringify(counts)}`);
    await sleep(250);
  }
}
const bytebrewCount = (counts, name) => counts.services?.bytebrew?.[name] ?? 0;

// One throw with a finger: press on a limb, lift it, fling it down hard, let go.
async function fling(page, at, direction) {
  const t = page.touchscreen;
  await t.touchStart(at[0], at[1]);
  for (let i = 1; i <= 12; ++i) {
    await t.touchMove(at[0], at[1] - i * 18);
    await nextFrame(page);
  }
  const top = at[1] - 12 * 18;
  for (let i = 1; i <= 4; ++i) {
    // The finger stays on the screen, as a real one does.
    await t.touchMove(Math.min(385, Math.max(5, at[0] + direction * i * 40)), Math.min(835, top + i * 160));
    await nextFrame(page);
  }
  await t.touchEnd();
}

// First visit: the real start (splash, loading) into level 1.
let page = await openPage();
const openedAt = Date.now();
await page.goto(pageUrl);
let s = await waitFor(page, 'the first level', s => s.scene === 2 && s.limbs.length > 0 && s.alive > 0, 60);
const firstFrameMs = await page.evaluate(() => window.ragdollFirstFrameMs);
log(`level ${s.level} ("${s.label}") playing ${((Date.now() - openedAt) / 1000).toFixed(1)} s after opening; first frame at ${firstFrameMs?.toFixed(0)} ms`);
if (s.level !== 1) await fail(`a fresh profile starts at level ${s.level}, not 1`);
if (servicesUrl) {
  const served = (await serverJson('/config')).values.ab_test_group;
  if (s.group !== served) await fail(`the game plays group "${s.group}", not "${served}" of ${servicesUrl}: the configuration did not come from the server`);
  const counts = await waitForCollector('the first level start in the collector', c => bytebrewCount(c, 'level_started') >= 1, 60);
  log(`configuration group "${s.group}" from ${servicesUrl}; the collector holds ${counts.total} record(s), ${bytebrewCount(counts, 'level_started')} level start(s)`);
}
await sleep(800);  // the ragdoll settles
await page.screenshot({ path: path.join(shotDir, 'level-start.jpg'), type: 'jpeg', quality: 85 });

// Throw the ragdoll until it dies and the level completes.
let throws = 0;
const playEnd = Date.now() + 90000;
while (Date.now() < playEnd) {
  s = await state(page);
  if (s?.levelsCompleted > 0) break;
  if (!s || s.limbs.length === 0 || s.scene !== 2) {
    await sleep(250);
    continue;
  }
  const limb = s.limbs[Math.floor(Math.random() * s.limbs.length)];
  await fling(page, limb, throws % 2 ? 1 : -1);
  if (throws === 0) await page.screenshot({ path: path.join(shotDir, 'throw.jpg'), type: 'jpeg', quality: 85 });
  ++throws;
  await sleep(1200);  // the ragdoll falls
  if (problems.length) await fail(problems.join('\n'));
}
s = await state(page);
if (!s || s.levelsCompleted < 1) await fail(`the level did not complete after ${throws} throws: ${JSON.stringify(s)}`);
if (s.deaths < 1) await fail(`the level completed but no ragdoll died: ${JSON.stringify(s)}`);
log(`level complete after ${throws} throw(s), ${s.deaths} ragdoll death(s); stored level now ${s.level}`);
await checkReplay({ page, state, waitFor, fail, log, sleep, nextFrame, shotDir });
await sleep(1500);
await page.screenshot({ path: path.join(shotDir, 'next-level.jpg'), type: 'jpeg', quality: 85 });
s = await waitFor(page, 'progress saved to IndexedDB', s => s.level === 2 && s.unsynced === 0, 20);
await page.waitForFunction(() => !Module.ragdollSyncing(), { timeout: 20000 });

// Second visit: the same profile finds level 2.
await page.reload();
s = await waitFor(page, 'the game after a reload', s => s.scene === 2 && s.label !== '' && s.frame > 30, 60);
if (s.level !== 2) await fail(`after the reload the stored level is ${s.level}, not 2: the progress was lost`);
log(`after the reload the game is at level ${s.level} ("${s.label}")`);
if (servicesUrl) {
  // Both visits' level starts: what the first page sent and what the second one sends.
  const counts = await waitForCollector('the level starts of both visits', c => bytebrewCount(c, 'level_started') >= 2, 60);
  s = await waitFor(page, 'the second visit\'s analytics sent', s => s.analyticsSent > 0, 60);
  log(`the collector holds ${counts.total} record(s) from ${counts.services ? Object.keys(counts.services).join(', ') : 'nobody'}; ${bytebrewCount(counts, 'level_started')} level starts, ${bytebrewCount(counts, 'level_completed')} completion(s)`);
  if (bytebrewCount(counts, 'level_completed') < 1) await fail(`the level completion never reached the collector: ${JSON.stringify(counts)}`);
}
await sleep(1000);
await page.screenshot({ path: path.join(shotDir, 'after-reload.jpg'), type: 'jpeg', quality: 85 });

if (problems.length) await fail(problems.join('\n'));
await browser.close();
fs.rmSync(profile, { recursive: true, force: true });
log('passed');
