// The browser build's figures for docs/performance.md, measured in headless
// Chromium on this machine: the download, the time from navigation to the
// first countdown frame, and the game's CPU time per frame. Not a test:
// `node tests/web/measure.mjs [runs]` prints the figures.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { countdownShown, launch, openPage, raceStarted, serve, siteDir, waitForState } from './harness.mjs';

const runs = Number(process.argv[2] ?? 5);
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
try {
  // A first visit each time: a new browser profile, nothing cached.
  const firstCountdown = [];
  for (let i = 0; i < runs; i++) {
    const browser = await launch();
    const page = await openPage(browser);
    await page.goto(`${server.url}?level=1&fresh=1&seed=1`);
    await waitForState(page, countdownShown, { what: 'the countdown' });
    firstCountdown.push(await page.evaluate(() => performance.getEntriesByName('crownrun-countdown')[0].startTime));
    await browser.close();
  }
  console.log(`navigation to first countdown frame, ms: median ${median(firstCountdown).toFixed(0)} ` +
              `(runs: ${firstCountdown.map((t) => t.toFixed(0)).join(' ')})`);

  // Race frames of level 1 under the autopilot, each stepping 1/60 s of game time as levelFrame does.
  const simulate = [], draw = [];
  for (let i = 0; i < runs; i++) {
    const browser = await launch();
    const page = await openPage(browser);
    await page.goto(`${server.url}?level=1&fresh=1&seed=1&autopilot=1&fixed-dt=0.016667`);
    await waitForState(page, raceStarted, { what: 'the race' });
    await page.evaluate(() => Module.crownFrameTimes());  // drop the load and the countdown
    await waitForState(page, (s) => s.texts.includes('You won!'), { timeout: 120000, what: 'the win' });
    const t = await page.evaluate(() => Module.crownFrameTimes());
    simulate.push(...t.simulate);
    draw.push(...t.draw);
    await browser.close();
  }
  console.log(`race frames: ${simulate.length}`);

  // The simulation alone, as levelFrame runs it natively: frames of 1/60 s back
  // to back from the start of the race, nothing drawn in between.
  const alone = [];
  for (let i = 0; i < runs; i++) {
    const browser = await launch();
    const page = await openPage(browser);
    await page.goto(`${server.url}?level=1&fresh=1&seed=1&autopilot=1&fixed-dt=0.016667`);
    await waitForState(page, raceStarted, { what: 'the race' });
    alone.push(...await page.evaluate(() => Module.crownTimeFrames(600, 1 / 60)));
    await browser.close();
  }
  console.log(`simulation alone, ${alone.length} frames back to back, ms: median ${median(alone).toFixed(3)}, ` +
              `mean ${mean(alone).toFixed(3)}`);
  console.log(`simulation per frame, ms: median ${median(simulate).toFixed(3)}, mean ${mean(simulate).toFixed(3)}`);
  console.log(`draw per frame (issuing GL, SwiftShader runs in the GPU process), ms: median ${median(draw).toFixed(3)}, ` +
              `mean ${mean(draw).toFixed(3)}`);
} finally {
  await server.stop();
}
