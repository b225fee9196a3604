// The browser build played in headless Chromium, as a phone would: the page,
// the finger, stored progress, the offline copy.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  audioAsOnAPhone, canvasBox, closeShownAd, countdownShown, launch, openPage, phone, raceStarted, screenshot, serve,
  state, tap, touch, waitForState,
} from './harness.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let server;
before(async () => { server = await serve(); });
after(async () => { await server?.stop(); });

// Waits for the stored progress to reach IndexedDB, closes the tab and opens
// the game in a new one with no level given: resolves to the new tab and the
// level the start scene routed it to.
async function reopen(browser, page, onNewDocument) {
  await page.waitForFunction(() => Module.crownStorageIdle(), { timeout: 10000 });
  await page.close();
  const fresh = await openPage(browser);
  if (onNewDocument) await fresh.evaluateOnNewDocument(onNewDocument);
  await fresh.goto(`${server.url}?seed=1`);
  const routed = await waitForState(fresh, (s) => s.scene > 0, { what: 'the start scene routing' });
  return { page: fresh, level: routed.scene };
}

// Each test gets a browser of its own: a new profile, so no stored progress
// and no offline copy carries over from another test.
async function withBrowser(run) {
  const browser = await launch();
  try {
    return await run(browser);
  } finally {
    await browser.close();
  }
}

describe('the page', () => {
  test('fills a portrait screen and counts down; a hidden tab pauses the game', () =>
    withBrowser(async (browser) => {
      const page = await openPage(browser);
      await page.goto(`${server.url}?level=1&fresh=1&seed=1`);
      const counting = await waitForState(page, countdownShown, { what: 'the countdown' });
      assert.equal(counting.sceneName, 'level01');

      // The whole 360 x 640 screen, drawn at its density; no scrolling.
      const box = await canvasBox(page);
      assert.deepEqual([box.width, Math.round(box.height)], [360, 640]);
      const layout = await page.evaluate(() => ({
        pixels: [Module.canvas.width, Module.canvas.height],
        scrolls: document.scrollingElement.scrollHeight > innerHeight ||
                 document.scrollingElement.scrollWidth > innerWidth,
        touchAction: getComputedStyle(document.body).touchAction,
        selectable: getComputedStyle(document.body).userSelect,
      }));
      assert.deepEqual(layout.pixels, [360 * phone.deviceScaleFactor, 640 * phone.deviceScaleFactor]);
      assert.equal(layout.scrolls, false);
      assert.equal(layout.touchAction, 'none');
      assert.equal(layout.selectable, 'none');

      const setHidden = (hidden) => page.evaluate((h) => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
      await setHidden(true);
      const hiddenAt = await waitForState(page, (s) => s.paused, { what: 'the pause on hiding' });
      await sleep(1500);
      const stillHidden = await state(page);
      assert.equal(stillHidden.paused, true);
      assert.deepEqual(stillHidden.texts, hiddenAt.texts, 'the countdown stood still while hidden');
      await setHidden(false);
      await waitForState(page, (s) => !s.paused, { what: 'the resume on showing' });
      await waitForState(page, raceStarted, { what: 'the race after the countdown' });
    }));

  test('a finger dragged right steers the runner right, dragged up runs it forward', () =>
    withBrowser(async (browser) => {
      const page = await openPage(browser);
      await page.goto(`${server.url}?level=1&fresh=1&seed=1`);
      await waitForState(page, raceStarted, { what: 'the race' });
      const start = (await state(page)).player;

      const box = await canvasBox(page);
      const cx = box.x + box.width / 2, cy = box.y + box.height * 0.6;
      await touch(page, 'touchStart', [[cx, cy]]);
      for (let i = 1; i <= 10; i++) {
        await touch(page, 'touchMove', [[cx + 8 * i, cy]]);
        await sleep(30);
      }
      await sleep(1200);
      const right = (await state(page)).player;
      await touch(page, 'touchEnd', []);
      assert.ok(right[0] - start[0] > 1, `moved right: x ${start[0]} -> ${right[0]}`);

      await touch(page, 'touchStart', [[cx, cy]]);
      for (let i = 1; i <= 10; i++) {
        await touch(page, 'touchMove', [[cx, cy - 8 * i]]);
        await sleep(30);
      }
      await sleep(1200);
      const forward = (await state(page)).player;
      await touch(page, 'touchEnd', []);
      assert.ok(forward[2] - right[2] > 2, `ran forward: z ${right[2]} -> ${forward[2]}`);
    }));
});

describe('the keyboard', () => {
  test('Space jumps, as in the window', () =>
    withBrowser(async (browser) => {
      const page = await openPage(browser);
      await page.goto(`${server.url}?level=1&fresh=1&seed=1`);
      await waitForState(page, raceStarted, { what: 'the race' });
      const ground = (await state(page)).player[1];
      await page.keyboard.down('Space');
      const top = await waitForState(page, (s) => s.player[1] > ground + 0.3,
                                     { timeout: 5000, what: 'the jump' });
      await page.keyboard.up('Space');
      assert.ok(top.player[1] > ground + 0.3);
    }));
});

describe('a whole level', () => {
  test('the autopilot wins level 1; the continue panel fits a turned phone; Continue and a new tab both lead to level 2', () =>
    withBrowser(async (browser) => {
      const page = await openPage(browser);
      await page.goto(`${server.url}?level=1&seed=1&autopilot=1`);
      await waitForState(page, (s) => raceStarted(s) && s.player[2] > 15, { what: 'the race under way' });
      const shot = await screenshot(page, 'web-race.png');
      assert.ok(shot.colours > 50 && shot.lumaSpread > 80, `a race, not a blank page: ${JSON.stringify(shot)}`);

      const won = await waitForState(page, (s) => s.texts.includes('You won!') &&
                                                  s.buttons.some((b) => b.label === 'Continue'),
                                     { timeout: 90000, what: 'the continue panel' });
      await screenshot(page, 'web-continue.png');
      // The phone turned on its side: the panel lays out again, every button whole on the screen.
      const landscape = { ...phone, width: 915, height: 412 };
      await page.setViewport(landscape);
      const resizedAt = (await state(page)).frames;
      const turned = await waitForState(page, (s) => s.frames > resizedAt + 5,
                                        { timeout: 10000, what: 'frames on a landscape screen' });
      const turnedBox = await canvasBox(page);
      assert.deepEqual([turnedBox.width, Math.round(turnedBox.height)], [landscape.width, landscape.height]);
      assert.ok(turned.buttons.some((b) => b.label === 'Continue'), 'the panel stays');
      await screenshot(page, 'web-continue-landscape.png');
      for (const b of turned.buttons) {
        assert.ok(b.x - b.width / 2 >= 0 && b.y - b.height / 2 >= 0 && b.x + b.width / 2 <= landscape.width &&
                  b.y + b.height / 2 <= landscape.height, `${b.label} wholly on the screen: ${JSON.stringify(b)}`);
      }
      const next = turned.buttons.find((b) => b.label === 'Continue');
      const box = await canvasBox(page);
      await tap(page, box.x + next.x, box.y + next.y);
      await closeShownAd(page, box);
      await waitForState(page, (s) => s.scene === 2, { what: 'level 2 after Continue' });

      // A closed tab loses nothing: a new one starts where the player got to.
      const { level } = await reopen(browser, page);
      assert.equal(level, 2);
    }));
});

describe('the last level', () => {
  test('a race frame takes at most 60 draw calls; its rate-us button opens the store page in a new tab', () =>
    withBrowser(async (browser) => {
      const page = await openPage(browser);
      // At a fixed frame time the bot's race is the one `sim --dt 1/30` plays and wins. On
      // the display's clock a loaded machine's long frames can let a sweeper knock it off
      // the course, and this test is about the panel, not about the bot.
      await page.goto(`${server.url}?level=11&fresh=1&seed=1&autopilot=1&fixed-dt=0.0333333`);
      const racing = await waitForState(page, raceStarted, { what: 'the race' });
      console.log(`a level-11 frame: ${racing.drawCalls} draw calls, ${racing.stateChanges} state changes ` +
                  `(${JSON.stringify(racing.glCalls)})`);
      assert.ok(racing.drawCalls > 0 && racing.drawCalls <= 60, `at most 60 draw calls: ${racing.drawCalls}`);
      assert.ok(racing.stateChanges > racing.drawCalls, 'the state changes are counted');
      const won = await waitForState(page, (s) => s.buttons.some((b) => b.label === 'Rate us'),
                                     { timeout: 150000, what: 'the rate-us panel' });
      const button = won.buttons.find((b) => b.label === 'Rate us');
      const box = await canvasBox(page);
      const opened = browser.waitForTarget((t) => t.url().startsWith('https://play.google.com/store/apps/'),
                                           { timeout: 10000 });
      await tap(page, box.x + button.x, box.y + button.y);
      const tab = await opened;
      assert.equal(tab.url(), 'https://play.google.com/store/apps/details?id=com.crownrun.game');
      assert.ok(page.log.some((l) => l.includes('in a new tab')), 'the game logged where it went');
    }));
});

describe('sound', () => {
  test('starts on the first tap; the loudspeaker button and M switch it; the mute is kept', () =>
    withBrowser(async (browser) => {
      const page = await openPage(browser);
      await audioAsOnAPhone(page);
      await page.goto(`${server.url}?level=1&seed=1`);
      await waitForState(page, countdownShown, { what: 'the countdown' });
      const audio = () => page.evaluate(() => Module.SDL2?.audioContext?.state ?? 'none');
      assert.equal(await audio(), 'suspended', 'no sound before the player touched the page');
      // The loudest sample the game has mixed since the last reset.
      await page.evaluate(() => {
        const node = Module.SDL2.audio.scriptProcessorNode;
        const fill = node.onaudioprocess;
        window.loudest = 0;
        node.onaudioprocess = (e) => {
          fill(e);
          for (const v of e.outputBuffer.getChannelData(0)) window.loudest = Math.max(window.loudest, Math.abs(v));
        };
      });
      const loudest = () => page.evaluate(() => window.loudest);
      // A jump from the ground, and what was mixed while it lasted.
      const jumpAndListen = async () => {
        await waitForState(page, (s) => Math.abs(s.player[1]) < 0.05, { what: 'the player on the ground' });
        await page.evaluate(() => { window.loudest = 0; });
        await page.keyboard.press('Space');
        await sleep(1000);
        return loudest();
      };

      const box = await canvasBox(page);
      await tap(page, box.x + box.width / 2, box.y + box.height * 0.6);
      await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', { timeout: 5000 });
      await waitForState(page, raceStarted, { what: 'the race' });
      assert.ok(await jumpAndListen() > 0.01, 'a jump is heard');

      const shown = await state(page);
      assert.equal(shown.muted, false);
      await tap(page, box.x + shown.controls.sound.x, box.y + shown.controls.sound.y);
      await waitForState(page, (s) => s.muted, { what: 'the mute from the loudspeaker button' });
      assert.ok(page.log.some((l) => /sound off at [\d.]+ s/.test(l)), 'the game said so');
      assert.equal(await jumpAndListen(), 0, 'muted, a jump is silent');

      await page.keyboard.press('KeyM');
      await waitForState(page, (s) => !s.muted, { what: 'the sound back on with M' });
      assert.ok(await jumpAndListen() > 0.01, 'heard again');
      await page.keyboard.press('KeyM');
      await waitForState(page, (s) => s.muted, { what: 'the mute with M' });

      const { page: again } = await reopen(browser, page);
      assert.equal((await state(again)).muted, true, 'the next launch starts muted');
    }));
});

describe('ads', () => {
  test('the banner loads after the set latency of game time', () =>
    withBrowser(async (browser) => {
      const page = await openPage(browser);
      const latency = 3;
      await page.goto(`${server.url}?level=1&fresh=1&seed=1&no-sound=1&fixed-dt=0.0333333&ads-latency=${latency}`);
      // The log is read before the state, so the clock read is at or after the line.
      const loaded = () => page.log.some((l) => l.includes('HandleAdLoaded event received'));
      const end = Date.now() + 60000;
      let loadedBy = null;
      while (loadedBy === null && Date.now() < end) {
        const seen = loaded();
        const s = await state(page);
        if (seen && s) loadedBy = s.clock;
        else await sleep(50);
      }
      assert.notEqual(loadedBy, null, `no banner loaded\nconsole:\n${page.log.slice(-20).join('\n')}`);
      const requested = Number(/scene 1 \(level01\) loaded at ([\d.]+) s/.exec(page.log.join('\n'))?.[1]);
      assert.ok(loadedBy >= requested + latency - 0.05 && loadedBy < requested + latency + 1,
                `requested at ${requested} s, loaded by ${loadedBy} s of play; latency ${latency} s`);
    }));
});

// What IndexedDB holds for the stored folder: each file's path and text.
const storedFiles = (page) => page.evaluate(() => new Promise((ok, fail) => {
  const open = indexedDB.open('/stored');
  open.onerror = () => fail(open.error);
  open.onsuccess = () => {
    const files = {};
    const cursor = open.result.transaction(['FILE_DATA']).objectStore('FILE_DATA').openCursor();
    cursor.onerror = () => fail(cursor.error);
    cursor.onsuccess = () => {
      const at = cursor.result;
      if (!at) return ok(files);
      if (at.value.contents) files[at.key] = new TextDecoder().decode(at.value.contents);
      at.continue();
    };
  };
}));
const prefsFile = '/stored/crownrun/prefs.json';

// While `storageFull` is set, every IndexedDB write fails as a full quota
// makes it fail: the transaction aborts at its commit with a
// QuotaExceededError. (Chromium's own quota override stops applying once the
// origin has stored anything.)
function fullQuotaOnDemand() {
  const transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (stores, mode, ...rest) {
    const t = transaction.call(this, stores, mode, ...rest);
    if (mode === 'readwrite' && window.storageFull) {
      const full = new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      Object.defineProperty(t, 'error', { value: full });
      queueMicrotask(() => t.abort());
    }
    return t;
  };
}

// Stores `text` as the preference file and opens the game in a new tab on it
// (with `onNewDocument` run in the tab before the game's script).
async function reopenWithStored(browser, text, onNewDocument) {
  const first = await openPage(browser);
  await first.goto(`${server.url}?level=1&seed=1`);
  await waitForState(first, countdownShown, { what: 'the first start' });
  await first.evaluate((file, text) => {
    FS.mkdirTree(file.slice(0, file.lastIndexOf('/')));
    FS.writeFile(file, text);
    Module.crownFlushStorage();
  }, prefsFile, text);
  return reopen(browser, first, onNewDocument);
}

describe('stored progress', () => {
  test('an unreadable preference file is set aside and the game starts from the first level', () =>
    withBrowser(async (browser) => {
      const { page, level } = await reopenWithStored(browser, '{"levelReached": 3,');
      assert.equal(level, 1);
      const stored = await page.evaluate(() => FS.readdir('/stored/crownrun'));
      assert.ok(stored.some((name) => name.startsWith('prefs.json.corrupt-')),
                `the unreadable file kept under a new name: ${stored}`);
      assert.ok(page.log.some((line) => line.includes('set aside')), 'a warning says so');
    }));

  test('stored progress that cannot be read is never written over', () =>
    withBrowser(async (browser) => {
      const planted = '{"levelReached": 2}';
      // IDBFS lists the stored files through the store's index: here that
      // fails once, at the start, and works for the writes after it.
      const { page, level } = await reopenWithStored(browser, planted, () => {
        const list = IDBIndex.prototype.openKeyCursor;
        IDBIndex.prototype.openKeyCursor = function () {
          IDBIndex.prototype.openKeyCursor = list;
          throw new DOMException('refused', 'UnknownError');
        };
      });
      assert.equal(level, 1, 'the game starts without it');
      assert.ok(page.log.some((line) => line.includes('stored progress could not be read (UnknownError')));
      await page.keyboard.press('KeyM');
      await waitForState(page, (s) => s.muted, { what: 'the mute' });
      await page.waitForFunction(() => Module.crownStorageIdle(), { timeout: 10000 });
      assert.deepEqual(await storedFiles(page), { [prefsFile]: planted });
    }));

  test('with the quota full the game plays on from memory, warns once and loses nothing stored', () =>
    withBrowser(async (browser) => {
      const unreadable = '{"levelReached": 3,';
      const { page } = await reopenWithStored(browser, unreadable, fullQuotaOnDemand);
      await page.evaluate(() => { window.storageFull = true; });
      for (let i = 0; i < 3; ++i) {
        await page.keyboard.press('KeyM');
        await sleep(300);
      }
      await page.waitForFunction(() => Module.crownStorageIdle(), { timeout: 10000 });
      const warnings = page.log.filter((line) => line.includes('stored progress could not be written'));
      assert.equal(warnings.length, 1, `one warning: ${warnings}`);
      assert.match(warnings[0], /QuotaExceededError.*kept in memory/);
      assert.deepEqual(await storedFiles(page), { [prefsFile]: unreadable }, 'nothing stored changed');
      const frames = (await state(page)).frames;
      await waitForState(page, (s) => s.muted && s.frames > frames + 30 && raceStarted(s),
                         { what: 'the race going on, muted' });
      const inMemory = await page.evaluate((file) => new TextDecoder().decode(FS.readFile(file)), prefsFile);
      assert.equal(JSON.parse(inMemory).soundMuted, 1);

      // Room again: the next write stores what the failed ones missed.
      await page.evaluate(() => { window.storageFull = false; });
      await page.keyboard.press('KeyM');
      await page.waitForFunction(() => Module.crownStorageIdle(), { timeout: 10000 });
      assert.ok(page.log.some((line) => line.includes('stored progress written again')));
      const stored = await storedFiles(page);
      const aside = Object.keys(stored).filter((path) => path.startsWith(`${prefsFile}.corrupt-`));
      assert.equal(aside.length, 1, `the set-aside copy stored: ${Object.keys(stored)}`);
      assert.equal(stored[aside[0]], unreadable);
      assert.equal(JSON.parse(stored[prefsFile]).soundMuted, 0);
    }));
});

describe('offline', () => {
  test('after one visit the game starts with the server gone', async () => {
    const own = await serve();
    try {
      await withBrowser(async (browser) => {
        const page = await openPage(browser);
        await page.goto(`${own.url}?level=1&fresh=1&seed=1`);
        await waitForState(page, countdownShown, { what: 'the first visit' });
        await page.evaluate(async () => {
          await navigator.serviceWorker.ready;
          const cache = await caches.open((await caches.keys())[0]);
          // The worker caches the build when it installs; wait until every file is in.
          for (;;) {
            const keys = await cache.keys();
            if (['crownrun.wasm', 'crownrun.data', 'crownrun.js'].every((f) => keys.some((k) => k.url.endsWith(f)))) return;
            await new Promise((r) => setTimeout(r, 100));
          }
        });
        await own.stop();
        page.log.length = 0;
        await page.reload();
        await waitForState(page, countdownShown, { what: 'the start with no server' });
      });
    } finally {
      await own.stop();
    }
  });
});
