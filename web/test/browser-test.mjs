// The browser test: headless Chromium plays the web build with touch events the way a phone
// would. It grabs a limb of the ragdoll, lifts and flings it until the ragdoll dies and the level
// completes, reloads the page and finds the next level kept in IndexedDB, and saves screenshots.
// Any console error, page error or WebGL complaint fails it. Given the address of a development
// server (ragdoll_services, with this page's origin allowed), the page talks to it: the test
// checks that the configuration it serves is the one in force and that the analytics batches
// reach its collector. With adverts on (the default), it answers them as a player would, by touch;
// it watches a rewarded advert from the skin shop to its end, and checks the phone vibrates, the
// game stops while the page is hidden, the installed app's manifest and service worker satisfy
// Chromium, the page reloads and plays with the network off, and a sandbox creation's link opens
// it in the sandbox.
//
//   node web/test/browser-test.mjs http://127.0.0.1:8080/ SCREENSHOT_DIR [SERVICES_URL]    (DPR=3 for full density)
import puppeteer from 'puppeteer-core';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import zlib from 'node:zlib';
import os from 'node:os';
import path from 'node:path';
import { checkReplay, checkVideoFallback } from './replay-check.mjs';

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
let offline = false;  // the network is blocked (offlineReload)

const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  userDataDir: profile,  // fresh: no saved progress before the test
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])],
});

// A phone's page in `context` (the browser's own by default). Without WebCodecs (`noWebCodecs`),
// the page is a browser that has only MediaRecorder for videos, and one that can share files
// (what it shares is kept in window.ragdollShared, a download counted in window.ragdollDownloads).
async function openPage(context = browser, { noWebCodecs = false } = {}) {
  const page = await context.newPage();
  page.on('console', m => {
    const text = m.text();
    // The browser's own line for a request that failed offline to the online services is
    // expected (requestfailed below judges the requests themselves).
    const from = m.location()?.url ?? '';
    const offlineServices = offline && servicesUrl && from.startsWith(servicesUrl) && /ERR_INTERNET_DISCONNECTED/.test(text);
    if (!offlineServices && (m.type() === 'error' || /GL_INVALID|WebGL: /.test(text)))
      problems.push(`console.${m.type()}: ${text}${from ? ` (${from})` : ''}`);
    if (process.env.VERBOSE) console.log(`  console.${m.type()}: ${text}`);
  });
  page.on('pageerror', e => problems.push('page error: ' + e.message));
  page.on('requestfailed', r => {
    // With the network off only the online services fail, as they do on a phone in a tunnel.
    if (offline && servicesUrl && r.url().startsWith(servicesUrl)) return;
    problems.push('request failed: ' + r.url());
  });
  // Counts what reaches the browser's vibration (the page refuses it before the first touch).
  await page.evaluateOnNewDocument(() => {
    window.ragdollVibrateCalls = 0;
    const real = navigator.vibrate ? navigator.vibrate.bind(navigator) : null;
    navigator.vibrate = pattern => { ++window.ragdollVibrateCalls; return real ? real(pattern) : true; };
  });
  if (noWebCodecs) {
    await page.evaluateOnNewDocument(() => {
      for (const name of ['VideoEncoder', 'VideoDecoder', 'AudioEncoder', 'AudioDecoder', 'VideoFrame', 'AudioData'])
        delete window[name];
      window.ragdollShared = [];
      window.ragdollDownloads = 0;
      navigator.canShare = data => !!data && Array.isArray(data.files) && data.files.length > 0;
      navigator.share = async data => {
        window.ragdollShared.push({ title: data.title, files: data.files.map(f => ({ name: f.name, type: f.type, size: f.size })) });
      };
      const click = HTMLAnchorElement.prototype.click;
      HTMLAnchorElement.prototype.click = function () {
        if (this.hasAttribute('download')) ++window.ragdollDownloads;
        return click.call(this);
      };
    });
  }
  // A phone of four cores, whatever this machine has: the threaded game steps its physics on
  // three (the cores less the page's own).
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setHardwareConcurrencyOverride', { hardwareConcurrency: 4 });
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
    if (s && (await test(s))) return s;
    if (s && answerAdverts.active && (await answerAdverts(page, s))) continue;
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

// The place of the interface object `name` on the page (CSS pixels), null when it is not shown.
const findOnPage = (page, name) => page
  .evaluate(n => JSON.parse(UTF8ToString(Module.ccall('web_find', 'number', ['string'], [n]))), name)
  .catch(() => null);

async function tap(page, at) {
  await page.touchscreen.touchStart(at[0], at[1]);
  await nextFrame(page);
  await nextFrame(page);
  await page.touchscreen.touchEnd();
  await nextFrame(page);
}

// Adverts answered as a player would: consent agreed to, an advert closed once it offers its
// close button. Returns whether it pressed something.
answerAdverts.active = true;  // off while a check watches an advert itself
async function answerAdverts(page, s) {
  const ads = s?.ads;
  if (!ads) return false;
  if (ads.consent && ads.agreeAt) return tap(page, ads.agreeAt).then(() => true);
  if (ads.fullScreen !== 'none' && ads.closeAt) return tap(page, ads.closeAt).then(() => true);
  return false;
}

// A rewarded advert from the skin shop, watched to its end and closed by touch: the skin is the
// reward, and the game comes back to the shop.
async function advertByTouch(page) {
  let s = await waitFor(page, 'adverts loaded (the banner up)', s => s.ads && s.ads.banner !== '', 30);
  const shop = await findOnPage(page, 'BtnSkins');
  if (!shop) await fail(`no skin shop button on the level screen: ${JSON.stringify(s)}`);
  answerAdverts.active = false;
  const shownBefore = s.ads.shown;
  const shown = async (name, what) => {
    for (let i = 0; i < 50; ++i) {
      const at = await findOnPage(page, name);
      if (at) return at;
      await sleep(100);
    }
    return fail(what);
  };
  await tap(page, shop);
  await shown('Card1', 'the skin shop did not open with its skin cards');
  await sleep(600);  // the shop's opening slide
  await tap(page, await findOnPage(page, 'Card1'));  // the second skin, locked on a fresh start
  await shown('BtnGetSkin', 'a locked skin picked in the shop shows no "get skin" button');
  // Its lower half lies under the banner at a phone's proportions: pressed on its upper half.
  const getSkin = await findOnPage(page, 'BtnGetSkin');
  await tap(page, [getSkin[0], getSkin[1] - 18]);
  s = await waitFor(page, 'the rewarded advert on screen', s => s.ads.fullScreen === 'rewarded', 20);
  await sleep(300);
  await page.screenshot({ path: path.join(shotDir, 'advert.png') });  // flat colours: small as PNG
  s = await waitFor(page, 'the advert\'s close button after its countdown', s => s.ads.closeAt !== null, 20);
  await tap(page, s.ads.closeAt);
  s = await waitFor(page, 'the advert closed', s => s.ads.fullScreen === 'none', 10);
  answerAdverts.active = true;
  if (s.ads.shown !== shownBefore + 1) await fail(`one advert should have been shown, not ${s.ads.shown - shownBefore}`);
  // The reward: the skin unlocked, its "get skin" button gone.
  await waitFor(page, 'the skin unlocked after the reward', async () => !(await findOnPage(page, 'BtnGetSkin')), 10);
  log(`a rewarded advert from the skin shop watched and closed by touch; the skin unlocked (${s.ads.shown} advert(s) shown so far)`);
  const close = await findOnPage(page, 'BtnClose');
  if (close) await tap(page, close);
  await waitFor(page, 'the skin shop closed', async () => !(await findOnPage(page, 'BtnGetSkin')), 10);
}

// Haptics: a haptic impact asked the way the game asks buzzes the phone through navigator.vibrate;
// once the player turns vibration off in the settings (by touch), it does not.
async function vibration(page) {
  const calls = () => page.evaluate(() => window.ragdollVibrateCalls);
  const impact = () => page.evaluate(() => Module._web_haptic());
  const before = await calls();
  await impact();
  if ((await calls()) !== before + 1) await fail(`a haptic impact with vibration on made ${(await calls()) - before} navigator.vibrate call(s), not 1`);
  const settings = await findOnPage(page, 'BtnSettings');
  if (!settings) await fail('no settings button on the level screen');
  await tap(page, settings);
  await waitFor(page, 'the settings view open', async () => !!(await findOnPage(page, 'Haptics/Toggle')), 10);
  await sleep(600);  // its opening slide
  await tap(page, await findOnPage(page, 'Haptics/Toggle'));
  await waitFor(page, 'vibration shown off', async () => !!(await findOnPage(page, 'Haptics/Toggle/HapticOff')), 10);
  await page.screenshot({ path: path.join(shotDir, 'settings.jpg'), type: 'jpeg', quality: 85 });
  const off = await calls();
  await impact();
  if ((await calls()) !== off) await fail('a haptic impact still reached navigator.vibrate with vibration turned off');
  // Back on, as the rest of the test and the next visit expect.
  await tap(page, await findOnPage(page, 'Haptics/Toggle'));
  await waitFor(page, 'vibration shown on', async () => !!(await findOnPage(page, 'Haptics/Toggle/HapticOn')), 10);
  const close = await findOnPage(page, 'BtnClose');
  if (close) await tap(page, close);
  await waitFor(page, 'the settings view closed', async () => !(await findOnPage(page, 'Haptics/Toggle')), 10);
  log('vibration: one navigator.vibrate call per impact with the setting on, none with it off');
}

// The page hidden (another tab, the home screen): the game stops, its progress is in IndexedDB;
// shown again, it goes on, and the return to the foreground brings the app-open advert, closed
// by touch. Browsers decide visibility themselves; the page is told it changed.
async function hiddenAndBack(page) {
  // Every advert fills on this visit: the app-open advert loads once, at the start, and the
  // default fill may leave the run without one (a no-fill, which the first visit shows is no error).
  await page.goto(`${pageUrl}${pageUrl.includes('?') ? '&' : '?'}ads=fill=1`);
  await waitFor(page, 'an app-open advert ready', s => s.scene === 2 && s.ads?.appOpenReady, 60);
  answerAdverts.active = false;
  const setHidden = hidden => page.evaluate(h => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  const a = await waitFor(page, 'the game paused while hidden', s => s.hidden, 5);
  await sleep(500);
  const b = await state(page);
  if (b.frame > a.frame + 1) await fail(`the game ran ${b.frame - a.frame} frames while the page was hidden`);
  await page.waitForFunction(() => !Module.ragdollSyncing(), { timeout: 20000 });
  await setHidden(false);
  const c = await waitFor(page, 'the game running again once shown', s => !s.hidden && s.frame > b.frame + 10, 10);
  if (c.visibilityChanges < 2) await fail(`the game heard of ${c.visibilityChanges} visibility change(s), not 2`);
  let s = await waitFor(page, 'the app-open advert on the return', s => s.ads.fullScreen === 'app_open', 10);
  s = await waitFor(page, 'the app-open advert\'s close button', s => s.ads.closeAt !== null, 20);
  await tap(page, s.ads.closeAt);
  await waitFor(page, 'the app-open advert closed', s => s.ads.fullScreen === 'none', 10);
  answerAdverts.active = true;
  log('hidden: the game stopped and saved; shown: it went on, with the app-open advert (closed by touch)');
}

// The manifest and service worker pass Chromium's installability checks (what makes it offer
// "Install app").
async function installable(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  const manifest = await cdp.send('Page.getAppManifest');
  await cdp.detach();
  if (manifest.errors?.length) await fail(`the manifest has errors: ${JSON.stringify(manifest.errors)}`);
  if (installabilityErrors.length) await fail(`Chromium would not install the app: ${JSON.stringify(installabilityErrors)}`);
  log(`installable: ${manifest.url} accepted with its service worker`);
}

// The network off: the page reloads from the service worker's cache and the saved level is there.
async function offlineReload(page, level) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(async () => {
    const names = await caches.keys();
    for (const n of names) if ((await (await caches.open(n)).keys()).length >= 4) return true;
    return false;
  }, { timeout: 30000 });
  offline = true;
  await page.setOfflineMode(true);
  await page.reload();
  const s = await waitFor(page, 'the game offline after a reload', s => s.scene === 2 && s.label !== '' && s.frame > 30, 60);
  const controlled = await page.evaluate(() => !!navigator.serviceWorker.controller);
  if (!controlled) await fail('the offline page is not the service worker\'s');
  if (s.level !== level) await fail(`offline the stored level is ${s.level}, not ${level}`);
  log(`offline: the page came from the service worker's cache at level ${s.level} ("${s.label}")`);
  await sleep(1000);
  await page.screenshot({ path: path.join(shotDir, 'offline.jpg'), type: 'jpeg', quality: 85 });
  await page.setOfflineMode(false);
  offline = false;
}

// A new build served (its service worker's version changed, in the folder the server serves,
// SITE_DIR): the page takes it up, the old build's cache goes, the saved level stays.
async function newBuildServed(page, level) {
  const site = process.env.SITE_DIR;
  if (!site) return log('update: skipped (no SITE_DIR to serve a new build from)');
  const swPath = path.join(site, 'sw.js');
  const text = fs.readFileSync(swPath, 'utf8');
  const old = text.match(/const VERSION = '([^']*)'/)?.[1];
  if (!old) await fail('sw.js carries no version');
  const next = old + '-next';
  fs.writeFileSync(swPath, text.replace(`const VERSION = '${old}'`, `const VERSION = '${next}'`));
  await page.reload();
  await page.waitForFunction(async want => {
    const names = await caches.keys();
    return names.length === 1 && names[0] === want;
  }, { timeout: 60000 }, 'ragdoll-' + next).catch(async () =>
    fail(`after a new build the caches are ${JSON.stringify(await page.evaluate(() => caches.keys()))}, not only ragdoll-${next}`));
  const s = await waitFor(page, 'the game after the update', s => s.scene === 2 && s.label !== '' && s.frame > 30, 60);
  if (s.level !== level) await fail(`after the update the stored level is ${s.level}, not ${level}`);
  log(`update: build ${old} replaced by ${next}, its cache dropped; still at level ${s.level}`);
}

// Which game the page loaded: with cross-origin isolation and a threaded build, the threaded one
// with its physics on more than one thread; else the single-threaded one.
async function checkBuild(page, s, { isolated, threaded }) {
  const seen = await page.evaluate(() => ({ isolated: window.crossOriginIsolated, build: window.ragdollBuild,
                                            cores: navigator.hardwareConcurrency }));
  const want = isolated && threaded ? 'threaded' : 'single';
  if (seen.isolated !== isolated) await fail(`crossOriginIsolated is ${seen.isolated}, not ${isolated}`);
  if (seen.build !== want) await fail(`the page loaded the ${seen.build} game, not the ${want} one`);
  if (want === 'threaded' ? !(s.physicsThreads > 1) : s.physicsThreads !== 1)
    await fail(`the ${want} game steps its physics on ${s.physicsThreads} thread(s)`);
  log(`crossOriginIsolated ${seen.isolated}: the ${seen.build} game, physics on ${s.physicsThreads} thread(s) of ${seen.cores} cores`);
}

// Throws the ragdoll by touch until it dies and the level completes; returns the game's state.
async function winLevel(page, { shots = true } = {}) {
  let throws = 0, s = null;
  const playEnd = Date.now() + 90000;
  while (Date.now() < playEnd) {
    s = await state(page);
    if (s?.levelsCompleted > 0) break;
    if (await answerAdverts(page, s)) continue;
    if (!s || s.limbs.length === 0 || s.scene !== 2) {
      await sleep(250);
      continue;
    }
    const limb = s.limbs[Math.floor(Math.random() * s.limbs.length)];
    await fling(page, limb, throws % 2 ? 1 : -1);
    if (throws === 0 && shots) await page.screenshot({ path: path.join(shotDir, 'throw.jpg'), type: 'jpeg', quality: 85 });
    ++throws;
    await sleep(1200);  // the ragdoll falls
    if (problems.length) await fail(problems.join('\n'));
  }
  s = await state(page);
  if (!s || s.levelsCompleted < 1) await fail(`the level did not complete after ${throws} throws: ${JSON.stringify(s)}`);
  if (s.deaths < 1) await fail(`the level completed but no ragdoll died: ${JSON.stringify(s)}`);
  log(`level complete after ${throws} throw(s), ${s.deaths} ragdoll death(s); stored level now ${s.level}`);
  return s;
}

// A sandbox creation's link (packed here by zlib, not by the game): the page opens in the
// sandbox with it, keeps it among the creations and takes the fragment out of its address.
async function sandboxLink(page) {
  const creation = {
    name: 'Linked', children: [],
    components: [{ type: 'SandboxWorld', nextId: 3, objects: [
      { id: 1, entry: 'Ragdoll#0', position: [0, 0, 0] }, { id: 2, entry: 'Crate', position: [2, 0, 0] }] }],
  };
  const fragment = 'c=' + zlib.deflateRawSync(Buffer.from(JSON.stringify(creation))).toString('base64url');
  await page.goto(`${pageUrl}#${fragment}`);
  await waitFor(page, 'the sandbox opened from a link', async () => (await findOnPage(page, 'SandboxHud/Clock')) !== null, 60);
  const after = await page.evaluate(() => ({ hash: location.hash, saved: FS.readdir('/data/creations') }));
  if (after.hash !== '') await fail(`the link stays in the address: ${after.hash.slice(0, 40)}...`);
  if (!after.saved.includes('linked.json')) await fail(`the linked creation is not saved: ${after.saved.join(', ')}`);
  log(`a creation's link (${fragment.length} letters) opened the sandbox with it, saved as linked.json`);
}

// First visit: the real start (splash, loading) into level 1.
let page = await openPage();
const openedAt = Date.now();
await page.goto(pageUrl);
let s = await waitFor(page, 'the first level', s => s.scene === 2 && s.limbs.length > 0 && s.alive > 0, 60);
const firstFrameMs = await page.evaluate(() => window.ragdollFirstFrameMs);
// What the first visit brought over the network: the game's files gzipped by the server.
const fetched = await page.evaluate(() => performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
  .filter(e => new URL(e.name).origin === location.origin)
  .map(e => ({ name: new URL(e.name).pathname, transfer: e.transferSize, encoded: e.encodedBodySize, decoded: e.decodedBodySize })));
const wasm = fetched.find(e => /\/ragdoll(-mt)?\.wasm$/.test(e.name));
if (!wasm || !(wasm.encoded > 0 && wasm.encoded < wasm.decoded * 0.5))
  await fail(`the wasm did not come compressed: ${JSON.stringify(wasm)}`);
log(`first visit: ${fetched.length} file(s), ${fetched.reduce((n, e) => n + e.transfer, 0)} bytes over the network ` +
    `(${fetched.map(e => `${e.name.replace(/.*\//, '') || '/'} ${e.encoded}`).join(', ')})`);
log(`level ${s.level} ("${s.label}") playing ${((Date.now() - openedAt) / 1000).toFixed(1)} s after opening; first frame at ${firstFrameMs?.toFixed(0)} ms`);
if (s.level !== 1) await fail(`a fresh profile starts at level ${s.level}, not 1`);
// The page is cross-origin isolated: the threaded game where the build has one.
const threadedBuilt = !!process.env.SITE_DIR && fs.existsSync(path.join(process.env.SITE_DIR, 'ragdoll-mt.wasm'));
await checkBuild(page, s, { isolated: true, threaded: threadedBuilt });
if (servicesUrl) {
  const served = (await serverJson('/config')).values.ab_test_group;
  if (s.group !== served) await fail(`the game plays group "${s.group}", not "${served}" of ${servicesUrl}: the configuration did not come from the server`);
  const counts = await waitForCollector('the first level start in the collector', c => bytebrewCount(c, 'level_started') >= 1, 60);
  log(`configuration group "${s.group}" from ${servicesUrl}; the collector holds ${counts.total} record(s), ${bytebrewCount(counts, 'level_started')} level start(s)`);
}
await sleep(800);  // the ragdoll settles
await page.screenshot({ path: path.join(shotDir, 'level-start.jpg'), type: 'jpeg', quality: 85 });
await advertByTouch(page);
await vibration(page);

// Throw the ragdoll until it dies and the level completes.
s = await winLevel(page);
// Where this browser cannot share files the finished video is downloaded: into a folder here.
const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'ragdoll-downloads-'));
const browserCdp = await browser.target().createCDPSession();
await browserCdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
await checkReplay({ page, state, waitFor, fail, log, sleep, nextFrame, shotDir });
{
  const want = await page.evaluate(() => ({ name: Module.replayVideo.last.name, size: Module.replayVideo.last.blob.size }));
  const at = path.join(downloads, want.name);
  for (let i = 0; i < 100 && !(fs.existsSync(at) && fs.statSync(at).size === want.size); ++i) await sleep(100);
  if (!fs.existsSync(at) || fs.statSync(at).size !== want.size)
    await fail(`the video was not downloaded as ${want.name} (${want.size} bytes): the folder holds ${JSON.stringify(fs.readdirSync(downloads))}`);
  log(`the video downloaded as ${want.name}`);
  fs.rmSync(downloads, { recursive: true, force: true });
}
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
await hiddenAndBack(page);
await installable(page);
await offlineReload(page, 2);
await newBuildServed(page, 2);
await page.close();
page = await openPage();
await sandboxLink(page);

// A browser without WebCodecs, in a context of its own (a fresh profile: level 1 again), on a
// page served without cross-origin isolation (PLAIN_URL; else the same page): the game is the
// single-threaded one, and the replay's video comes from MediaRecorder as a WebM.
await page.close();
const context = await browser.createBrowserContext();
const plain = await openPage(context, { noWebCodecs: true });
const plainUrl = process.env.PLAIN_URL || url;
await plain.goto(`${plainUrl}?${servicesUrl ? `services-url=${encodeURIComponent(servicesUrl)}&` : ''}ads=off`);
s = await waitFor(plain, 'the first level without WebCodecs', s => s.scene === 2 && s.limbs.length > 0 && s.alive > 0, 60);
if (process.env.PLAIN_URL) await checkBuild(plain, s, { isolated: false, threaded: threadedBuilt });
await winLevel(plain, { shots: false });
await checkVideoFallback({ page: plain, waitFor, fail, log, nextFrame });
await context.close();

if (problems.length) await fail(problems.join('\n'));
await browser.close();
fs.rmSync(profile, { recursive: true, force: true });
log('passed');
