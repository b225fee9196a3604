// What a newcomer reads on a phone's screen, at two densities of one phone
// shape (360 x 640 CSS pixels: 720 x 1280 and 1080 x 1920 device pixels):
// level 1's first-time hint, and the results on the continue panel, laid
// out alike at both.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { countdownShown, launch, openPage, screenshot, serve, waitForState } from './harness.mjs';

const densities = [2, 3];

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.stop();
});

for (const density of densities) {
  const size = `${360 * density}x${640 * density}`;
  test(`${size}: the hint on a fresh profile, the results when level 1 is won`, async () => {
    const viewport = { width: 360, height: 640, deviceScaleFactor: density, isMobile: true, hasTouch: true };
    const page = await openPage(browser, viewport);
    try {
      await page.goto(`${server.url}?level=1&fresh=1&seed=1`);
      await waitForState(page, (s) => countdownShown(s) && s.texts.includes('Hold and drag to steer'),
                         { what: 'the hint during the countdown' });
      const hint = await screenshot(page, `web-hint-${size}.png`);
      assert.ok(hint.colours > 50 && hint.lumaSpread > 80, `not a blank page: ${JSON.stringify(hint)}`);

      // At 1/30 s a frame the race is the one `sim --dt 1/30` plays, in half
      // the frames: a software renderer draws 1080 x 1920 slowly.
      await page.goto(`${server.url}?level=1&fresh=1&seed=1&autopilot=1&fixed-dt=0.0333333`);
      const won = await waitForState(page, (s) => s.texts.includes('1st') &&
                                                  s.texts.some((t) => /^Level 1 {2}· {2}\d+\.\d\d s$/.test(t)) &&
                                                  s.texts.some((t) => / m ahead of 2nd$/.test(t)),
                                     { timeout: 150000, what: 'the results on the continue panel' });
      const shot = await screenshot(page, `web-results-${size}.png`);
      assert.ok(shot.colours > 50 && shot.lumaSpread > 80, `not a blank page: ${JSON.stringify(shot)}`);
      const button = won.buttons.find((b) => b.label === 'Continue');
      // Laid out in CSS pixels as the window lays out 360 x 640, whatever the
      // density: the button's place, and the pause button's size (44 layout
      // units of the 720 across the screen's short side).
      assert.deepEqual([Math.round(button.x), Math.round(button.y)], [180, 371]);
      assert.equal(Math.round(won.controls.pause.width), 22);
    } finally {
      await page.close();
    }
  });
}
