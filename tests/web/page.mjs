// What the browser tests share: the page's server, the page's status and a finger that steers the
// thief by it.
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

// The page's server on a free port of this machine; resolves with it and the page's address.
export function startServer(site) {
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

// Chromium's start-up arguments: WebGL through SwiftShader, and (as root) no sandbox, which
// refuses to start then.
export function browserArgs(extra = []) {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', ...extra];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

export async function waitForStart(page) {
  await page.waitForFunction(() => document.body.dataset.heist, null, { timeout: 60000 });
  return page.evaluate(() => document.body.dataset.heist);
}

export const status = (page) => page.evaluate(() => window.heist.status());

// Polls the page's status until `ok` holds for it; the last status either way.
export async function waitForStatus(page, ok, timeout) {
  const end = Date.now() + timeout;
  let s = await status(page);
  while (!ok(s) && Date.now() < end) {
    await page.waitForTimeout(50);
    s = await status(page);
  }
  return s;
}

// Waits until the page has run a frame since a press: the game takes the pointer's position in
// the frame that sees the press as where the drag starts, so a lean that reached the page in that
// same frame would become the start itself, and a lean that then stays put would steer nowhere.
export async function pressTaken(page, timeout = 5000) {
  const from = (await status(page)).frames.count;
  await waitForStatus(page, (s) => s.frames.count >= from + 2, timeout);
}

// The distance on the floor from (x, z) to the segment from a to b.
function distanceToSegment(x, z, a, b) {
  const ux = b.x - a.x, uz = b.z - a.z, length2 = ux * ux + uz * uz;
  const t = length2 > 0 ? Math.max(0, Math.min(1, ((x - a.x) * ux + (z - a.z) * uz) / length2)) : 0;
  return Math.hypot(x - (a.x + t * ux), z - (a.z + t * uz));
}

// Steers the thief as a player does: the finger stays down and leans from where it went down
// towards the next point of the floor (screen up is +z, right is +x), looking where the thief is
// after each step. Walks the thief through the points; `done` (optional) ends the walk early once
// what it was for has happened; `every` is the pause between looks (ms). Returns the status at
// the end, whether every point was reached, and if not the point missed.
export async function steer(page, finger, points, { within = 0.4, timeout = 15000, done = null, every = 30 } = {}) {
  let s = await status(page);
  for (const [x, z] of points) {
    const end = Date.now() + timeout;
    let from = s.thief;
    for (;;) {
      if (done && done(s)) return { s, reached: true, missed: null };
      if (!s.thief) return { s, reached: false, missed: [x, z] };
      // A slow page answers late: a point passed between two looks counts as reached.
      if (from && distanceToSegment(x, z, from, s.thief) < within) break;
      if (Date.now() > end) return { s, reached: false, missed: [x, z] };
      const dx = x - s.thief.x, dz = z - s.thief.z, d = Math.hypot(dx, dz);
      await finger.lean(dx / d, dz / d);
      await page.waitForTimeout(every);
      from = s.thief;
      s = await status(page);
    }
  }
  return { s, reached: true, missed: null };
}

// A finger on the touch screen through the DevTools protocol (trusted touch events, as a phone's):
// `down` at its point, `lean` from there by a direction, `up`; `tap` a point with another id.
export function touchFinger(cdp, cx, cy, reach = 40) {
  let at = [cx, cy];
  const send = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  return {
    down: () => send('touchStart', [{ x: cx, y: cy, id: 1 }]).then(() => { at = [cx, cy]; }),
    lean: (dx, dz) => {
      at = [cx + dx * reach, cy - dz * reach];
      return send('touchMove', [{ x: at[0], y: at[1], id: 1 }]);
    },
    up: () => send('touchEnd', []),
    // Where the finger is, and any touch event: the points given are the ones on the screen
    // after it (a point left out is lifted).
    at: () => at,
    send,
    tap: async (x, y) => {
      await send('touchStart', [{ x, y, id: 3 }]);
      await send('touchEnd', []);
    },
  };
}
