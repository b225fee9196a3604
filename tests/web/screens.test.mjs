// The game on the shapes of real phones, upright and on their side: the 3D
// view fills the screen (no bars at the edges), the corner buttons and the
// pause panel lie inside it, and the touch screen's pause button pauses and
// resumes the race.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { canvasBox, launch, openPage, raceStarted, screenshot, serve, state, tap, waitForState } from './harness.mjs';

const shapes = [
  { name: '360x640', width: 360, height: 640 },
  { name: '390x844', width: 390, height: 844 },
  { name: '412x915', width: 412, height: 915 },
  { name: '915x412', width: 915, height: 412 },
];

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.stop();
});

// The edge rows and columns of a screenshot: a bar is a line of one flat
// colour, black (a letterbox) or the page's own background.
async function edgeBars(page, file) {
  const data = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (src) => {
    const img = new Image();
    img.src = src;
    await img.decode();
    const c = document.createElement('canvas');
    [c.width, c.height] = [img.width, img.height];
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const page = [0x1d, 0x35, 0x57];
    const isBar = (x, y, w, h) => {
      const px = g.getImageData(x, y, w, h).data;
      const near = (i, rgb) => Math.abs(px[i] - rgb[0]) + Math.abs(px[i + 1] - rgb[1]) + Math.abs(px[i + 2] - rgb[2]) < 24;
      for (const flat of [[0, 0, 0], page]) {
        let all = true;
        for (let i = 0; i < px.length && all; i += 4) all = near(i, flat);
        if (all) return true;
      }
      return false;
    };
    const { width: w, height: h } = c;
    return ['top', 'bottom', 'left', 'right'].filter((edge, k) =>
      isBar(...[[0, 0, w, 1], [0, h - 1, w, 1], [0, 0, 1, h], [w - 1, 0, 1, h]][k]));
  }, `data:image/png;base64,${data}`).then((bars) => ({ bars, file }));
}

const inside = (c, shape) => c.x - c.width / 2 >= 0 && c.y - c.height / 2 >= 0 &&
                             c.x + c.width / 2 <= shape.width && c.y + c.height / 2 <= shape.height;

for (const shape of shapes) {
  test(`${shape.name}: the view fills the screen; the pause button and panel lie inside it`, async () => {
    const page = await openPage(browser, { width: shape.width, height: shape.height, deviceScaleFactor: 2,
                                           isMobile: true, hasTouch: true });
    try {
      await page.goto(`${server.url}?level=1&fresh=1&seed=1`);
      const racing = await waitForState(page, raceStarted, { what: 'the race' });
      const box = await canvasBox(page);
      assert.deepEqual([box.x, box.y, box.width, Math.round(box.height)], [0, 0, shape.width, shape.height]);
      const pixels = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
      assert.deepEqual(pixels, [shape.width * 2, shape.height * 2]);

      await screenshot(page, `web-shape-${shape.name}.png`);
      const { bars } = await edgeBars(page);
      assert.deepEqual(bars, [], `no edge of the ${shape.name} screen is a bar`);

      const pause = racing.controls.pause;
      assert.ok(pause && inside(pause, shape), `a pause button inside the screen: ${JSON.stringify(pause)}`);
      assert.ok(pause.y < shape.height / 4 && pause.x > shape.width / 2, 'in the top right corner');
      await tap(page, pause.x, pause.y);
      const paused = await waitForState(page, (s) => s.paused, { timeout: 5000, what: 'the pause' });
      const resume = paused.controls.resume;
      assert.ok(resume && inside(resume, shape), `the panel's button inside the screen: ${JSON.stringify(resume)}`);
      await screenshot(page, `web-shape-${shape.name}-paused.png`);
      const still = (await state(page)).player;
      await new Promise((r) => setTimeout(r, 500));
      assert.deepEqual((await state(page)).player, still, 'the race stands still while paused');
      await tap(page, resume.x, resume.y);
      await waitForState(page, (s) => !s.paused, { timeout: 5000, what: 'the resume' });
    } finally {
      await page.close();
    }
  });
}

test('under a notch the HUD keeps inside the safe area while the view fills the screen', async () => {
  const shape = { width: 390, height: 844 };
  const insets = { top: 47, right: 0, bottom: 34, left: 0 };
  const page = await openPage(browser, { ...shape, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  try {
    const session = await page.createCDPSession();
    await session.send('Emulation.setSafeAreaInsetsOverride', { insets });
    await page.goto(`${server.url}?level=1&fresh=1&seed=1`);
    await waitForState(page, raceStarted, { what: 'the race' });
    const told = await page.evaluate(() => {
      const probe = document.createElement('div');
      probe.style.paddingTop = 'env(safe-area-inset-top)';
      document.body.appendChild(probe);
      return parseFloat(getComputedStyle(probe).paddingTop);
    });
    assert.equal(told, insets.top, 'the browser reports the emulated notch');

    const { pause } = (await waitForState(page, (s) => s.controls.pause, { what: 'the pause button' })).controls;
    assert.ok(pause.y - pause.height / 2 >= insets.top, `the pause button below the notch: ${JSON.stringify(pause)}`);
    const { bars } = await edgeBars(page);
    assert.deepEqual(bars, [], 'the view goes on behind the notch');
    await screenshot(page, 'web-notch.png');

    await tap(page, pause.x, pause.y);
    const { resume } = (await waitForState(page, (s) => s.paused, { timeout: 5000, what: 'the pause' })).controls;
    const safe = { width: shape.width, height: shape.height - insets.bottom };
    assert.ok(inside(resume, safe) && resume.y - resume.height / 2 >= insets.top, JSON.stringify(resume));
    await tap(page, resume.x, resume.y);
    await waitForState(page, (s) => !s.paused, { timeout: 5000, what: 'the resume' });
  } finally {
    await page.close();
  }
});

test('the phone buzzes at the finish, and not once the sound is off', async () => {
  const page = await openPage(browser, { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  try {
    await page.evaluateOnNewDocument(() => {
      window.buzzes = [];
      navigator.vibrate = (ms) => { window.buzzes.push(ms); return true; };
    });
    await page.goto(`${server.url}?level=1&fresh=1&seed=1&autopilot=1&fixed-dt=0.016667`);
    const won = (s) => s.texts.includes('You won!');
    const first = await waitForState(page, won, { timeout: 90000, what: 'the first win' });
    const buzzed = await page.evaluate(() => window.buzzes);
    console.log(`buzzes in a won race of level 1, ms: ${buzzed.join(' ')}`);
    assert.ok(buzzed.length >= 1 && buzzed.every((ms) => ms > 0 && ms <= 200), `a buzz at the finish: ${buzzed}`);

    const sound = first.controls.sound;
    assert.ok(sound, 'the sound button is on screen');
    await tap(page, sound.x, sound.y);
    await waitForState(page, (s) => s.muted, { timeout: 5000, what: 'the mute' });
    await page.evaluate(() => { window.buzzes.length = 0; Module.crownLoadScene(1); });
    await waitForState(page, (s) => raceStarted(s) && !won(s), { what: 'the second race' });
    await waitForState(page, won, { timeout: 90000, what: 'the second win' });
    assert.deepEqual(await page.evaluate(() => window.buzzes), [], 'no buzz with the sound off');
  } finally {
    await page.close();
  }
});
