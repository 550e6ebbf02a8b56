// Pictures of the app being installed, in a real (headful) Chromium on an X display (xvfb-run):
// Chromium's install dialog over the page in a phone-sized window, and the installed app started
// in its own window. The screen is captured with ffmpeg's x11grab.
//   xvfb-run -s '-screen 0 900x1000x24' node web/test/install-shot.mjs http://127.0.0.1:8080/ OUT_DIR
import puppeteer from 'puppeteer-core';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const [url, outDir = '/tmp'] = process.argv.slice(2);
if (!url || !process.env.DISPLAY) {
  console.error('usage (on an X display, e.g. under xvfb-run): install-shot.mjs URL [OUT_DIR]');
  process.exit(2);
}
const log = (...a) => console.log('install-shot:', ...a);
const sleep = ms => new Promise(r => setTimeout(r, ms));
const chromium = process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium']).toString().trim();
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'ragdoll-install-'));
// A phone's screen in CSS pixels, the browser's bars above it.
const width = 390, height = 844;
const common = ['--test-type', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run', '--no-default-browser-check',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])];
const browser = await puppeteer.launch({
  executablePath: chromium, headless: false, userDataDir: profile, defaultViewport: null,
  ignoreDefaultArgs: ['--enable-automation'],  // no "controlled by automated software" bar
  args: [...common, `--window-size=${width},${height + 90}`, '--window-position=0,0'],
});
const grab = (name, w, h) => {
  const file = path.join(outDir, name);
  execFileSync('ffmpeg', ['-loglevel', 'error', '-y', '-f', 'x11grab', '-video_size', `${w}x${h}`, '-i', `${process.env.DISPLAY}+0,0`,
                          '-frames:v', '1', ...(file.endsWith('.jpg') ? ['-q:v', '3'] : []), file]);
  log(`saved ${file}`);
};
const [page] = await browser.pages();
await page.goto(url);
const inLevel = p => p.waitForFunction(() => window.ragdollFirstFrameMs !== undefined &&
  JSON.parse(UTF8ToString(Module._web_state())).scene === 2, { timeout: 90000, polling: 250 });
await inLevel(page);
await page.evaluate(() => navigator.serviceWorker.ready);
await page.waitForFunction(() => !!window.ragdollInstallPrompt, { timeout: 30000 });
await sleep(2000);
// The player's tap opens the browser's install offer (the page keeps the offer for that moment).
await page.evaluate(() => {
  window.addEventListener('pointerdown', () => { window.ragdollInstallChoice = window.ragdollInstallPrompt.prompt(); }, { once: true, capture: true });
});
await page.mouse.click(width / 2, 60);
await sleep(2500);
grab('install-dialog.jpg', 500, 934);
await browser.close();

// The app in its own window, as the launcher starts it (--app: no tabs, no address bar), at a
// phone's size.
const appBrowser = await puppeteer.launch({
  executablePath: chromium, headless: false, userDataDir: profile, defaultViewport: null,
  ignoreDefaultArgs: ['--enable-automation'],  // no "controlled by automated software" bar
  args: [...common, `--app=${url}`, `--window-size=${width},${height}`, '--window-position=0,0'],
});
const app = (await appBrowser.pages())[0];
await inLevel(app);
await sleep(3000);
grab('installed-app.jpg', width, height);
await appBrowser.close();
fs.rmSync(profile, { recursive: true, force: true });
