// The offline copy. The build writes BUILD: its version and the list of its
// files with their SHA-256. Every request for one of them is answered from the
// cache of that version, so after one visit the game starts without the
// network. A new build (a new list, so a new worker) fills a cache of its own,
// taking the files that did not change from the old one and fetching only the
// rest, then waits: the page offers to reload, and the old cache goes once the
// new worker takes over.
const BUILD = /*@BUILD@*/null;
const PREFIX = 'crownrun-';
const CACHE = PREFIX + BUILD.version;
const HASH = 'X-Crownrun-Sha256';  // kept with each cached file, to find it again by content

const hex = (buffer) => [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, '0')).join('');

// The file from an older cache with the same content, or null.
async function fromOlderCache(name, sha256) {
  for (const key of await caches.keys()) {
    if (key === CACHE || !key.startsWith(PREFIX)) continue;
    const response = await (await caches.open(key)).match(name);
    if (response && response.headers.get(HASH) === sha256) return response;
  }
  return null;
}

// The file from the network, checked against the list. The browser's own cache
// usually holds it from the page's first load; if that copy is stale, the
// server is asked again (its ETag keeps that cheap).
async function fetchChecked(name, { sha256 }) {
  for (const cache of ['force-cache', 'no-cache']) {
    const response = await fetch(name, { cache });
    if (!response.ok) throw new Error(`${name}: ${response.status}`);
    const body = await response.arrayBuffer();
    if (hex(await crypto.subtle.digest('SHA-256', body)) !== sha256) continue;
    // The body is decoded: its transfer headers no longer apply; the rest
    // (the type, the page's isolation) is kept.
    const headers = new Headers(response.headers);
    for (const h of ['Content-Encoding', 'Content-Length', 'ETag', 'Vary']) headers.delete(h);
    headers.set(HASH, sha256);
    return new Response(body, { status: 200, headers });
  }
  throw new Error(`${name} does not match this build's list`);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await Promise.all(Object.entries(BUILD.files).map(async ([name, file]) => {
      if (await cache.match(name)) return;
      await cache.put(name, (await fromOlderCache(name, file.sha256)) ?? (await fetchChecked(name, file)));
    }));
    // The first copy takes over at once; a new build waits for the page's word.
    if (!self.registration.active) await self.skipWaiting();
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'crownrun-update') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const old = (await caches.keys()).filter((k) => k.startsWith(PREFIX) && k !== CACHE);
    await Promise.all(old.map((k) => caches.delete(k)));
    await self.clients.claim();
  })());
});

// The name of a file of the build a request asks for ('' is the page), or null.
function fileOf(request) {
  if (request.method !== 'GET') return null;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  return Object.hasOwn(BUILD.files, name) ? name : null;
}

self.addEventListener('fetch', (event) => {
  const name = fileOf(event.request);
  if (!name) return;
  event.respondWith((async () => {
    const cached = await (await caches.open(CACHE)).match(name);
    return cached ?? fetch(event.request);
  })());
});
