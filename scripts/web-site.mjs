#!/usr/bin/env node
// Finishes the browser build's site: `node web-site.mjs SITE PAGE`.
//
// Writes SITE/index.html and SITE/sw.js from the templates in PAGE, with the
// list of the site's files, their SHA-256 and their sizes (also written to
// SITE/files.json): the service worker caches exactly those files, keyed by
// the list, and the loading screen knows how many bytes are coming. Then
// writes a gzip and a brotli copy beside every file that compresses, for
// servers that send precompressed files (scripts/web-serve.mjs, nginx, caddy).
import { createHash } from 'node:crypto';
import { existsSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const [site, page] = process.argv.slice(2);
if (!site || !page) {
  console.error('usage: web-site.mjs SITE PAGE (the built site, the folder of the page templates)');
  process.exit(2);
}

// What the game needs to start offline; index.html comes last, as it holds the others' sizes.
const gameFiles = ['crownrun.js', 'crownrun.wasm', 'crownrun.data', 'manifest.webmanifest',
                   'icon-192.png', 'icon-512.png'];
const compressible = /\.(html|js|wasm|data|webmanifest|json)$/;

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');
const entry = (bytes) => ({ sha256: sha256(bytes), bytes: bytes.length });
const replaceOnce = (text, marker, value, template) => {
  if (!text.includes(marker)) throw new Error(`${template} has no ${marker}`);
  return text.replace(marker, () => value);
};

const files = {};
for (const name of gameFiles) files[name] = entry(readFileSync(join(site, name)));

const sizes = Object.fromEntries(['crownrun.wasm', 'crownrun.data'].map((n) => [n, files[n].bytes]));
const index = replaceOnce(readFileSync(join(page, 'index.html'), 'utf8'), '/*@BUILD_SIZES@*/{}',
                          JSON.stringify(sizes), 'index.html');
writeFileSync(join(site, 'index.html'), index);
files['index.html'] = entry(Buffer.from(index));

const version = sha256(JSON.stringify(files)).slice(0, 16);
const build = { version, files };
writeFileSync(join(site, 'files.json'), `${JSON.stringify(build, null, 2)}\n`);
const worker = replaceOnce(readFileSync(join(page, 'sw.js'), 'utf8'), '/*@BUILD@*/null',
                           JSON.stringify(build), 'sw.js');
writeFileSync(join(site, 'sw.js'), worker);

// A copy is written when its source is newer, and kept only when it is smaller.
const encoders = {
  gz: (bytes) => gzipSync(bytes, { level: 9 }),
  br: (bytes) => brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }),
};
let plain = 0, packed = 0;
for (const name of [...Object.keys(files), 'sw.js', 'files.json']) {
  const source = join(site, name);
  const bytes = readFileSync(source);
  let smallest = bytes.length;
  for (const [suffix, encode] of Object.entries(encoders)) {
    const copy = `${source}.${suffix}`;
    if (!compressible.test(name)) {
      rmSync(copy, { force: true });
      continue;
    }
    if (!existsSync(copy) || statSync(copy).mtimeMs < statSync(source).mtimeMs) {
      const encoded = encode(bytes);
      if (encoded.length < bytes.length) writeFileSync(copy, encoded);
      else rmSync(copy, { force: true });
    }
    if (existsSync(copy)) smallest = Math.min(smallest, statSync(copy).size);
  }
  plain += bytes.length;
  packed += smallest;
}
console.log(`web-site: build ${version}, ${Object.keys(files).length} files cached offline; ` +
            `${(plain / 1e6).toFixed(2)} MB, ${(packed / 1e6).toFixed(2)} MB compressed`);
