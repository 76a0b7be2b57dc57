// The development page server refuses what would take it down or out of the site folder: a NUL
// byte in the address, and links from inside the site to files or folders outside it.
// usage: node serve_test.mjs   (exit status 0 when every check holds)
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = fs.mkdtempSync(path.join(os.tmpdir(), 'heist-serve-'));
const site = path.join(root, 'site');
fs.mkdirSync(path.join(site, 'sub'), { recursive: true });
fs.writeFileSync(path.join(site, 'index.html'), '<p>page</p>');
fs.writeFileSync(path.join(site, 'sub', 'inner.js'), 'inner');
fs.mkdirSync(path.join(root, 'private'));
fs.writeFileSync(path.join(root, 'private', 'secret.txt'), 'secret');
fs.symlinkSync(path.join(root, 'private', 'secret.txt'), path.join(site, 'secret.txt'));
fs.symlinkSync(path.join(root, 'private'), path.join(site, 'private'));
fs.symlinkSync(path.join(site, 'sub', 'inner.js'), path.join(site, 'inside.js'));

const failures = [];
const check = (ok, what) => {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
};

const server = spawn(process.execPath, [path.join(here, '../../tools/web_serve.mjs'), site, '0'], {
  stdio: ['ignore', 'pipe', 'inherit'],
});
let exited = false;
server.on('exit', () => (exited = true));
const base = await new Promise((resolve, reject) => {
  const timer = setTimeout(() => reject(new Error('the server did not start within 20 s')), 20000);
  server.stdout.on('data', (chunk) => {
    const match = /http:\/\/127\.0\.0\.1:\d+/.exec(String(chunk));
    if (match) {
      clearTimeout(timer);
      resolve(match[0]);
    }
  });
});

const cases = [
  ['/index.html', 200, '<p>page</p>'],
  ['/%00', 400],
  ['/index.html%00.png', 400],
  ['/sub/%00/x', 400],
  ['/secret.txt', 404],
  ['/private/secret.txt', 404],
  ['/inside.js', 200, 'inner'],
  ['/..%2fprivate%2fsecret.txt', 404],
  ['/', 200, '<p>page</p>'],  // still serving after all of the above
];
try {
  for (const [address, status, body] of cases) {
    const answer = await fetch(base + address).catch((e) => ({ status: `no answer (${e.message})` }));
    const text = typeof answer.text === 'function' ? await answer.text() : '';
    check(answer.status === status && (body === undefined || text === body), `${address} answers ${status} (got ${answer.status})`);
  }
  check(!exited, 'the server is still running');
} finally {
  server.kill();
  fs.rmSync(root, { recursive: true, force: true });
}
process.exit(failures.length ? 1 : 0);
