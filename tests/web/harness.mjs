// What the browser tests share: the build served on the loopback by the
// project's own server, Debian's Chromium started headless with WebGL 2 on
// SwiftShader, a phone-sized page, and waits on the game's page state.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const siteDir = process.env.CROWN_WEB_SITE ?? join(root, 'build/web');
export const shotDir = process.env.CROWN_WEB_SHOTS ?? join(root, 'build/web-shots');

// A phone held upright: 360 x 640 CSS pixels at twice the density, with touch.
export const phone = { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// Starts the server on a free port; resolves to { url, stop, requests }. The
// server logs each request, so `requests` holds what reached the network:
// { at (ms, this clock), method, path, status, encoding, bytes (of the body) }.
export function serve(dir = siteDir) {
  if (!existsSync(join(dir, 'crownrun.wasm'))) throw new Error(`no build in ${dir}: run scripts/web-build`);
  const child = spawn(process.execPath, [join(root, 'scripts/web-serve.mjs'), dir, '--port', '0', '--log'],
                      { stdio: ['ignore', 'pipe', 'inherit'] });
  const requests = [];
  return new Promise((ok, fail) => {
    child.once('error', fail);
    child.once('exit', (code) => fail(new Error(`the server stopped (${code})`)));
    let url = null, pending = '';
    child.stdout.on('data', (chunk) => {
      const lines = (pending + chunk).split('\n');
      pending = lines.pop();
      for (const line of lines) {
        const logged = /^(\S+) (\S+) (\d+) (\S+) (\d+)$/.exec(line);
        if (logged) {
          const [, method, path, status, encoding, bytes] = logged;
          requests.push({ at: Date.now(), method, path, status: Number(status), encoding, bytes: Number(bytes) });
          continue;
        }
        if (url) continue;
        url = /(http:\/\/\S+)/.exec(line)?.[1];
        if (!url) return fail(new Error(`the server said: ${line}`));
        child.removeAllListeners('exit');
        const stop = () => new Promise((done) => {
          if (child.exitCode !== null || child.signalCode !== null) return done();
          child.once('exit', done);
          child.kill();
        });
        ok({ url, stop, requests });
      }
    });
  });
}

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      if (dir && existsSync(join(dir, name))) return join(dir, name);
    }
  }
  throw new Error('no chromium on PATH (scripts/web-deps installs it) and CHROMIUM is unset');
}

export async function launch() {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--disable-quic'];
  // Chromium refuses to start as root with its sandbox on; users are not root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, args, protocolTimeout: 120000 });
}

// A new tab sized as a phone (or the viewport given), its console kept for the test to read.
export async function openPage(browser, viewport = phone) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.log = [];
  page.on('console', (m) => page.log.push(m.text()));
  page.on('pageerror', (e) => page.log.push(`pageerror: ${e.message}`));
  return page;
}

// Headless Chromium lets a page's audio start by itself, and the DevTools
// protocol's input counts as a gesture from its first event. A phone lets
// audio start only while the page handles a gesture that activates it (a
// touch's end, a key, a click, a mouse button; not a touch's start): on this
// page an audio context starts suspended and resumes only then, as it would
// there.
export async function audioAsOnAPhone(page) {
  await page.evaluateOnNewDocument(() => {
    const activating = ['touchend', 'pointerup', 'click', 'keydown', 'mousedown'];
    const Audio = window.AudioContext;
    window.AudioContext = class extends Audio {
      constructor(...args) {
        super(...args);
        super.suspend();
      }
      resume() {
        const e = window.event;
        return e && activating.includes(e.type) ? super.resume() : Promise.resolve();
      }
    };
  });
}

export const state = (page) =>
  page.evaluate(() => (window.Module && Module.calledRun ? Module.crownState() : null));

// Polls the page state until `test(state)` holds; the last state in the error otherwise.
export async function waitForState(page, test, { timeout = 60000, what = 'the awaited state' } = {}) {
  const end = Date.now() + timeout;
  let last = null;
  while (Date.now() < end) {
    last = await state(page);
    if (last && last.frames > 0 && test(last)) return last;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`${what} did not come within ${timeout} ms; last state ${JSON.stringify(last)}\n` +
                  `console:\n${page.log.slice(-20).join('\n')}`);
}

export const countdownShown = (s) => s.scene > 0 && s.texts.some((t) => ['3', '2', '1'].includes(t));
export const raceStarted = (s) => s.scene > 0 && !s.texts.some((t) => ['3', '2', '1', 'GO'].includes(t));

// A touch screen finger through the DevTools protocol, in CSS pixels of the
// page. One session per page: the browser tracks the touches per session.
export async function touch(page, type, points) {
  page.touchSession ??= await page.createCDPSession();
  await page.touchSession.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y, id = 0]) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

export async function tap(page, x, y) {
  await touch(page, 'touchStart', [[x, y]]);
  await new Promise((r) => setTimeout(r, 100));
  await touch(page, 'touchEnd', []);
}

// A fullscreen ad holds the game until it is closed, as on a phone: waits for
// the game's line announcing it, for its close button to appear, then taps it.
export async function closeShownAd(page, box, { timeout = 30000 } = {}) {
  const shown = /ad \S+ shown at [\d.]+ s; close at (\d+) (\d+) after ([\d.]+) s/;
  const end = Date.now() + timeout;
  let match = null;
  while (!(match = page.log.map((l) => l.match(shown)).find(Boolean)) && Date.now() < end)
    await new Promise((r) => setTimeout(r, 100));
  if (!match) throw new Error(`no fullscreen ad within ${timeout} ms\nconsole:\n${page.log.slice(-20).join('\n')}`);
  const [, x, y, after] = match;
  await new Promise((r) => setTimeout(r, Number(after) * 1000 + 1000));
  await tap(page, box.x + Number(x), box.y + Number(y));
}

// Where the canvas lies on the page, in CSS pixels.
export const canvasBox = (page) => page.evaluate(() => {
  const r = document.getElementById('canvas').getBoundingClientRect();
  return { x: r.x, y: r.y, width: r.width, height: r.height };
});

// Saves a screenshot and tells how much it varies: the spread of its
// luminance and the number of distinct colours in a sample of its pixels.
export async function screenshot(page, name) {
  mkdirSync(shotDir, { recursive: true });
  const file = join(shotDir, name);
  const data = await page.screenshot({ encoding: 'base64' });
  writeFileSync(file, Buffer.from(data, 'base64'));
  const stats = await page.evaluate(async (src) => {
    const img = new Image();
    img.src = src;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    let min = 255, max = 0;
    for (let i = 0; i < px.length; i += 4 * 97) {
      colours.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
      const y = 0.2126 * px[i] + 0.7152 * px[i + 1] + 0.0722 * px[i + 2];
      min = Math.min(min, y);
      max = Math.max(max, y);
    }
    return { colours: colours.size, lumaSpread: max - min };
  }, `data:image/png;base64,${data}`);
  return { file, ...stats };
}
