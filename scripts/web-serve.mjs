#!/usr/bin/env node
// Serves a folder over HTTP for the browser build: `node web-serve.mjs DIR
// [--host H] [--port P]`. Prints the address once it listens; files only, no
// listing, nothing outside DIR.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const root = resolve(args[0] && !args[0].startsWith('--') ? args[0] : '.');
const host = option('--host', '127.0.0.1');
const port = Number(option('--port', '8080'));

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.json': 'application/json',
};

const server = createServer(async (req, res) => {
  let path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  if (path.endsWith('/')) path += 'index.html';
  const file = normalize(join(root, path));
  if (file !== root && !file.startsWith(root + sep)) {
    res.writeHead(403).end();
    return;
  }
  try {
    const body = await readFile(file);
    // no-cache: the browser asks again each time, so a rebuilt game shows at once.
    // Cross-origin isolation (the page loads nothing from elsewhere) gives the
    // game's clock its fine resolution, for the frame times it reports.
    res.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream',
                         'Cache-Control': 'no-cache',
                         'Cross-Origin-Opener-Policy': 'same-origin',
                         'Cross-Origin-Embedder-Policy': 'require-corp' });
    res.end(req.method === 'HEAD' ? undefined : body);
  } catch {
    res.writeHead(404).end();
  }
});
server.listen(port, host, () => {
  const { port: bound } = server.address();
  console.log(`crownrun web: serving ${root} at http://${host.includes(':') ? `[${host}]` : host}:${bound}/`);
});
