// Browser figures: for each bench level, frames per second and the mean physics step in
// headless Chromium (software WebGL), after a warm-up.
//   node web/test/bench.mjs http://127.0.0.1:8080/ Bench4 Bench20
import puppeteer from 'puppeteer-core';
import { execFileSync } from 'node:child_process';

const [url, ...levels] = process.argv.slice(2);
const chromium = process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium']).toString().trim();
const seconds = +(process.env.BENCH_SECONDS || 10);
const sleep = ms => new Promise(r => setTimeout(r, ms));
const browser = await puppeteer.launch({
  executablePath: chromium, headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])],
});
const state = page => page.evaluate(() => (window.ragdollFirstFrameMs !== undefined ? JSON.parse(UTF8ToString(Module._web_state())) : null));
for (const level of levels) {
  const page = await browser.newPage();
  await page.emulate({ viewport: { width: 390, height: 844, deviceScaleFactor: +(process.env.DPR || 3), isMobile: true, hasTouch: true }, userAgent: '' });
  await page.goto(`${url}?level-file=${level}&skip-startup`);
  let s = null;
  while (!(s = await state(page)) || s.alive === 0) await sleep(100);
  const firstFrame = await page.evaluate(() => window.ragdollFirstFrameMs);
  await sleep(3000);
  await page.evaluate(() => Module._web_reset_timing());
  const a = await state(page), t0 = Date.now();
  await sleep(seconds * 1000);
  const b = await state(page), t1 = Date.now();
  const fps = (b.frame - a.frame) / ((t1 - t0) / 1000);
  const build = await page.evaluate(() => `${window.ragdollBuild} build, crossOriginIsolated ${window.crossOriginIsolated}`);
  console.log(`${level}: ${b.alive} ragdolls, ${b.width}x${b.height} px (scene at ${b.renderScale}), ${fps.toFixed(1)} fps, physics ${b.physicsStepMs.toFixed(3)} ms a step on ${b.physicsThreads} thread(s) (mean; ${b.physicsMs.toFixed(2)} ms a frame), first frame ${firstFrame.toFixed(0)} ms; ${build}`);
  await page.close();
}
await browser.close();
