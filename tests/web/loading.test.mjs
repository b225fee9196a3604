// How the browser build reaches a phone: what a first visit transfers, that a
// later launch starts from the offline copy before it asks the network for
// anything, that a new build is fetched file by file and offered, and the
// loading screen on a slow network. The figures are printed for the docs.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { test } from 'node:test';
import { countdownShown, launch, openPage, screenshot, serve, siteDir, waitForState } from './harness.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '../..');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const kB = (bytes) => `${(bytes / 1000).toFixed(0)} kB`;
const budget = 1.5e6;

// DevTools' count of the bytes a page received over the network (headers and
// bodies as they came, compressed), and of the responses its worker answered.
async function countNetwork(page) {
  const session = await page.createCDPSession();
  await session.send('Network.enable');
  const counted = { bytes: 0, fromNetwork: [], fromWorker: [] };
  const urls = new Map();
  session.on('Network.responseReceived', (e) => {
    urls.set(e.requestId, e.response.url);
    (e.response.fromServiceWorker ? counted.fromWorker : counted.fromNetwork).push(new URL(e.response.url).pathname);
  });
  session.on('Network.loadingFinished', (e) => { counted.bytes += e.encodedDataLength; });
  return counted;
}

const firstFrameAt = (page) => page.waitForFunction(
  () => performance.getEntriesByName('crownrun-first-frame')[0]?.startTime, { timeout: 60000 })
  .then((handle) => handle.jsonValue());

// Resolves once the offline copy of this build is complete and in charge.
const offlineCopyReady = (page) => page.evaluate(async () => {
  await navigator.serviceWorker.ready;
  while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 50));
});

const withBrowser = async (run) => {
  const browser = await launch();
  try {
    return await run(browser);
  } finally {
    await browser.close();
  }
};

test('a first visit fetches each file once within the budget; a later launch starts with no request', async () => {
  const server = await serve();
  try {
    await withBrowser(async (browser) => {
      const page = await openPage(browser);
      const network = await countNetwork(page);
      await page.goto(`${server.url}?level=1&fresh=1&seed=1`);
      const coldFirstFrame = await firstFrameAt(page);
      await offlineCopyReady(page);
      await sleep(500);

      const bodies = server.requests.filter((r) => r.status === 200);
      const sent = bodies.reduce((sum, r) => sum + r.bytes, 0);
      const paths = bodies.map((r) => r.path.replace(/\?.*$/, ''));
      console.log(`first visit: ${kB(network.bytes)} to the page by DevTools, ${kB(sent)} of bodies ` +
                  `sent by the server in ${bodies.length} answers (${bodies.map((r) => `${r.path} ` +
                  `${r.encoding} ${kB(r.bytes)}`).join(', ')}); first frame ${coldFirstFrame.toFixed(0)} ms ` +
                  'after navigation, cold cache, loopback');
      assert.ok(network.bytes <= budget && sent <= budget, `at most ${kB(budget)}: ${kB(network.bytes)}, ${kB(sent)}`);
      for (const big of ['/crownrun.wasm', '/crownrun.data', '/crownrun.js'])
        assert.equal(paths.filter((p) => p === big).length, 1, `${big} sent once: ${paths}`);
      assert.ok(bodies.find((r) => r.path === '/crownrun.wasm').encoding !== 'identity', 'the wasm goes compressed');

      // A later launch: everything comes from the copy, the network is not asked before the first frame.
      server.requests.length = 0;
      network.fromNetwork.length = 0;
      const reloaded = Date.now();
      await page.reload();
      const warmFirstFrame = await firstFrameAt(page);
      const shownAt = await page.evaluate(
        () => performance.timeOrigin + performance.getEntriesByName('crownrun-first-frame')[0].startTime);
      await waitForState(page, countdownShown, { what: 'the countdown from the offline copy' });
      const early = server.requests.filter((r) => r.at <= shownAt);
      console.log(`later launch: first frame ${warmFirstFrame.toFixed(0)} ms after navigation ` +
                  `(${Date.now() - reloaded} ms to the countdown); requests before it: ${early.length}, ` +
                  `to the network in all: ${network.fromNetwork.length}, from the copy: ${network.fromWorker.length}`);
      assert.deepEqual(early, [], 'no request before the first frame');
      assert.deepEqual(network.fromNetwork, [], 'every file from the offline copy');
    });
  } finally {
    await server.stop();
  }
});

test('a new build fetches only what changed and is offered; Reload brings it', async () => {
  // A site of our own, rebuilt with a changed page and nothing else.
  const dir = mkdtempSync(join(tmpdir(), 'crownrun-site-'));
  const pageDir = mkdtempSync(join(tmpdir(), 'crownrun-page-'));
  try {
    cpSync(siteDir, dir, { recursive: true });
    const server = await serve(dir);
    try {
      await withBrowser(async (browser) => {
        const page = await openPage(browser);
        await page.goto(`${server.url}?level=1&fresh=1&seed=1`);
        await firstFrameAt(page);
        await offlineCopyReady(page);

        const templates = join(root, 'src/web/page');
        cpSync(templates, pageDir, { recursive: true });
        const marker = '<meta name="crownrun-test-build" content="2">';
        writeFileSync(join(pageDir, 'index.html'),
                      readFileSync(join(templates, 'index.html'), 'utf8').replace('<title>', `${marker}\n<title>`));
        execFileSync(process.execPath, [join(root, 'scripts/web-site.mjs'), dir, pageDir]);
        server.requests.length = 0;

        await page.reload();
        await firstFrameAt(page);
        // The page asks for a newer build once the game runs; under the DevTools
        // protocol headless Chromium holds that check back until it is asked
        // again, so the test asks too.
        await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
        await page.waitForSelector('#update', { visible: true, timeout: 30000 });
        const fetched = server.requests.filter((r) => r.status === 200).map((r) => r.path);
        console.log(`new build: the worker fetched ${fetched.join(', ')}`);
        assert.deepEqual(fetched.sort(), ['/index.html', '/sw.js'], 'only the changed page and the worker');
        assert.equal(await page.$('meta[name="crownrun-test-build"]'), null, 'the old build plays meanwhile');

        await Promise.all([page.waitForNavigation({ timeout: 30000 }), page.click('#update button')]);
        await page.waitForSelector('meta[name="crownrun-test-build"]', { timeout: 30000 });
        await waitForState(page, countdownShown, { what: 'the countdown of the new build' });
        const caches = await page.evaluate(() => caches.keys());
        assert.equal(caches.length, 1, `one copy, of the new build: ${caches}`);
      });
    } finally {
      await server.stop();
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
    rmSync(pageDir, { recursive: true, force: true });
  }
});

test('the loading screen shows a growing percentage on a slow network, then the game', async () => {
  const server = await serve();
  try {
    await withBrowser(async (browser) => {
      const page = await openPage(browser);
      const session = await page.createCDPSession();
      await session.send('Network.enable');
      // 500 kB/s: the compressed game takes about two seconds.
      await session.send('Network.emulateNetworkConditions',
                         { offline: false, latency: 40, downloadThroughput: 5e5, uploadThroughput: 2.5e5 });
      // Every text the loading screen shows, as it changes.
      await page.evaluateOnNewDocument(() => {
        window.loadingSeen = [];
        document.addEventListener('DOMContentLoaded', () => {
          const screen = document.getElementById('loading');
          const note = () => window.loadingSeen.push({ percent: screen.querySelector('#percent').textContent,
                                                       phase: screen.querySelector('#phase').textContent,
                                                       text: screen.innerText });
          note();
          new MutationObserver(note).observe(screen, { subtree: true, childList: true, characterData: true });
        });
      });
      await page.goto(`${server.url}?level=1&fresh=1&seed=1`, { waitUntil: 'domcontentloaded' });
      await page.waitForFunction(() => parseInt(document.getElementById('percent')?.textContent, 10) >= 20,
                                 { timeout: 30000, polling: 50 });
      const shot = await screenshot(page, 'web-loading.png');
      await waitForState(page, countdownShown, { what: 'the game after the loading screen' });
      // It fades out over 0.3 s after the first frame, then leaves the page.
      await page.waitForFunction(() => !document.getElementById('loading'), { timeout: 5000, polling: 50 });

      const seen = await page.evaluate(() => window.loadingSeen);
      const percents = seen.map((s) => parseInt(s.percent, 10));
      console.log(`loading screen: ${new Set(percents).size} steps from ${percents[0]}% to ` +
                  `${percents.at(-1)}%, through ${[...new Set(seen.map((s) => s.phase))].join(', ')}`);
      assert.ok(seen.every((s) => /^\d{1,3}%$/.test(s.percent)), 'a percentage, nothing else');
      assert.ok(seen.every((s) => !/\d+\s*\/\s*\d+|bytes|\.\.\./.test(s.text)), 'no byte counts');
      assert.ok(percents.every((p, i) => i === 0 || p >= percents[i - 1]), `never backwards: ${percents}`);
      assert.ok(percents.filter((p) => p > 0 && p < 90).length >= 3 && Math.max(...percents) >= 90,
                `over the whole load: ${percents}`);
      assert.ok(shot.colours > 5, `a screenshot while loading: ${JSON.stringify(shot)}`);
    });
  } finally {
    await server.stop();
  }
});
