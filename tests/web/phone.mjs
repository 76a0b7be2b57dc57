// The browser build as a phone sees it, in chromium's phone emulation (touch, a mobile viewport,
// 3 device pixels per CSS pixel, 390x844): the manifest and icons that make it installable, sound
// that starts with the first touch, the safe area of a notched screen, the first level played by
// touch with one finger steering (a second ignored), vibration, the "turn your phone" card,
// progress kept when the tab is closed, an offline second visit, and the frame rate with the
// processor slowed four times.
//
// As a program it measures only that frame rate, for ./bench:
//   node phone.mjs --fps SITE_DIR OUT.json     (environment: CHROMIUM, default /usr/bin/chromium)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { browserArgs, pressTaken, startServer, status, steer, touchFinger, waitForStart, waitForStatus } from './page.mjs';

export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// A notched phone's insets, in CSS pixels.
const insets = { top: 47, right: 0, bottom: 34, left: 0 };

// A context with the phone's screen, its notch and a vibration motor that keeps a record.
async function phoneContext(browser) {
  const context = await browser.newContext(phone);
  await context.addInitScript(() => {
    window.heistVibrations = [];
    navigator.vibrate = (pattern) => {
      window.heistVibrations.push(pattern);
      return true;
    };
  });
  return context;
}

async function openPhonePage(context, url) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  let notched = true;
  try {
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
  } catch {
    notched = false;  // an older chromium: no notch to emulate
  }
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push(`page error: ${e.message}`));
  await page.goto(url);
  return { page, cdp, lines, notched };
}

// The thief walked round the first level's rooms for `seconds`, the finger down all the while
// and the page looked at only twice a second (a look costs the page time as well); the frame rate
// from the page's own count of frames and clock.
async function playFor(page, finger, seconds) {
  const points = [[0, 3], [-4, 3], [-3, 6.5], [0, 5], [0, 3]];
  const first = await status(page);
  const end = Date.now() + seconds * 1000;
  await finger.down();
  await pressTaken(page);
  for (let i = 0; Date.now() < end; ++i) {
    const left = end - Date.now();
    await steer(page, finger, [points[i % points.length]], { timeout: Math.max(left, 1), every: 500, within: 0.8 });
  }
  const last = await status(page);
  await finger.up();
  return {
    fps: ((last.frames.count - first.frames.count) * 1000) / (last.frames.now - first.frames.now),
    frames: last.frames.count - first.frames.count,
    seconds: (last.frames.now - first.frames.now) / 1000,
    canvas: `${last.canvas.width}x${last.canvas.height}`,
    stepMs: last.frames.stepMs,
    renderMs: last.frames.renderMs,
    renderScale: last.renderScale,
    renderCeiling: last.renderCeiling,
    level: first.level,
  };
}

// The frame rate of 10 s of the first level with the processor slowed 4x, on a fresh visit, after
// 3 s in which the page finds its drawing scale for that pace.
export async function measureThrottledFps(browser, url, seconds = 10) {
  const context = await phoneContext(browser);
  try {
    const { page, cdp } = await openPhonePage(context, url);
    if ((await waitForStart(page)) !== 'running') throw new Error('the page did not start the game');
    await waitForStatus(page, (s) => s.screens.includes('MainMenu') && s.thief && !s.curtain, 15000);
    const box = await page.locator('#canvas').boundingBox();
    const finger = touchFinger(cdp, box.x + box.width / 2, box.y + box.height * 0.6);
    // The first drag starts the level; the measuring starts once the thief walks.
    await finger.down();
    await pressTaken(page);
    await steer(page, finger, [[0, 1.5]], { timeout: 15000 });
    await finger.up();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await playFor(page, finger, 3);
    // SwiftShader draws on this machine's processors: their load (1-minute average) is part of the figure.
    const loadBefore = os.loadavg()[0];
    const result = await playFor(page, finger, seconds);
    const loadAfter = os.loadavg()[0];
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    return { ...result, throttle: 4, viewport: '390x844', deviceScaleFactor: 3, load: [loadBefore, loadAfter], cores: os.cpus().length };
  } finally {
    await context.close();
  }
}

// The phone checks, reported through `check(ok, what)`; pictures go to `artefacts`.
export async function phoneChecks(browser, url, artefacts, check) {
  const context = await phoneContext(browser);
  try {
    const { page, cdp, lines, notched } = await openPhonePage(context, url);
    check(await waitForStart(page) === 'running', 'phone: the page starts the game');

    // Installable: the manifest, its icons, and what chromium itself says of the page.
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      const m = await (await fetch(link.href)).json();
      const icons = await Promise.all(m.icons.map((icon) => new Promise((resolve) => {
        const img = new Image();
        img.onload = () => resolve({ sizes: icon.sizes, purpose: icon.purpose, loaded: `${img.naturalWidth}x${img.naturalHeight}` });
        img.onerror = () => resolve({ sizes: icon.sizes, loaded: 'no' });
        img.src = new URL(icon.src, link.href).href;
      })));
      return { ...m, icons, themeMeta: document.querySelector('meta[name=theme-color]').content };
    });
    const sized = (n) => manifest.icons.some((i) => i.sizes === `${n}x${n}` && i.loaded === `${n}x${n}`);
    check(manifest.name === 'Heist' && manifest.display === 'fullscreen' && manifest.orientation === 'portrait' &&
      manifest.theme_color === manifest.themeMeta && manifest.start_url && sized(192) && sized(512),
      `phone: the manifest names the game, full screen, portrait, its theme colour and 192 and 512 px icons that load (${JSON.stringify({ name: manifest.name, display: manifest.display, orientation: manifest.orientation, theme: manifest.theme_color, icons: manifest.icons })})`);
    const worker = await page.evaluate(async () => {
      const registration = await Promise.race([navigator.serviceWorker.ready, new Promise((r) => setTimeout(() => r(null), 20000))]);
      return registration ? registration.active && registration.active.state : 'none';
    });
    check(worker === 'activated', `phone: a service worker keeps the page (${worker})`);
    const installable = await cdp.send('Page.getInstallabilityErrors').then((r) => r.installabilityErrors.map((e) => e.errorId), (e) => [`asking failed: ${e.message}`]);
    // A test browser's context is always off the record; that alone says nothing of the page.
    const faults = installable.filter((id) => id !== 'in-incognito');
    check(faults.length === 0, `phone: chromium finds the page installable (${installable.join(', ') || 'no objection'})`);

    // Sound waits for the first touch.
    const before = await page.evaluate(async () => {
      const a = Module.heistAudio;
      if (!a) return 'no audio';
      await a.ctx.suspend();
      return a.ctx.state;
    });
    const box = await page.locator('#canvas').boundingBox();
    const finger = touchFinger(cdp, box.x + box.width / 2, box.y + box.height * 0.6);

    const menu = await waitForStatus(page, (s) => s.screens.includes('MainMenu') && s.thief && !s.curtain, 15000);
    // Crisp: the drawing buffer follows the screen's density within the pixel budget (lower only
    // while the frame rate asks for it), and the game's screen stays at the ceiling.
    const buffer = await page.evaluate(() => {
      const c = document.querySelector('#canvas'), s = window.heist.status();
      return { width: c.width, height: c.height, scale: s.renderScale, ceiling: s.renderCeiling, floor: s.renderFloor, ratio: s.pixelRatio, screen: s.screen };
    });
    check(buffer.ratio === 3 && buffer.ceiling > 2.5 && buffer.ceiling <= 3 && buffer.floor > 0.5 && buffer.floor <= 1 &&
      buffer.scale >= buffer.floor && buffer.scale <= buffer.ceiling &&
      buffer.width === Math.round(box.width * buffer.scale) && buffer.height === Math.round(box.height * buffer.scale) &&
      buffer.screen.width === Math.round(box.width * buffer.ceiling),
      `phone: the canvas follows the screen's density, capped (ratio ${buffer.ratio}, ${buffer.floor.toFixed(2)} to ${buffer.ceiling.toFixed(2)} device pixels a CSS pixel, now ${buffer.scale.toFixed(2)}: ${buffer.width}x${buffer.height} for ${box.width}x${box.height}; the game's screen ${buffer.screen.width}x${buffer.screen.height})`);
    // The notch and the home bar: the engine's safe area leaves them out, and so do the buttons.
    const safe = menu.safeArea, top = safe.y - safe.height / 2, bottom = safe.y + safe.height / 2;
    check(notched && Math.abs(top - insets.top) < 1 && Math.abs(bottom - (box.height - insets.bottom)) < 1,
      `phone: the engine's safe area is the screen less env(safe-area-inset-*) (${notched ? `${top.toFixed(1)} to ${bottom.toFixed(1)} of ${box.height}` : 'this chromium cannot emulate a notch'})`);
    const outside = menu.buttons.filter((b) => b.y - b.height / 2 < top - 0.5 || b.y + b.height / 2 > bottom + 0.5);
    check(menu.buttons.length > 0 && outside.length === 0,
      `phone: the main menu's buttons keep inside the safe area (${menu.buttons.length} buttons${outside.length ? `; outside: ${outside.map((b) => b.name)}` : ''})`);
    await page.waitForTimeout(500);
    await page.screenshot({ path: path.join(artefacts, 'phone-menu.png') });

    // The first level by touch: a drag walks him in; a second finger neither steers nor keeps
    // him walking once the first lifts; the loot, then the car.
    await finger.down();
    await pressTaken(page);
    let walk = await steer(page, finger, [[0, 3]]);
    check(walk.reached && walk.s.screens.includes('InGame'), `phone: a finger walks the thief into the house (${JSON.stringify(walk.s.thief)})`);
    // The protocol's touchEnd lifts the points it lists; a touchMove moves those it lists.
    const [fx, fy] = finger.at();
    await finger.send('touchMove', [{ x: fx, y: fy, id: 1 }, { x: fx - 100, y: fy + 150, id: 2 }]);  // a second finger lands
    await finger.send('touchEnd', [{ x: fx, y: fy, id: 1 }]);  // the first lifts: he hides
    await page.waitForTimeout(400);
    const lifted = await status(page);
    for (let i = 0; i < 8; ++i) {
      await finger.send('touchMove', [{ x: fx - 100 + i * 20, y: fy + 150 - i * 30, id: 2 }]);
      await page.waitForTimeout(60);
    }
    await page.waitForTimeout(300);
    const still = await status(page);
    await finger.send('touchEnd', [{ x: fx, y: fy - 60, id: 2 }]);
    // Headless chromium lets sound play without a gesture, so the phone's rule is set up by hand:
    // the context suspended as a phone starts it, then the touch that ends resumes it.
    const audio = await page.evaluate(() => Module.heistAudio && Module.heistAudio.ctx.state);
    check(before === 'suspended' && audio === 'running', `phone: sound starts with the first touch (${before} before it, ${audio} after)`);
    const moved = Math.hypot(still.thief.x - lifted.thief.x, still.thief.z - lifted.thief.z);
    check(moved < 0.2, `phone: a second finger does not take the thief once the first lifts (he moved ${moved.toFixed(2)})`);

    await finger.down();
    await pressTaken(page);
    walk = await steer(page, finger, [[-4, 3], [-3, 6.5], [0, 5]], { done: (s) => s.loot.total > 0 && s.loot.taken === s.loot.total });
    await page.screenshot({ path: path.join(artefacts, 'phone-playing.png') });
    check(walk.reached && walk.s.loot.taken >= 3, `phone: touch play takes the loot (${walk.s.loot.taken} of ${walk.s.loot.total}${walk.missed ? `; (${walk.missed}) not reached` : ''})`);
    const vibrations = await page.evaluate(() => window.heistVibrations);
    check(vibrations.length > 0, `phone: the loot vibrates the phone through navigator.vibrate (${JSON.stringify(vibrations.slice(0, 5))})`);
    walk = await steer(page, finger, [[0, 0.5], [0, -2]], { within: 0.6 });
    const inCar = walk.s.thief === null ? walk.s : await waitForStatus(page, (s) => s.thief === null, 5000);
    await finger.up();
    check(inCar.thief === null, 'phone: the thief gets into his car');
    // Continue, tapped once it has stood still for a second; an ad or the rate dialog first is
    // answered as a player would.
    let next = await status(page), last = null, since = Date.now();
    for (const until = Date.now() + 60000; Date.now() < until && next.level !== 1; next = await status(page)) {
      const answer = next.overlay && next.overlay.buttons.find((b) => ['CloseAd', 'Later', 'CloseLeaderboard'].includes(b.action));
      if (answer) await finger.tap(box.x + answer.x, box.y + answer.y);
      const b = next.buttons.find((b) => b.name === 'ContinueButton');
      const same = b && last && ['x', 'y', 'width', 'height'].every((k) => Math.abs(b[k] - last[k]) < 0.5);
      if (!same) since = Date.now();
      last = b;
      if (same && Date.now() - since > 1000) {
        await finger.tap(box.x + b.x, box.y + b.y);
        since = Date.now();
      }
      await page.waitForTimeout(100);
    }
    check(next.level === 1 && next.money > 0, `phone: a tap on Continue goes on to the second level (level ${next.level}, money ${next.money}, screens ${next.screens})`);

    // Held sideways: the card, and the game waits.
    await page.setViewportSize({ width: 844, height: 390 });
    const turned = await waitForStatus(page, (s) => s.turned, 5000);
    const card = (await page.locator('#turn').isVisible()) && (await page.locator('#turn').textContent()).includes('turn your phone');
    await page.screenshot({ path: path.join(artefacts, 'phone-landscape.png') });
    await page.setViewportSize(phone.viewport);
    const upright = await waitForStatus(page, (s) => !s.turned, 5000);
    check(turned.turned && turned.paused && card && !upright.paused,
      `phone: held sideways it shows the "turn your phone" card and pauses; upright again it resumes (card ${card}, paused ${turned.paused}, then ${upright.paused})`);

    // The tab closed without a word (no unload handlers run), then an offline visit: the page
    // comes from the service worker, and the progress is the one reached.
    await page.waitForTimeout(800);  // the page commits pending progress within half a second
    await page.close({ runBeforeUnload: false });
    await context.setOffline(true);
    const again = await context.newPage();
    const offlineLines = [];
    again.on('console', (m) => offlineLines.push(m.text()));
    let started = 'not loaded';
    try {
      await again.goto(url);
      started = await waitForStart(again);
    } catch (e) {
      started = `failed: ${e.message.split('\n')[0]}`;
    }
    check(started === 'running', `phone: with no network a second visit starts the game (${started})`);
    if (started === 'running') {
      const back = await waitForStatus(again, (s) => s.screens.includes('MainMenu') && s.level !== null, 10000);
      check(next.level === 1 && back.level === next.level && back.money === next.money,
        `phone: progress survives closing the tab (level ${back.level}, money ${back.money}; before: ${next.level}, ${next.money})`);
      await again.waitForTimeout(500);
      await again.screenshot({ path: path.join(artefacts, 'phone-offline.png') });
    }
    await context.setOffline(false);
    fs.writeFileSync(path.join(artefacts, 'phone-console.log'), [...lines, '--- offline visit', ...offlineLines].join('\n') + '\n');
    const errors = [...lines, ...offlineLines].filter((l) => /page error|error:|Aborted|RuntimeError/.test(l));
    check(errors.length === 0, `phone: no errors in the page's console${errors.length ? ': ' + errors.join(' | ') : ''}`);
  } finally {
    await context.close();
  }

  // The frame rate with the processor slowed: measured and written down, for ./bench to judge
  // (a machine's load is no fault of the page's).
  const fps = await measureThrottledFps(browser, url);
  fs.writeFileSync(path.join(artefacts, 'phone-fps.json'), JSON.stringify(fps) + '\n');
  console.log(`     phone, CPU slowed 4x: ${fps.fps.toFixed(1)} frames a second over ${fps.seconds.toFixed(1)} s (${fps.canvas} canvas)`);
  check(fps.frames > 0 && fps.seconds >= 9, `phone: the throttled frame rate is measured over 10 s of play (${fps.frames} frames in ${fps.seconds.toFixed(1)} s)`);
}

// ./bench's row: the throttled frame rate alone, the median of three fresh visits (one visit's
// figure swings with what else the machine does in those 10 s); every run is kept beside it.
async function benchMain() {
  const [site, out] = process.argv.slice(3);
  if (!site || !out) {
    console.error('usage: node phone.mjs --fps SITE_DIR OUT.json');
    process.exit(2);
  }
  const { server, url } = await startServer(path.resolve(site));
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args: browserArgs() });
  try {
    const runs = [];
    for (let i = 0; i < 3; ++i) runs.push(await measureThrottledFps(browser, url));
    const sorted = [...runs].sort((a, b) => a.fps - b.fps);
    const fps = { ...sorted[1], runs: runs.map((r) => ({ fps: r.fps, canvas: r.canvas, renderScale: r.renderScale, load: r.load })) };
    fs.writeFileSync(out, JSON.stringify(fps) + '\n');
    console.log(JSON.stringify(fps));
  } finally {
    await browser.close();
    server.kill();
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url) && process.argv[2] === '--fps') {
  benchMain().catch((e) => {
    console.error(`phone frame rate: ${e.stack || e}`);
    process.exit(1);
  });
}
