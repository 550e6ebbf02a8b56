// Development probe: opens the page, waits, prints the console and the game's state, saves a PNG.
import puppeteer from 'puppeteer-core';
const [url, out, wait] = process.argv.slice(2);
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', ...(process.getuid() === 0 ? ['--no-sandbox'] : [])],
});
const page = await browser.newPage();
page.on('console', m => console.log('console.' + m.type() + ': ' + m.text()));
page.on('pageerror', e => console.log('pageerror: ' + e.message));
await page.emulate({ viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }, userAgent: '' });
await page.goto(url);
await new Promise(r => setTimeout(r, +(wait || 8000)));
console.log('state: ' + await page.evaluate(() => Module._web_state ? UTF8ToString(Module._web_state()) : 'none'));
console.log('first frame ms: ' + await page.evaluate(() => window.ragdollFirstFrameMs));
await page.screenshot({ path: out });
await browser.close();
