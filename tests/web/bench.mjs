// The browser build's figures (scripts/web-bench): node tests/web/bench.mjs WEB_DIR PARKWAY
//   figure: web_bytes       parkway.wasm, parkway.js, content.data, content.js, index.html and page.css as
//                           served with gzip (what a phone downloads the first time)
//   figure: web_start_ms    page open to the main menu's first trace line in headless Chromium (the splash
//                           scene's 6 s are in it, as a player waits them); web_first_scene_ms to the splash
//   ratio: web_frame        a gameplay session's time in the page over PARKWAY --headless's (the same
//                           frames: free_roam_ship.play, the median of five runs each)
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { serve } from '../../scripts/web/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '../..');
const [webDir, parkway] = process.argv.slice(2);
const puppeteer = createRequire(path.join(repo, 'build/web-tools/node_modules/'))('puppeteer-core');

let bytes = 0;
for (const f of ['parkway.wasm', 'parkway.js', 'content.data', 'content.js', 'index.html', 'page.css'])
  bytes += zlib.gzipSync(fs.readFileSync(path.join(webDir, f)), { level: 9 }).length;
console.log(`figure: web_bytes ${bytes}`);

const server = await serve(webDir, '127.0.0.1', 0);
const base = `http://127.0.0.1:${server.address().port}/`;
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

  const script = 'content/sessions/free_roam_ship.play';
  const web = [], native = [];
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'parkway-bench-native-'));
  for (let i = 0; i < 5; ++i) {
    sessionMs = null;
    await page.goto(`${base}index.html?script=${script}`);
    await page.waitForFunction(() => document.title !== 'Parkway', { timeout: 300000 });
    while (sessionMs === null) await new Promise((r) => setTimeout(r, 10));
    web.push(sessionMs);
    const t0 = process.hrtime.bigint();
    execFileSync(parkway, ['--headless', '--script', path.join(repo, script), '--data-dir', data, '--fresh-data'], { stdio: 'ignore' });
    native.push(Number(process.hrtime.bigint() - t0) / 1e6);
  }
  console.log(`figure: web_session_ms ${median(web)}`);
  console.log(`figure: native_session_ms ${median(native).toFixed(0)}`);
  console.log(`ratio: web_frame ${(median(web) / median(native)).toFixed(2)} (goal <= 3)`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
