#!/usr/bin/env node
// Draws the web app's icons: a gold crown on the game's blue, as PNG files
// (icon-192.png, icon-512.png) in the folder given. Plain Node: the image is
// drawn pixel by pixel and written with zlib.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
const crc32 = (bytes) => {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
};

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'ascii');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

function png(size, pixel) {
  const rows = Buffer.alloc(size * (1 + size * 4));
  for (let y = 0; y < size; y++) {
    const row = y * (1 + size * 4);
    for (let x = 0; x < size; x++) rows.set(pixel(x / size, y / size), row + 1 + x * 4);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 6, 0, 0, 0], 8);  // 8-bit RGBA
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                        chunk('IDAT', deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}

// The crown's outline in unit coordinates (y down): a band with three points.
const crown = [[0.22, 0.70], [0.22, 0.36], [0.36, 0.52], [0.50, 0.28], [0.64, 0.52],
               [0.78, 0.36], [0.78, 0.70]];
const tips = [[0.22, 0.33], [0.50, 0.25], [0.78, 0.33]];

function inside(x, y, poly) {
  let hit = false;
  for (let i = 0, j = poly.length - 1; i < poly.length; j = i++) {
    const [xi, yi] = poly[i], [xj, yj] = poly[j];
    if (yi > y !== yj > y && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) hit = !hit;
  }
  return hit;
}

function pixel(x, y) {
  const gold = [247, 197, 49, 255], dark = [196, 140, 20, 255], blue = [29, 53, 87, 255];
  if (tips.some(([tx, ty]) => (x - tx) ** 2 + (y - ty) ** 2 < 0.045 ** 2)) return gold;
  if (inside(x, y, crown)) return y > 0.62 ? dark : gold;
  return blue;
}

const dir = process.argv[2] ?? '.';
for (const size of [192, 512]) writeFileSync(join(dir, `icon-${size}.png`), png(size, pixel));
