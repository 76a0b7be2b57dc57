// The page's icons, cut from a picture of the game: a square of a headless screenshot scaled to
// the sizes a phone's home screen asks for. The icons are kept in app/web/icons; run this again
// after the game's look changes (tools/web_icons.sh makes the screenshot and calls it).
//
// usage: node tools/web_icons.mjs SCREENSHOT.png OUT_DIR X Y SIZE
//   X, Y, SIZE: the square to cut, in the screenshot's pixels from its top left
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [source, out, ...square] = process.argv.slice(2);
const [cx, cy, side] = square.map(Number);
if (!source || !out || ![cx, cy, side].every((n) => Number.isInteger(n) && n >= 0) || side < 16) {
  console.error('usage: node tools/web_icons.mjs SCREENSHOT.png OUT_DIR X Y SIZE');
  process.exit(2);
}

function decodePng(buffer) {
  let offset = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('ascii', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0) throw new Error('unexpected PNG format');
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels, pixels = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const add = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      line[i] = (line[i] + add) & 255;
    }
    for (let x = 0; x < width; ++x)
      for (let k = 0; k < 4; ++k) pixels[(y * width + x) * 4 + k] = k < channels ? line[x * channels + k] : 255;
    prev = line;
  }
  return { width, height, pixels };
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
  return Buffer.concat([head, body, crc]);
}
function encodePng(size, rgba) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(size, 0);
  ihdr.writeUInt32BE(size, 4);
  ihdr[8] = 8;
  ihdr[9] = 6;
  const raw = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; ++y) rgba.copy(raw, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr),
    chunk('IDAT', zlib.deflateSync(raw, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

// The square scaled to size × size, each pixel the mean of the source pixels it covers; with
// `rounded`, the corners cut round (as a launcher draws a plain icon) and left transparent.
function icon(img, size, rounded) {
  const out = Buffer.alloc(size * size * 4), scale = side / size, radius = size * 0.18;
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) {
      const sum = [0, 0, 0];
      let n = 0;
      for (let sy = Math.floor(y * scale); sy < Math.floor((y + 1) * scale); ++sy)
        for (let sx = Math.floor(x * scale); sx < Math.floor((x + 1) * scale); ++sx) {
          const i = ((cy + sy) * img.width + cx + sx) * 4;
          for (let k = 0; k < 3; ++k) sum[k] += img.pixels[i + k];
          ++n;
        }
      const o = (y * size + x) * 4;
      for (let k = 0; k < 3; ++k) out[o + k] = Math.round(sum[k] / n);
      let alpha = 1;
      if (rounded) {
        const dx = Math.max(radius - x - 0.5, x + 0.5 - (size - radius), 0);
        const dy = Math.max(radius - y - 0.5, y + 0.5 - (size - radius), 0);
        alpha = Math.min(1, Math.max(0, radius - Math.hypot(dx, dy) + 0.5));
      }
      out[o + 3] = Math.round(alpha * 255);
    }
  }
  return encodePng(size, out);
}

const img = decodePng(fs.readFileSync(source));
if (cx + side > img.width || cy + side > img.height) {
  console.error(`the square ${cx},${cy} of ${side} does not fit the ${img.width}x${img.height} picture`);
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });
for (const [name, size, rounded] of [['icon-192.png', 192, true], ['icon-512.png', 512, true], ['icon-maskable-512.png', 512, false]]) {
  fs.writeFileSync(path.join(out, name), icon(img, size, rounded));
  console.log(`${path.join(out, name)} (${size}x${size})`);
}
