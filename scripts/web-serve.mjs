#!/usr/bin/env node
// Serves a folder over HTTP for the browser build: `node web-serve.mjs DIR
// [--host H] [--port P] [--log]`. Prints the address once it listens; files
// only, no listing, nothing outside DIR. A file's brotli or gzip copy beside
// it (FILE.br, FILE.gz, written by the build) is sent when the browser takes
// that encoding. Every answer has an ETag, and a request that names it gets
// 304. --log prints a line for each request: method, path, status, encoding
// and the bytes of the body sent.
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

const args = process.argv.slice(2);
if (args.includes('--help') || args.includes('-h')) {
  console.log('usage: web-serve.mjs [DIR] [--host H (127.0.0.1)] [--port P (8080; 0 picks one)] [--log]');
  process.exit(0);
}
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const root = resolve(args[0] && !args[0].startsWith('--') ? args[0] : '.');
const host = option('--host', '127.0.0.1');
const port = Number(option('--port', '8080'));
const log = args.includes('--log');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.json': 'application/json',
};
const encodings = [['br', '.br'], ['gzip', '.gz']];  // in order of preference

// The encodings the request accepts (q=0 refuses one).
function accepted(header = '') {
  const taken = new Set();
  for (const part of header.split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => /^\s*q=([\d.]+)/.exec(p)?.[1]).find(Boolean);
    if (name && (q === undefined || Number(q) > 0)) taken.add(name);
  }
  return taken;
}

// A strong validator from the content, remembered while the file is unchanged.
const tags = new Map();
async function etagOf(file, info) {
  const key = `${info.size}:${info.mtimeMs}`;
  const known = tags.get(file);
  if (known?.key === key) return known.tag;
  const tag = `"${createHash('sha256').update(await readFile(file)).digest('base64url').slice(0, 27)}"`;
  tags.set(file, { key, tag });
  return tag;
}

async function statFile(file) {
  try {
    const info = await stat(file);
    return info.isFile() ? info : null;
  } catch {
    return null;
  }
}

function answer(req, res, status, headers = {}, body, encoding = '') {
  res.writeHead(status, headers);
  const sent = req.method === 'HEAD' || !body ? 0 : body.length;
  res.end(sent ? body : undefined);
  if (log) console.log(`${req.method} ${req.url} ${status} ${encoding || 'identity'} ${sent}`);
}

async function serveFile(req, res) {
  if (req.method !== 'GET' && req.method !== 'HEAD') return answer(req, res, 405, { Allow: 'GET, HEAD' });
  let path;
  try {
    path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  } catch {
    return answer(req, res, 400);
  }
  if (path.endsWith('/')) path += 'index.html';
  const file = normalize(join(root, path));
  if (file !== root && !file.startsWith(root + sep)) return answer(req, res, 403);
  if (!(await statFile(file))) return answer(req, res, 404);

  const taken = accepted(req.headers['accept-encoding']);
  let sent = file, encoding = '';
  for (const [name, suffix] of encodings) {
    if (taken.has(name) && (await statFile(file + suffix))) {
      sent = file + suffix;
      encoding = name;
      break;
    }
  }
  const info = await statFile(sent);
  const etag = await etagOf(sent, info);
  // no-cache: the browser asks each time, and the ETag makes an unchanged file
  // a 304; the service worker serves the game itself from its own cache.
  // Cross-origin isolation (the page loads nothing from elsewhere) gives the
  // game's clock its fine resolution, for the frame times it reports.
  const headers = {
    'Content-Type': types[extname(file)] ?? 'application/octet-stream',
    'Cache-Control': 'no-cache', ETag: etag, Vary: 'Accept-Encoding',
    'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp',
  };
  if (encoding) headers['Content-Encoding'] = encoding;
  const wanted = req.headers['if-none-match'];
  if (wanted && wanted.split(',').some((t) => t.trim().replace(/^W\//, '') === etag))
    return answer(req, res, 304, headers, null, encoding);
  const body = await readFile(sent);
  headers['Content-Length'] = body.length;
  answer(req, res, 200, headers, body, encoding);
}

const server = createServer((req, res) => {
  serveFile(req, res).catch((err) => {
    console.error(`crownrun web: ${req.url}: ${err.message}`);
    if (!res.headersSent) answer(req, res, 500);
    else res.destroy();
  });
});
server.listen(port, host, () => {
  const { port: bound } = server.address();
  console.log(`crownrun web: serving ${root} at http://${host.includes(':') ? `[${host}]` : host}:${bound}/`);
});
