// The browser build's figures (scripts/web-bench): node tests/web/bench.mjs WEB_DIR PARKWAY
//   figure: web_bytes       parkway.wasm, parkway.js, content.data, content.js, index.html and page.css as
//                           our server sends them to a browser that takes gzip (what a phone downloads the
//                           first time)
//   figure: web_start_ms    page open to the main menu's first trace line in headless Chromium (the splash
//                           scene's 6 s are in it, as a player waits them); web_first_scene_ms to the splash
//   ratio: web_frame        a gameplay frame in the page over the same frame in PARKWAY --headless: the car
//                           driven round for 200 s (12000 frames) in free roam, timed as the difference between a
//                           session that drives and one that only gets there, each the median of five runs,
//                           so that the start (the process, the page's last frame drawn) is in neither
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import http from 'node:http';
import { fileURLToPath } from 'node:url';
import { serve } from '../../scripts/web/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '../..');
const [webDir, parkway] = process.argv.slice(2);
const puppeteer = createRequire(path.join(repo, 'build/web-tools/node_modules/'))('puppeteer-core');

const server = await serve(webDir, '127.0.0.1', 0);
const base = `http://127.0.0.1:${server.address().port}/`;

// The bytes a browser that takes gzip receives from our server, each file asked for as the page asks.
function servedBytes(file) {
  return new Promise((resolve, reject) => {
    http.get(base + file, { headers: { 'Accept-Encoding': 'gzip' } }, (res) => {
      let n = 0;
      res.on('data', (chunk) => { n += chunk.length; });
      res.on('end', () => (res.statusCode === 200 ? resolve(n) : reject(new Error(`${file}: ${res.statusCode}`))));
    }).on('error', reject);
  });
}
let bytes = 0;
for (const f of ['parkway.wasm', 'parkway.js', 'content.data', 'content.js', 'index.html', 'page.css'])
  bytes += await servedBytes(f);
console.log(`figure: web_bytes ${bytes}`);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'parkway-bench-'));
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, userDataDir: profile,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'] });
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 720 });
  let seen = {};
  let sessionMs = null;
  page.on('console', (m) => {
    const t = m.text();
    if (t.includes('scene: ZP_Splash') && !seen.splash) seen.splash = Date.now();
    if (t.includes('scene: ZP_MainMenu') && !seen.menu) seen.menu = Date.now();
    const s = /session played in (\d+) ms/.exec(t);
    if (s) sessionMs = Number(s[1]);
  });
  const opened = Date.now();
  await page.goto(`${base}index.html`);
  while (!seen.menu && Date.now() - opened < 60000) await new Promise((r) => setTimeout(r, 20));
  console.log(`figure: web_first_scene_ms ${seen.splash - opened}`);
  console.log(`figure: web_start_ms ${seen.menu - opened}`);

  // Free roam from the launch as free_roam_ship.play gets there, then the car driven with the throttle held.
  const sessions = path.join(repo, 'content/sessions');
  const lines = fs.readFileSync(path.join(sessions, 'free_roam_ship.play'), 'utf8').split('\n');
  const arrived = lines.findIndex((l) => l.startsWith('expect near Players/Car'));
  const driven = 12000;
  const scripts = {
    short: lines.slice(0, arrived + 1).join('\n') + '\n',
    // A full turn of the wheel: it circles at speed, clear of the mission markers that would halt it.
    long: lines.slice(0, arrived + 1).join('\n') +
      `\naxis Vertical 1\naxis Horizontal 1\nframes ${driven}\nexpect inactive Canvas/OfferCar\nexpect timescale 1\n`,
  };
  const dir = path.join(webDir, 'content/sessions');
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'parkway-bench-native-'));
  const times = {};
  for (const [name, text] of Object.entries(scripts)) {
    const file = path.join(dir, `bench-${name}.play`);
    fs.writeFileSync(file, text);
    const web = [], native = [];
    for (let i = 0; i < 5; ++i) {
      sessionMs = null;
      await page.goto(`${base}index.html?script=content/sessions/bench-${name}.play`);
      await page.waitForFunction(() => document.title !== 'Parkway', { timeout: 300000 });
      const title = await page.title();
      if (!/ passed, 0 failed$/.test(title)) throw new Error(`bench-${name}.play in the page: ${title}`);
      while (sessionMs === null) await new Promise((r) => setTimeout(r, 10));
      web.push(sessionMs);
      const t0 = process.hrtime.bigint();
      execFileSync(parkway, ['--headless', '--script', file, '--data-dir', data, '--fresh-data'], { stdio: 'ignore' });
      native.push(Number(process.hrtime.bigint() - t0) / 1e6);
    }
    times[name] = { web: median(web), native: median(native) };
    fs.rmSync(file);
  }
  const webFrame = (times.long.web - times.short.web) / driven;
  const nativeFrame = (times.long.native - times.short.native) / driven;
  console.log(`figure: web_frame_us ${(webFrame * 1000).toFixed(1)}`);
  console.log(`figure: native_frame_us ${(nativeFrame * 1000).toFixed(1)}`);
  console.log(`ratio: web_frame ${(webFrame / nativeFrame).toFixed(2)} (goal <= 3)`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
