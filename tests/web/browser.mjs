// The browser build in a real Chromium (headless, WebGL 2 on SwiftShader), driven by puppeteer-core:
//   node tests/web/browser.mjs WEB_DIR quick      what ./test runs: content/sessions/tour.play plays to
//       "N passed, 0 failed" in the page; level_complete.play's last frame shows the level drawn (pixels);
//       a daily reward claimed in the game by a tap (its popup closed with the mouse) is still there after
//       a reload (the store kept in IndexedDB).
//   node tests/web/browser.mjs WEB_DIR sessions PARKWAY
//       every shipped session in the page, its trace compared line for line with PARKWAY --headless's
//       (docs/browser.md says which differences are known and why).
// Exits 0 when everything held, 1 with a line per failure otherwise.
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../../scripts/web/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '../..');
const [webDir, mode = 'quick', parkway] = process.argv.slice(2);
const tools = process.env.PW_WEB_TOOLS || path.join(repo, 'build/web-tools');
const puppeteer = createRequire(path.join(tools, 'node_modules/'))('puppeteer-core');
const chromium = process.env.PW_CHROMIUM || '/usr/bin/chromium';

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) failures++;
}

const server = await serve(webDir, '127.0.0.1', 0);
const base = `http://127.0.0.1:${server.address().port}/`;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'parkway-chromium-'));
const browser = await puppeteer.launch({
  executablePath: chromium, headless: true, userDataDir: profile,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'],
});

// Plays a session in the page: its title (the runner's closing line) and its trace.
async function session(page, script) {
  await page.goto(`${base}index.html?script=${encodeURIComponent(script)}`);
  await page.waitForFunction(() => document.title !== 'Parkway', { timeout: 600000, polling: 100 });
  return { title: await page.title(), trace: await page.$eval('#trace', (e) => e.textContent) };
}

// How many of the canvas's pixels have each quantised colour: the page's own reading of what it drew.
async function canvasColours(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = c.width; copy.height = c.height;
    const g = copy.getContext('2d');
    g.drawImage(c, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const counts = {};
    for (let i = 0; i < d.length; i += 4) {
      const k = (d[i] >> 4) + ',' + (d[i + 1] >> 4) + ',' + (d[i + 2] >> 4);
      counts[k] = (counts[k] || 0) + 1;
    }
    return { counts, pixels: c.width * c.height };
  });
}

async function quick() {
  const page = await browser.newPage();
  // A touch screen, as a phone's: taps come as touches, and the mouse works beside them.
  await page.setViewport({ width: 1280, height: 720, hasTouch: true });
  page.on('pageerror', (e) => check(false, `no error in the page: ${e.message}`));

  const tour = await session(page, 'content/sessions/tour.play');
  check(/^\d+ passed, 0 failed$/.test(tour.title), `tour.play in the page: "${tour.title}"`);
  check(tour.trace.trimEnd().endsWith(tour.title), 'the trace ends with the closing line');

  // The level as level_complete.play leaves it: the car in its spot, the world drawn with the ground, the
  // vehicles and the UI over it. The menus are flat UI of a few colours; a drawn level has shading.
  await session(page, 'content/sessions/level_complete.play');
  const { counts, pixels } = await canvasColours(page);
  const shot = path.join(webDir, 'test-level.png');
  await (await page.$('#canvas')).screenshot({ path: shot });
  const colours = Object.values(counts).filter((n) => n > pixels / 2000).length;
  const largest = Math.max(...Object.values(counts)) / pixels;
  check(colours >= 12 && largest < 0.8, `the level is drawn (${colours} colours, the commonest on ${(largest * 100).toFixed(0)}% of the canvas; ${shot})`);

  // The game itself: the splash, then the menu opens on the waiting daily reward. Claim it, reload, and the
  // coins are still there.
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  await page.goto(`${base}index.html`);
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.pref, { timeout: 60000 });
  const menu = Date.now();
  while (!lines.some((l) => l.includes('scene: ZP_MainMenu')) && Date.now() - menu < 60000) await new Promise((r) => setTimeout(r, 100));
  check(lines.some((l) => l.includes('scene: ZP_MainMenu')), 'the game reaches the main menu');
  const before = Number(await page.evaluate(() => Module.pref('Coin')) || 0);
  await new Promise((r) => setTimeout(r, 500));
  await page.touchscreen.tap(640, 485);  // a finger on the reward panel's Claim button (the 1280 x 720 layout)
  const claimed = Date.now();
  let after = before;
  while (after <= before && Date.now() - claimed < 10000) {
    await new Promise((r) => setTimeout(r, 100));
    after = Number(await page.evaluate(() => Module.pref('Coin')) || 0);
  }
  check(lines.some((l) => l.endsWith('click: Canvas/RewardPanel/ClaimBtn')), 'a tap clicks the Claim button');
  check(after > before, `claiming the daily reward adds coins (${before} -> ${after})`);
  // The mouse closes the popup that says so.
  await new Promise((r) => setTimeout(r, 300));
  await page.mouse.click(640, 437);
  const clicked = Date.now();
  while (!lines.some((l) => l.endsWith('click: Canvas/RewardPanel/Popup/OkBtn')) && Date.now() - clicked < 5000)
    await new Promise((r) => setTimeout(r, 100));
  check(lines.some((l) => l.endsWith('click: Canvas/RewardPanel/Popup/OkBtn')), "the mouse clicks the popup's OK button");
  await new Promise((r) => setTimeout(r, 500));  // the write to IndexedDB finishes in the page's own time
  await page.reload();
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.pref && Module.pref('Coin') !== '', { timeout: 60000 })
    .catch(() => {});
  const kept = Number(await page.evaluate(() => (Module.pref ? Module.pref('Coin') : '')) || 0);
  check(kept === after, `the coins are kept across a reload (${kept})`);
  await page.close();
}

async function sessions() {
  const page = await browser.newPage();
  const dir = path.join(repo, 'content/sessions');
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'parkway-native-'));
  for (const name of fs.readdirSync(dir).filter((f) => f.endsWith('.play')).sort()) {
    const script = path.join(dir, name);
    let native;
    try {
      native = execFileSync(parkway, ['--headless', '--script', script, '--data-dir', data, '--fresh-data'],
        { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'], maxBuffer: 1 << 28 });
    } catch (e) {
      native = e.stdout || '';
    }
    const started = Date.now();
    const web = await session(page, `content/sessions/${name}`);
    const a = native.split('\n'), b = web.trace.split('\n');
    let first = -1;
    for (let i = 0; i < Math.max(a.length, b.length); ++i) if (a[i] !== b[i]) { first = i; break; }
    check(/ passed, 0 failed$/.test(web.title), `${name} in the page: "${web.title}" (${Date.now() - started} ms)`);
    check(first < 0, first < 0 ? `${name}: the same trace as native (${a.length} lines)`
      : `${name}: the same trace as native; line ${first + 1} differs:\n  native: ${a[first]}\n  page:   ${b[first]}`);
  }
  await page.close();
}

try {
  if (mode === 'quick') await quick();
  else if (mode === 'sessions') await sessions();
  else throw new Error(`unknown mode ${mode}`);
} catch (e) {
  check(false, `the run finished: ${e.message}`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(failures ? `${failures} failed` : 'all passed');
process.exit(failures ? 1 : 0);
