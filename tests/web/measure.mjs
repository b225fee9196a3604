// The browser build's figures for docs/performance.md, measured in headless
// Chromium on this machine: the download, the time from navigation to the
// first countdown frame, and the game's CPU time per frame. Not a test:
// `node tests/web/measure.mjs [runs] [simulation]` prints the figures (with
// `simulation`, only those of the simulation alone, to set beside the native
// `levelFrame/1`; with `frame`, only a level-11 frame at 412 x 915: its drawing
// and simulation times and its GL calls). CROWN_WEB_SITE names another build.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import assert from 'node:assert/strict';
import { countdownShown, launch, openPage, raceStarted, serve, siteDir, state, waitForState } from './harness.mjs';

const runs = Number(process.argv[2] ?? 5);
const only = process.argv[3];
const simulationOnly = only === 'simulation';
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;
const mb = (bytes) => (bytes / 1e6).toFixed(2);

let plain = 0, packed = 0;
for (const f of ['crownrun.wasm', 'crownrun.js', 'crownrun.data']) {
  const bytes = readFileSync(join(siteDir, f));
  const gz = gzipSync(bytes, { level: 9 }).length;
  plain += bytes.length;
  packed += gz;
  console.log(`${f}: ${mb(bytes.length)} MB, gzip -9 ${mb(gz)} MB`);
}
console.log(`download: ${mb(plain)} MB, gzip -9 ${mb(packed)} MB`);

const server = await serve();

// Runs `measure(page)` on a new browser profile at the page with this query.
async function onNewProfile(query, measure) {
  const browser = await launch();
  try {
    const page = await openPage(browser);
    await page.goto(`${server.url}?${query}`);
    return await measure(page);
  } finally {
    await browser.close();
  }
}

const race = 'level=1&fresh=1&seed=1&autopilot=1&fixed-dt=0.016667';

// Level 11 raced by the autopilot on a tall phone (412 x 915 at twice the
// density): each run's median time to draw and to simulate a frame over 10 s
// of the race, and the last frame's GL calls.
async function level11Frames() {
  const draws = [], sims = [];
  let calls = null;
  for (let i = 0; i < runs; i++) {
    const browser = await launch();
    try {
      const page = await openPage(browser, { width: 412, height: 915, deviceScaleFactor: 2, isMobile: true,
                                             hasTouch: true });
      await page.goto(`${server.url}?level=11&fresh=1&seed=1&autopilot=1&fixed-dt=0.016667`);
      await waitForState(page, raceStarted, { timeout: 120000, what: 'the race' });
      await page.evaluate(() => Module.crownFrameTimes());
      await new Promise((r) => setTimeout(r, 10000));
      const t = await page.evaluate(() => Module.crownFrameTimes());
      const s = await state(page);
      calls = { drawCalls: s.drawCalls, stateChanges: s.stateChanges, ...s.glCalls };
      draws.push(median(t.draw));
      sims.push(median(t.simulate));
    } finally {
      await browser.close();
    }
  }
  console.log(`level 11 at 412x915: draw ms per frame, median of run medians ${median(draws).toFixed(1)} ` +
              `(runs: ${draws.map((d) => d.toFixed(1)).join(' ')}); simulate ${median(sims).toFixed(2)} ` +
              `(runs: ${sims.map((d) => d.toFixed(2)).join(' ')}); GL calls of the last frame ${JSON.stringify(calls)}`);
}

try {
  if (only === 'frame') {
    await level11Frames();
  } else {
    // A first visit each time: a new browser profile, nothing cached.
    const firstCountdown = [];
    for (let i = 0; i < (simulationOnly ? 0 : runs); i++) {
      firstCountdown.push(await onNewProfile('level=1&fresh=1&seed=1', async (page) => {
        await waitForState(page, countdownShown, { what: 'the countdown' });
        return page.evaluate(() => performance.getEntriesByName('crownrun-countdown')[0].startTime);
      }));
    }
    if (!simulationOnly) {
      console.log(`navigation to first countdown frame, ms: median ${median(firstCountdown).toFixed(0)} ` +
                  `(runs: ${firstCountdown.map((t) => t.toFixed(0)).join(' ')})`);
    }

    // Race frames of level 1 under the autopilot, each stepping 1/60 s of game time as levelFrame does.
    const simulate = [], draw = [];
    for (let i = 0; i < (simulationOnly ? 0 : runs); i++) {
      await onNewProfile(race, async (page) => {
        await waitForState(page, raceStarted, { what: 'the race' });
        await page.evaluate(() => Module.crownFrameTimes());  // drop the load and the countdown
        await waitForState(page, (s) => s.texts.includes('You won!'), { timeout: 120000, what: 'the win' });
        const t = await page.evaluate(() => Module.crownFrameTimes());
        simulate.push(...t.simulate);
        draw.push(...t.draw);
      });
    }
    if (!simulationOnly) console.log(`race frames: ${simulate.length}`);

    // The simulation alone, as levelFrame runs it natively: frames of 1/60 s back
    // to back, nothing drawn in between, of a race under way. The first race
    // gives the browser's compiler time to finish; then the level starts again,
    // its countdown runs untimed, and the next 450 frames (7.5 s of the race)
    // are timed. Each run's mean per frame is what the native benchmark reports.
    const alone = [], runMeans = [];
    for (let i = 0; i < runs; i++) {
      await onNewProfile(race, async (page) => {
        await waitForState(page, raceStarted, { what: 'the race' });
        const timed = await page.evaluate(() => {
          Module.crownTimeFrames(600, 1 / 60);
          Module.crownLoadScene(1);
          Module.crownTimeFrames(250, 1 / 60);
          return Module.crownTimeFrames(450, 1 / 60);
        });
        const after = await state(page);
        assert(raceStarted(after) && !after.texts.includes('You won!'), 'the timed frames were a race under way');
        alone.push(...timed);
        runMeans.push(mean(timed));
      });
    }
    console.log(`simulation alone, 450 race frames back to back after a warm-up race, ms per frame: ` +
                `median of the run means ${median(runMeans).toFixed(3)} ` +
                `(runs: ${runMeans.map((m) => m.toFixed(3)).join(' ')}), median frame ${median(alone).toFixed(3)}`);
    if (!simulationOnly) {
      console.log(`simulation per frame, ms: median ${median(simulate).toFixed(3)}, mean ${mean(simulate).toFixed(3)}`);
      console.log(`draw per frame (issuing GL, SwiftShader runs in the GPU process), ms: ` +
                  `median ${median(draw).toFixed(3)}, mean ${mean(draw).toFixed(3)}`);
    }
  }
} finally {
  await server.stop();
}
