// Serves the browser build's page (build/web/site) on 127.0.0.1 by default: the page and the
// stand-in services are for this machine, and nothing else on the network sees them unless asked.
// usage: node tools/web_serve.mjs [--host ADDRESS] [SITE_DIR] [PORT]   (port 0: any free one)
//   --host ADDRESS  listen on that address instead: 0.0.0.0 for every interface, so that a phone
//                   on the same network can open the page (the addresses to open are printed)
// Prints the address once it listens. Files are served as they are, with the
// types browsers need (application/wasm lets the module compile while it downloads).
// /geolocation stands in for the IP-geolocation service, for a page opened with
// ?geolocation=/geolocation: a machine that only serves itself has no country to tell, so it
// answers with the user-assigned code ZZ and the asker's address.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

import os from 'node:os';

const args = process.argv.slice(2);
let host = '127.0.0.1';
const hostAt = args.indexOf('--host');
if (hostAt >= 0) {
  host = args[hostAt + 1];
  if (!host || host.startsWith('-')) {
    console.error('heist: --host needs an address (0.0.0.0 for every interface)');
    process.exit(2);
  }
  args.splice(hostAt, 2);
}
const site = path.resolve(args[0] || 'build/web/site');
// Links are followed only to files inside the site as it really lies on disk.
let siteReal = site;
try {
  siteReal = fs.realpathSync(site);
} catch {
  // no site yet: every request answers 404
}
const port = Number(args[1] ?? 8080);
const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

const server = http.createServer((req, res) => {
  let name;
  try {
    name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  } catch {
    res.writeHead(400).end();
    return;
  }
  if (name === '/geolocation' && req.method === 'GET') {
    const address = req.socket.remoteAddress.replace(/^::ffff:/, '');
    const body = JSON.stringify({
      status: 'success', country: 'This machine', countryCode: 'ZZ', region: '', regionName: '', city: '', zip: '',
      lat: '0', lon: '0', timezone: 'UTC', isp: '', org: '', query: address,
    });
    res.writeHead(200, { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(body), 'Cache-Control': 'no-store' });
    res.end(body);
    return;
  }
  // A NUL byte (%00) cannot name a file; passed on, it makes the file calls throw.
  if (name.includes('\0')) {
    res.writeHead(400).end();
    return;
  }
  if (name.endsWith('/')) name += 'index.html';
  // Only files inside the site folder, whatever the address says.
  const file = path.join(site, path.normalize(name));
  if (!file.startsWith(site + path.sep) || (req.method !== 'GET' && req.method !== 'HEAD')) {
    res.writeHead(404).end();
    return;
  }
  const notFound = () => res.writeHead(404).end();
  // The path as it really is, links resolved: a link inside the site may point out of it.
  fs.realpath(file, (err, real) => {
    if (err || !real.startsWith(siteReal + path.sep)) return notFound();
    fs.stat(real, (statErr, stat) => {
      if (statErr || !stat.isFile()) return notFound();
      res.writeHead(200, {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Content-Length': stat.size,
        'Cache-Control': 'no-cache',
      });
      if (req.method === 'HEAD') return res.end();
      // A file that goes away mid-read ends this answer, not the server.
      fs.createReadStream(real).on('error', () => res.destroy()).pipe(res);
    });
  });
});
server.on('error', (e) => {
  console.error(`heist: cannot serve on ${host}:${port}: ${e.message}`);
  process.exit(1);
});
server.listen(port, host, () => {
  const at = server.address().port;
  if (host === '127.0.0.1' || host === 'localhost' || host === '::1') {
    console.log(`heist: open http://127.0.0.1:${at}/ in a browser (Ctrl+C stops)`);
    return;
  }
  // Shared on the network: the addresses a phone on the same network can open.
  const every = host === '0.0.0.0' || host === '::';
  const addresses = every
    ? Object.values(os.networkInterfaces()).flat().filter((a) => a && a.family === 'IPv4' && !a.internal).map((a) => a.address)
    : [host];
  console.log(`heist: serving on ${host}:${at} - anyone on this network can open the page (Ctrl+C stops)`);
  for (const a of addresses) console.log(`heist: on a phone, open http://${a}:${at}/`);
});
