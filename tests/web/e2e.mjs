// End-to-end test of the browser build in Debian's chromium (WebGL through SwiftShader): the page
// loads and draws on its canvas, a drag on the canvas is taken without fault, and prefs saved by
// the page come back after a reload. Screenshots go to the artefacts folder.
//
// usage: node e2e.mjs SITE_DIR ARTEFACTS_DIR     (environment: CHROMIUM, default /usr/bin/chromium)
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(process.argv[2] || path.join(here, '../../build/web/site'));
const artefacts = path.resolve(process.argv[3] || path.join(here, '../../build/web/artefacts'));
const executablePath = process.env.CHROMIUM || '/usr/bin/chromium';

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

// A PNG (8-bit RGB or RGBA, not interlaced, as the browser writes them) to RGBA pixels.
function decodePng(buffer) {
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('ascii', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], color = body[9], interlace = body[12];
      if (depth !== 8 || (color !== 2 && color !== 6) || interlace !== 0) throw new Error('unexpected PNG format');
      channels = color === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  const prev = Buffer.alloc(stride), line = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let v = src[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = v & 255;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 3; ++k) out[(y * width + x) * 4 + k] = line[x * channels + k];
      out[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    line.copy(prev);
  }
  return { width, height, pixels: out };
}

// How many pixels differ from the page's own background (#111) and from plain black.
function drawnShare(png) {
  const { width, height, pixels } = decodePng(png);
  let drawn = 0;
  for (let i = 0; i < width * height; ++i) {
    const r = pixels[i * 4], g = pixels[i * 4 + 1], b = pixels[i * 4 + 2];
    const pageColour = Math.abs(r - 17) < 4 && Math.abs(g - 17) < 4 && Math.abs(b - 17) < 4;
    if (!pageColour && r + g + b > 12) ++drawn;
  }
  return drawn / (width * height);
}

// The share of pixels that differ clearly between two pictures of one size.
function changedShare(a, b) {
  const x = decodePng(a), y = decodePng(b);
  if (x.width !== y.width || x.height !== y.height) return 1;
  let changed = 0;
  for (let i = 0; i < x.width * x.height; ++i) {
    let d = 0;
    for (let k = 0; k < 3; ++k) d += Math.abs(x.pixels[i * 4 + k] - y.pixels[i * 4 + k]);
    if (d > 24) ++changed;
  }
  return changed / (x.width * x.height);
}

function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [path.join(here, '../../tools/web_serve.mjs'), site, '0'], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    server.stdout.on('data', (chunk) => {
      const match = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(String(chunk));
      if (match) resolve({ server, url: match[0] });
    });
    server.on('exit', (code) => reject(new Error(`the page server stopped (status ${code})`)));
  });
}

async function waitForStart(page) {
  await page.waitForFunction(() => document.body.dataset.heist, null, { timeout: 60000 });
  return page.evaluate(() => document.body.dataset.heist);
}

async function main() {
  for (const f of ['index.html', 'heist.js', 'heist.wasm', 'heist.data'])
    if (!fs.existsSync(path.join(site, f))) throw new Error(`${path.join(site, f)} is missing: build with tools/web_build.sh`);
  fs.mkdirSync(artefacts, { recursive: true });

  const { server, url } = await startServer();
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--autoplay-policy=no-user-gesture-required'];
  // Chromium's sandbox refuses to start as root; as anyone else it stays on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath, headless: true, args });
  try {
    // A phone's portrait screen, touch included.
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true });
    const page = await context.newPage();
    const log = [];
    page.on('console', (m) => log.push(m.text()));
    page.on('pageerror', (e) => log.push(`page error: ${e.message}`));

    await page.goto(url);
    const state = await waitForStart(page);
    check(state === 'running', `the page starts the game (state: ${state})`);
    await page.waitForTimeout(500);  // a few frames

    const canvas = page.locator('#canvas');
    const box = await canvas.boundingBox();
    check(box && box.height > box.width && Math.abs(box.height - 844) < 2,
      `the canvas is portrait and fills the screen's height (${box && `${box.width}x${box.height}`})`);
    const size = await page.evaluate(() => [document.querySelector('#canvas').width, document.querySelector('#canvas').height]);
    check(size[0] === Math.round(box.width * 2) && size[1] === Math.round(box.height * 2),
      `the drawing buffer has the screen's device pixels (${size.join('x')})`);

    const first = await canvas.screenshot({ path: path.join(artefacts, 'web-loaded.png') });
    const share = drawnShare(first);
    check(share > 0.9, `the canvas is drawn by WebGL (${(share * 100).toFixed(1)} % of it differs from the page and black)`);
    check(log.some((l) => /web: scene '.+' on a \d+x\d+ canvas/.test(l)), 'the first scene is loaded');
    const storedPrefs = () => page.evaluate(() => JSON.parse(window.localStorage.getItem('heist.prefs') || '{}'));
    await page.waitForTimeout(300);
    const before = await canvas.screenshot();  // the picture without input, for comparison

    // A drag with the mouse, then one with a finger.
    const cx = box.x + box.width / 2, cy = box.y + box.height * 0.6;
    await page.mouse.move(cx, cy);
    await page.mouse.down();
    for (let i = 1; i <= 20; ++i) {
      await page.mouse.move(cx + i * 5, cy - i * 8);
      await page.waitForTimeout(16);
    }
    await page.mouse.up();
    const cdp = await context.newCDPSession(page);
    const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
    await touch('touchStart', cx, cy);
    for (let i = 1; i <= 10; ++i) await touch('touchMove', cx - i * 6, cy + i * 4);
    await touch('touchEnd', 0, 0);
    await page.waitForTimeout(300);
    const after = await canvas.screenshot({ path: path.join(artefacts, 'web-after-drag.png') });
    const still = changedShare(first, before), moved = changedShare(before, after);
    check(moved > 0.01 && moved > 2 * still,
      `the drags change the picture (${(moved * 100).toFixed(1)} % of the pixels; ${(still * 100).toFixed(1)} % without input)`);
    check(await page.evaluate(() => document.body.dataset.heist) === 'running', 'the game runs on after the drags');
    const audio = await page.evaluate(() => {
      const a = Module.heistAudio;
      return a ? { state: a.ctx.state, ahead: a.next - a.ctx.currentTime } : null;
    });
    check(audio && audio.state === 'running' && audio.ahead > 0,
      `the mixer's samples are scheduled on Web Audio (${JSON.stringify(audio)})`);

    // The page hidden (as when the phone's user switches apps) and shown again.
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    await page.waitForTimeout(100);
    await setHidden(false);
    await page.waitForTimeout(100);
    const hiddenAt = log.findIndex((l) => l.endsWith('web: the page is hidden; the game pauses'));
    const shownAt = log.findIndex((l) => l.endsWith('web: the page is shown again; the game resumes'));
    check(hiddenAt >= 0 && shownAt > hiddenAt, 'a hidden page pauses the game and a shown one resumes it');

    // The rating prompt counts launches and remembers the first: a value written, and one kept.
    const first_ = await storedPrefs();
    check(first_.RateBox_LaunchCount === 1 && first_.RateBox_InstallTime,
      `a first visit saves its prefs in the page's storage (${JSON.stringify(first_)})`);

    log.length = 0;
    await page.reload();
    check(await waitForStart(page) === 'running', 'the game starts again after a reload');
    await page.waitForTimeout(300);
    await setHidden(true);  // the page saves what is pending when it is hidden
    const second = await storedPrefs();
    await setHidden(false);
    check(second.RateBox_LaunchCount === 2 && second.RateBox_InstallTime === first_.RateBox_InstallTime,
      `prefs saved before the reload are read back (launch count ${second.RateBox_LaunchCount}, install time kept: ${second.RateBox_InstallTime === first_.RateBox_InstallTime})`);
    await canvas.screenshot({ path: path.join(artefacts, 'web-reloaded.png') });

    // Storage that holds something else under our item: the game starts with fresh prefs and says so.
    await page.evaluate(() => window.localStorage.setItem('heist.prefs', 'not a prefs record'));
    log.length = 0;
    await page.reload();
    check(await waitForStart(page) === 'running', 'the game starts over storage that is not a prefs record');
    check(log.some((l) => /local storage item 'heist.prefs' is not a prefs record/.test(l)),
      'unreadable stored prefs are reported');
    log.splice(0, log.length, ...log.filter((l) => !/is not a prefs record/.test(l)));

    const errors = log.filter((l) => /page error|error:|Aborted|RuntimeError/.test(l));
    check(errors.length === 0, `no errors in the page's console${errors.length ? ': ' + errors.join(' | ') : ''}`);
    fs.writeFileSync(path.join(artefacts, 'web-console.log'), log.join('\n') + '\n');
  } finally {
    await browser.close();
    server.kill();
  }
  if (failures.length) {
    console.error(`web end-to-end test: ${failures.length} check(s) failed`);
    process.exit(1);
  }
  console.log(`web end-to-end test passed; screenshots in ${artefacts}`);
}

main().catch((e) => {
  console.error(`web end-to-end test: ${e.stack || e}`);
  process.exit(1);
});
