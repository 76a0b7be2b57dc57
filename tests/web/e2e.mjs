// End-to-end test of the browser build in Debian's chromium (WebGL through SwiftShader): the page
// loads and draws its main menu, the first level is played with a finger and the mouse (the thief
// walks, the bag money rises, the car takes him, Continue is tapped), the geolocation request goes
// through the browser's fetch, and the level and money saved come back after a reload; then the
// page as a phone sees it (phone.mjs). What the game is doing is read from the page's status
// (window.heist.status()). Screenshots go to the artefacts folder.
//
// usage: node e2e.mjs SITE_DIR ARTEFACTS_DIR     (environment: CHROMIUM, default /usr/bin/chromium)
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { browserArgs, pressTaken, startServer, status, steer, waitForStart, waitForStatus } from './page.mjs';
import { phoneChecks } from './phone.mjs';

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

// A port on this machine that nothing listens on: a request to it is refused.
function refusedPort() {
  return new Promise((resolve) => {
    const probe = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

async function main() {
  for (const f of ['index.html', 'heist.js', 'heist.wasm', 'heist.data'])
    if (!fs.existsSync(path.join(site, f))) throw new Error(`${path.join(site, f)} is missing: build with tools/web_build.sh`);
  fs.mkdirSync(artefacts, { recursive: true });

  const { server, url } = await startServer(site);
  const browser = await chromium.launch({ executablePath, headless: true, args: browserArgs(['--autoplay-policy=no-user-gesture-required']) });
  try {
    // A phone's portrait screen, touch included.
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true });
    const page = await context.newPage();
    const log = [], all = [];  // the lines since the last step, and every line
    const note = (line) => {
      log.push(line);
      all.push(line);
    };
    page.on('console', (m) => note(m.text()));
    page.on('pageerror', (e) => note(`page error: ${e.message}`));

    // The page's server stands in for the geolocation service; the page is told where it is.
    await page.goto(`${url}?geolocation=geolocation`);
    const state = await waitForStart(page);
    check(state === 'running', `the page starts the game (state: ${state})`);

    const canvas = page.locator('#canvas');
    const box = await canvas.boundingBox();
    check(box && box.height > box.width && Math.abs(box.height - 844) < 2,
      `the canvas is portrait and fills the screen's height (${box && `${box.width}x${box.height}`})`);
    const size = await page.evaluate(() => {
      const c = document.querySelector('#canvas'), s = window.heist.status();
      return { width: c.width, height: c.height, scale: s.renderScale, ceiling: s.renderCeiling };
    });
    check(size.ceiling === 2 && size.width === Math.round(box.width * size.scale) && size.height === Math.round(box.height * size.scale),
      `the drawing buffer has the screen's device pixels, or fewer while the frame rate asks for it (${size.width}x${size.height}, ${size.scale.toFixed(2)} of ${size.ceiling})`);

    // The main menu, over the thief by his car, before any input.
    const menu = await waitForStatus(page, (s) => s.screens.includes('MainMenu') && s.thief && !s.curtain, 10000);
    check(menu.screens.includes('MainMenu') && menu.level === 0 && menu.money === 0 && menu.thief && !menu.curtain,
      `a first visit opens the main menu on the first level with no money, the loading curtain lifted (${JSON.stringify({ screens: menu.screens, level: menu.level, money: menu.money, curtain: menu.curtain })})`);
    await page.waitForTimeout(500);  // the menu's pop-in is over
    const first = await canvas.screenshot({ path: path.join(artefacts, 'web-menu.png') });
    const share = drawnShare(first);
    check(share > 0.9, `the canvas is drawn by WebGL (${(share * 100).toFixed(1)} % of it differs from the page and black)`);
    check(log.some((l) => /web: scene '.+' on a \d+x\d+ canvas/.test(l)), 'the first scene is loaded');
    const read = log.find((l) => l.includes('web: the content read in')) || '(no line)';
    check(read.includes('checked by the build'), `the start skips the houses' checks by the page's mark: ${read.replace(/^.*web: /, '')}`);
    await page.waitForTimeout(300);
    const still = changedShare(first, await canvas.screenshot());  // what changes without input

    // Web GET through the browser's fetch, asked through the SDK's geolocation request.
    check((await status(page)).geolocation.endpoint === `${url}geolocation`,
      "the page's geolocation parameter points the service at the page's server");
    const geolocate = async (address) => {
      log.length = 0;
      await page.evaluate((a) => window.heist.geolocate(a), address);
      return (await waitForStatus(page, (s) => s.geolocation.state !== 'asking', 10000)).geolocation;
    };
    const answered = await geolocate();
    check(answered.state === 'answered' && answered.countryCode === 'ZZ' && answered.answer.includes('query = 127.0.0.1'),
      `the geolocation service's answer arrives (${JSON.stringify(answered)})`);
    check(log.some((l) => l.includes('GetGeolocalisationData : Received Json : json = {"status":"success"')),
      "the SDK logs the service's answer");
    const refused = `http://127.0.0.1:${await refusedPort()}/geolocation`;
    for (const [address, line] of [
      [`${url}no-such-service`, 'GetGeolocalisationData : Could not get geo data : json = '],  // 404, no JSON
      [refused, 'GetGeolocalisationData : Network Error : error = '],
    ]) {
      const failed = await geolocate(address);
      check(failed.state === 'failed' && log.some((l) => l.includes(line)),
        `a request to ${address} fails and is logged ("${line.trim()}": ${log.some((l) => l.includes(line))}, state ${failed.state})`);
    }

    // The first level played with the finger: a drag with a touch, then with the mouse.
    const cx = box.x + box.width / 2, cy = box.y + box.height * 0.6, lean = 40;
    const cdp = await context.newCDPSession(page);
    const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
    const byTouch = { lean: (dx, dz) => touch('touchMove', cx + dx * lean, cy - dz * lean) };
    const byMouse = { lean: (dx, dz) => page.mouse.move(cx + dx * lean, cy - dz * lean) };

    await touch('touchStart', cx, cy);
    await pressTaken(page);
    let walk = await steer(page, byTouch, [[0, 3]]);  // up through the door
    await touch('touchEnd', 0, 0);
    check(walk.reached && walk.s.thief.z > menu.thief.z + 3,
      `a finger drag walks the thief into the house (z ${menu.thief.z.toFixed(2)} to ${walk.s.thief && walk.s.thief.z.toFixed(2)}${walk.missed ? `; (${walk.missed}) not reached` : ''})`);
    check(walk.s.screens.includes('InGame') && !walk.s.screens.includes('MainMenu'), `the first drag starts the level (screens: ${walk.s.screens})`);
    const afterTouch = walk.s;

    await page.mouse.move(cx, cy);
    await page.mouse.down();
    await pressTaken(page);
    // By the radio, the TV and the lamp; once every item is in the bag the rest of the way is
    // moot (and the last point, near furniture, was sometimes not reached on a slow page).
    walk = await steer(page, byMouse, [[-4, 3], [-3, 6.5], [0, 5]], { done: (s) => s.loot && s.loot.total > 0 && s.loot.taken === s.loot.total });
    const playing = await canvas.screenshot({ path: path.join(artefacts, 'web-playing.png') });
    check(walk.reached && walk.s.loot.taken >= 3 && walk.s.bagMoney > afterTouch.bagMoney,
      `a mouse drag walks the thief past the loot and the bag money rises (${afterTouch.bagMoney} to ${walk.s.bagMoney}, ${walk.s.loot.taken} of ${walk.s.loot.total} items${walk.missed ? `; (${walk.missed}) not reached from ${JSON.stringify(walk.s.thief)}` : ''})`);
    const moved = changedShare(first, playing);
    check(moved > 0.05 && moved > 2 * still,
      `playing changes the picture (${(moved * 100).toFixed(1)} % of the pixels; ${(still * 100).toFixed(1)} % without input)`);
    const bag = walk.s.bagMoney;
    walk = await steer(page, byMouse, [[0, 0.5], [0, -2]], { within: 0.6 });  // out of the door, into the car
    // A slow page may show him at the car's door a frame or two before he is in: the finger
    // stays down, leaning on into the car, until he is.
    const inCar = walk.s.thief === null ? walk.s : await waitForStatus(page, (s) => s.thief === null, 5000);
    await page.mouse.up();
    check(inCar.thief === null, 'the thief gets into his car with the loot');
    // The buttons pop in: Continue is tapped once it has stayed in place for a second. An ad or
    // the rate dialog that comes up first is answered as a player would: the ad closed once it can
    // be, the rating put off.
    let last = null, since = 0, end = await status(page);
    for (const until = Date.now() + 30000; Date.now() < until; end = await status(page)) {
      const answer = end.overlay && end.overlay.buttons.find((b) => ['CloseAd', 'Later', 'CloseLeaderboard'].includes(b.action));
      if (answer) {
        console.log(`     (${end.overlay.kind} on screen: ${answer.action})`);
        await page.mouse.click(box.x + answer.x, box.y + answer.y);
      }
      const b = end.buttons.find((b) => b.name === 'ContinueButton');
      const same = b && last && ['x', 'y', 'width', 'height'].every((k) => Math.abs(b[k] - last[k]) < 0.5);
      if (!same) since = Date.now();
      last = b;
      if (same && Date.now() - since > 1000) break;
      await page.waitForTimeout(50);
    }
    const cont = end.buttons.find((b) => b.name === 'ContinueButton');
    check(end.screens.includes('EndGame') && cont && end.bagMoney >= bag,
      `the thief drives off and the end-of-level screen offers Continue (screens: ${end.screens}, buttons: ${end.buttons.map((b) => b.name)})`);
    await canvas.screenshot({ path: path.join(artefacts, 'web-level-end.png') });

    // Continue, tapped where the screen shows it: the next level, with the level's money paid.
    let next = end;
    if (cont) {
      await page.mouse.click(box.x + cont.x, box.y + cont.y);
      next = await waitForStatus(page, (s) => s.level === 1, 10000);
    }
    check(next.level === 1 && end.bagMoney > 0 && next.money >= end.bagMoney,
      `Continue goes on to the second level and pays at least the bag's money (level ${next.level}, money ${next.money}, bag ${end.bagMoney})`);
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
    log.length = 0;
    await setHidden(true);
    await page.waitForTimeout(100);
    await setHidden(false);
    await page.waitForTimeout(100);
    const hiddenAt = log.findIndex((l) => l.endsWith('web: the page is hidden; the game pauses'));
    const shownAt = log.findIndex((l) => l.endsWith('web: the page is shown again; the game resumes'));
    check(hiddenAt >= 0 && shownAt > hiddenAt, 'a hidden page pauses the game and a shown one resumes it');

    // The rating prompt counts launches and remembers the first: a value written, and one kept.
    const storedPrefs = () => page.evaluate(() => JSON.parse(window.localStorage.getItem('heist.prefs') || '{}'));
    const first_ = await storedPrefs();
    check(first_.RateBox_LaunchCount === 1 && first_.RateBox_InstallTime,
      `a first visit saves its prefs in the page's storage (launch count ${first_.RateBox_LaunchCount}, install time ${first_.RateBox_InstallTime})`);

    // A reload: the level and the money are the ones saved.
    log.length = 0;
    await page.reload();
    check(await waitForStart(page) === 'running', 'the game starts again after a reload');
    const back = await waitForStatus(page, (s) => s.screens.includes('MainMenu') && s.level !== null, 10000);
    check(back.level === next.level && back.money === next.money && back.screens.includes('MainMenu'),
      `the reloaded page opens the main menu on the saved level with the saved money (level ${back.level}, money ${back.money})`);
    await page.waitForTimeout(500);
    await canvas.screenshot({ path: path.join(artefacts, 'web-reloaded.png') });
    await setHidden(true);  // the page saves what is pending when it is hidden
    const second = await storedPrefs();
    await setHidden(false);
    check(second.RateBox_LaunchCount === 2 && second.RateBox_InstallTime === first_.RateBox_InstallTime,
      `prefs saved before the reload are read back (launch count ${second.RateBox_LaunchCount}, install time kept: ${second.RateBox_InstallTime === first_.RateBox_InstallTime})`);

    // Storage that holds something else under our item: the game starts with fresh prefs and says so.
    await page.evaluate(() => window.localStorage.setItem('heist.prefs', 'not a prefs record'));
    log.length = 0;
    await page.reload();
    check(await waitForStart(page) === 'running', 'the game starts over storage that is not a prefs record');
    check(log.some((l) => /local storage item 'heist.prefs' is not a prefs record/.test(l)),
      'unreadable stored prefs are reported');
    const fresh = await waitForStatus(page, (s) => s.level !== null, 10000);
    check(fresh.level === 0 && fresh.money === 0, `fresh prefs start on the first level (level ${fresh.level}, money ${fresh.money})`);

    const errors = all.filter((l) => /page error|error:|Aborted|RuntimeError/.test(l) && !/is not a prefs record/.test(l));
    check(errors.length === 0, `no errors in the page's console${errors.length ? ': ' + errors.join(' | ') : ''}`);
    fs.writeFileSync(path.join(artefacts, 'web-console.log'), all.join('\n') + '\n');
  } finally {
    await browser.close();
  }
  // As a phone: a browser of its own, in phone emulation.
  const phoneBrowser = await chromium.launch({ executablePath, headless: true, args: browserArgs() });
  try {
    await phoneChecks(phoneBrowser, url, artefacts, check);
  } finally {
    await phoneBrowser.close();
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
